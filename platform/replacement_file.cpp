// The target's folder is opened once; every later step goes through that descriptor and the private folder's,
// never through a path that could be swapped on the way.
#include "platform/replacement_file.h"

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/temp_folder.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Small pieces are gathered up to this size before they are written.
constexpr std::size_t kBufferSize = 1 << 16;
// Room left in a folder entry's name (255 bytes) for the private folder's dot and suffix.
constexpr std::size_t kFolderNameStem = 200;
constexpr char kSuffixLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kSuffixLength = 8;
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

bool was_handed_over(int number, const struct stat& now) {
  for (const handed_descriptor& handed : handed_descriptors())
    if (handed.number == number) return handed.device == now.st_dev && handed.inode == now.st_ino;
  return false;
}

void close_quietly(int& fd) {
  if (fd >= 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
  }
  fd = -1;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool is_node(const struct stat& status) {
  return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

bool others_can_write(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// A file that another user put in a folder others can write: neither the user's nor the folder owner's. The
// kernel's protected_fifos and protected_regular rules draw the same line for a shell's redirection.
bool planted_by_another(const struct stat& file, const struct stat& folder) {
  return file.st_uid != geteuid() && file.st_uid != folder.st_uid && others_can_write(folder);
}

// A device, FIFO or socket may take the user's bytes unless another user planted it; root's nodes are the
// system's own.
int node_refusal(const struct stat& node, const struct stat& folder) {
  return planted_by_another(node, folder) && node.st_uid != 0 ? EACCES : 0;
}

// The name of the marker inside a private folder: a dot and the folder's random suffix. It holds no target's name,
// so nothing that looks for the output by its name takes the marker for it.
std::string marker_name(const std::string& folder_name) {
  std::string marker(1, '.');
  marker.append(folder_name, folder_name.size() - std::min(folder_name.size(), kSuffixLength));
  return marker;
}

// The names in the folder open as `folder` other than "." and ".." that `keep` takes; false when it cannot be read.
template <typename Keep>
bool list_folder(int folder, std::vector<std::string>& names, Keep keep) {
  const int listing = dup(folder);
  if (listing < 0) return false;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return false;
  }
  rewinddir(entries);
  errno = 0;
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && keep(name)) names.push_back(name);
  }
  const bool read = errno == 0;
  closedir(entries);
  return read;
}

bool list_folder(int folder, std::vector<std::string>& names) {
  return list_folder(folder, names, [](const std::string&) { return true; });
}

// Removes everything inside the folder open as `folder`, the entry `last` (a write's marker) after all others, so
// that a removal cut short leaves a folder the sweep still knows; the descriptor stays open.
void empty_folder(int folder, const std::string& last = {}) {
  std::vector<std::string> names;
  list_folder(folder, names);
  for (const std::string& name : names) {
    if (name == last) continue;
    if (unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR) continue;
    const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) continue;
    empty_folder(inner, marker_name(name));
    close(inner);
    unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
  if (!last.empty()) unlinkat(folder, last.c_str(), 0);
}

// What the marker of the folder shown as `folder` holds: its device and inode. A folder renamed to a private
// folder's name holds no such file, and a copy of one holds another folder's numbers.
std::string marker_text(const struct stat& folder) {
  return std::to_string(folder.st_dev) + " " + std::to_string(folder.st_ino) + "\n";
}

// Removes the folder `name` below `parent` when it still is the folder open as `folder`. A writer that adds a
// file while the folder is emptied makes the removal fail once; it is tried again.
void remove_folder(int parent, const std::string& name, int folder) {
  const int saved = errno;
  struct stat opened {};
  struct stat named {};
  if (fstat(folder, &opened) == 0 && fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      same_file(opened, named)) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      empty_folder(folder, marker_name(name));
      if (unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 || errno != ENOTEMPTY) break;
    }
  }
  errno = saved;
}

// The folders of the writes in progress, for the removal at an end by a signal. Never destroyed, so writes in
// static objects can leave it during the program's exit in any order.
struct registry {
  std::mutex mutex;
  struct folder {
    const void* write;
    int parent;  // the descriptor of the folder it lies in
    int opened;  // its own descriptor
    std::string name;
  };
  std::list<folder> folders;
};

registry& in_progress() {
  static registry* const writes = new registry;
  return *writes;
}

std::string random_suffix() {
  unsigned char bytes[kSuffixLength] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    std::memcpy(bytes, &seed, sizeof bytes);
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kSuffixLetters[byte % (sizeof kSuffixLetters - 1)];
  return suffix;
}

// The start of the private folders' names for a target's file name: ".<name>.writing.", then the random suffix.
// The word keeps the sweep of dead writes' folders off a folder of the user's that only happens to be named alike,
// and tells a user who finds one after a crash what it was.
std::string folder_prefix(const std::string& name) {
  std::string prefix(1, '.');
  prefix.append(name, 0, kFolderNameStem);
  prefix.append(".writing.");
  return prefix;
}

bool is_folder_name(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kSuffixLength || entry.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     [](char c) { return std::strchr(kSuffixLetters, c) != nullptr && c != '\0'; });
}

// Whether `entry` is named as the private folder of a write of any target.
bool is_any_folder_name(const std::string& entry) {
  const std::string word = ".writing.";
  const std::size_t stem = entry.size() - std::min(entry.size(), word.size() + kSuffixLength);
  return stem > 1 && entry[0] == '.' && is_folder_name(entry, entry.substr(0, stem) + word);
}

// Whether the file system of `fd` shows every file with the owner and mode given when it was mounted, whatever
// was asked: FAT, exFAT and Windows shares (as their modules name them).
bool shows_fixed_owners(int fd) {
  struct statfs volume {};
  if (fstatfs(fd, &volume) != 0) return false;
  switch (static_cast<unsigned long>(volume.f_type)) {
    case 0x4d44UL:      // msdos, vfat
    case 0x2011bab0UL:  // exfat
    case 0xff534d42UL:  // cifs
    case 0xfe534d42UL:  // smb2
    case 0x517bUL:      // smb
      return true;
    default:
      return false;
  }
}

// Private folders of writes nested in one another: a library that writes by name through the writer writes into
// another write's private folder (the kernel library's exports).
constexpr int kMostNestedWrites = 4;

// Whether the folder shown as `folder` is one that only this process's user can have filled: the user's own, and
// no one else may add to it or rename what it holds (no group or other write, no sticky bit, which would let others
// add files of their own). On a volume of fixed owners and modes every file shows alike and there is no other user.
bool only_the_user_writes(const struct stat& folder, bool fixed_volume) {
  return fixed_volume || (folder.st_uid == geteuid() && (folder.st_mode & (S_IWGRP | S_IWOTH | S_ISVTX)) == 0);
}

// Whether the file shown as `file`, found in a folder only the user writes, is the user's: root's writes give a
// replaced file its old owner before it goes in place, so in root's folders any owner is root's doing.
bool made_by_the_user(const struct stat& file, bool fixed_volume) {
  return fixed_volume || geteuid() == 0 || file.st_uid == geteuid();
}

// Whether the folder `name`, open as `folder` and shown as `status`, is what a write of this writer left, on proof
// that no other user can give: the folder is the user's and only the user may write it, it holds the write's
// marker (the user's file with one link and no right for anyone else, holding the folder's own numbers), and
// nothing but the user's regular files (the marker, the file written, a library's files beside it) and the folders
// that writes nested in it left, unlocked and proved alike. A folder of the user's renamed to a private folder's
// name, a copy of one, one that others may write (a drop box whose marker a co-worker forged), or one holding
// anything a write does not leave (a folder of another kind, a link) is no write's leftover, whatever its name. On
// a volume of fixed owners and modes (`fixed_volume`) the marker's numbers, the lock and what the folder holds
// are the proof that can be checked.
bool left_by_a_write(int folder, const std::string& name, const struct stat& status, bool fixed_volume, int depth = 0) {
  if (!only_the_user_writes(status, fixed_volume)) return false;
  const std::string expected = marker_text(status);
  const int marker = openat(folder, marker_name(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (marker < 0) return false;
  struct stat shown {};
  char text[64] = {};
  const bool marked =
      fstat(marker, &shown) == 0 && S_ISREG(shown.st_mode) &&
      (fixed_volume || (shown.st_uid == geteuid() && shown.st_nlink == 1 && (shown.st_mode & 077) == 0)) &&
      read(marker, text, sizeof text) == static_cast<ssize_t>(expected.size()) &&
      expected.compare(0, expected.size(), text, expected.size()) == 0;
  close(marker);
  std::vector<std::string> names;
  if (!marked || !list_folder(folder, names)) return false;
  return std::all_of(names.begin(), names.end(), [folder, depth, fixed_volume](const std::string& entry) {
    struct stat inside {};
    if (fstatat(folder, entry.c_str(), &inside, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISREG(inside.st_mode)) return made_by_the_user(inside, fixed_volume);
    if (!S_ISDIR(inside.st_mode) || depth + 1 >= kMostNestedWrites || !is_any_folder_name(entry)) return false;
    int nested = openat(folder, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool left = nested >= 0 && fstat(nested, &inside) == 0 && flock(nested, LOCK_EX | LOCK_NB) == 0 &&
                      left_by_a_write(nested, entry, inside, fixed_volume, depth + 1);
    close_quietly(nested);
    return left;
  });
}

// Whether root, which made the folder open as `made` in `in` and finds it shown as `status` with another owner,
// is on a volume that shows one owner for every file whatever is asked (FAT or exFAT mounted for a user, whether
// the kernel or FUSE serves it): the folder shows the owner and group of the folder it was made in, and root cannot
// make it its own. Elsewhere root can, and the folder is root's from then on (`status` shows it).
bool owner_cannot_be_set(int in, int made, struct stat& status) {
  struct stat where {};
  if (fstat(in, &where) != 0 || where.st_uid != status.st_uid || where.st_gid != status.st_gid) return false;
  const bool set = fchown(made, geteuid(), static_cast<gid_t>(-1)) == 0;
  if (fstat(made, &status) != 0) return false;
  return !set || status.st_uid != geteuid();
}

// Whether a folder just made in `in`, open as `made` and shown as `status`, may hold a write: the user's own and
// private (0 then, else EAGAIN or the error of the look). Rights it inherited (a group folder's group bits, a default
// ACL, an odd umask) are taken away first; a setgid bit stays, so that what the write makes gets the folder's group. A
// volume of fixed owners and modes (FAT, exFAT, Windows shares, FUSE volumes that ignore or refuse a mode or an owner)
// shows the same owner and bits whatever is asked: there the folder is as private as the volume lets any file be, as
// for a shell's redirection, and `fixed_volume` becomes true. It is known by its name or by what it does: a mode that
// cannot be set on the user's own folder, an owner that root cannot set. Where owners and modes are kept, a folder of
// another user stays refused.
int private_folder_refusal(int in, int made, struct stat& status, bool& fixed_volume) {
  fixed_volume = shows_fixed_owners(made);
  if (status.st_uid != geteuid() && !fixed_volume && geteuid() == 0 && owner_cannot_be_set(in, made, status))
    fixed_volume = true;
  if (status.st_uid != geteuid() && !fixed_volume) return EAGAIN;
  // Asked also of a folder that shows 0700 already: a volume that cannot set a mode says so only when asked.
  const mode_t shown = status.st_mode;
  const bool set = fchmod(made, 0700 | (shown & S_ISGID)) == 0;
  if (fstat(made, &status) != 0) return errno;
  if (!set || ((status.st_mode & 077) != 0 && status.st_mode == shown)) fixed_volume = true;
  return fixed_volume || (status.st_mode & 077) == 0 ? 0 : EAGAIN;
}

// Takes the lock of a folder just made: 0, EWOULDBLOCK when another process holds it still after a while (a sweep
// that opened it holds it for a moment only), or the error of a file system that refuses the lock.
int lock_new_folder(int made) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (flock(made, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    const timespec pause{0, 5'000'000};
    nanosleep(&pause, nullptr);
  }
  return EWOULDBLOCK;
}

// Puts the marker into the locked folder `made`, named `name` and shown as `status` (see left_by_a_write).
bool mark_folder(int made, const std::string& name, const struct stat& status) {
  int marker = openat(made, marker_name(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (marker < 0) return false;
  const std::string text = marker_text(status);
  const bool written = write(marker, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (!written && errno == 0) errno = ENOSPC;
  close_quietly(marker);
  return written;
}

// Removes the private folders that writes of the same name left in `in` when their process was killed, on proof
// that no other user can give (see left_by_a_write), which no process holds locked any more, whatever bits they
// inherited; `own` is the folder of this write, made before. A write in progress holds its folder's lock from before
// it marks it until the folder is gone; a folder whose lock cannot be taken at all (a file system that refuses
// locks) is never taken for a dead write's.
void sweep_dead_folders(int in, const std::string& name, const std::string& own, bool fixed_volume) {
  // `in` may be open only as a path, which cannot be listed.
  const int listing = openat(in, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  const std::string prefix = folder_prefix(name);
  std::vector<std::string> found;
  list_folder(listing, found,
              [&prefix, &own](const std::string& entry) { return entry != own && is_folder_name(entry, prefix); });
  close(listing);
  for (const std::string& left : found) {
    int folder = openat(in, left.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) continue;
    struct stat status {};
    if (fstat(folder, &status) == 0 && only_the_user_writes(status, fixed_volume) &&
        flock(folder, LOCK_EX | LOCK_NB) == 0 && left_by_a_write(folder, left, status, fixed_volume))
      remove_folder(in, left, folder);
    close_quietly(folder);
  }
}

// Writes all of `size` bytes; a reader of a pipe that went away is EPIPE, not the end of the process. A
// descriptor the caller handed over may be non-blocking: a full pipe is waited on.
bool write_fully(int fd, const char* data, std::size_t size) {
  sigset_t pipe_signal;
  sigset_t previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  bool written_all = true;
  for (std::size_t written = 0; written < size;) {
    const ssize_t count = ::write(fd, data + written, size - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
    if (count <= 0) {
      if (count == 0) errno = EIO;
      written_all = false;
      break;
    }
    written += static_cast<std::size_t>(count);
  }
  const int saved = errno;
  if (!written_all && saved == EPIPE && !sigismember(&previous, SIGPIPE)) {
    // The signal this write raised is taken here, so it does not arrive once the mask is put back.
    const timespec none{0, 0};
    sigtimedwait(&pipe_signal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved;
  return written_all;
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

bool below_dev(const std::string& folder) { return folder == "/dev" || folder.rfind("/dev/", 0) == 0; }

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

// Whether a link below /dev is the system's (udev's /dev/disk/by-label/..., /dev/stdout) and so followed: in a
// folder only its owner writes, or made by the user, root or the folder's owner (the kernel's
// protected_symlinks rule).
bool follows_link(const struct stat& link, const struct stat& folder) {
  return !others_can_write(folder) || link.st_uid == geteuid() || link.st_uid == 0 || link.st_uid == folder.st_uid;
}

// Where a name of the system's links leads: one of the process's descriptors, or a device, FIFO or socket.
struct system_link {
  int error = 0;
  int descriptor = -1;
  fs::path node;
  struct stat status {};
  struct stat folder {};
};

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

struct acl_free_deleter {
  void operator()(void* acl) const { acl_free(acl); }
};
using access_acl = std::unique_ptr<std::remove_pointer_t<acl_t>, acl_free_deleter>;

// The access ACL of the file open as `file` (an O_PATH descriptor; `name` in `parent` is the same file) when it
// names more than the mode shows; null for a file whose mode says it all, or whose ACL cannot be read.
access_acl extended_access_acl(int file, int parent, const std::string& name, const struct stat& old) {
  access_acl acl(acl_get_file(("/proc/self/fd/" + std::to_string(file)).c_str(), ACL_TYPE_ACCESS));
  if (acl == nullptr && errno == ENOENT) {
    // Without /proc: through a descriptor open for reading, when the process may read the file.
    const int readable = openat(parent, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (readable >= 0 && fstat(readable, &status) == 0 && same_file(status, old)) acl.reset(acl_get_fd(readable));
    if (readable >= 0) close(readable);
  }
  if (acl != nullptr && acl_equiv_mode(acl.get(), nullptr) == 0) acl.reset();
  return acl;
}

mode_t permission_bits(acl_permset_t permissions) {
  return (acl_get_perm(permissions, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(permissions, ACL_WRITE) == 1 ? 2 : 0) |
         (acl_get_perm(permissions, ACL_EXECUTE) == 1 ? 1 : 0);
}

// What the owning group and the others may do by the ACL, as a mode's group and other bits: the owning group's
// entry as the mask limits it.
mode_t group_and_other_bits(acl_t acl) {
  mode_t group = 0;
  mode_t mask = 7;
  mode_t other = 0;
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    acl_permset_t permissions = nullptr;
    if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &permissions) != 0) continue;
    if (tag == ACL_GROUP_OBJ) group = permission_bits(permissions);
    if (tag == ACL_MASK) mask = permission_bits(permissions);
    if (tag == ACL_OTHER) other = permission_bits(permissions);
  }
  return ((group & mask) << 3) | other;
}

// Takes from the entry of `acl` tagged `tag` the rights that `allowed` (read 4, write 2, execute 1) does not give;
// false when the ACL has no such entry or cannot be changed.
bool limit_entry(acl_t acl, acl_tag_t tag, mode_t allowed) {
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t found = ACL_UNDEFINED_TAG;
    acl_permset_t permissions = nullptr;
    if (acl_get_tag_type(entry, &found) != 0 || found != tag || acl_get_permset(entry, &permissions) != 0) continue;
    for (const auto& [permission, bit] : {std::pair(ACL_READ, 4), std::pair(ACL_WRITE, 2), std::pair(ACL_EXECUTE, 1)})
      if ((allowed & bit) == 0 && acl_delete_perm(permissions, permission) != 0) return false;
    return acl_set_permset(entry, permissions) == 0;
  }
  return false;
}

// The default ACL of the folder open as `folder` (an O_PATH descriptor): what a new file made there gets in place
// of the umask; null where the folder has none or it cannot be read.
access_acl default_acl(int folder) {
  access_acl acl(acl_get_file(("/proc/self/fd/" + std::to_string(folder)).c_str(), ACL_TYPE_DEFAULT));
  if (acl != nullptr && acl_entries(acl.get()) <= 0) acl.reset();
  return acl;
}

// The access ACL a new file made with mode `create` gets in a folder of default ACL `inherited`, as the kernel gives
// it to a shell's new file there: the default ACL, the umask left out, and the owner, the group class (the mask,
// else the owning group) and the others given no more than `create` gives them.
access_acl new_file_acl(acl_t inherited, mode_t create) {
  access_acl acl(acl_dup(inherited));
  if (acl == nullptr) return acl;
  const bool masked = limit_entry(acl.get(), ACL_MASK, (create >> 3) & 7);
  if (!limit_entry(acl.get(), ACL_USER_OBJ, (create >> 6) & 7) || !limit_entry(acl.get(), ACL_OTHER, create & 7) ||
      (!masked && !limit_entry(acl.get(), ACL_GROUP_OBJ, (create >> 3) & 7)))
    acl.reset();
  return acl;
}

}  // namespace

struct replacement_file::state {
  fs::path target;
  std::string name;  // the target's file name
  existing rule = existing::replace;
  mode_t mode = 0;          // the mode asked for
  int parent = -1;          // the target's folder
  int folder_parent = -1;   // where the private folder lies: the target's folder, or for a stream the
                            // user's private temporary folder
  std::string folder_name;  // the private folder's name there
  int folder = -1;          // the private folder, locked while it is in use
  int fd = -1;              // what write() writes to: the file in the private folder, or the stream
  int stream = -1;          // the device, FIFO, socket or caller's descriptor written into
  bool library = false;     // a library writes the file by name
  bool has_times = false;
  std::int64_t times = 0;
  std::string buffer;
  int error = 0;
  bool failed = false;
  bool fixed_volume = false;  // the volume shows the owner and mode it was mounted with whatever is asked (FAT)

  bool fail() {
    if (!failed) error = errno != 0 ? errno : EIO;
    failed = true;
    errno = error;
    return false;
  }
  bool fail_with(int cause) {
    errno = cause;
    return fail();
  }

  bool open_stream(int opened, const struct stat* expected);
  bool open_node(int at, const char* path, const struct stat& node, const struct stat& folder);
  bool open_system_link();
  bool open_descriptor(int number);
  bool open_file();
  void drop();
  bool make_folder(int in);
  bool try_folder(int in, const std::string& candidate, bool& again);
  void drop_folder();
  bool flush();
  bool copy_into_stream();
  bool commit_stream(bool keep_open);
  bool commit_file(bool keep_open);
  bool finish(bool keep_open);
  mode_t create_mode() const;
  bool set_mode(mode_t bits);
  bool give_new_file_rights();
  bool take_owner_and_mode(struct stat& written);
  bool refuse_unwritable();
};

bool replacement_file::state::open_stream(int opened, const struct stat* expected) {
  if (opened < 0) {
    // A FIFO that nobody reads: ENXIO at once rather than an open that waits for a reader that may never come.
    return fail();
  }
  stream = opened;
  struct stat status {};
  if (fstat(stream, &status) != 0) return fail();
  if (expected != nullptr && !same_file(status, *expected)) return fail_with(EAGAIN);
  if (S_ISDIR(status.st_mode)) return fail_with(EISDIR);
  // Once open, a slow reader is waited for, as any writer into a pipe waits.
  const int flags = fcntl(stream, F_GETFL);
  if (flags < 0 || fcntl(stream, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail();
  fd = stream;
  return true;
}

// A device, FIFO or socket named `path` (relative to `at`), which `node` says it is, in a folder `folder` says: written
// into unless another user planted it there.
bool replacement_file::state::open_node(int at, const char* path, const struct stat& node, const struct stat& folder) {
  if (const int refusal = node_refusal(node, folder); refusal != 0) return fail_with(refusal);
  return open_stream(openat(at, path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW), &node);
}

// One of the process's descriptors, reached by name: written through a duplicate, which shares the caller's
// offset and O_APPEND, so what the caller wrote before stays and what it writes after follows.
bool replacement_file::state::open_descriptor(int number) {
  stream = fcntl(number, F_DUPFD_CLOEXEC, 0);
  if (stream < 0) return fail();
  struct stat status {};
  const int flags = fcntl(stream, F_GETFL);
  if (fstat(stream, &status) != 0 || flags < 0) return fail();
  if (!was_handed_over(number, status)) return fail_with(EBADF);
  if (S_ISDIR(status.st_mode)) return fail_with(EISDIR);
  if ((flags & O_ACCMODE) == O_RDONLY || (flags & O_PATH) != 0) return fail_with(EBADF);
  fd = stream;
  return true;
}

bool replacement_file::state::open_system_link() {
  const system_link found = follow_system_link(target);
  if (found.error != 0) return fail_with(found.error);
  if (found.descriptor >= 0) return open_descriptor(found.descriptor);
  return open_node(AT_FDCWD, found.node.c_str(), found.status, found.folder);
}

// The file in the private folder, made when the first bytes come (a library writing by name makes its own).
bool replacement_file::state::open_file() {
  if (fd >= 0) return true;
  fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  return fd >= 0 || fail();
}

// What a write that will not be committed leaves goes: its descriptors and its private folder.
void replacement_file::state::drop() {
  if (fd >= 0 && fd != stream) close_quietly(fd);
  fd = -1;
  close_quietly(stream);
  drop_folder();
}

// One try at the private folder `candidate`: made, opened, checked, locked and marked. `again` asks for another
// name. A folder it made and does not use goes again at once.
bool replacement_file::state::try_folder(int in, const std::string& candidate, bool& again) {
  again = false;
  if (mkdirat(in, candidate.c_str(), 0700) != 0) {
    again = errno == EEXIST;
    return again ? false : fail();
  }
  int made = openat(in, candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status {};
  std::vector<std::string> inside;
  if (made < 0 || fstat(made, &status) != 0 || !list_folder(made, inside)) {
    const int cause = errno;
    close_quietly(made);
    return fail_with(cause);
  }
  // What was opened must be the folder just made, and empty: a folder renamed to the name meanwhile is left as it
  // is, and so is one another user swapped in, who owns it.
  if (!inside.empty()) {
    close_quietly(made);
    again = true;
    return false;
  }
  if (const int refusal = private_folder_refusal(in, made, status, fixed_volume); refusal != 0) {
    // Made and not usable: it goes at once, with what it holds where it is provably the user's, else only while
    // it is empty.
    if (status.st_uid == geteuid() || fixed_volume) {
      remove_folder(in, candidate, made);
    } else if (struct stat named{};
               fstatat(in, candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(named, status)) {
      unlinkat(in, candidate.c_str(), AT_REMOVEDIR);
    }
    close_quietly(made);
    return fail_with(refusal);
  }
  // Empty still, now that no one else may add to it (root may have made it its own just now).
  inside.clear();
  if (!list_folder(made, inside) || !inside.empty()) {
    close_quietly(made);
    again = true;
    return false;
  }
  // The lock tells a live write from one whose process was killed; the marker, put in only under the lock, tells
  // a write's folder from any other of the name. Where the file system refuses locks (some NFS, FUSE and CIFS
  // mounts) the write goes on without both, and what it leaves when killed is never swept.
  const int lock = lock_new_folder(made);
  struct stat named {};
  if (lock == EWOULDBLOCK || fstatat(in, candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_file(named, status)) {
    remove_folder(in, candidate, made);
    close_quietly(made);
    again = true;
    return false;
  }
  if (lock == 0 && !mark_folder(made, candidate, status)) {
    const int cause = errno;
    remove_folder(in, candidate, made);
    close_quietly(made);
    return fail_with(cause);
  }
  folder = made;
  folder_name = candidate;
  return true;
}

// Makes the private folder in `in`, then sweeps what killed writes of the same name left there: what the volume
// lets the sweep take for proof is known once this write's own folder shows it.
bool replacement_file::state::make_folder(int in) {
  const int parent_copy = dup(in);
  if (parent_copy < 0) return fail();
  {
    registry& writes = in_progress();
    // Held from before the folder exists until it is registered, so that an end by a signal meanwhile waits for
    // the folder and removes it.
    std::lock_guard<std::mutex> guard(writes.mutex);
    for (int attempt = 0; attempt < 100 && folder < 0 && !failed; ++attempt) {
      bool again = false;
      if (!try_folder(in, folder_prefix(name) + random_suffix(), again) && !again) break;
    }
    if (folder < 0) {
      close(parent_copy);
      return failed ? false : fail_with(EEXIST);
    }
    folder_parent = parent_copy;
    writes.folders.push_back({this, folder_parent, folder, folder_name});
  }
  sweep_dead_folders(in, name, folder_name, fixed_volume);
  return true;
}

void replacement_file::state::drop_folder() {
  if (folder < 0) return;
  {
    // Removed before it leaves the registry: an end by a signal meanwhile waits, then finds it gone or removes it.
    registry& writes = in_progress();
    std::lock_guard<std::mutex> guard(writes.mutex);
    remove_folder(folder_parent, folder_name, folder);
    writes.folders.remove_if([this](const registry::folder& made) { return made.write == this; });
  }
  close_quietly(folder);
  close_quietly(folder_parent);
  folder_name.clear();
}

bool replacement_file::state::flush() {
  if (buffer.empty()) return true;
  if (!open_file()) return false;
  const bool written = write_fully(fd, buffer.data(), buffer.size());
  buffer.clear();
  return written || fail();
}

bool replacement_file::state::copy_into_stream() {
  const int written = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (written < 0) return fail();
  char piece[kBufferSize];
  for (;;) {
    const ssize_t count = read(written, piece, sizeof piece);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int cause = errno;
      close(written);
      return fail_with(cause);
    }
    if (count == 0) break;
    if (!write_fully(stream, piece, static_cast<std::size_t>(count))) {
      const int cause = errno;
      close(written);
      return fail_with(cause);
    }
  }
  close(written);
  return true;
}

bool replacement_file::state::commit_stream(bool keep_open) {
  if (library && !copy_into_stream()) return false;
  struct stat status {};
  // A regular file behind /dev/stdout is flushed like any file; devices and pipes have nothing to flush.
  if (fstat(stream, &status) == 0 && S_ISREG(status.st_mode) && fsync(stream) != 0) return fail();
  drop_folder();
  if (keep_open) return true;
  const int closing = stream;
  stream = -1;
  fd = -1;
  return close(closing) == 0 || errno == EINTR || fail();
}

// The mode a new file is asked for before a umask takes from it: a program's usual mode (0666 less the umask) is a
// shell's 0666; a private mode holds as it is.
mode_t replacement_file::state::create_mode() const {
  return (mode & 077) != 0 && mode == new_file_mode() ? 0666 : mode;
}

// Sets the file's permission bits. A volume that cannot set them (FAT, exFAT, Windows shares: the call is refused
// or unknown there, also for the user's own file) shows its own, as for a shell's redirection.
bool replacement_file::state::set_mode(mode_t bits) {
  if (fchmod(fd, bits) == 0) return true;
  if (!fixed_volume && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return fail();
  fixed_volume = true;
  return true;
}

// What a new file of the user gets, as a shell's new file gets it in the target's folder: the folder's default ACL
// where it has one (the umask has no say then: a team folder decides who reads its files), else the mode asked for.
bool replacement_file::state::give_new_file_rights() {
  if (!fixed_volume) {
    if (const access_acl inherited = default_acl(parent); inherited != nullptr) {
      const access_acl acl = new_file_acl(inherited.get(), create_mode());
      return (acl != nullptr && acl_set_fd(fd, acl.get()) == 0) || fail();
    }
  }
  return set_mode(mode);
}

// The owner, group and mode the new file takes over from a regular file it replaces: owner and group where the
// process may set them (root may; a user may keep a group of theirs), and the permission bits and access ACL only
// from a file whose owner is kept, so that a co-worker's 0666 file does not make the user's output writable for
// all; otherwise it is a new file of the user's. Where the group cannot be kept, the user's own group takes its
// place and gets no more than the old file gave others, since anyone may be in it. Where the old file's ACL cannot
// go over, no class gets more than the ACL gave it (the mode's group bits of a file with an ACL are its mask, not
// what its group may do). A file that another user planted in a folder others can write is replaced by the user's
// own.
bool replacement_file::state::take_owner_and_mode(struct stat& written) {
  mode_t bits = mode;
  struct stat old {};
  struct stat where {};
  int old_file = openat(parent, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  access_acl acl;
  bool carried = false;
  bool group_kept = true;
  if (old_file >= 0 && fstat(old_file, &old) == 0 && S_ISREG(old.st_mode) && fstat(parent, &where) == 0 &&
      !planted_by_another(old, where)) {
    // Each step may be refused (a user cannot give a file away); what could not be kept shows below.
    if ((old.st_uid != written.st_uid || old.st_gid != written.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0 &&
        old.st_gid != written.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
      errno = 0;
    if (fstat(fd, &written) != 0) {
      close_quietly(old_file);
      return fail();
    }
    acl = extended_access_acl(old_file, parent, name, old);
    group_kept = written.st_gid == old.st_gid;
    // A private mode asked for always holds.
    if (written.st_uid == old.st_uid && (mode & 077) != 0) {
      bits = old.st_mode & 0777;
      if (!group_kept) bits = (bits & ~static_cast<mode_t>(070)) | (bits & mode & 070 & ((old.st_mode & 07) << 3));
      carried = true;
    }
  }
  close_quietly(old_file);
  if (!(carried ? set_mode(bits) : give_new_file_rights())) return false;
  if (acl == nullptr) return true;
  // The ACL goes on after the owner and the mode: it sets the mode's bits itself.
  if (carried && (group_kept || limit_entry(acl.get(), ACL_GROUP_OBJ, (bits >> 3) & 7)) &&
      acl_set_fd(fd, acl.get()) == 0)
    return true;
  struct stat now {};
  if (fstat(fd, &now) != 0) return fail();
  const mode_t limited = now.st_mode & (0700 | group_and_other_bits(acl.get()));
  return limited == (now.st_mode & 0777) || set_mode(limited);
}

// A regular file at the target that the user may not write is kept, with "Permission denied", as a shell's
// redirection and cp keep it: the rename would need only the folder's write permission, but a user who took a
// file's write bit away, or a co-worker who never gave it, means it to stay. Root, whom a shell lets write, may
// replace it.
bool replacement_file::state::refuse_unwritable() {
  struct stat status {};
  if (rule != existing::replace || fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(status.st_mode))
    return true;
  if (faccessat(parent, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 || errno != EACCES) return true;
  return fail_with(EACCES);
}

bool replacement_file::state::commit_file(bool keep_open) {
  if (library) {
    // The library wrote the file by name: take what stands there now.
    fd = openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail();
  } else if (!open_file()) {
    return false;
  }
  struct stat written {};
  if (fstat(fd, &written) != 0) return fail();
  if (!S_ISREG(written.st_mode)) return fail_with(EINVAL);
  if (!refuse_unwritable() || !take_owner_and_mode(written)) return false;
  if (has_times) {
    const timespec stamps[2] = {{static_cast<time_t>(times), 0}, {static_cast<time_t>(times), 0}};
    if (futimens(fd, stamps) != 0) return fail();
  }
  if (fsync(fd) != 0) return fail();
  if (rule == existing::keep) {
    if (renameat2(folder, name.c_str(), parent, name.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS) return fail();
      // File systems without the no-replace rename: a hard link refuses an existing name as well.
      if (linkat(folder, name.c_str(), parent, name.c_str(), 0) != 0) return fail();
    }
  } else if (renameat(folder, name.c_str(), parent, name.c_str()) != 0) {
    return fail();
  }
  // The write counts only when what stands at the target now is the file written.
  struct stat placed {};
  if (fstatat(parent, name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0) return fail();
  if (!same_file(placed, written)) return fail_with(EAGAIN);
  drop_folder();
  if (keep_open) return true;
  const int closing = fd;
  fd = -1;
  return close(closing) == 0 || errno == EINTR || fail();
}

// Puts what was written in place, keeping the descriptor open with `keep_open`. A failure leaves nothing behind
// at once, not only when the object goes.
bool replacement_file::state::finish(bool keep_open) {
  if (!failed && flush() && (stream >= 0 ? commit_stream(keep_open) : commit_file(keep_open))) return true;
  drop();
  errno = error;
  return false;
}

replacement_file::replacement_file(const fs::path& target, mode_t mode, existing rule)
    : state_(std::make_unique<state>()) {
  state& s = *state_;
  s.target = target;
  s.rule = rule;
  s.mode = mode;
  s.name = target.filename().string();
  if (s.name.empty() || s.name == "." || s.name == "..") {
    s.fail_with(target.empty() ? ENOENT : EISDIR);
    return;
  }
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  s.parent = open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (s.parent < 0) {
    s.fail();
    return;
  }
  struct stat status {};
  if (fstatat(s.parent, s.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    const bool system_link = S_ISLNK(status.st_mode) && is_system_link(target, status);
    if (S_ISDIR(status.st_mode)) {
      s.fail_with(EISDIR);
      return;
    }
    if ((is_node(status) || system_link) && rule == existing::keep) {
      s.fail_with(EEXIST);
      return;
    }
    if (is_node(status)) {
      struct stat folder {};
      if (fstat(s.parent, &folder) != 0)
        s.fail();
      else
        s.open_node(s.parent, s.name.c_str(), status, folder);
      return;
    }
    if (system_link) {
      s.open_system_link();
      return;
    }
    if (!s.refuse_unwritable()) return;
  } else if (errno != ENOENT) {
    s.fail();
    return;
  } else if (folder_below_dev(s.parent)) {
    // Nothing new is made below /dev: a name there that leads to no device is no device.
    s.fail_with(ENODEV);
    return;
  }
  s.make_folder(s.parent);
}

replacement_file::~replacement_file() {
  state_->drop();
  close_quietly(state_->parent);
}

bool replacement_file::ok() const { return !state_->failed; }

int replacement_file::error() const { return state_->error; }

bool replacement_file::streams() const { return state_->stream >= 0; }

bool replacement_file::write(std::string_view bytes) {
  state& s = *state_;
  if (s.failed) return false;
  if (s.buffer.size() + bytes.size() > kBufferSize && !s.flush()) return false;
  // A large piece goes out as it is.
  if (bytes.size() > kBufferSize) return (s.open_file() && write_fully(s.fd, bytes.data(), bytes.size())) || s.fail();
  s.buffer.append(bytes);
  return true;
}

std::string replacement_file::library_path() { return library_path(state_->name); }

std::string replacement_file::library_path(const std::string& name) {
  state& s = *state_;
  if (s.failed || name.empty() || name.find('/') != std::string::npos) return {};
  if (s.folder < 0) {
    // A stream's library output waits in a private folder of the user's temporary folder until the commit.
    const fs::path scratch = user_temp_folder();
    const int in = scratch.empty() ? -1 : open(scratch.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
      s.fail_with(scratch.empty() ? EACCES : errno);
      return {};
    }
    const bool made = s.make_folder(in);
    close(in);
    if (!made) return {};
  }
  if (name == s.name) s.library = true;
  return "/proc/self/fd/" + std::to_string(s.folder) + "/" + name;
}

void replacement_file::set_times(std::int64_t seconds) {
  state_->has_times = true;
  state_->times = seconds;
}

bool replacement_file::commit() { return state_->finish(false); }

int replacement_file::place() {
  state& s = *state_;
  if (!s.finish(true)) return -1;
  const int handed = s.fd;
  // The descriptor is the caller's now; the file in place is no longer the object's to drop.
  s.fd = -1;
  s.stream = -1;
  return handed;
}

int open_log_file(const std::filesystem::path& target, bool append, int* error) {
  if (append) {
    // Continued in place: no link followed, no FIFO waited on, and only a regular file that is no other user's
    // plant in a shared folder.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat file {};
    struct stat where {};
    if (fd >= 0 && fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && stat(folder.c_str(), &where) == 0 &&
        !planted_by_another(file, where) && fcntl(fd, F_SETFL, O_APPEND) == 0) {
      if (error != nullptr) *error = 0;
      return fd;
    }
    if (fd >= 0) close(fd);
  }
  replacement_file file(target);
  const int fd = file.place();
  if (fd < 0) {
    if (error != nullptr) *error = file.error();
    errno = file.error();
    return -1;
  }
  if (error != nullptr) *error = 0;
  return fd;
}

void remove_writes_in_progress(bool for_good) {
  registry& writes = in_progress();
  writes.mutex.lock();
  for (const registry::folder& made : writes.folders) remove_folder(made.parent, made.name, made.opened);
  // For good: the lock stays taken, so a write that would start now waits for the process's end instead of
  // leaving a folder behind it.
  if (!for_good) writes.mutex.unlock();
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
