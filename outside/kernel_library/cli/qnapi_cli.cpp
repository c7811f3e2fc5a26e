// qnapi-cli: loads libqnApi.so beside the program with dlopen, as the configurator does, and runs the
// commands of its command line in order:
//
//   qnapi-cli load <model> [library <container.qnl>] [language <iso639> [<country>]] [answers <text>]
//             [export <format> <file>]...
//
// then prints the answers text (value form). Exit code 0 on success, 1 for a wrong command line, 2 when the
// library, the model, an answer or an export fails.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_wstring.h"
#include "outside/kernel_library/qnApi_exports.h"
#include "platform/program_components.h"

namespace {

// Drives one assembly of the kernel library through its exported C functions. The api class opens
// the library and hands out its functions by name; main resolves all it needs before creating the
// assembly, loads the model into it, then walks the remaining words with one index that each
// command moves past its own arguments. Commands share that assembly, so an export comes after the
// language and answers given before it. A refused answer or export is remembered in the exit
// status and the walk goes on.
int usage() {
  std::fprintf(stderr,
               "usage: qnapi-cli load <model> [library <file.qnl>] [language <iso639> [<country>]] "
               "[answers <text>] [export <format> <file>]...\n");
  return 1;
}

// The returned string is built before wide and out are destroyed, so it depends on neither.
std::string narrow(const char16_t* text) {
  qn_wstring wide(text);
  qn_astring out;
  return wide.to_narrow(out);
}

class api {
 public:
  // Must succeed before get is called, since get searches the handle set here. The handle is not
  // closed again, so fetched functions stay callable until the process ends.
  bool open() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link to the running program cannot be read, the library is looked for from the
    // working directory.
    const auto path =
        (error ? std::filesystem::path(".") : program.parent_path()) / platform::components::kernel_library.path;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) std::fprintf(stderr, "qnapi-cli: %s\n", dlerror());
    return handle_ != nullptr;
  }
  template <class F>
  F get(const char* name) const {
    F function = reinterpret_cast<F>(dlsym(handle_, name));
    if (function == nullptr) std::fprintf(stderr, "qnapi-cli: the library has no %s\n", name);
    return function;
  }

 private:
  void* handle_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2 || args[0] != "load") return usage();
  api library;
  if (!library.open()) return 2;
  const auto create = library.get<qnApiAssembly_Create_fn>("qnApiAssembly_Create");
  const auto add_product = library.get<qnApiAssembly_AddProduct_fn>("qnApiAssembly_AddProduct");
  const auto add_library_product = library.get<qnApiAssembly_AddLibraryProduct_fn>("qnApiAssembly_AddLibraryProduct");
  const auto set_language = library.get<qnApiAssembly_SetLanguage_fn>("qnApiAssembly_SetLanguage");
  const auto set_answers = library.get<qnApiAssembly_SetAnswers_fn>("qnApiAssembly_SetAnswers");
  const auto get_answers = library.get<qnApiAssembly_GetAnswers_fn>("qnApiAssembly_GetAnswers");
  const auto get_scene = library.get<qnApiAssembly_GetScene_fn>("qnApiAssembly_GetScene");
  const auto set_value = library.get<qnApiExports_SetValue_fn>("qnApiExports_SetValue");
  const auto do_export = library.get<qnApiExports_DoExport2_fn>("qnApiExports_DoExport2");
  // The check comes after all the lookups, so one run reports every missing export and not just
  // the first.
  if (!create || !add_product || !add_library_product || !set_language || !set_answers || !get_answers || !get_scene ||
      !set_value || !do_export) {
    return 2;
  }
  const std::int32_t assembly = create();
  const qn_wstring model(args[1].c_str());
  std::size_t i = 2;
  std::int32_t product = -1;
  // The container is recognised only directly after the model; the word "library" further on ends
  // in the usage text. With "load m library c.qnl export f out", i goes from 2 to 4 and the loop
  // starts at "export".
  if (i + 1 < args.size() && args[i] == "library") {
    const qn_wstring container(args[i + 1].c_str());
    product = add_library_product(assembly, container.c_str(), model.c_str(), u"");
    i += 2;
  } else {
    product = add_product(assembly, model.c_str(), u"");
  }
  if (product < 0) {
    std::fprintf(stderr, "qnapi-cli: %s does not load\n", args[1].c_str());
    return 2;
  }
  int status = 0;
  while (i < args.size()) {
    const std::string& command = args[i];
    if (command == "language" && i + 1 < args.size()) {
      // The country is optional, so the next word counts as one only if it has exactly two
      // characters. "language de AT" takes three words; in "language de answers x" the seven
      // letters of "answers" leave it to be read as the next command.
      const bool with_country = i + 2 < args.size() && args[i + 2].size() == 2;
      set_language(assembly, args[i + 1].c_str(), with_country ? args[i + 2].c_str() : "");
      i += with_country ? 3 : 2;
    } else if (command == "answers" && i + 1 < args.size()) {
      const qn_wstring answers(args[i + 1].c_str());
      if (set_answers(assembly, answers.c_str()) != 1) {
        std::fprintf(stderr, "qnapi-cli: answers refused: %s\n", args[i + 1].c_str());
        status = 2;
      }
      i += 2;
    } else if (command == "export" && i + 2 < args.size()) {
      const qn_wstring format(args[i + 1].c_str());
      // Made absolute against this program's working directory, so the library gets a full path.
      const qn_wstring target(std::filesystem::absolute(args[i + 2]).string().c_str());
      // Both values are set under the format's name before its export starts, and again for each
      // export, so two exports of one format can go to different files.
      set_value(format.c_str(), u"TARGETFILE_ASK", u"false");
      set_value(format.c_str(), u"TARGETFILE", target.c_str());
      if (do_export(format.c_str(), get_scene(assembly), 0) != 1) {
        std::fprintf(stderr, "qnapi-cli: export %s to %s failed\n", args[i + 1].c_str(), args[i + 2].c_str());
        status = 2;
      }
      i += 3;
    } else {
      // An unknown word or a command with too few arguments stops here. The commands before it
      // have already run, and the answers are not printed.
      return usage();
    }
  }
  // Room for 1,048,576 UTF-16 units; the size passed on counts units, not bytes.
  std::vector<char16_t> buffer(1 << 20);
  if (get_answers(assembly, buffer.data(), static_cast<std::int32_t>(buffer.size())) == 1) {
    std::printf("%s\n", narrow(buffer.data()).c_str());
  }
  return status;
}
