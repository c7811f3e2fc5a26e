// The target's folder is opened once; every later step goes through that descriptor and the private folder's,
// never through a path that could be swapped on the way.
#include "platform/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/temp_folder.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Small pieces are gathered up to this size before they are written.
constexpr std::size_t kBufferSize = 1 << 16;
// Room left in a folder entry's name (255 bytes) for the private folder's dot and suffix.
constexpr std::size_t kFolderNameStem = 200;

void close_quietly(int& fd) {
  if (fd >= 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
  }
  fd = -1;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes everything inside the folder open as `folder`; the descriptor stays open.
void empty_folder(int folder) {
  const int listing = dup(folder);
  if (listing < 0) return;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return;
  }
  rewinddir(entries);
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR) continue;
    const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) continue;
    empty_folder(inner);
    close(inner);
    unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
  closedir(entries);
}

// Removes the folder `name` below `parent` when it still is the folder open as `folder`.
void remove_folder(int parent, const std::string& name, int folder) {
  const int saved = errno;
  struct stat opened {};
  struct stat named {};
  if (fstat(folder, &opened) == 0 && fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      same_file(opened, named)) {
    empty_folder(folder);
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  }
  errno = saved;
}

// The folders of the writes in progress, for the removal at an end by a signal. Never destroyed, so writes in
// static objects can leave it during the program's exit in any order.
struct registry {
  std::mutex mutex;
  struct folder {
    int parent;  // the descriptor of the folder it lies in
    int opened;  // its own descriptor
    std::string name;
  };
  std::map<const void*, folder> folders;
};

registry& in_progress() {
  static registry* const writes = new registry;
  return *writes;
}

// A link the system keeps for the process's own descriptors and devices (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1): nobody but root places links there, and a user naming one means what it leads to.
bool is_system_link_folder(const fs::path& target) {
  std::error_code error;
  const fs::path folder = fs::weakly_canonical(fs::absolute(target, error).parent_path(), error);
  if (error) return false;
  const std::string text = folder.string();
  if (text == "/dev" || text == "/dev/fd") return true;
  // /proc/self/fd and /proc/<pid>/fd, as the link /dev/fd reads.
  return text.rfind("/proc/", 0) == 0 && text.size() > 9 && text.compare(text.size() - 3, 3, "/fd") == 0;
}

std::string random_suffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[8] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    std::memcpy(bytes, &seed, sizeof bytes);
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

// Writes all of `size` bytes; a reader of a pipe that went away is EPIPE, not the end of the process.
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

}  // namespace

struct replacement_file::state {
  fs::path target;
  std::string name;  // the target's file name
  existing rule = existing::replace;
  mode_t mode = 0;          // the mode the committed file gets
  int parent = -1;          // the target's folder
  int folder_parent = -1;   // where the private folder lies: the target's folder, or for a stream the
                            // user's private temporary folder
  std::string folder_name;  // the private folder's name there
  int folder = -1;          // the private folder
  int fd = -1;              // what write() writes to: the file in the private folder, or the stream
  int stream = -1;          // the device, FIFO or socket written into
  bool library = false;     // a library writes the file by name
  bool has_times = false;
  std::int64_t times = 0;
  std::string buffer;
  int error = 0;
  bool failed = false;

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
  bool open_file();
  void drop();
  bool make_folder(int in);
  void drop_folder();
  bool flush();
  bool copy_into_stream();
  bool commit_stream();
  bool commit_file();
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

bool replacement_file::state::make_folder(int in) {
  std::string stem = name.substr(0, kFolderNameStem);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = "." + stem + "." + random_suffix();
    if (mkdirat(in, candidate.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return fail();
    }
    folder_name = candidate;
    break;
  }
  if (folder_name.empty()) return fail_with(EEXIST);
  folder = openat(in, folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status {};
  if (folder < 0 || fstat(folder, &status) != 0) {
    folder_name.clear();
    return fail();
  }
  // What was opened must be the folder just made: another user who swapped a folder of theirs in its place
  // owns it, and a folder of ours others could enter is no private one.
  if (status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
    close_quietly(folder);
    folder_name.clear();
    return fail_with(EAGAIN);
  }
  folder_parent = dup(in);
  if (folder_parent < 0) {
    const int cause = errno;
    unlinkat(in, folder_name.c_str(), AT_REMOVEDIR);
    close_quietly(folder);
    folder_name.clear();
    return fail_with(cause);
  }
  registry& writes = in_progress();
  std::lock_guard<std::mutex> guard(writes.mutex);
  writes.folders[this] = {folder_parent, folder, folder_name};
  return true;
}

void replacement_file::state::drop_folder() {
  if (folder < 0) return;
  {
    registry& writes = in_progress();
    std::lock_guard<std::mutex> guard(writes.mutex);
    writes.folders.erase(this);
  }
  remove_folder(folder_parent, folder_name, folder);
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

bool replacement_file::state::commit_stream() {
  if (library && !copy_into_stream()) return false;
  struct stat status {};
  // A regular file behind /dev/stdout is flushed like any file; devices and pipes have nothing to flush.
  if (fstat(stream, &status) == 0 && S_ISREG(status.st_mode) && fsync(stream) != 0) return fail();
  const int closing = stream;
  stream = -1;
  fd = -1;
  if (close(closing) != 0 && errno != EINTR) return fail();
  drop_folder();
  return true;
}

bool replacement_file::state::commit_file() {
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
  if (fchmod(fd, mode) != 0) return fail();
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
  const int closing = fd;
  fd = -1;
  if (close(closing) != 0 && errno != EINTR) return fail();
  drop_folder();
  return true;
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
    const bool node =
        S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
    if (S_ISDIR(status.st_mode)) {
      s.fail_with(EISDIR);
      return;
    }
    if ((node || (S_ISLNK(status.st_mode) && is_system_link_folder(target))) && rule == existing::keep) {
      s.fail_with(EEXIST);
      return;
    }
    constexpr int kStreamFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (node) {
      s.open_stream(openat(s.parent, s.name.c_str(), kStreamFlags | O_NOFOLLOW), &status);
      return;
    }
    if (S_ISLNK(status.st_mode) && is_system_link_folder(target)) {
      s.open_stream(openat(s.parent, s.name.c_str(), kStreamFlags), nullptr);
      return;
    }
    if (S_ISREG(status.st_mode) && (mode & 077) != 0) s.mode = status.st_mode & 0777;
  } else if (errno != ENOENT) {
    s.fail();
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

bool replacement_file::commit() {
  state& s = *state_;
  if (!s.failed && s.flush() && (s.stream >= 0 ? s.commit_stream() : s.commit_file())) return true;
  // A failed commit leaves nothing behind at once, not only when the object goes.
  s.drop();
  errno = s.error;
  return false;
}

void remove_writes_in_progress() {
  registry& writes = in_progress();
  std::lock_guard<std::mutex> guard(writes.mutex);
  for (const auto& [write, made] : writes.folders) remove_folder(made.parent, made.name, made.opened);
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
