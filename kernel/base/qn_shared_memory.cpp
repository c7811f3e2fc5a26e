// The record file is read and written whole, byte by byte in little-endian order, so its layout does not
// depend on how the compiler lays out the record in memory.
#include "kernel/base/qn_shared_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "kernel/base/qn_folders.h"
#include "kernel/base/qn_os_path.h"
#include "platform/temp_folder.h"

namespace {

std::mutex path_mutex;
qn_wstring* record_path = nullptr;           // kept until the process ends
std::string* record_os_path_text = nullptr;  // the same path for the system

using record_bytes = unsigned char[qn_shared_record_size];

// The record file the last whole read found, told apart from a file renamed over it by its identity.
struct file_identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const file_identity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

file_identity identity_of(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

// File times tick coarsely, so a file changed twice within one tick (its inode number reused) can look
// unchanged. A file last changed this long before it was read cannot: any later change gets a later time.
constexpr std::int64_t settled_nanoseconds = 200'000'000;

bool settled(const struct stat& status) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const auto nanoseconds = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  const std::int64_t read_at = nanoseconds(now);
  return read_at - nanoseconds(status.st_mtim) > settled_nanoseconds &&
         read_at - nanoseconds(status.st_ctim) > settled_nanoseconds;
}

std::mutex last_read_mutex;
bool last_read_valid = false;
file_identity last_read_identity;
qn_shared_record last_read_record;
qn_wstring* last_read_path = new qn_wstring();  // last_read_record's path text; kept until the process ends

void encode(const qn_shared_record& record, record_bytes& bytes) {
  const auto length = std::uint32_t(record.length);
  const auto state = std::uint16_t(record.state);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(length >> (8 * i));
  bytes[4] = static_cast<unsigned char>(state);
  bytes[5] = static_cast<unsigned char>(state >> 8);
  for (int i = 0; i < qn_shared_record_path_units; ++i) {
    bytes[6 + 2 * i] = static_cast<unsigned char>(record.path[i]);
    bytes[7 + 2 * i] = static_cast<unsigned char>(record.path[i] >> 8);
  }
}

void decode(const record_bytes& bytes, qn_shared_record& record) {
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= std::uint32_t(bytes[i]) << (8 * i);
  record.length = std::int32_t(length);
  record.state = std::int16_t(bytes[4] | (bytes[5] << 8));
  for (int i = 0; i < qn_shared_record_path_units; ++i)
    record.path[i] = char16_t(bytes[6 + 2 * i] | (bytes[7 + 2 * i] << 8));
}

bool write_all(int fd, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= std::size_t(written);
  }
  return true;
}

}  // namespace

qn_wstring qn_shared_record::path_text() const {
  std::u16string text;
  for (int i = 0; i < qn_shared_record_path_units && path[i] != 0; ++i) text += path[i];
  return qn_wstring(text.c_str());
}

qn_shared_memory::qn_shared_memory() : qn_mutex_holder(qn_shared_memory_mutex_name) {}

qn_wstring qn_shared_memory::file_path() {
  std::lock_guard<std::mutex> guard(path_mutex);
  if (record_path == nullptr) {
    qn_wstring folder;
    if (!qn_get_tmp_folder(folder, true)) return qn_wstring();
    folder.append(qn_shared_memory_file_name);
    record_path = new qn_wstring(folder);
    record_os_path_text = new std::string(qn_os_path(folder));
  }
  return *record_path;
}

void qn_shared_memory::forget_file_path() {
  std::lock_guard<std::mutex> guard(path_mutex);
  delete record_path;
  record_path = nullptr;
  delete record_os_path_text;
  record_os_path_text = nullptr;
}

bool qn_shared_memory::defaults(qn_shared_record* record) {
  if (record == nullptr) return false;
  *record = qn_shared_record();
  return true;
}

bool qn_shared_memory::read(qn_shared_record* record) {
  if (!defaults(record)) return false;
  const qn_wstring path = file_path();
  if (path.empty()) return true;
  const int fd = platform::open_private_file(qn_os_path(path), O_RDONLY);
  if (fd < 0) return true;
  struct stat status;
  const bool identified = fstat(fd, &status) == 0;
  record_bytes bytes;
  std::size_t total = 0;
  while (total < sizeof bytes) {
    const ssize_t got = ::read(fd, bytes + total, sizeof bytes - total);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += std::size_t(got);
  }
  close(fd);
  if (total == sizeof bytes) decode(bytes, *record);
  std::lock_guard<std::mutex> guard(last_read_mutex);
  last_read_valid = identified && total == sizeof bytes && settled(status);
  if (last_read_valid) {
    last_read_identity = identity_of(status);
    last_read_record = *record;
    *last_read_path = record->path_text();
  }
  return true;
}

namespace {

// The record file's path for the system; empty before the temporary folder can be had.
std::string record_os_path() {
  {
    std::lock_guard<std::mutex> guard(path_mutex);
    if (record_path != nullptr) return *record_os_path_text;
  }
  qn_shared_memory::file_path();  // works the path out when the folder can be had
  std::lock_guard<std::mutex> guard(path_mutex);
  return record_path != nullptr ? *record_os_path_text : std::string();
}

// Whether the record file is still the one the last whole read found; with last_read_mutex held.
bool last_read_still_current(const std::string& os_path) {
  if (os_path.empty()) return false;
  struct stat status;
  if (lstat(os_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) return false;
  return last_read_valid && last_read_identity == identity_of(status);
}

}  // namespace

bool qn_shared_memory::read_unchanged(qn_shared_record* record) {
  if (record == nullptr) return false;
  const std::string os_path = record_os_path();
  std::lock_guard<std::mutex> guard(last_read_mutex);
  if (!last_read_still_current(os_path)) return false;
  *record = last_read_record;
  return true;
}

bool qn_shared_memory::read_unchanged_path(qn_wstring* path) {
  if (path == nullptr) return false;
  const std::string os_path = record_os_path();
  std::lock_guard<std::mutex> guard(last_read_mutex);
  if (!last_read_still_current(os_path)) return false;
  *path = *last_read_path;
  return true;
}

bool qn_shared_memory::write(qn_shared_record* record) {
  if (record == nullptr) return false;
  record->length = qn_shared_record_size;
  const qn_wstring path = file_path();
  if (path.empty()) return false;
  const std::string target = qn_os_path(path);
  const std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
  const int fd = platform::open_private_file(temporary, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  record_bytes bytes;
  encode(*record, bytes);
  bool written = write_all(fd, bytes, sizeof bytes);
  written = close(fd) == 0 && written;
  if (written && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}
