// Log lines are UTF-8 whatever the process's locale (it may be "C"), end in a line feed, and go out in
// one write on a descriptor opened for appending without following a link or waiting on a FIFO, so
// lines of several processes never interleave even if one of them writes without the mutex.
#include "kernel/base/qn_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "kernel/base/qn_log_control.h"
#include "kernel/base/qn_os_path.h"
#include "kernel/base/qn_utf.h"
#include "platform/temp_folder.h"
#include "platform/thread_id.h"

std::atomic<bool> qn_async_log{false};

namespace {

// A log in a shared folder may have been created by another user, who would read our lines: only a
// regular file of ours is written, and the first refusal of each path is said on stderr.
void refuse_log_file(const std::string& path) {
  static std::mutex refused_mutex;
  static std::set<std::string> refused;
  std::lock_guard<std::mutex> guard(refused_mutex);
  if (refused.insert(path).second)
    std::fprintf(stderr, "kernel log: not writing to %s (not a regular file of this user, or not creatable)\n",
                 path.c_str());
}

// The log file stays open between lines: a line costs its write, not an open and a close. The descriptor is
// used only while the path still names the file it was opened on (a log deleted, renamed away or replaced is
// opened anew, as a fresh open would find it) and only in the process that opened it: a child made by fork
// opens its own. Never destroyed, since lines may be logged while the process ends.
struct kept_log_file {
  std::mutex mutex;
  qn_wstring wide_path;  // the path as the log control names it, kept so that a line need not convert it again
  std::string path;
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  uid_t owner = 0;
  unsigned process = 0;
};

kept_log_file& kept_log() {
  static auto* log = new kept_log_file();
  return *log;
}

// The descriptor to append to the log's path with, -1 when the path is not a regular file of this user.
int log_descriptor(kept_log_file& log, const std::string& path) {
  struct stat status;
  if (log.fd >= 0 && log.process == platform::process_generation() && lstat(path.c_str(), &status) == 0 &&
      S_ISREG(status.st_mode) && status.st_dev == log.device && status.st_ino == log.inode &&
      status.st_uid == log.owner)
    return log.fd;
  if (log.fd >= 0) close(log.fd);  // after a fork this closes the child's copy only
  log.fd = platform::open_private_file(path, O_WRONLY | O_APPEND | O_CREAT);
  if (log.fd < 0) return -1;
  if (fstat(log.fd, &status) != 0) {
    close(log.fd);
    log.fd = -1;
    return -1;
  }
  log.device = status.st_dev;
  log.inode = status.st_ino;
  log.owner = status.st_uid;
  log.process = platform::process_generation();
  return log.fd;
}

bool append_to_file(const qn_wstring& wide_path, const std::string& line) {
  kept_log_file& log = kept_log();
  std::lock_guard<std::mutex> guard(log.mutex);
  const auto text_of = [](const qn_wstring& text) {
    return std::u16string_view(text.c_str(), std::size_t(text.length()));
  };
  if (text_of(log.wide_path) != text_of(wide_path) || log.path.empty()) {
    log.wide_path = wide_path;
    log.path = qn_os_path(wide_path);
    if (log.fd >= 0) close(log.fd);  // opened on another path
    log.fd = -1;
  }
  const std::string& path = log.path;
  const int fd = log_descriptor(log, path);
  if (fd < 0) {
    refuse_log_file(path);
    return false;
  }
  const char* bytes = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t written = write(fd, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    left -= std::size_t(written);
  }
  return true;
}

}  // namespace

namespace {

// Writes `value` in decimal, zero-padded to at least `width` digits, ending before `end`; answers the start.
char* put_digits(char* end, unsigned value, int width) {
  for (int i = 0; i < width || value != 0; ++i, value /= 10) *--end = char('0' + value % 10);
  return end;
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ" of the local time; empty when the time cannot be had. Composed by hand: a
// line is logged often, and formatting through printf cost as much as the line's write.
std::string utf8_time_stamp() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  if (localtime_r(&now.tv_sec, &local) == nullptr) return std::string();
  const int year = local.tm_year + 1900;
  if (year < 0 || year > 9999) {
    char text[64];
    const int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000));
    return std::string(text, std::size_t(std::max(length, 0)));
  }
  char text[] = "YYYY-MM-DDTHH:MM:SS.mmmZ";
  put_digits(text + 4, unsigned(year), 4);
  put_digits(text + 7, unsigned(local.tm_mon + 1), 2);
  put_digits(text + 10, unsigned(local.tm_mday), 2);
  put_digits(text + 13, unsigned(local.tm_hour), 2);
  put_digits(text + 16, unsigned(local.tm_min), 2);
  put_digits(text + 19, unsigned(local.tm_sec), 2);
  put_digits(text + 23, unsigned(now.tv_nsec / 1000000), 3);
  return std::string(text, sizeof text - 1);
}

// How many leading bytes of the text survive the strict conversion to wide text an entry makes of it: all
// of it, or up to the first ill-formed or incomplete sequence.
std::size_t converted_length(const char* utf8_text) {
  const std::size_t length = std::strlen(utf8_text);
  // Plain ASCII, the usual line, converts whole.
  if (std::all_of(utf8_text, utf8_text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return length;
  const char* source = utf8_text;
  const char* const end = utf8_text + length;
  char16_t chunk[128];
  for (;;) {
    char16_t* target = chunk;
    const qn_utf_result result = qn_utf8_to_utf16(&source, end, &target, chunk + std::size(chunk), qn_utf_strict);
    if (result != qn_utf_target_exhausted || target == chunk) break;
  }
  return std::size_t(source - utf8_text);
}

// The line an entry of now with this text composes, in UTF-8 and with its line feed, made without the
// round trip through wide text (the same bytes: the conversion both ways is exact for what it keeps).
std::string compose_utf8_line(const char* utf8_text) {
  std::string line = utf8_time_stamp();
  const std::size_t text_length = utf8_text != nullptr ? converted_length(utf8_text) : 0;
  line.reserve(line.size() + 16 + text_length);
  if (!line.empty()) line += ' ';
  const int id = int(platform::current_thread_id());
  if (id >= 0) {
    char digits[16];
    line += '[';
    line.append(put_digits(std::end(digits), unsigned(id), 8), std::end(digits));
    line += ']';
  } else {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "[%08d]", id);
    line.append(text, std::size_t(std::max(length, 0)));
  }
  if (text_length > 0) {
    line += ' ';
    line.append(utf8_text, text_length);
  }
  line += '\n';
  return line;
}

}  // namespace

qn_wstring qn_log_time_stamp() { return qn_wstring(utf8_time_stamp().c_str()); }

qn_log_file::qn_log_file() : mutex_((qn_keep_log_mutexes_open(), qn_log_mutex_name)) {}

qn_log_file::qn_log_file(const qn_wstring& path, const char* utf8_text) : qn_log_file() { set_entry(path, utf8_text); }

qn_log_file::~qn_log_file() = default;

void qn_log_file::set_entry(const qn_wstring& path, const char* utf8_text) {
  char id[32];
  std::snprintf(id, sizeof id, "%08d", int(platform::current_thread_id()));
  thread_id_.assign_narrow(id);
  time_stamp_ = qn_log_time_stamp();
  path_ = path;
  text_.assign_narrow(utf8_text);
}

qn_wstring qn_log_file::compose_line() const {
  qn_wstring line(time_stamp_);
  auto add = [&line](const qn_wstring& part, const char16_t* before, const char16_t* after) {
    if (part.empty()) return;
    if (!line.empty()) line.append(u" ");
    line.append(before);
    line.append_string(part);
    line.append(after);
  };
  add(thread_id_, u"[", u"]");
  add(text_, u"", u"");
  return line;
}

bool qn_log_file::write_line() {
  const qn_wstring line = compose_line();
  qn_mutex_lock lock(&mutex_, -1);
  if (!lock.locked() || path_.empty() || line.empty()) return false;
  return append_to_file(path_, qn_utf8(line) + "\n");
}

bool qn_log_write(const qn_wstring& path, const char* utf8_text) {
  if (path.empty()) return false;
  if (!qn_async_log.load()) {
    const std::string line = compose_utf8_line(utf8_text);
    qn_mutex_lock lock(&qn_keep_log_mutexes_open(), -1);
    return lock.locked() && append_to_file(path, line);
  }
  auto entry = std::make_unique<qn_log_file>(path, utf8_text);
  try {
    std::thread([line = std::move(entry)]() mutable { line->write_line(); }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool qn_log_text(qn_log_file* writer, const char* utf8_text, int /*level*/) {
  if (writer == nullptr || !qn_is_logging_on()) return false;
  const qn_wstring path = qn_log_control().get_log_path();
  if (path.empty()) return false;
  writer->set_entry(path, utf8_text);
  return writer->write_line();
}
