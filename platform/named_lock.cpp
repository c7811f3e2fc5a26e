// Inside a process, a robust recursive mutex per name orders the threads and reports a holder thread that
// ended; between processes, flock on one descriptor per name and process, which the system drops when the
// holding process dies. The descriptor is close-on-exec so a started program never inherits a held lock.
// A child made by fork shares its parent's descriptors, and flock does not tell their holders apart, so a
// state used first in another process opens the lock file afresh.
#include "platform/named_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/temp_folder.h"
#include "platform/thread_id.h"

namespace platform {

struct named_lock::state {
  pthread_mutex_t mutex;
  int fd = -1;                  // lock file of a named lock, -1 for a private one
  std::filesystem::path file;   // where the lock file is
  unsigned process = 0;         // process_generation() when fd was opened; guarded by mutex
  std::atomic<pid_t> owner{0};  // thread that holds the mutex, 0 when free
  int depth = 0;                // waits of the owner not yet released; guarded by mutex
  bool file_locked = false;     // guarded by mutex

  state(int descriptor, std::filesystem::path path, unsigned generation)
      : fd(descriptor), file(std::move(path)), process(generation) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
  }
  ~state() {
    pthread_mutex_destroy(&mutex);
    if (fd >= 0) close(fd);
  }
  state(const state&) = delete;
  state& operator=(const state&) = delete;
};

namespace {

using clock = std::chrono::steady_clock;

// One state per name in the process, so that all objects of one name meet on the same mutex and the
// same descriptor (flock does not order descriptors of one process against each other reliably).
std::mutex registry_mutex;
std::map<std::string, std::weak_ptr<named_lock::state>>& registry() {
  static auto* states = new std::map<std::string, std::weak_ptr<named_lock::state>>();
  return *states;
}

timespec monotonic_deadline(int timeout_ms) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::int64_t nanoseconds = now.tv_nsec + std::int64_t(timeout_ms % 1000) * 1000000;
  timespec deadline;
  deadline.tv_sec = now.tv_sec + timeout_ms / 1000 + nanoseconds / 1000000000;
  deadline.tv_nsec = long(nanoseconds % 1000000000);
  return deadline;
}

// Takes the file lock; flock has no time limit of its own, so a limited wait polls with growing pauses.
bool lock_file(int fd, int timeout_ms, clock::time_point start) {
  if (timeout_ms < 0) {
    while (flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) return false;
    return true;
  }
  const clock::time_point deadline = start + std::chrono::milliseconds(timeout_ms);
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    const clock::time_point now = clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

// The lock's owner as the system numbers the thread (asked once per thread and process).
pid_t thread_id() { return pid_t(current_thread_id()); }

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string lock_file_name(std::string_view name) {
  static const char digits[] = "0123456789ABCDEF";
  std::string file;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      file += char(c);
    } else {
      file += '%';
      file += digits[c >> 4];
      file += digits[c & 0xF];
    }
  }
  constexpr std::size_t longest = 160;
  if (file.size() > longest) {
    std::uint64_t hash = fnv1a(name);
    file.resize(longest - 17);
    file += '~';
    for (int shift = 60; shift >= 0; shift -= 4) file += digits[(hash >> shift) & 0xF];
  }
  return file + ".lock";
}

named_lock::named_lock(std::string_view name) : name_(name), named_(true) {
  std::lock_guard<std::mutex> guard(registry_mutex);
  std::weak_ptr<state>& slot = registry()[name_];
  state_ = slot.lock();
  if (state_) return;
  const std::filesystem::path folder = user_temp_folder();
  if (folder.empty()) return;
  const int fd = open_private_file(folder / lock_file_name(name_), O_RDWR | O_CREAT);
  if (fd < 0) return;
  state_ = std::make_shared<state>(fd, folder / lock_file_name(name_), process_generation());
  slot = state_;
}

named_lock::named_lock() : state_(std::make_shared<state>(-1, std::filesystem::path(), process_generation())) {}

named_lock::~named_lock() {
  while (held_.load() > 0 && release()) {
  }
  if (named_ && state_) {
    std::lock_guard<std::mutex> guard(registry_mutex);
    auto found = registry().find(name_);
    state_.reset();
    if (found != registry().end() && found->second.expired()) registry().erase(found);
  }
}

bool named_lock::wait(int timeout_ms) {
  if (!state_) return false;
  const clock::time_point start = clock::now();
  int error;
  if (timeout_ms < 0) {
    error = pthread_mutex_lock(&state_->mutex);
  } else {
    const timespec deadline = monotonic_deadline(timeout_ms);
    error = pthread_mutex_clocklock(&state_->mutex, CLOCK_MONOTONIC, &deadline);
  }
  if (error == EOWNERDEAD) {
    // A thread of this process ended while holding the lock: its waits will never be released, so
    // the lock starts over with this thread. The file lock, held by the process, stays taken.
    pthread_mutex_consistent(&state_->mutex);
    state_->depth = 0;
  } else if (error != 0) {
    return false;
  }
  if (state_->fd >= 0 && state_->process != process_generation()) {
    // First use after a fork: the inherited descriptor is the parent's lock, not this process's.
    const int fd = open_private_file(state_->file, O_RDWR | O_CREAT);
    if (fd < 0) {
      pthread_mutex_unlock(&state_->mutex);
      return false;
    }
    close(state_->fd);
    state_->fd = fd;
    state_->process = process_generation();
    state_->file_locked = false;
    state_->depth = 0;
  }
  if (state_->depth == 0 && state_->fd >= 0 && !state_->file_locked) {
    if (!lock_file(state_->fd, timeout_ms, start)) {
      pthread_mutex_unlock(&state_->mutex);
      return false;
    }
    state_->file_locked = true;
  }
  ++state_->depth;
  state_->owner.store(thread_id());
  ++held_;
  return true;
}

bool named_lock::release() {
  if (!state_ || state_->owner.load() != thread_id()) return false;
  if (--state_->depth == 0) {
    if (state_->file_locked) {
      flock(state_->fd, LOCK_UN);
      state_->file_locked = false;
    }
    state_->owner.store(0);
  }
  pthread_mutex_unlock(&state_->mutex);
  if (held_.load() > 0) --held_;
  return true;
}

}  // namespace platform
