// Per-user temporary folder in a shared /tmp, or where others may move names there, in a place only the user
// reaches: the checks run on the opened folder, not on its name, so a link swapped in between test and use is refused.
#include "platform/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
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

// Opens `folder`, which the user's umask left without the owner's read bit (0300 at umask 0477), where it is a real
// folder of the user's: its mode is set to 0700 first. -1 with EACCES otherwise.
int open_own_unreadable_folder(const std::filesystem::path& folder) {
  const int path = open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (path < 0) {
    errno = EACCES;
    return -1;
  }
  struct stat status {};
  const std::string own = "/proc/self/fd/" + std::to_string(path);
  int fd = -1;
  if (fstat(path, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
      chmod(own.c_str(), 0700) == 0)
    fd = open(own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  close(path);
  if (fd < 0) errno = EACCES;
  return fd;
}

// Opens folder as a real folder of ours (not through a link) and sets it to 0700, also where a umask without the
// owner's bits made it 0500 or 0300 (that folder is the program's own, not a file the user asked for); -1 otherwise,
// with errno. had_others tells whether group or other bits were set; taken, that something else stands under its
// name (a link, a file, another user's folder).
int open_own_folder(const std::filesystem::path& folder, bool& had_others, bool& taken) {
  taken = false;
  const bool existed = mkdir(folder.c_str(), 0700) != 0;
  if (existed && errno != EEXIST) return -1;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = open_own_unreadable_folder(folder);
  if (fd < 0) {
    // Something stands there that is no folder of ours to open (another user's 0700 folder too).
    taken = existed || errno == ELOOP || errno == ENOTDIR;
    return -1;
  }
  struct stat status;
  bool ok = fstat(fd, &status) == 0;
  if (ok && (!S_ISDIR(status.st_mode) || status.st_uid != geteuid())) {
    taken = true;
    ok = false;
    errno = EACCES;
  }
  had_others = ok && (status.st_mode & 077) != 0;
  if (ok && (status.st_mode & 0777) != 0700) ok = fchmod(fd, 0700) == 0;
  if (!ok) {
    const int cause = errno;
    close(fd);
    errno = cause;
    return -1;
  }
  return fd;
}

std::string private_folder_name() { return "qnlab-" + std::to_string(geteuid()); }

// The user's private folder in `place`; empty, with errno, when it cannot be had there (`taken`: something else
// stands under its name).
std::filesystem::path private_folder_in(const std::filesystem::path& place, bool& taken) {
  const std::filesystem::path folder = place / private_folder_name();
  bool had_others = false;
  const int fd = open_own_folder(folder, had_others, taken);
  if (fd < 0) return {};
  // Narrowed first, so nobody else can add entries while it is emptied.
  const bool ok = !had_others || empty_folder(fd);
  close(fd);
  if (!ok) {
    errno = EACCES;
    return {};
  }
  return folder;
}

// $XDG_RUNTIME_DIR where it is a folder of the user's that only the user reaches, as the XDG base folders define it.
std::filesystem::path runtime_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return {};
  struct stat status {};
  if (stat(runtime, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & 077) != 0)
    return {};
  return runtime;
}

// $XDG_CACHE_HOME when it names an absolute path, else ~/.cache (the home folder from $HOME, else from the user's
// entry), made 0700 when missing, where no other user may move a name in it.
std::filesystem::path cache_folder() {
  std::filesystem::path folder;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
    folder = cache;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::filesystem::path(home) / ".cache";
  } else {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/')
      return {};
    folder = std::filesystem::path(found->pw_dir) / ".cache";
  }
  mkdir(folder.c_str(), 0700);
  return keeps_names_from_others(folder) ? folder : std::filesystem::path();
}

}  // namespace

bool keeps_names_from_others(const std::filesystem::path& folder) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) return false;
  if (!S_ISDIR(status.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  // The owner of a folder may always move names in it (he may give himself the right to); so may root.
  const bool owner_trusted = status.st_uid == geteuid() || status.st_uid == 0;
  const bool others_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (owner_trusted && (!others_write || (status.st_mode & S_ISVTX) != 0)) return true;
  errno = EACCES;
  return false;
}

std::filesystem::path user_temp_folder() {
  const std::filesystem::path system = system_temp_folder();
  if (keeps_names_from_others(system)) {
    bool taken = false;
    const std::filesystem::path folder = private_folder_in(system, taken);
    // A name another user took stays his: the programs make their folders beside it.
    if (!folder.empty() || taken) return folder;
  }
  const int cause = errno;
  // Where the system temporary folder cannot hold it, or others may move what is there, a place only the user
  // reaches does: the cache folder is looked for (and made) only where the runtime folder will not do.
  for (std::filesystem::path (*place)() : {runtime_folder, cache_folder}) {
    bool taken = false;
    if (const std::filesystem::path found = place(); !found.empty()) {
      if (const std::filesystem::path folder = private_folder_in(found, taken); !folder.empty()) return folder;
    }
  }
  errno = cause;
  return {};
}

std::filesystem::path make_private_folder(const std::string& prefix) {
  if (prefix.find('/') != std::string::npos) {
    errno = EINVAL;
    return {};
  }
  std::filesystem::path parent = user_temp_folder();
  std::string leaf = prefix;
  if (parent.empty()) {
    const int cause = errno;
    parent = system_temp_folder();
    // Beside a name another user took, only where nobody else may move the folder's name either.
    if (!keeps_names_from_others(parent)) {
      errno = cause;
      return {};
    }
    leaf = private_folder_name() + "-" + prefix;
  }
  std::string pattern = (parent / (leaf + "XXXXXX")).string();
  // mkdtemp makes the folder with mode 0700 less the umask under a name nobody can guess; a umask without the
  // owner's bits would leave a folder the program cannot fill or empty. Nobody else can move the new name.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  if (chmod(pattern.c_str(), 0700) != 0) {
    const int cause = errno;
    rmdir(pattern.c_str());
    errno = cause;
    return {};
  }
  return pattern;
}

std::filesystem::path private_subfolder(const std::filesystem::path& parent, const std::string& name) {
  if (parent.empty() || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
  const std::filesystem::path folder = parent / name;
  bool had_others = false;
  bool taken = false;
  const int fd = open_own_folder(folder, had_others, taken);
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
