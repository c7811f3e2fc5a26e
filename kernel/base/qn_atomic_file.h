// A file written so that the target never holds a half-written content: the kernel's face of the programs' one
// writer (platform::replacement_file), which takes the target's name only when every write and the flush
// succeeded. Without a commit nothing is left and the target stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform {
class replacement_file;
}

namespace qnlab {

class qn_atomic_file {
 public:
  qn_atomic_file();
  qn_atomic_file(const qn_atomic_file&) = delete;
  qn_atomic_file& operator=(const qn_atomic_file&) = delete;
  // Drops what was written when it was not committed.
  ~qn_atomic_file();

  // Prepares the write of the target (a new file gets the mode the umask gives, a replaced one keeps its
  // permission bits). With keep_existing the commit refuses to replace an existing target and fails. False when
  // it cannot be written; errno tells why.
  bool open(const std::filesystem::path& target, bool keep_existing = false);
  // False after any failed write (also of an earlier call): a short write is never success.
  bool write(const void* bytes, size_t n);
  // Sets the access and modification times (seconds since 1970 UTC) the file gets at the commit.
  bool set_times(int64_t seconds);
  // Flushes, then renames over the target. False on any failure, with errno of the step that failed; nothing of
  // the write is then left.
  bool commit();
  // Drops what was written.
  void abort();

  bool is_open() const { return file_ != nullptr; }
  bool failed() const { return write_failed; }

 private:
  std::unique_ptr<platform::replacement_file> file_;
  bool write_failed = false;
};

}  // namespace qnlab
