#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

template <class Bytes>
file_read read_all(const std::filesystem::path& path, std::uint64_t max_bytes, Bytes& bytes) {
  bytes.clear();
  file_read outcome = file_read::read;
  std::uint64_t size = 0;
  const int fd = open_regular_file(path, outcome, size);
  if (fd < 0) return outcome;
  if (size > max_bytes) {
    close(fd);
    return file_read::too_large;
  }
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
    if (got < 0) {
      outcome = file_read::unreadable;
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  if (outcome == file_read::read && done > max_bytes) outcome = file_read::too_large;
  if (outcome == file_read::read)
    bytes.resize(done);
  else
    bytes.clear();
  return outcome;
}

}  // namespace

int open_regular_file(const std::filesystem::path& path, file_read& outcome, std::uint64_t& size) {
  size = 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    outcome = errno == ENOENT || errno == ENOTDIR ? file_read::missing : file_read::unreadable;
    return -1;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    outcome = file_read::unreadable;
  } else if (!S_ISREG(status.st_mode)) {
    outcome = file_read::not_regular;
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    outcome = file_read::unreadable;
  } else {
    outcome = file_read::read;
    size = static_cast<std::uint64_t>(status.st_size);
    return fd;
  }
  close(fd);
  return -1;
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
