// A whole byte string written through the one writer.
#include "platform/replace_file.h"

#include <cerrno>

#include "platform/replacement_file.h"

namespace platform {

bool replace_file(const std::filesystem::path& target, std::string_view bytes, mode_t mode, int* error) {
  int cause = 0;
  {
    replacement_file file(target, mode);
    if (file.write(bytes) && file.commit()) return true;
    cause = file.error();
  }
  if (error != nullptr) *error = cause;
  errno = cause;
  return false;
}

}  // namespace platform
