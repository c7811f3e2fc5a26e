// The log state is decided once per process and cached; the shared record carries the decision to the
// other processes, so the size check and reset of the log file happen at decision time only. A line costs
// little more than its own append: the lock files of the two mutexes and the log file stay open between
// lines, and the record is read again only when its file was replaced.
#include "kernel/base/qn_log_control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "kernel/base/qn_folders.h"
#include "kernel/base/qn_log_file.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_os_path.h"

namespace {

std::atomic<std::int16_t> cached_state{-1};

std::int16_t known_state(int state) { return state == 0 || state == 1 ? std::int16_t(state) : std::int16_t(-1); }

}  // namespace

qn_mutex_holder& qn_keep_log_mutexes_open() {
  struct kept_mutexes {
    qn_mutex_holder log{qn_log_mutex_name};
    qn_shared_memory record;
  };
  static std::mutex guard;
  static std::string* folder = nullptr;
  static kept_mutexes* kept = nullptr;
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string_view now = tmpdir != nullptr ? tmpdir : "";
  std::lock_guard<std::mutex> lock(guard);
  if (kept != nullptr && *folder == now) return kept->log;
  delete kept;
  kept = nullptr;
  if (folder == nullptr) folder = new std::string();
  *folder = now;
  kept = new kept_mutexes();  // kept until the process ends
  return kept->log;
}

namespace {

int open_for_reading(const qn_wstring& path) {
  return open(qn_os_path(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

void qn_forget_cached_log_state() {
  cached_state.store(-1);
  qn_forget_tmp_folder();
  qn_shared_memory::forget_file_path();
}

qn_log_control::qn_log_control() { qn_keep_log_mutexes_open(); }

qn_log_control::~qn_log_control() = default;

qn_mutex_holder& qn_log_control::log_mutex() {
  if (!log_mutex_) log_mutex_ = std::make_unique<qn_mutex_holder>(qn_log_mutex_name);
  return *log_mutex_;
}

qn_shared_memory& qn_log_control::shared_memory() {
  if (!shared_memory_) shared_memory_ = std::make_unique<qn_shared_memory>();
  return *shared_memory_;
}

std::int16_t qn_log_control::get_state() {
  const std::int16_t cached = cached_state.load();
  if (cached != -1) return cached;
  qn_mutex_lock lock(&shared_memory(), -1);
  if (!lock.locked()) {
    cached_state.store(0);
    return 0;
  }
  qn_shared_record record;
  shared_memory().read(&record);
  // A state other than on or off in the record counts as undecided.
  const std::int16_t state = known_state(record.state);
  cached_state.store(state);
  return state;
}

void qn_log_control::set_state(int state) {
  cached_state.store(known_state(state));
  qn_mutex_lock lock(&shared_memory(), -1);
  if (!lock.locked()) return;
  qn_shared_record record;
  shared_memory().read(&record);
  record.state = std::int16_t(state);
  shared_memory().write(&record);
}

qn_wstring qn_log_control::get_log_path() {
  qn_wstring path;
  if (!qn_shared_memory::read_unchanged_path(&path)) {
    qn_mutex_lock lock(&shared_memory(), -1);
    if (!lock.locked()) return qn_wstring();
    qn_shared_record record;
    shared_memory().read(&record);
    path = record.path_text();
  }
  // A relative path would land wherever each process happens to run.
  if (path.char_at(0) != u'/') path.clear();
  return path;
}

bool qn_log_control::reset_file(const qn_wstring& path) {
  qn_mutex_lock lock(&log_mutex(), -1);
  if (!lock.locked() || path.empty()) return false;
  const int probe = open_for_reading(path);
  if (probe < 0) return false;
  close(probe);
  const int fd = open(qn_os_path(path).c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const std::string header = std::string(qn_log_header) + "\n";
  const bool written = write(fd, header.data(), header.size()) == ssize_t(header.size());
  close(fd);
  return written;
}

bool qn_log_control::qn_log_text(const char* utf8_text) {
  if (!qn_is_logging_on()) return false;
  const qn_wstring path = get_log_path();
  if (path.empty()) return false;
  return qn_log_write(path, utf8_text);
}

bool qn_log_control::qn_log_wtext(const qn_wstring& text) { return qn_log_text(qn_utf8(text).c_str()); }

bool qn_is_logging_on() {
  const std::int16_t cached = cached_state.load();
  if (cached != -1) return cached == 1;
  qn_log_control control;
  const std::int16_t state = control.get_state();
  if (state == 0) return false;
  if (state == 1) return true;
  const qn_wstring path = control.get_log_path();
  const bool on = !path.empty() && qn_check_log_file(path);
  control.set_state(on ? 1 : 0);
  return on;
}

bool qn_check_log_file(const qn_wstring& path) {
  if (path.empty()) return false;
  const int fd = open_for_reading(path);
  if (fd < 0) return false;
  struct stat status;
  const bool too_large = fstat(fd, &status) == 0 && status.st_size > qn_log_size_limit;
  close(fd);
  if (too_large) qn_log_control().reset_file(path);
  return true;
}

std::int64_t qn_get_file_size(const qn_wstring& path) {
  if (path.empty() || !qn_file_exists(path)) return -1;
  struct stat status;
  if (stat(qn_os_path(path).c_str(), &status) != 0) {
    qn_show_message(qn_wstring(u"Error <_wstat(..)>: \n bad file handle \n"), qn_wstring());
    return -1;
  }
  return status.st_size;
}
