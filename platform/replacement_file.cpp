// Temporary file and rename in the target's folder, so that the rename is atomic.
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// Small pieces are gathered up to this size before they are written.
constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

replacement_file::replacement_file(const std::filesystem::path& target, mode_t mode)
    : target_(target), temporary_(target.string() + ".XXXXXX") {
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    temporary_.clear();
    return;
  }
  if (fchmod(fd_, mode) != 0) fail();
}

replacement_file::~replacement_file() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void replacement_file::fail() {
  error_ = errno;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  errno = error_;
}

bool replacement_file::write_all(const char* data, std::size_t size) {
  for (std::size_t written = 0; written < size;) {
    const ssize_t count = ::write(fd_, data + written, size - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count == 0) errno = EIO;
      fail();
      return false;
    }
    written += static_cast<std::size_t>(count);
  }
  return true;
}

bool replacement_file::flush_buffer() {
  const bool written = write_all(buffer_.data(), buffer_.size());
  buffer_.clear();
  return written;
}

bool replacement_file::write(std::string_view bytes) {
  if (!ok()) return false;
  if (buffer_.size() + bytes.size() > kBufferSize && !flush_buffer()) return false;
  // A large piece goes out as it is.
  if (bytes.size() > kBufferSize) return write_all(bytes.data(), bytes.size());
  buffer_.append(bytes);
  return true;
}

bool replacement_file::commit() {
  if (!ok() || !flush_buffer()) return false;
  if (fsync(fd_) != 0) {
    fail();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0 || rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail();
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace platform
