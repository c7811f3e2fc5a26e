/*
 * Completes an output name with an extension, unless names_stream, judging first by what stands
 * there and then by the path's spelling, finds that the name must stay as given.
 */
#include "platform/written_name.h"

#include <sys/stat.h>

#include "platform/text_codec.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool below(const std::string& path, std::string_view folder) {
  // The next character must be a slash or the end of the name, so "/dev/null" is below "/dev" but
  // "/devices" is not.
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

bool names_stream(const fs::path& target) {
  if (target.empty()) return false;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 &&
      (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)))
    return true;
  std::error_code error;
  const fs::path full = target.is_absolute() ? target : fs::absolute(target, error);
  // With the dots resolved, "/tmp/../dev/x" is compared as "/dev/x".
  const std::string name = (error ? target : full).lexically_normal().string();
  return below(name, "/dev") || below(name, "/proc/self/fd") || below(name, "/proc/thread-self/fd");
}

fs::path with_extension(const fs::path& target, std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  if (target.empty() || extension.empty() || target.has_extension() || names_stream(target)) return target;
  std::string suffix(1, '.');
  suffix.append(extension);
  fs::path written = target;
  // Unlike /=, += puts no separator in between: "plan" and ".pdf" give "plan.pdf".
  written += suffix;
  return written;
}

std::wstring with_extension(const std::wstring& target, std::wstring_view extension) {
  return utf8_to_wide(with_extension(fs::path(wide_to_utf8(target)), wide_to_utf8(extension)).string());
}

}  // namespace platform
