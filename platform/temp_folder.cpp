// Per-user temporary folder in a shared /tmp: the checks run on the opened folder, not on its name, so a
// link swapped in between test and use is refused.
#include "platform/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

std::filesystem::path system_temp_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && tmpdir[0] == '/') return std::filesystem::path(tmpdir);
  return std::filesystem::path("/tmp");
}

namespace {

// Removes everything inside the open folder; links are removed, never followed.
bool empty_folder(int fd) {
  DIR* folder = fdopendir(dup(fd));
  if (folder == nullptr) return false;
  bool ok = true;
  std::vector<std::string> subfolders;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (unlinkat(fd, name.c_str(), 0) == 0) continue;
    if (errno == EISDIR || errno == EPERM) {
      subfolders.push_back(name);
    } else {
      ok = false;
    }
  }
  closedir(folder);
  for (const std::string& name : subfolders) {
    const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ok = child >= 0 && empty_folder(child) && ok;
    if (child >= 0) close(child);
    ok = unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0 && ok;
  }
  return ok;
}

// Opens folder as a real folder of ours (not through a link) and narrows it to 0700; -1 otherwise.
// had_others tells whether group or other bits were set.
int open_own_folder(const std::filesystem::path& folder, bool& had_others) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status;
  bool ok = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
  had_others = ok && (status.st_mode & 077) != 0;
  if (had_others) ok = fchmod(fd, 0700) == 0;
  if (!ok) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::filesystem::path user_temp_folder() {
  std::filesystem::path folder = system_temp_folder() / ("qnlab-" + std::to_string(geteuid()));
  bool had_others = false;
  const int fd = open_own_folder(folder, had_others);
  if (fd < 0) return {};
  // Narrowed first, so nobody else can add entries while it is emptied.
  const bool ok = !had_others || empty_folder(fd);
  close(fd);
  if (!ok) return {};
  return folder;
}

std::filesystem::path make_private_folder(const std::string& prefix) {
  if (prefix.find('/') != std::string::npos) return {};
  std::filesystem::path parent = user_temp_folder();
  std::string leaf = prefix;
  if (parent.empty()) {
    parent = system_temp_folder();
    leaf = "qnlab-" + std::to_string(geteuid()) + "-" + prefix;
  }
  std::string pattern = (parent / (leaf + "XXXXXX")).string();
  // mkdtemp makes the folder with mode 0700 under a name nobody can guess.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

std::filesystem::path private_subfolder(const std::filesystem::path& parent, const std::string& name) {
  if (parent.empty() || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
  const std::filesystem::path folder = parent / name;
  bool had_others = false;
  const int fd = open_own_folder(folder, had_others);
  if (fd < 0) return {};
  close(fd);
  return folder;
}

int open_private_file(const std::filesystem::path& path, int flags) {
  int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace platform
