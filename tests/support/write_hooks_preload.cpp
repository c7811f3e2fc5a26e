// Preloaded into a program that a test runs (tests/support/write_hooks.h): stands in front of some of the C
// library's calls and, at the very moment the program acts on a file in one watched folder, does what a
// co-worker sharing that folder, a signal or a full disk would do. QN_WRITE_HOOK_FOLDER names the folder,
// QN_WRITE_HOOK_ACT what happens:
// - "swap-file-at-create": a file made in the folder (opened with O_CREAT or linked there) is swapped for a link to
//   QN_WRITE_HOOK_VICTIM (an atomic rename of a link over it, as a co-worker can do to any entry of a folder open
//   to all; a folder cannot be swapped so);
// - "swap-folder-at-create": a folder made in the folder is moved aside and a link to the victim's folder is
//   put in its place;
// - "swap-at-rename": a file renamed into the folder is swapped for a link to the victim right after;
// - "term-at-fsync": the first flush to disk of a file below the folder sends the process SIGTERM;
// - "full-disk": writes into files below the folder (write, writev, pwrite, copy_file_range) fail with ENOSPC.
// Each swap adds a line to QN_WRITE_HOOK_LOG.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct settings {
  std::string folder;
  std::string act;
  std::string victim;
  std::string log;
};

const settings& config() {
  static const settings values = [] {
    settings s;
    for (auto [name, value] : {std::pair{"QN_WRITE_HOOK_FOLDER", &s.folder}, std::pair{"QN_WRITE_HOOK_ACT", &s.act},
                               std::pair{"QN_WRITE_HOOK_VICTIM", &s.victim}, std::pair{"QN_WRITE_HOOK_LOG", &s.log}}) {
      if (const char* text = std::getenv(name)) *value = text;
    }
    return s;
  }();
  return values;
}

// The hook's own calls, and calls the C library makes inside a hooked one, pass straight through.
thread_local bool busy = false;
int swaps = 0;

template <class Function>
Function* real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

std::string path_of(int fd) {
  char path[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

std::string path_at(int folder, const char* name) {
  if (name == nullptr) return {};
  if (name[0] == '/') return name;
  std::string base;
  if (folder == AT_FDCWD) {
    char current[4096];
    if (getcwd(current, sizeof current) != nullptr) base = current;
  } else {
    base = path_of(folder);
  }
  return base + "/" + name;
}

bool directly_in_folder(const std::string& path) {
  const std::string& folder = config().folder;
  const std::size_t slash = path.rfind('/');
  return !folder.empty() && slash != std::string::npos && path.compare(0, slash, folder) == 0 && slash == folder.size();
}

bool below_folder(const std::string& path) {
  const std::string& folder = config().folder;
  return !folder.empty() && path.rfind(folder + "/", 0) == 0;
}

void note(const std::string& line) {
  if (config().log.empty()) return;
  if (std::FILE* log = std::fopen(config().log.c_str(), "a")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  }
}

// Puts a link to `target` in the place of `path` by renaming a prepared link over it.
void put_link(const std::string& path, const std::string& target) {
  const std::string link = config().folder + "/.swap-" + std::to_string(swaps++);
  if (symlink(target.c_str(), link.c_str()) != 0) return;
  if (rename(link.c_str(), path.c_str()) == 0) {
    note("swapped " + path);
  } else {
    unlink(link.c_str());
  }
}

// An entry was made at `path`.
void made(const std::string& path) {
  if (busy || !directly_in_folder(path)) return;
  const int saved = errno;
  busy = true;
  struct stat status {};
  const std::string& act = config().act;
  if (lstat(path.c_str(), &status) == 0) {
    if (act == "swap-file-at-create" && S_ISREG(status.st_mode)) put_link(path, config().victim);
    if (act == "swap-folder-at-create" && S_ISDIR(status.st_mode)) {
      const std::string aside = config().folder + "/.aside-" + std::to_string(swaps++);
      const std::string victim_folder = config().victim.substr(0, config().victim.rfind('/'));
      if (rename(path.c_str(), aside.c_str()) == 0 && symlink(victim_folder.c_str(), path.c_str()) == 0)
        note("swapped " + path);
    }
  }
  busy = false;
  errno = saved;
}

void renamed(const std::string& path) {
  if (busy || config().act != "swap-at-rename" || !directly_in_folder(path)) return;
  const int saved = errno;
  busy = true;
  put_link(path, config().victim);
  busy = false;
  errno = saved;
}

void flushing(int fd) {
  if (busy || config().act != "term-at-fsync" || !below_folder(path_of(fd))) return;
  busy = true;
  kill(getpid(), SIGTERM);
  // A program that handles the signal ends from another thread meanwhile; one that does not is gone already.
  for (int i = 0; i < 100; ++i) {
    const timespec pause{0, 100'000'000};
    nanosleep(&pause, nullptr);
  }
  busy = false;
}

bool disk_full(int fd) {
  if (busy || config().act != "full-disk") return false;
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && below_folder(path_of(fd));
}

mode_t mode_argument(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

// What a call that makes an entry returns, once the entry it made is noted.
int after_making(int result, bool making, int folder, const char* path) {
  if (result >= 0 && making) made(path_at(folder, path));
  return result;
}

int after_renaming(int result, int folder, const char* path) {
  if (result == 0) renamed(path_at(folder, path));
  return result;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  const int fd = real<int(const char*, int, ...)>("open")(path, flags, mode);
  return after_making(fd, (flags & O_CREAT) != 0, AT_FDCWD, path);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return after_making(real<int(int, const char*, int, ...)>("openat")(folder, path, flags, mode),
                      (flags & O_CREAT) != 0, folder, path);
}

int mkstemp(char* pattern) { return after_making(real<int(char*)>("mkstemp")(pattern), true, AT_FDCWD, pattern); }

int mkostemp(char* pattern, int flags) {
  return after_making(real<int(char*, int)>("mkostemp")(pattern, flags), true, AT_FDCWD, pattern);
}

int mkdir(const char* path, mode_t mode) {
  return after_making(real<int(const char*, mode_t)>("mkdir")(path, mode), true, AT_FDCWD, path);
}

int mkdirat(int folder, const char* path, mode_t mode) {
  return after_making(real<int(int, const char*, mode_t)>("mkdirat")(folder, path, mode), true, folder, path);
}

// A link makes an entry as an open that creates one does: the writers give their files names so.
int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  using linkat_call = int(int, const char*, int, const char*, int);
  return after_making(real<linkat_call>("linkat")(from_folder, from, to_folder, to, flags), true, to_folder, to);
}

int rename(const char* from, const char* to) {
  return after_renaming(real<int(const char*, const char*)>("rename")(from, to), AT_FDCWD, to);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  return after_renaming(real<int(int, const char*, int, const char*)>("renameat")(from_folder, from, to_folder, to),
                        to_folder, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags) {
  using renameat2_call = int(int, const char*, int, const char*, unsigned int);
  return after_renaming(real<renameat2_call>("renameat2")(from_folder, from, to_folder, to, flags), to_folder, to);
}

int fsync(int fd) {
  flushing(fd);
  return real<int(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  flushing(fd);
  return real<int(int)>("fdatasync")(fd);
}

ssize_t write(int fd, const void* data, size_t size) {
  if (!disk_full(fd)) return real<ssize_t(int, const void*, size_t)>("write")(fd, data, size);
  errno = ENOSPC;
  return -1;
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  if (!disk_full(fd)) return real<ssize_t(int, const void*, size_t, off_t)>("pwrite")(fd, data, size, at);
  errno = ENOSPC;
  return -1;
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
  if (!disk_full(fd)) return real<ssize_t(int, const void*, size_t, off64_t)>("pwrite64")(fd, data, size, at);
  errno = ENOSPC;
  return -1;
}

// The kernel's copy between two files fills a full disk as a write does.
ssize_t copy_file_range(int from, off64_t* from_at, int to, off64_t* to_at, size_t size, unsigned int flags) {
  using copy_call = ssize_t(int, off64_t*, int, off64_t*, size_t, unsigned int);
  if (!disk_full(to)) return real<copy_call>("copy_file_range")(from, from_at, to, to_at, size, flags);
  errno = ENOSPC;
  return -1;
}

ssize_t writev(int fd, const iovec* pieces, int count) {
  if (!disk_full(fd)) return real<ssize_t(int, const iovec*, int)>("writev")(fd, pieces, count);
  errno = ENOSPC;
  return -1;
}

}  // extern "C"
