// A file written in pieces that readers see either as it was or whole with the new content: the pieces
// go to a temporary file beside the target, which replaces the target only when it is committed. Lets a
// writer that produces its bytes a piece at a time (a PDF document as it is drawn) replace a file without
// holding the whole content in memory.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class replacement_file {
 public:
  // Opens a new temporary file beside `target` with `mode`; see ok().
  replacement_file(const std::filesystem::path& target, mode_t mode);
  // Without a successful commit the temporary file is removed and the target left as it was.
  ~replacement_file();
  replacement_file(const replacement_file&) = delete;
  replacement_file& operator=(const replacement_file&) = delete;

  // Whether every step so far succeeded; once false, writes and the commit fail too.
  bool ok() const { return fd_ >= 0; }
  // The errno of the step that failed; 0 while ok.
  int error() const { return error_; }

  bool write(std::string_view bytes);
  // Flushes the content to disk and renames it over the target (a link standing there is replaced,
  // never followed). False when a step fails; the target is then as it was.
  bool commit();

 private:
  bool write_all(const char* data, std::size_t size);
  bool flush_buffer();
  void fail();

  std::filesystem::path target_;
  std::string temporary_;
  std::string buffer_;
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace platform
