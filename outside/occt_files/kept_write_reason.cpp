// A file system registered with OpenCASCADE ahead of its own, which takes only the file a thread is writing through
// write_keeping_reason(): its output stream writes through a descriptor of ours and notes the first failure.
#include "outside/occt_files/kept_write_reason.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <OSD_FileSystem.hxx>
#include <OSD_LocalFileSystem.hxx>
#include <Standard_Type.hxx>
#include <TCollection_AsciiString.hxx>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <streambuf>
#include <vector>

namespace occt_files {

namespace {

// The file this thread writes through write_keeping_reason() and the errno of its first failed call.
struct watched_file {
  std::string path;
  std::shared_ptr<int> error = std::make_shared<int>(0);
};

thread_local watched_file* watched = nullptr;

void note(int& error, int cause) {
  if (error == 0) error = cause != 0 ? cause : EIO;
}

// Writes into a descriptor it owns, as a file stream of the C++ library writes (a piece that does not fit the
// buffer goes out with it in one call); a failed write or close is noted, and every later write fails too.
class noting_buffer : public std::streambuf {
 public:
  noting_buffer(int fd, std::shared_ptr<int> error) : fd_(fd), error_(std::move(error)), buffer_(1 << 13) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  ~noting_buffer() override {
    send(nullptr, 0);
    if (close(fd_) != 0 && errno != EINTR) note(*error_, errno);
  }
  noting_buffer(const noting_buffer&) = delete;
  noting_buffer& operator=(const noting_buffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (!send(nullptr, 0)) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  std::streamsize xsputn(const char* piece, std::streamsize count) override {
    if (count <= epptr() - pptr()) {
      std::copy_n(piece, count, pptr());
      pbump(static_cast<int>(count));
      return count;
    }
    return send(piece, static_cast<std::size_t>(count)) ? count : 0;
  }
  int sync() override { return send(nullptr, 0) ? 0 : -1; }
  pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) override {
    // Only where the stream stands is told; the file is written from its start to its end.
    if (offset != 0 || way != std::ios_base::cur) return pos_type(off_type(-1));
    return pos_type(written_ + (pptr() - pbase()));
  }

 private:
  // Writes what the buffer holds and then `size` bytes at `more`; false once a write failed.
  bool send(const char* more, std::size_t size) {
    iovec pieces[2] = {{pbase(), static_cast<std::size_t>(pptr() - pbase())}, {const_cast<char*>(more), size}};
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (*error_ != 0) return false;
    iovec* next = pieces;
    for (int left = size > 0 ? 2 : 1; left > 0;) {
      if (next->iov_len == 0) {
        ++next;
        --left;
        continue;
      }
      const ssize_t count = left == 1 ? write(fd_, next->iov_base, next->iov_len) : writev(fd_, next, left);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        note(*error_, count < 0 ? errno : EIO);
        return false;
      }
      written_ += count;
      for (std::size_t done = static_cast<std::size_t>(count); done > 0;) {
        const std::size_t taken = std::min(done, next->iov_len);
        next->iov_base = static_cast<char*>(next->iov_base) + taken;
        next->iov_len -= taken;
        done -= taken;
        if (next->iov_len == 0 && done > 0) {
          ++next;
          --left;
        }
      }
    }
    return true;
  }

  int fd_;
  std::shared_ptr<int> error_;
  std::vector<char> buffer_;
  off_type written_ = 0;
};

class watching_file_system : public OSD_FileSystem {
 public:
  DEFINE_STANDARD_RTTI_INLINE(watching_file_system, OSD_FileSystem)

  Standard_Boolean IsSupportedPath(const TCollection_AsciiString& url) const override {
    return watched != nullptr && watched->path == url.ToCString();
  }
  Standard_Boolean IsOpenIStream(const std::shared_ptr<std::istream>& stream) const override {
    return local_->IsOpenIStream(stream);
  }
  Standard_Boolean IsOpenOStream(const std::shared_ptr<std::ostream>& stream) const override {
    return stream != nullptr && dynamic_cast<noting_buffer*>(stream->rdbuf()) != nullptr;
  }
  std::shared_ptr<std::streambuf> OpenStreamBuffer(const TCollection_AsciiString& url,
                                                   const std::ios_base::openmode mode, const int64_t offset,
                                                   int64_t* size) override {
    // The file is read as OpenCASCADE reads any other.
    if ((mode & std::ios_base::out) == 0 || watched == nullptr)
      return local_->OpenStreamBuffer(url, mode, offset, size);
    const int flags =
        O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | ((mode & std::ios_base::app) != 0 ? O_APPEND : O_TRUNC);
    const int fd = open(url.ToCString(), flags, 0666);
    if (fd < 0) {
      note(*watched->error, errno);
      return {};
    }
    return std::make_shared<noting_buffer>(fd, watched->error);
  }

 private:
  Handle(OSD_LocalFileSystem) local_ = new OSD_LocalFileSystem();
};

}  // namespace

bool write_keeping_reason(const std::string& path, const std::function<bool()>& write) {
  // Registered once, at the first write; registering is not safe while another thread opens a file through
  // OpenCASCADE, and the translators run on one thread.
  static std::once_flag registered;
  std::call_once(registered, [] { OSD_FileSystem::AddDefaultProtocol(new watching_file_system(), true); });
  watched_file file{path};
  // Watched until `write` returns or throws (a translator's failure is an exception).
  struct watching {
    watched_file* const outer = watched;
    explicit watching(watched_file& now) { watched = &now; }
    ~watching() { watched = outer; }
    watching(const watching&) = delete;
    watching& operator=(const watching&) = delete;
  } scope(file);
  const bool written = write();
  const int cause = *file.error;
  if (written && cause == 0) return true;
  errno = cause;
  return false;
}

}  // namespace occt_files
