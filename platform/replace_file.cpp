// A whole byte string and a library's file, each written through the one writer.
#include "platform/replace_file.h"

#include <cerrno>

#include "platform/replacement_file.h"

namespace platform {

namespace {

bool failed_with(int cause, int* error) {
  if (error != nullptr) *error = cause;
  errno = cause;
  return false;
}

template <class Mode>
bool replaced(const std::filesystem::path& target, std::string_view bytes, Mode mode, int* error) {
  int cause = 0;
  {
    replacement_file file(target, mode);
    if (file.write(bytes) && file.commit()) return true;
    cause = file.error();
  }
  return failed_with(cause, error);
}

}  // namespace

bool replace_file(const std::filesystem::path& target, std::string_view bytes, mode_t mode, int* error) {
  return replaced(target, bytes, mode, error);
}

bool replace_file(const std::filesystem::path& target, std::string_view bytes, private_mode mode, int* error) {
  return replaced(target, bytes, mode, error);
}

bool write_by_library(const std::filesystem::path& target, const std::function<bool(const std::string& name)>& write,
                      int* error) {
  int cause = 0;
  {
    replacement_file file(target);
    const std::string name = file.library_path();
    if (name.empty()) return failed_with(file.error(), error);
    // The library keeps no reason of its own: the errno of its last failed call (a full disk's ENOSPC when the
    // file is closed) is the one there is.
    errno = 0;
    if (!write(name)) {
      cause = errno;
    } else if (file.commit()) {
      if (error != nullptr) *error = 0;
      return true;
    } else {
      cause = file.error();
    }
  }
  return failed_with(cause, error);
}

}  // namespace platform
