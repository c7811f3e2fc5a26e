// The names that lead to the system's own files (/dev, /proc/self/fd) are judged by what their folders are, not by
// how they are spelled, so that a name made to look like one is no way into a device or a descriptor.
#include "platform/replacement_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform::replacement {

namespace fs = std::filesystem;

namespace {

// Links followed from a name below /dev before the name counts as a loop.
constexpr int kMostLinks = 40;

// The descriptors the process had when it started, with the file each was open on: the ones its caller handed
// over. A name of a descriptor (/dev/stdout, /dev/fd/N) is written through only when it is one of these and still
// open on the same file, never through one the program opened for itself (its signal pipe, a file it reads),
// also not when it took a number the caller left closed.
struct handed_descriptor {
  int number;
  dev_t device;
  ino_t inode;
};

std::vector<handed_descriptor>& handed_descriptors() {
  static std::vector<handed_descriptor>* const descriptors = new std::vector<handed_descriptor>;
  return *descriptors;
}

void note_descriptor(int number) {
  struct stat status {};
  if (fstat(number, &status) == 0) handed_descriptors().push_back({number, status.st_dev, status.st_ino});
}

__attribute__((constructor)) void note_handed_descriptors() {
  if (DIR* entries = opendir("/proc/self/fd")) {
    const int own = dirfd(entries);
    std::vector<int> numbers;
    while (const dirent* entry = readdir(entries)) {
      int number = -1;
      const char* end = entry->d_name + std::strlen(entry->d_name);
      if (std::from_chars(entry->d_name, end, number).ptr == end && number >= 0 && number != own)
        numbers.push_back(number);
    }
    closedir(entries);
    for (const int number : numbers) note_descriptor(number);
  } else {
    // Without /proc: ask each number the process may have.
    const long most = std::min(sysconf(_SC_OPEN_MAX), 65536L);
    for (int number = 0; number < most; ++number) note_descriptor(number);
  }
}

// The process whose descriptors the folder lists ("/proc/<pid>/fd", "/proc/<pid>/task/<tid>/fd", as the links
// /dev/fd and /proc/self read); -1 for any other folder.
long descriptor_folder_process(const std::string& folder) {
  if (folder.rfind("/proc/", 0) != 0 || folder.size() < 9 || folder.compare(folder.size() - 3, 3, "/fd") != 0)
    return -1;
  const char* first = folder.c_str() + 6;
  long pid = -1;
  const auto [end, fault] = std::from_chars(first, folder.c_str() + folder.size(), pid);
  if (fault != std::errc() || end == first) return -1;
  const std::string rest(end);
  if (rest == "/fd") return pid;
  if (rest.rfind("/task/", 0) == 0) {
    long thread = -1;
    const char* digits = rest.c_str() + 6;
    const auto [after, bad] = std::from_chars(digits, rest.c_str() + rest.size(), thread);
    if (bad == std::errc() && after != digits && std::string(after) == "/fd") return pid;
  }
  return -1;
}

// The number this process has in the /proc that lists it: what /proc/self reads as. In a PID namespace that
// shares an outer /proc (some containers and chroots) that is not getpid(), the number inside.
long own_process_in_proc() {
  char text[32] = {};
  const ssize_t length = readlink("/proc/self", text, sizeof text - 1);
  long pid = -1;
  if (length > 0 && std::from_chars(text, text + length, pid).ptr == text + length) return pid;
  return getpid();
}

// The id the kernel shows for ids a user namespace does not map (`setting`: its sysctl), the same in every namespace.
unsigned long overflow_id(const char* setting) {
  unsigned long id = 65534;
  if (FILE* file = std::fopen(setting, "re")) {
    if (std::fscanf(file, "%lu", &id) != 1) id = 65534;
    std::fclose(file);
  }
  return id;
}

// Whether the process runs in a user namespace that maps only some ids (`map`: "/proc/self/uid_map" or
// "/proc/self/gid_map"). Read at each ask: a process may enter a namespace after its first write.
bool maps_only_some(const char* map) {
  // The initial namespace maps every id to itself in one range: "0 0 4294967295".
  FILE* ranges = std::fopen(map, "re");
  if (ranges == nullptr) return false;
  unsigned long inside = 0, outside = 0, count = 0;
  const int read = std::fscanf(ranges, "%lu %lu %lu", &inside, &outside, &count);
  std::fclose(ranges);
  return read != 3 || inside != 0 || outside != 0 || count != 4294967295UL;
}

bool below_dev(const std::string& folder) { return folder == "/dev" || folder.rfind("/dev/", 0) == 0; }

// Whether a link below /dev is the system's (udev's /dev/disk/by-label/..., /dev/stdout) and so followed: in a
// folder only its owner writes, or made by the user, root or the folder's owner (the kernel's
// protected_symlinks rule).
bool follows_link(const struct stat& link, const struct stat& folder) {
  return !others_can_write(folder) || link.st_uid == geteuid() || link.st_uid == 0 || link.st_uid == folder.st_uid;
}

}  // namespace

bool was_handed_over(int number, const struct stat& now) {
  for (const handed_descriptor& handed : handed_descriptors())
    if (handed.number == number) return handed.device == now.st_dev && handed.inode == now.st_ino;
  return false;
}

bool unmapped_user(uid_t id) {
  static const unsigned long overflow = overflow_id("/proc/sys/kernel/overflowuid");
  return id == overflow && maps_only_some("/proc/self/uid_map");
}

bool unmapped_group(gid_t id) {
  static const unsigned long overflow = overflow_id("/proc/sys/kernel/overflowgid");
  return id == overflow && maps_only_some("/proc/self/gid_map");
}

bool others_can_write(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int synced_status(int fd, struct stat& status) {
  constexpr unsigned kNeeded = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_GID | STATX_INO;
  struct statx now {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &now) != 0 ||
      (now.stx_mask & kNeeded) != kNeeded)
    return fstat(fd, &status);
  status = {};
  status.st_dev = makedev(now.stx_dev_major, now.stx_dev_minor);
  status.st_ino = now.stx_ino;
  status.st_mode = now.stx_mode;
  status.st_nlink = now.stx_nlink;
  status.st_uid = now.stx_uid;
  status.st_gid = now.stx_gid;
  status.st_rdev = makedev(now.stx_rdev_major, now.stx_rdev_minor);
  status.st_size = static_cast<off_t>(now.stx_size);
  status.st_blksize = static_cast<blksize_t>(now.stx_blksize);
  status.st_blocks = static_cast<blkcnt_t>(now.stx_blocks);
  status.st_atim = {now.stx_atime.tv_sec, now.stx_atime.tv_nsec};
  status.st_mtim = {now.stx_mtime.tv_sec, now.stx_mtime.tv_nsec};
  status.st_ctim = {now.stx_ctime.tv_sec, now.stx_ctime.tv_nsec};
  return 0;
}

bool is_node(const struct stat& status) {
  return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

namespace {

// The user's own file or the folder owner's, as far as the namespace can tell.
bool owned_by_user_or_folder_owner(const struct stat& file, const struct stat& folder) {
  if (unmapped_user(file.st_uid)) return false;
  return file.st_uid == geteuid() || file.st_uid == folder.st_uid;
}

}  // namespace

bool planted_by_another(const struct stat& file, const struct stat& folder) {
  return !owned_by_user_or_folder_owner(file, folder) && others_can_write(folder);
}

bool protected_regular_refuses(const struct stat& file, const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && !owned_by_user_or_folder_owner(file, folder) && others_can_write(folder);
}

bool folder_takes_names(int folder) {
  // Write permission as the kernel judges it for this process; an immutable folder answers EPERM, one on a read-only
  // mount EROFS (a sandbox may still bind one writable file into it).
  return faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0 || (errno != EACCES && errno != EPERM && errno != EROFS);
}

int node_refusal(const struct stat& node, const struct stat& folder) {
  return planted_by_another(node, folder) && node.st_uid != 0 ? EACCES : 0;
}

// Whether the folder open as `folder` is /dev or lies below it, however its name led there: its folders up to the
// root are compared with /dev by identity. /dev/shm, the system's folder for files in memory that some users take
// for their temporary files, and what lies below it are not.
bool folder_below_dev(int folder) {
  struct stat dev {};
  struct stat shared_memory {};
  struct stat here {};
  if (stat("/dev", &dev) != 0 || fstat(folder, &here) != 0) return false;
  const bool has_shared_memory = stat("/dev/shm", &shared_memory) == 0;
  int at = folder;
  bool below = false;
  for (int depth = 0; depth < PATH_MAX / 2; ++depth) {
    if (has_shared_memory && same_file(here, shared_memory)) break;
    if (same_file(here, dev)) {
      below = true;
      break;
    }
    const int up = openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat above {};
    const bool climbed = up >= 0 && fstat(up, &above) == 0;
    if (at != folder) close(at);
    at = up;
    // The root is its own parent.
    if (!climbed || same_file(above, here)) break;
    here = above;
  }
  if (at != folder && at >= 0) close(at);
  return below;
}

// Whether `target` is a link the system keeps: in a folder of the process's descriptors, or below /dev.
bool is_system_link(const fs::path& target, const struct stat& link) {
  std::error_code error;
  const fs::path folder = fs::weakly_canonical(fs::absolute(target, error).parent_path(), error);
  if (error) return false;
  if (descriptor_folder_process(folder.string()) >= 0) return true;
  struct stat status {};
  return below_dev(folder.string()) && stat(folder.c_str(), &status) == 0 && follows_link(link, status);
}

system_link follow_system_link(const fs::path& target) {
  system_link found;
  std::error_code error;
  fs::path path = fs::absolute(target, error).lexically_normal();
  for (int hop = 0; !error && hop < kMostLinks; ++hop) {
    const fs::path folder = fs::weakly_canonical(path.parent_path(), error);
    if (error) break;
    const std::string leaf = path.filename().string();
    if (const long process = descriptor_folder_process(folder.string()); process >= 0) {
      // Another process's descriptor was never handed to this one.
      if (process != own_process_in_proc()) {
        found.error = EACCES;
        return found;
      }
      int number = -1;
      const char* end = leaf.c_str() + leaf.size();
      if (leaf.empty() || std::from_chars(leaf.c_str(), end, number).ptr != end || number < 0) {
        found.error = ENOENT;
        return found;
      }
      found.descriptor = number;
      return found;
    }
    const fs::path named = folder / leaf;
    if (stat(folder.c_str(), &found.folder) != 0 || lstat(named.c_str(), &found.status) != 0) {
      found.error = errno;
      return found;
    }
    if (S_ISLNK(found.status.st_mode)) {
      // Only the system's links are followed: one elsewhere, or planted below /dev by another user, is no name of
      // a device.
      if (!below_dev(folder.string()) || !follows_link(found.status, found.folder)) {
        found.error = ENODEV;
        return found;
      }
      std::vector<char> text(PATH_MAX + 1);
      const ssize_t length = readlink(named.c_str(), text.data(), text.size() - 1);
      if (length < 0) {
        found.error = errno;
        return found;
      }
      const fs::path next(std::string(text.data(), static_cast<std::size_t>(length)));
      path = (next.is_absolute() ? next : folder / next).lexically_normal();
      continue;
    }
    // A name below /dev that leads to no device is never made a regular file.
    found.error = S_ISDIR(found.status.st_mode) ? EISDIR : is_node(found.status) ? 0 : ENODEV;
    if (found.error == 0) found.node = named;
    return found;
  }
  found.error = error ? error.value() : ELOOP;
  return found;
}

}  // namespace platform::replacement
