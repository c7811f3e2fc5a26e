#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/write_failure.h"

namespace platform {

namespace {

template <class Bytes>
file_read read_from(int fd, std::uint64_t size, std::uint64_t max_bytes, Bytes& bytes, int& error_number) {
  bytes.clear();
  error_number = 0;
  if (size > max_bytes) return file_read::too_large;
  file_read outcome = file_read::read;
  const std::uint64_t cap = max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1;
  // One more byte than the size asks tells a file that grew while it was read.
  bytes.resize(static_cast<std::size_t>(size) + 1);
  std::size_t done = 0;
  while (true) {
    if (done == bytes.size()) {
      if (done > max_bytes) break;
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(cap, bytes.size() * 2)));
    }
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN included: a file that has nothing now is not waited for.
    if (got < 0) {
      error_number = errno;
      outcome = file_read::unreadable;
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (outcome == file_read::read && done > max_bytes) outcome = file_read::too_large;
  if (outcome == file_read::read)
    bytes.resize(done);
  else
    bytes.clear();
  return outcome;
}

template <class Bytes>
file_read read_all(const std::filesystem::path& path, std::uint64_t max_bytes, Bytes& bytes) {
  bytes.clear();
  file_read outcome = file_read::read;
  std::uint64_t size = 0;
  const int fd = open_regular_file(path, outcome, size);
  if (fd < 0) return outcome;
  int error_number = 0;
  outcome = read_from(fd, size, max_bytes, bytes, error_number);
  close(fd);
  return outcome;
}

}  // namespace

int open_regular_file(const std::filesystem::path& path, file_read& outcome, std::uint64_t& size) {
  return open_regular_file_at(AT_FDCWD, path, outcome, size);
}

int open_regular_file_at(int folder, const std::filesystem::path& name, file_read& outcome, std::uint64_t& size) {
  size = 0;
  // Non-blocking for good: a regular file whose data has to be waited for answers EAGAIN instead.
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    outcome = errno == ENOENT || errno == ENOTDIR ? file_read::missing : file_read::unreadable;
    return -1;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    outcome = file_read::unreadable;
  } else if (!S_ISREG(status.st_mode)) {
    outcome = file_read::not_regular;
  } else {
    outcome = file_read::read;
    size = static_cast<std::uint64_t>(status.st_size);
    return fd;
  }
  close(fd);
  return -1;
}

file_read read_open_file(int fd, std::uint64_t size, std::uint64_t max_bytes, std::string& bytes, int& error_number) {
  return read_from(fd, size, max_bytes, bytes, error_number);
}

std::string read_failure_reason(int error_number) {
  if (error_number == EAGAIN || error_number == EWOULDBLOCK)
    return "its reading would wait for data that may never come";
  return system_reason(error_number);
}

bool is_readable_regular_file(const std::filesystem::path& path) {
  file_read outcome = file_read::read;
  std::uint64_t size = 0;
  const int fd = open_regular_file(path, outcome, size);
  if (fd < 0) return false;
  close(fd);
  return true;
}

file_read read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes, std::string& bytes) {
  return read_all(path, max_bytes, bytes);
}

file_read read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                            std::vector<unsigned char>& bytes) {
  return read_all(path, max_bytes, bytes);
}

bool is_replaceable_file(const std::filesystem::path& path) {
  std::error_code error;
  using std::filesystem::file_type;
  // A path that cannot be looked at (a folder on the way not searchable) counts as free: the write then
  // fails with the system's reason.
  switch (std::filesystem::symlink_status(path, error).type()) {
    case file_type::directory:
    case file_type::fifo:
    case file_type::block:
    case file_type::character:
    case file_type::socket:
    case file_type::unknown:
      return false;
    default:
      return true;
  }
}

bool remove_regular_file(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  if (error || status.type() != std::filesystem::file_type::regular) return false;
  return std::filesystem::remove(path, error) && !error;
}

std::filesystem::path first_link_below(const std::filesystem::path& root, const std::filesystem::path& relative) {
  std::filesystem::path path = root;
  for (const std::filesystem::path& part : relative) {
    path /= part;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) break;
    if (S_ISLNK(status.st_mode)) return path;
  }
  return {};
}

}  // namespace platform
