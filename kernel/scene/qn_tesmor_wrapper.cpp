// Secured-file library binding over dlopen: loaded by absolute path for each call, released after it.
#include "kernel/scene/qn_tesmor_wrapper.h"

#include <dlfcn.h>

#include <cstdint>

#include "platform/program_components.h"
#include "platform/program_path.h"

namespace qnlab {
namespace {

// The library's one export; texts are NUL-terminated, the path UTF-16.
using write_function = std::int32_t (*)(const char16_t* target, const char* data, std::int32_t flag_a,
                                        std::int32_t flag_b, double number, const char* creator, const char* date,
                                        const char* last);

constexpr const char* library_file = platform::components::secured_file_library.path;

}  // namespace

qnTesmorWrapper::qnTesmorWrapper(bool kernel_folder) {
  const std::filesystem::path folder = platform::program_folder();
  if (folder.empty()) return;
  library_ = kernel_folder ? folder / "Kernel" / library_file : folder / library_file;
}

qnTesmorWrapper::qnTesmorWrapper(std::filesystem::path library) : library_(std::move(library)) {}

bool qnTesmorWrapper::write_secured_file(const qn_wstring& target, const qn_astring& data, unsigned char flag_a,
                                         unsigned char flag_b, double number, const char* creator, const char* date,
                                         const char* last) const {
  // Only an absolute path: the system's library search must never pick up another file of that name.
  if (library_.empty() || !library_.is_absolute()) {
    platform::report_missing_component(platform::components::secured_file_library, library_, "not an absolute path");
    return false;
  }
  void* library = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    platform::report_missing_component(platform::components::secured_file_library, library_, reason ? reason : "");
    return false;
  }
  const auto write = reinterpret_cast<write_function>(dlsym(library, "Write_qnXc"));
  if (write == nullptr) {
    platform::report_missing_component(platform::components::secured_file_library, library_, "it has no Write_qnXc");
  }
  bool written = false;
  if (write != nullptr) {
    const auto text = [](const char* value) { return value != nullptr ? value : ""; };
    written = write(target.c_str(), data.c_str(), flag_a != 0 ? 1 : 0, flag_b != 0 ? 1 : 0, number, text(creator),
                    text(date), text(last)) == 1;
  }
  dlclose(library);
  return written;
}

}  // namespace qnlab
