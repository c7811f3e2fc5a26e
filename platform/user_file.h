// The user's own folders for configuration and data, found the XDG base-directory way, and the files the
// programs keep below them (profiles, user settings, the desktop entry and its icon). Every such file is
// read and written here, so that no program follows a link planted among the folders below the user's
// folder or keeps its files in a folder another user could have made first.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/regular_file.h"
#include "platform/replacement_file.h"

namespace platform {

enum class user_folder { config, data };

// $XDG_CONFIG_HOME ($XDG_DATA_HOME) when it is an absolute path, else $HOME/.config ($HOME/.local/share) when
// HOME is an absolute path; empty when neither is. A relative value is ignored, as the XDG rules say. There
// is no other fallback: a folder in the shared /tmp could be another user's, made before the program came.
std::filesystem::path user_folder_path(user_folder kind);

// "XDG_CONFIG_HOME" or "XDG_DATA_HOME", for messages.
const char* user_folder_variable(user_folder kind);

// A path as one line of readable text, in double quotes: bytes that are not UTF-8 and control characters as
// U+FFFD.
std::string shown_path(const std::filesystem::path& path);

// What came of writing or removing a user file.
struct user_file_outcome {
  enum kind { done, no_folder, linked_folder, not_regular, failed };
  user_file_outcome(kind outcome = done, std::filesystem::path met = {}, int errno_value = 0, std::string said = {})
      : what(outcome), link(std::move(met)), error(errno_value), writer_said(std::move(said)) {}

  kind what;
  std::filesystem::path link;  // linked_folder: the link met
  int error;                   // failed: the errno of the step that failed
  // failed: the writer's whole reason, taken as it failed (write_failure_reason: where the copy of the old content
  // stays, what was read back), so that no caller can lose it on the way to its message.
  std::string writer_said;

  explicit operator bool() const { return what == done; }
  // Why nothing was written, as a clause for "... is not written: <reason>."; for a failed write, what the writer
  // said.
  std::string reason(user_folder kind, const std::filesystem::path& path) const;
};

class user_file {
 public:
  // The file at `relative` below the user's folder of that kind ("Quantrel/ORU_CAD.ini").
  user_file(user_folder kind, const std::filesystem::path& relative);
  // A file named by its whole path (a settings file name kept as text): when it lies below one of the
  // user's folders it is that folder's file, with the same checks; elsewhere it is a file the caller chose,
  // read and written as named.
  static user_file at(const std::filesystem::path& path);

  user_folder kind() const { return kind_; }
  // Where the file lies; empty when no folder of the user's is known.
  const std::filesystem::path& path() const { return path_; }
  // The first symbolic link among the folders from the user's folder down to the file (with `file_too`, the
  // file itself as well); empty when there is none. The user's folder itself is the user's choice.
  std::filesystem::path link_on_the_way(bool file_too) const;

  // The file's bytes, read as read_regular_file reads them. Nothing is read through a link, whether a
  // folder on the way or the file itself is one (not_regular then), nor without a known folder (missing).
  file_read read(std::uint64_t max_bytes, std::string& bytes) const;
  // Replaces the file with `bytes` (a new file gets `mode`, an old one keeps its bits; through a temporary file beside
  // it; a link in the file's place is replaced, never followed), making missing folders with mode 0700. Refused when
  // no folder is known, when a folder on the way is a link, or when a folder, FIFO or device stands in the file's
  // place.
  user_file_outcome write(std::string_view bytes, mode_t mode) const;
  // The same for a file the program keeps private: its private mode holds also over an old file's bits.
  user_file_outcome write(std::string_view bytes, private_mode mode) const;
  // Removes the file when it is a regular file reached without a linked folder (what lies behind a link
  // was never the program's); done when nothing is left at the path.
  user_file_outcome remove() const;

 private:
  user_file() = default;
  template <class Mode>
  user_file_outcome written(std::string_view bytes, Mode mode) const;

  user_folder kind_ = user_folder::config;
  std::filesystem::path root_;      // the user's folder; empty for a file elsewhere
  std::filesystem::path relative_;  // below root_
  std::filesystem::path path_;
};

// Writes `line` and a line break to standard error, the first time this process says it; later calls with
// the same line say nothing. For refusals that every later attempt would repeat.
void say_once(const std::string& line);

// Forgets what say_once said: a test that plays a new run in the same process hears every line again.
void forget_said_lines();

}  // namespace platform
