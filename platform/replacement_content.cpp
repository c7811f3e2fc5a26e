// Every step acts on the target's folder through its descriptor and on the file through its own, never through a
// name that another user could change on the way; the only names made are the hidden temporaries, made with
// O_EXCL or by a link that refuses an existing name.
#include "platform/replacement_content.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/replacement_target.h"
#include "platform/write_failure.h"

namespace platform::replacement {

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kLetterCount = 8;
constexpr std::size_t kPiece = 1 << 16;
// How much the kernel is asked to copy at a time.
constexpr std::size_t kRange = std::size_t{1} << 30;

// The named temporaries of the writes in progress, for the removal at an end by a signal. Never destroyed, so
// writes in static objects can leave it during the program's exit in any order.
struct registry {
  std::mutex mutex;
  struct named {
    const temporary_content* write;
    int folder;
    std::string name;
    dev_t device;
    ino_t inode;
  };
  std::list<named> names;
};

registry& in_progress() {
  static registry* const writes = new registry;
  return *writes;
}

// Taken before the registry's lock wherever both are held.
std::mutex& writes_in_place() {
  static std::mutex* const writing = new std::mutex;
  return *writing;
}

// What open answers where the file system (or the kernel) has no unnamed files.
bool without_unnamed_files(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// How long what landed may show another size, unchanged, before the write counts as failed; and how long at most
// it is looked at while it changes (an upload under way).
constexpr auto kLandingSettles = std::chrono::seconds(2);
constexpr auto kLandingLongest = std::chrono::seconds(60);

// What the name `at` shows, asked of the file system itself: through a descriptor of its own for reading where the
// name opens so (no link followed, no FIFO waited on), else by the name. 0, or -1 with errno.
int landed_status(const landing& at, struct statx& status) {
  constexpr unsigned kWanted = STATX_TYPE | STATX_SIZE;
  const int reading = openat(at.folder, at.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (reading < 0 && (errno == ENOENT || errno == ESTALE)) return -1;
  if (reading >= 0) {
    const int result = statx(reading, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, kWanted, &status);
    const int cause = errno;
    close(reading);
    errno = cause;
    return result;
  }
  return statx(at.folder, at.name.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, kWanted, &status);
}

// What the size shown says, where the bytes could not be read back: not what was kept, which only they tell.
std::string size_seen(long long shown, long long size) {
  return "the file system shows " + std::to_string(shown) + " bytes where " + std::to_string(size) + " were written";
}

// Whether the name `at`, which shows `shown` bytes, holds the `size` bytes the file open as `content` holds, read back
// through an open of its own: 0, or EIO with `seen` saying what was read back, or why it could not be.
int judged_by_bytes(const landing& at, int content, off_t size, long long shown, std::string& seen) {
  const int reading = openat(at.folder, at.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (reading < 0) {
    seen = errno == ENOENT || errno == ESTALE
               ? std::string("the file system no longer shows the file after it was written")
               : size_seen(shown, size) + ", and reading it back failed: " + system_reason(errno);
    return EIO;
  }
  // The file standing there is read; a link swapped in was not opened, and a node swapped in is the caller's to judge.
  struct stat standing {};
  if (fstat(reading, &standing) == 0 && !S_ISREG(standing.st_mode)) {
    close(reading);
    return 0;
  }
  const read_back back = compare_read_back(reading, content, size);
  if (back.same()) {
    seen.clear();
    return 0;
  }
  seen = back.read ? back.said() : size_seen(shown, size) + ", and " + back.said();
  return EIO;
}

bool pwrite_fully(int fd, const char* data, std::size_t size, off_t at) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t count = pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

void close_quietly(int& fd) {
  if (fd >= 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
  }
  fd = -1;
}

bool still_there(int folder, const std::string& name, dev_t device, ino_t inode) {
  struct stat status {};
  return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_dev == device &&
         status.st_ino == inode;
}

std::string random_letters() {
  unsigned char bytes[kLetterCount] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    std::memcpy(bytes, &seed, sizeof bytes);
  }
  std::string letters;
  for (const unsigned char byte : bytes) letters += kLetters[byte % (sizeof kLetters - 1)];
  return letters;
}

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

bool copy_bytes(int from, int to, off_t& copied, copy_fault* fault) {
  copied = 0;
  copy_fault failed = copy_fault::none;
  off_t in = 0;
  off_t out = 0;
  // The kernel copies within one file system without the bytes passing through here (and shares the blocks where
  // the file system can); between two, or where it cannot, they are read and written. Its end is the size the file
  // shows: the end is asked of a read too, which a network mount answers with the bytes its server holds.
  bool ranged = true;
  bool streamed_in = false;
  bool streamed_out = false;
  for (;;) {
    if (ranged) {
      loff_t from_at = in;
      loff_t to_at = out;
      const ssize_t count = copy_file_range(from, &from_at, to, &to_at, kRange, 0);
      if (count > 0) {
        in = from_at;
        out = to_at;
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      // Any other failure is met again by the read or the write below, which tell whose it is.
      ranged = false;
    }
    char piece[kPiece];
    // A file that cannot seek (gvfs's FTP locations read and write so) is read or written in turn from where it
    // stands, its start for a descriptor opened for the copy.
    ssize_t count = streamed_in ? read(from, piece, sizeof piece) : pread(from, piece, sizeof piece, in);
    if (count < 0 && errno == ESPIPE && !streamed_in && in == 0) {
      streamed_in = true;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      failed = copy_fault::reading;
      break;
    }
    if (count == 0) break;
    if (!streamed_out && !pwrite_fully(to, piece, static_cast<std::size_t>(count), out)) {
      if (errno != ESPIPE || out != 0) {
        failed = copy_fault::writing;
        break;
      }
      streamed_out = true;
    }
    if (streamed_out && !write_fully(to, piece, static_cast<std::size_t>(count))) {
      failed = copy_fault::writing;
      break;
    }
    in += count;
    out += count;
  }
  if (fault != nullptr) *fault = failed;
  copied = out;
  return failed == copy_fault::none;
}

read_back compare_read_back(int reading, int wanted, off_t size) {
  read_back seen;
  seen.wanted = size;
  char standing[kPiece];
  std::vector<char> should(kPiece);
  bool alike = true;
  for (;;) {
    const ssize_t count = read(reading, standing, sizeof standing);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      seen.error = errno;
      break;
    }
    if (count == 0) {
      seen.read = true;
      break;
    }
    // Compared while it still matches; past the bytes that should stand there nothing is.
    for (std::size_t compared = 0; alike && compared < static_cast<std::size_t>(count);) {
      const off_t at = seen.held + static_cast<off_t>(compared);
      const std::size_t wanted_now = static_cast<std::size_t>(
          std::min<off_t>(static_cast<off_t>(count - compared), std::max<off_t>(size - at, 0)));
      if (wanted_now == 0) {
        alike = false;
        break;
      }
      const ssize_t got = pread(wanted, should.data(), wanted_now, at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        alike = false;
        break;
      }
      const std::size_t length = static_cast<std::size_t>(got);
      const auto differ = std::mismatch(should.data(), should.data() + length, standing + compared);
      const std::size_t same = static_cast<std::size_t>(differ.first - should.data());
      seen.alike += static_cast<off_t>(same);
      compared += same;
      if (same < length) alike = false;
    }
    seen.held += count;
    if (seen.held > size) {
      seen.read = true;
      seen.past = true;
      break;
    }
  }
  if (close(reading) != 0 && errno != EINTR && seen.read) {
    seen.read = false;
    seen.error = errno;
  }
  return seen;
}

std::string read_back::said() const {
  if (!read) return "reading it back failed: " + system_reason(error);
  const std::string written = std::to_string(wanted) + " bytes written";
  if (alike == held && held < wanted) return "the file system kept " + std::to_string(held) + " of the " + written;
  if (alike == wanted && past) return "read back, the file holds the " + written + " and more";
  if (past)
    return "read back, the file holds more than the " + written + ", which differ from them from byte " +
           std::to_string(alike) + " on";
  return "read back, the file holds " + std::to_string(held) + " bytes, which differ from the " + written +
         " from byte " + std::to_string(alike) + " on";
}

bool copy_content(int from, int to, bool* only_cut_failed) {
  if (only_cut_failed != nullptr) *only_cut_failed = false;
  off_t out = 0;
  if (!copy_bytes(from, to, out)) return false;
  // Cut only where there is more: some FUSE servers (fusefat) refuse to truncate at all.
  struct stat written {};
  if (fstat(to, &written) != 0) return false;
  if (written.st_size == out || ftruncate(to, out) == 0) return true;
  if (only_cut_failed != nullptr) *only_cut_failed = true;
  return false;
}

int flush_and_look(int& fd, int content, off_t size, const landing& at, bool keep_open, std::string& seen) {
  seen.clear();
  if (fsync(fd) != 0) return errno != 0 ? errno : EIO;
  // Kept open, the descriptor is all there is to look at; otherwise the name, once the file is closed, has the last
  // word: a server that uploads at the release shows its old file until then.
  if (keep_open) {
    struct stat shown {};
    if (synced_status(fd, shown) != 0) return errno;
    if (shown.st_size == size) return 0;
    return judged_by_bytes(at, content, size, shown.st_size, seen);
  }
  const int closing = fd;
  fd = -1;
  // The close is where many such file systems upload what they hold (their flush): its failure is the write's.
  if (close(closing) != 0 && errno != EINTR) return errno;
  // Some upload only once the file is released, after the close returned, and may fail there; until then the name
  // shows what they hold (gvfs), a moment later what the server has. The name is looked at through a new open for
  // reading, which such a server answers only after the upload of the name's open stream (one stream a name there),
  // until it shows what was written, or shows the same for a while (or no longer stands there). Where it shows
  // another size, what it holds is read back once at once (a server that shows no true size), and once more before
  // the write counts as failed.
  const auto start = std::chrono::steady_clock::now();
  auto changed = start;
  auto pause = std::chrono::milliseconds(5);
  long long last = -2;  // -1: no file of that name
  bool read_back_once = false;
  for (;;) {
    struct statx now {};
    long long showing = -1;
    if (landed_status(at, now) == 0) {
      // Something else standing at the name now (a link swapped in) is for the caller to judge.
      if (!S_ISREG(now.stx_mode) || static_cast<off_t>(now.stx_size) == size) return 0;
      showing = static_cast<long long>(now.stx_size);
      if (!read_back_once) {
        read_back_once = true;
        if (judged_by_bytes(at, content, size, showing, seen) == 0) return 0;
      }
    } else if (errno != ENOENT && errno != ESTALE) {
      return errno;
    }
    const auto moment = std::chrono::steady_clock::now();
    if (showing != last) {
      last = showing;
      changed = moment;
    }
    if (moment - changed >= kLandingSettles || moment - start >= kLandingLongest) break;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(100));
  }
  if (last < 0) {
    seen = "the file system no longer shows the file after it was written";
    return EIO;
  }
  return judged_by_bytes(at, content, size, last, seen);
}

temporary_content::~temporary_content() {
  discard();
  close_quietly(folder_);
}

int temporary_content::make(int folder, mode_t mode) {
  folder_ = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (folder_ < 0) return errno;
  mode_ = mode;
  fd_ = openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd_ >= 0) return fstat(fd_, &made_) == 0 ? 0 : errno;
  if (!without_unnamed_files(errno)) return errno;
  return make_named(mode);
}

int temporary_content::make_named(mode_t mode) {
  registry& writes = in_progress();
  // Held from before the name exists until it is registered, so that an end by a signal meanwhile waits for the
  // file and removes it.
  std::lock_guard<std::mutex> guard(writes.mutex);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = kTemporaryPrefix + random_letters();
    const int made = openat(folder_, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (made < 0 && errno == EEXIST) continue;
    if (made < 0) return errno;
    struct stat status {};
    if (fstat(made, &status) != 0) {
      const int cause = errno;
      unlinkat(folder_, candidate.c_str(), 0);
      close(made);
      return cause;
    }
    fd_ = made;
    made_ = status;
    name_ = candidate;
    writes.names.push_back({this, folder_, name_, status.st_dev, status.st_ino});
    return 0;
  }
  return EEXIST;
}

int temporary_content::remake(mode_t mode, int folder) {
  temporary_content fresh;
  if (const int error = fresh.make(folder >= 0 ? folder : folder_, mode); error != 0) return error;
  return take_over(fresh);
}

bool temporary_content::exposed(const struct stat& old) const {
  struct stat now {};
  if (!named()) return false;
  if (fstat(fd_, &now) != 0 || (now.st_uid != geteuid() && now.st_uid != old.st_uid)) return true;
  // Where everybody reads the old file, nobody new reads the new content.
  if ((old.st_mode & S_IROTH) != 0) return false;
  if ((now.st_mode & S_IROTH) != 0) return true;
  return (now.st_mode & S_IRGRP) != 0 && (now.st_gid != old.st_gid || (old.st_mode & S_IRGRP) == 0);
}

bool temporary_content::made_in(int folder) const {
  struct stat mine {};
  struct stat other {};
  return folder_ >= 0 && fstat(folder_, &mine) == 0 && fstat(folder, &other) == 0 && same_file(mine, other);
}

int temporary_content::remake_named() {
  temporary_content fresh;
  fresh.folder_ = fcntl(folder_, F_DUPFD_CLOEXEC, 0);
  if (fresh.folder_ < 0) return errno;
  fresh.mode_ = mode_;
  if (const int error = fresh.make_named(mode_); error != 0) return error;
  return take_over(fresh);
}

// Copies what this file holds into `fresh` and becomes it; `fresh` ends empty.
int temporary_content::take_over(temporary_content& fresh) {
  if (!copy_content(fd_, fresh.fd_)) return errno;
  discard();
  std::lock_guard<std::mutex> guard(in_progress().mutex);
  for (registry::named& named : in_progress().names)
    if (named.write == &fresh) named.write = this;
  std::swap(folder_, fresh.folder_);
  std::swap(fd_, fresh.fd_);
  std::swap(name_, fresh.name_);
  mode_ = fresh.mode_;
  made_ = fresh.made_;
  return 0;
}

// Links the unnamed file as `name`: through its name in /proc, else (root, or a kernel that lets a file's maker
// link it) through its descriptor.
int temporary_content::link_unnamed(const std::string& name) {
  const std::string own = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, own.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  const int first = errno;
  if (first == EEXIST) return EEXIST;
  if (linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno == EEXIST ? EEXIST : first;
}

int temporary_content::place_new(const std::string& target) {
  if (!named()) {
    const int linked = link_unnamed(target);
    if (linked == 0 || linked == EEXIST) return linked;
    // The unnamed file cannot be linked here: a named copy of it goes in its place.
    if (const int error = remake_named(); error != 0) return error;
  }
  // A name that another user replaced meanwhile (a link in a shared folder) is theirs now: it is not moved.
  if (!still_there(folder_, name_, made_.st_dev, made_.st_ino)) {
    forget_name();
    return EAGAIN;
  }
  if (renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) == 0) {
    forget_name();
    return 0;
  }
  if (errno == EEXIST || (errno != EINVAL && errno != ENOSYS)) return errno;
  // File systems without the no-replace rename: a hard link refuses an existing name as well.
  if (linkat(folder_, name_.c_str(), folder_, target.c_str(), 0) == 0) {
    discard_name();
    return 0;
  }
  if (errno == EEXIST || (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)) return errno;
  // Neither (FAT through some FUSE servers): the name is looked at just before the rename.
  struct stat status {};
  if (fstatat(folder_, target.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return errno;
  forget_name();
  return 0;
}

int temporary_content::give_name() {
  if (named()) return 0;
  registry& writes = in_progress();
  std::lock_guard<std::mutex> guard(writes.mutex);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = kTemporaryPrefix + random_letters();
    const int linked = link_unnamed(candidate);
    if (linked == EEXIST) continue;
    if (linked != 0) return linked;
    name_ = candidate;
    writes.names.push_back({this, folder_, name_, made_.st_dev, made_.st_ino});
    return 0;
  }
  return EEXIST;
}

int temporary_content::rename_over(const std::string& target) {
  if (!still_there(folder_, name_, made_.st_dev, made_.st_ino)) {
    forget_name();
    return EAGAIN;
  }
  if (renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return errno;
  forget_name();
  return 0;
}

void temporary_content::forget_name() {
  std::lock_guard<std::mutex> guard(in_progress().mutex);
  in_progress().names.remove_if([this](const registry::named& named) { return named.write == this; });
  name_.clear();
}

void temporary_content::discard_name() {
  if (!named()) return;
  std::lock_guard<std::mutex> guard(in_progress().mutex);
  if (still_there(folder_, name_, made_.st_dev, made_.st_ino)) unlinkat(folder_, name_.c_str(), 0);
  in_progress().names.remove_if([this](const registry::named& named) { return named.write == this; });
  name_.clear();
}

int temporary_content::name_for_good(const char* prefix, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = prefix + random_letters();
    const int placed = place_new(candidate);
    if (placed == EEXIST) continue;
    if (placed == 0) name = candidate;
    return placed;
  }
  return EEXIST;
}

int temporary_content::release() {
  if (named()) forget_name();
  const int handed = fd_;
  fd_ = -1;
  return handed;
}

void temporary_content::discard() {
  const int saved = errno;
  discard_name();
  close_quietly(fd_);
  errno = saved;
}

in_place_write::in_place_write() { writes_in_place().lock(); }

in_place_write::~in_place_write() { writes_in_place().unlock(); }

void remove_named_temporaries(bool for_good) {
  // A file being written in place is finished first: the end never leaves it half old, half new.
  writes_in_place().lock();
  registry& writes = in_progress();
  writes.mutex.lock();
  for (const registry::named& named : writes.names)
    if (still_there(named.folder, named.name, named.device, named.inode)) unlinkat(named.folder, named.name.c_str(), 0);
  // For good: the locks stay taken, so a write that would name a file or start writing one in place now waits for
  // the process's end instead of leaving it behind.
  if (!for_good) {
    writes.mutex.unlock();
    writes_in_place().unlock();
  }
}

}  // namespace platform::replacement
