// Temporary file and rename in the target's folder, so that the rename is atomic.
#include "platform/replace_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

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

mode_t new_file_mode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  // Without /proc the only way is to set it and put it back.
  const mode_t mask = umask(077);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace platform
