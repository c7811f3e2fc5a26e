// The calls stand in front of the C library's through the dynamic linker: a program's own definitions, and a
// preloaded library's, come before the C library's for every caller; each passes on to the next definition.
// Both the plain calls and their 64-bit twins are stood in front of here: with 64-bit offsets asked for (the test
// programs are compiled so), the headers would make the plain names the twins' and each would be defined twice.
#undef _FILE_OFFSET_BITS
#include "support/writer_hooks.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qn_test {
namespace {

using action = write_hook_arming::action;

struct hook_state {
  std::mutex mutex;
  write_hook_arming arming;
  std::atomic<action> what{action::none};
  std::atomic<bool> stopped{false};
  std::atomic<bool> failed{false};
  int moved = 0;
};

template <class Function>
Function* next_definition(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

#ifdef QN_WRITE_HOOKS_FROM_ENVIRONMENT
std::string variable(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

write_hook_arming arming_from_environment() {
  write_hook_arming arming;
  const std::string what = variable("QN_WRITE_HOOK");
  arming.what = what == "swap"          ? action::swap
                : what == "pause"       ? action::pause
                : what == "hold"        ? action::hold
                : what == "hold_copy"   ? action::hold_copy
                : what == "hold_cut"    ? action::hold_cut
                : what == "refuse_lock" ? action::refuse_lock
                : what == "fail_write"  ? action::fail_write
                : what == "fail_flush"  ? action::fail_flush
                : what == "fail_remove" ? action::fail_remove
                                        : action::none;
  arming.folder = variable("QN_WRITE_HOOK_FOLDER");
  const std::string kept = variable("QN_WRITE_HOOK_KEEP");
  for (std::size_t at = 0; at < kept.size();) {
    const std::size_t end = std::min(kept.find('/', at), kept.size());
    arming.kept.push_back(kept.substr(at, end - at));
    at = end + 1;
  }
  arming.victim_file = variable("QN_WRITE_HOOK_VICTIM_FILE");
  arming.victim_folder = variable("QN_WRITE_HOOK_VICTIM_FOLDER");
  arming.moved_to = variable("QN_WRITE_HOOK_MOVED_TO");
  const std::string notify = variable("QN_WRITE_HOOK_NOTIFY");
  arming.notify = notify.empty() ? -1 : atoi(notify.c_str());
  arming.failing = variable("QN_WRITE_HOOK_FAILING");
  arming.below = variable("QN_WRITE_HOOK_BELOW") == "1";
  if (arming.folder.empty()) arming.what = action::none;
  return arming;
}
#endif

// Never destroyed: files are closed until the very end of the process.
hook_state& state() {
  static hook_state* const created = [] {
    auto* fresh = new hook_state;
#ifdef QN_WRITE_HOOKS_FROM_ENVIRONMENT
    fresh->arming = arming_from_environment();
    fresh->what = fresh->arming.what;
#endif
    return fresh;
  }();
  return *created;
}

// Set while a hook does its own work, whose calls pass straight on.
thread_local bool inside = false;

bool armed(action what) { return !inside && state().what.load(std::memory_order_relaxed) == what; }

std::string descriptor_path(int fd) {
  char path[PATH_MAX] = {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The absolute name `name` relative to `folder` stands for, its folder part without links (a name below
// /proc/self/fd/N leads to the folder open there).
std::string resolved(int folder, const char* name) {
  if (name == nullptr) return {};
  std::string full;
  if (name[0] == '/') {
    full = name;
  } else if (folder == AT_FDCWD) {
    char cwd[PATH_MAX] = {};
    if (getcwd(cwd, sizeof cwd) == nullptr) return {};
    full = std::string(cwd) + "/" + name;
  } else {
    full = descriptor_path(folder) + "/" + name;
  }
  const std::size_t slash = full.rfind('/');
  char real[PATH_MAX] = {};
  if (slash == std::string::npos || realpath(slash == 0 ? "/" : full.substr(0, slash).c_str(), real) == nullptr)
    return full;
  return std::string(real) + full.substr(slash);
}

bool below_folder(const std::string& path) {
  const std::string& folder = state().arming.folder;
  return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The co-worker's move: every entry of the folder that is neither kept nor a link goes elsewhere, and a link
// to the victim takes its name.
void swap_new_entries() {
  if (!armed(action::swap)) return;
  inside = true;
  hook_state& s = state();
  {
    static auto* const real_rename = next_definition<int(const char*, const char*)>("rename");
    static auto* const real_symlink = next_definition<int(const char*, const char*)>("symlink");
    std::lock_guard<std::mutex> guard(s.mutex);
    const write_hook_arming& arming = s.arming;
    if (DIR* folder = opendir(arming.folder.c_str())) {
      std::vector<std::pair<std::string, bool>> fresh;  // name, whether a folder
      while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool kept = false;
        for (const std::string& keep : arming.kept) kept = kept || keep == name;
        struct stat status {};
        if (kept || fstatat(dirfd(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode))
          continue;
        fresh.emplace_back(name, S_ISDIR(status.st_mode));
      }
      closedir(folder);
      for (const auto& [name, is_folder] : fresh) {
        const std::string here = arming.folder + "/" + name;
        const std::string away = arming.moved_to + "/" + std::to_string(++s.moved) + "-" + name;
        if (real_rename(here.c_str(), away.c_str()) != 0) continue;
        real_symlink((is_folder ? arming.victim_folder : arming.victim_file).c_str(), here.c_str());
      }
    }
  }
  inside = false;
}

// Whether `path` lies in the folder itself. An unnamed file shows as "<folder>/#<inode> (deleted)".
bool in_folder(const std::string& path) {
  return below_folder(path) && path.rfind('/') == state().arming.folder.size();
}

// Says once which process stopped: its id and a line feed.
void tell_stopped() {
  hook_state& s = state();
  if (s.stopped.exchange(true)) return;
  const std::string process = std::to_string(getpid()) + "\n";
  const ssize_t told = write(s.arming.notify, process.data(), process.size());
  (void)told;
}

// A writer about to flush, link, rename or close its file in the folder stops here for good.
void stop_at(const std::string& path) {
  if (!armed(action::pause) || !in_folder(path)) return;
  tell_stopped();
  for (;;) pause();
}

// The writer holds where it stands for `milliseconds`, the first time only; a signal that comes meanwhile is handled
// and the hold goes on to its end. The hold is long enough for a signal's handler to be waiting for the writer
// before the writer goes on.
bool held(action what) { return armed(what) && !state().stopped.load(); }
void hold(long milliseconds) {
  const int saved = errno;
  tell_stopped();
  timespec left{milliseconds / 1000, milliseconds % 1000 * 1'000'000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  errno = saved;
}

// A writer that made its temporary in the folder (`fd`, opened with `flags`) holds in that call. Its temporary is
// an unnamed file, or a hidden name the writer made sure was new.
void hold_at(int fd, int flags) {
  if (!held(action::hold)) return;
  const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
  const bool made_new = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
  if (!unnamed && !made_new) return;
  const int saved = errno;
  const std::string path = descriptor_path(fd);
  errno = saved;
  if (in_folder(path) && (unnamed || path[path.rfind('/') + 1] == '.')) hold(2000);
}

// Whether the file open as `fd` stands in the folder (with `below`, in a folder below it too) under a name that is not
// hidden: the target, not a temporary.
bool named_in_folder(int fd, bool below = false) {
  struct stat status {};
  const std::string path =
      fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink > 0 ? descriptor_path(fd) : std::string();
  return (below ? below_folder(path) : in_folder(path)) && path[path.rfind('/') + 1] != '.';
}

// A writer that copies the target into another file in the folder holds before the copy.
void hold_at_copy(int from, int to) {
  if (!held(action::hold_copy)) return;
  const int saved = errno;
  const bool copying_the_target = named_in_folder(from) && in_folder(descriptor_path(to));
  errno = saved;
  if (copying_the_target) hold(500);
}

// A writer that cuts or flushes the target holds first.
void hold_at_cut(int fd) {
  if (!held(action::hold_cut)) return;
  const int saved = errno;
  const bool the_target = named_in_folder(fd);
  errno = saved;
  if (the_target) hold(500);
}

// Whether a flush of `fd` fails: the target's, while flushes are armed to fail.
bool flush_fails(int fd) {
  if (!armed(action::fail_flush)) return false;
  const int saved = errno;
  const bool the_target = named_in_folder(fd, state().arming.below);
  errno = saved;
  return the_target;
}

// Whether the removal of `path` fails: the copy of the old content a write in place keeps in the folder, while its
// removals are armed to fail.
bool removal_fails(const std::string& path) {
  static const std::string kCopy = "/.qnold-";
  return armed(action::fail_remove) && in_folder(path) && path.compare(path.rfind('/'), kCopy.size(), kCopy) == 0;
}

// Whether this write into `fd` is the one that fails: the first into the file named as armed below the folder.
bool fails_now(int fd) {
  hook_state& s = state();
  if (!armed(action::fail_write) || s.failed.load()) return false;
  const int saved = errno;
  const std::string path = descriptor_path(fd);
  errno = saved;
  return below_folder(path) && path.compare(path.rfind('/') + 1, std::string::npos, s.arming.failing) == 0 &&
         !s.failed.exchange(true);
}

// A write passed on, unless it is the one that fails (EIO).
template <class Real, class... Arguments>
ssize_t written_unless_failing(Real* real, int fd, Arguments... arguments) {
  if (fails_now(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd, arguments...);
}

// A regular file open for writing, as a close or flush sees it.
std::string written_file(int fd, bool writing_only) {
  const int flags = fcntl(fd, F_GETFL);
  struct stat status {};
  if (flags < 0 || (flags & O_PATH) != 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return {};
  if (writing_only && (flags & O_ACCMODE) == O_RDONLY) return {};
  return descriptor_path(fd);
}

template <class Result>
Result made(Result result, bool success) {
  if (success) {
    const int saved = errno;
    swap_new_entries();
    errno = saved;
  }
  return result;
}

// An open passed on with the arguments before its flags; the mode follows only when the flags make a file.
template <class Real, class... Before>
int opened(Real* real, int flags, va_list arguments, Before... before) {
  const bool making = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  const mode_t mode = making ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
  const int fd = real(before..., flags, mode);
  if (fd >= 0) hold_at(fd, flags);
  return made(fd, fd >= 0 && (flags & O_CREAT) != 0);
}

}  // namespace

void arm_write_hooks(const write_hook_arming& arming) {
  hook_state& s = state();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.what = action::none;
  s.arming = arming;
  s.stopped = false;
  s.failed = false;
  s.what = arming.what;
}

std::vector<std::string> write_hook_environment(const write_hook_arming& arming) {
  if (arming.what == action::none) return {};
  std::string kept;
  for (const std::string& name : arming.kept) kept += (kept.empty() ? "" : "/") + name;
  const char* what = arming.what == action::swap          ? "swap"
                     : arming.what == action::pause       ? "pause"
                     : arming.what == action::hold_copy   ? "hold_copy"
                     : arming.what == action::hold_cut    ? "hold_cut"
                     : arming.what == action::refuse_lock ? "refuse_lock"
                     : arming.what == action::fail_write  ? "fail_write"
                     : arming.what == action::fail_flush  ? "fail_flush"
                     : arming.what == action::fail_remove ? "fail_remove"
                                                          : "hold";
  return {std::string("QN_WRITE_HOOK=") + what,
          "QN_WRITE_HOOK_FOLDER=" + arming.folder,
          "QN_WRITE_HOOK_KEEP=" + kept,
          "QN_WRITE_HOOK_VICTIM_FILE=" + arming.victim_file,
          "QN_WRITE_HOOK_VICTIM_FOLDER=" + arming.victim_folder,
          "QN_WRITE_HOOK_MOVED_TO=" + arming.moved_to,
          "QN_WRITE_HOOK_NOTIFY=" + std::to_string(arming.notify),
          "QN_WRITE_HOOK_FAILING=" + arming.failing,
          std::string("QN_WRITE_HOOK_BELOW=") + (arming.below ? "1" : "0")};
}

}  // namespace qn_test

using qn_test::below_folder;
using qn_test::descriptor_path;
using qn_test::hold_at_copy;
using qn_test::hold_at_cut;
using qn_test::made;
using qn_test::next_definition;
using qn_test::opened;
using qn_test::removal_fails;
using qn_test::resolved;
using qn_test::stop_at;
using qn_test::written_file;
using qn_test::written_unless_failing;

extern "C" {

int open(const char* path, int flags, ...) {
  static auto* const real = next_definition<int(const char*, int, ...)>("open");
  va_list arguments;
  va_start(arguments, flags);
  const int fd = opened(real, flags, arguments, path);
  va_end(arguments);
  return fd;
}

int open64(const char* path, int flags, ...) {
  static auto* const real = next_definition<int(const char*, int, ...)>("open64");
  va_list arguments;
  va_start(arguments, flags);
  const int fd = opened(real, flags, arguments, path);
  va_end(arguments);
  return fd;
}

int openat(int folder, const char* path, int flags, ...) {
  static auto* const real = next_definition<int(int, const char*, int, ...)>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const int fd = opened(real, flags, arguments, folder, path);
  va_end(arguments);
  return fd;
}

int openat64(int folder, const char* path, int flags, ...) {
  static auto* const real = next_definition<int(int, const char*, int, ...)>("openat64");
  va_list arguments;
  va_start(arguments, flags);
  const int fd = opened(real, flags, arguments, folder, path);
  va_end(arguments);
  return fd;
}

int creat(const char* path, mode_t mode) {
  static auto* const real = next_definition<int(const char*, mode_t)>("creat");
  const int fd = real(path, mode);
  return made(fd, fd >= 0);
}

int creat64(const char* path, mode_t mode) {
  static auto* const real = next_definition<int(const char*, mode_t)>("creat64");
  const int fd = real(path, mode);
  return made(fd, fd >= 0);
}

FILE* fopen(const char* path, const char* how) {
  static auto* const real = next_definition<FILE*(const char*, const char*)>("fopen");
  FILE* file = real(path, how);
  return made(file, file != nullptr && how != nullptr && how[0] != 'r');
}

FILE* fopen64(const char* path, const char* how) {
  static auto* const real = next_definition<FILE*(const char*, const char*)>("fopen64");
  FILE* file = real(path, how);
  return made(file, file != nullptr && how != nullptr && how[0] != 'r');
}

int mkdir(const char* path, mode_t mode) {
  static auto* const real = next_definition<int(const char*, mode_t)>("mkdir");
  const int result = real(path, mode);
  return made(result, result == 0);
}

int mkdirat(int folder, const char* path, mode_t mode) {
  static auto* const real = next_definition<int(int, const char*, mode_t)>("mkdirat");
  const int result = real(folder, path, mode);
  return made(result, result == 0);
}

int mkstemp(char* pattern) {
  static auto* const real = next_definition<int(char*)>("mkstemp");
  const int fd = real(pattern);
  return made(fd, fd >= 0);
}

int mkstemp64(char* pattern) {
  static auto* const real = next_definition<int(char*)>("mkstemp64");
  const int fd = real(pattern);
  return made(fd, fd >= 0);
}

int mkostemp(char* pattern, int flags) {
  static auto* const real = next_definition<int(char*, int)>("mkostemp");
  const int fd = real(pattern, flags);
  return made(fd, fd >= 0);
}

int mkostemp64(char* pattern, int flags) {
  static auto* const real = next_definition<int(char*, int)>("mkostemp64");
  const int fd = real(pattern, flags);
  return made(fd, fd >= 0);
}

int mkstemps(char* pattern, int suffix) {
  static auto* const real = next_definition<int(char*, int)>("mkstemps");
  const int fd = real(pattern, suffix);
  return made(fd, fd >= 0);
}

int mkostemps(char* pattern, int suffix, int flags) {
  static auto* const real = next_definition<int(char*, int, int)>("mkostemps");
  const int fd = real(pattern, suffix, flags);
  return made(fd, fd >= 0);
}

char* mkdtemp(char* pattern) {
  static auto* const real = next_definition<char*(char*)>("mkdtemp");
  char* folder = real(pattern);
  return made(folder, folder != nullptr);
}

int unlink(const char* path) {
  static auto* const real = next_definition<int(const char*)>("unlink");
  if (removal_fails(resolved(AT_FDCWD, path))) {
    errno = EIO;
    return -1;
  }
  return real(path);
}

int unlinkat(int folder, const char* path, int flags) {
  static auto* const real = next_definition<int(int, const char*, int)>("unlinkat");
  if (removal_fails(resolved(folder, path))) {
    errno = EIO;
    return -1;
  }
  return real(folder, path, flags);
}

int link(const char* from, const char* to) {
  static auto* const real = next_definition<int(const char*, const char*)>("link");
  if (qn_test::armed(qn_test::action::pause)) stop_at(resolved(AT_FDCWD, to));
  const int result = real(from, to);
  return made(result, result == 0);
}

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  static auto* const real = next_definition<int(int, const char*, int, const char*, int)>("linkat");
  if (qn_test::armed(qn_test::action::pause)) stop_at(resolved(to_folder, to));
  const int result = real(from_folder, from, to_folder, to, flags);
  return made(result, result == 0);
}

int symlink(const char* target, const char* path) {
  static auto* const real = next_definition<int(const char*, const char*)>("symlink");
  const int result = real(target, path);
  return made(result, result == 0);
}

int symlinkat(const char* target, int folder, const char* path) {
  static auto* const real = next_definition<int(const char*, int, const char*)>("symlinkat");
  const int result = real(target, folder, path);
  return made(result, result == 0);
}

int rename(const char* from, const char* to) {
  static auto* const real = next_definition<int(const char*, const char*)>("rename");
  if (qn_test::armed(qn_test::action::pause)) {
    stop_at(resolved(AT_FDCWD, to));
    stop_at(resolved(AT_FDCWD, from));
  }
  const int result = real(from, to);
  return made(result, result == 0);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  static auto* const real = next_definition<int(int, const char*, int, const char*)>("renameat");
  if (qn_test::armed(qn_test::action::pause)) {
    stop_at(resolved(to_folder, to));
    stop_at(resolved(from_folder, from));
  }
  const int result = real(from_folder, from, to_folder, to);
  return made(result, result == 0);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags) {
  static auto* const real = next_definition<int(int, const char*, int, const char*, unsigned int)>("renameat2");
  if (qn_test::armed(qn_test::action::pause)) {
    stop_at(resolved(to_folder, to));
    stop_at(resolved(from_folder, from));
  }
  const int result = real(from_folder, from, to_folder, to, flags);
  return made(result, result == 0);
}

int fsync(int fd) {
  static auto* const real = next_definition<int(int)>("fsync");
  if (qn_test::armed(qn_test::action::pause)) stop_at(written_file(fd, false));
  hold_at_cut(fd);
  if (qn_test::flush_fails(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

int fdatasync(int fd) {
  static auto* const real = next_definition<int(int)>("fdatasync");
  if (qn_test::armed(qn_test::action::pause)) stop_at(written_file(fd, false));
  hold_at_cut(fd);
  if (qn_test::flush_fails(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

int ftruncate(int fd, off_t length) {
  static auto* const real = next_definition<int(int, off_t)>("ftruncate");
  hold_at_cut(fd);
  return real(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  static auto* const real = next_definition<int(int, off64_t)>("ftruncate64");
  hold_at_cut(fd);
  return real(fd, length);
}

ssize_t copy_file_range(int from, off64_t* from_at, int to, off64_t* to_at, size_t size, unsigned int flags) {
  static auto* const real =
      next_definition<ssize_t(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
  hold_at_copy(from, to);
  return real(from, from_at, to, to_at, size, flags);
}

ssize_t write(int fd, const void* data, size_t size) {
  static auto* const real = next_definition<ssize_t(int, const void*, size_t)>("write");
  return written_unless_failing(real, fd, data, size);
}

ssize_t writev(int fd, const iovec* pieces, int count) {
  static auto* const real = next_definition<ssize_t(int, const iovec*, int)>("writev");
  return written_unless_failing(real, fd, pieces, count);
}

int close(int fd) {
  static auto* const real = next_definition<int(int)>("close");
  if (qn_test::armed(qn_test::action::pause)) stop_at(written_file(fd, true));
  return real(fd);
}

int flock(int fd, int operation) {
  static auto* const real = next_definition<int(int, int)>("flock");
  if (qn_test::armed(qn_test::action::refuse_lock)) {
    const std::string path = descriptor_path(fd);
    if (path == qn_test::state().arming.folder || below_folder(path)) {
      errno = ENOLCK;
      return -1;
    }
  }
  return real(fd, operation);
}

int fclose(FILE* file) {
  static auto* const real = next_definition<int(FILE*)>("fclose");
  if (file != nullptr && qn_test::armed(qn_test::action::pause)) {
    const int fd = fileno(file);
    if (fd >= 0) stop_at(written_file(fd, true));
  }
  return real(file);
}

}  // extern "C"
