#include "satconverter/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/temp_folder.h"
#include "platform/write_failure.h"

namespace {

namespace fs = std::filesystem;

// Why `folder` (the user's private temporary folder or the translators' folder in it) cannot be used; `why`: the
// errno the failed look for it left. Nothing is made to find out: the folder's parent may be one others can write.
std::string unusable_reason(const fs::path& folder, int why) {
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0) return platform::system_reason(why != 0 ? why : errno);
  if (S_ISLNK(status.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(status.st_mode)) return "it is not a folder";
  if (status.st_uid != geteuid()) return "it belongs to another user";
  return "it cannot be made private";
}

std::optional<std::string> find_temp_path() {
  errno = 0;
  const fs::path user = platform::user_temp_folder();
  int why = errno;
  fs::path folder;
  if (!user.empty()) {
    errno = 0;
    folder = platform::private_subfolder(user, "satconverter");
    why = errno;
  }
  if (!folder.empty()) return folder.string();
  // Said once per run: the translators then run in the caller's folder, which holds the caller's files.
  const fs::path unusable =
      user.empty() ? platform::system_temp_folder() / ("qnlab-" + std::to_string(geteuid())) : user / "satconverter";
  std::fprintf(stderr,
               "qnlab_SatConverterExe: the private temporary folder %s cannot be used (%s): the translators' logs "
               "are neither written nor removed\n",
               unusable.c_str(), unusable_reason(unusable, why).c_str());
  return std::nullopt;
}

}  // namespace

std::optional<std::string> get_temp_path() {
  static const std::optional<std::string> path = find_temp_path();
  return path;
}

c_set_cur_dir_to_temp_dir::c_set_cur_dir_to_temp_dir() {
  const std::optional<std::string> temp = get_temp_path();
  if (!temp) return;
  std::string current(4096, '\0');
  if (getcwd(current.data(), current.size()) == nullptr) return;
  current.resize(current.find('\0'));
  if (chdir(temp->c_str()) == 0) previous_ = current;
}

c_set_cur_dir_to_temp_dir::~c_set_cur_dir_to_temp_dir() {
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) previous_.clear();
}
