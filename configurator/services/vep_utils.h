// Small file and shell services of the data classes: file test, opening a file with its program, the
// user's name.
#pragma once

#include <string>

class CVepUtils {
 public:
  // Results of opening a file; as with the shell, 32 or below is failure.
  enum OpenResult { OPEN_FAILED = 0, OPEN_FILE_NOT_FOUND = 2, OPEN_NO_ASSOCIATION = 31, OPEN_DONE = 42 };

  virtual ~CVepUtils() = default;

  // True only for a regular file that opens for reading.
  bool FileExists(const std::wstring& path) const;
  int OpenDocument(const std::wstring& path, int showCommand) const;
  // Opens the file with the program the desktop associates with it ("xdg-open"), started with an
  // argument vector and an absolute path. Above 32 on success; on failure the reason, when asked for, says
  // what the user can mend (xdg-open missing, no program for the file).
  int OpenWithAssociatedProgram(const std::wstring& path, int showCommand, std::wstring* reason = nullptr) const;
  // Opens a file the program has just written; when no program shows it, says where the file lies and why,
  // under the caption in the message box and on standard error. False then.
  bool ShowWrittenFile(const std::wstring& path, const std::wstring& caption) const;
  // The login name of the user; empty when it cannot be told.
  std::wstring GetUserName() const;
};
