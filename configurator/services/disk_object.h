// Copying, emptying and removing folder trees, and listing a folder's files and sub-folders. Results are
// true on success; on failure GetErrorText tells why. Symbolic links are never followed out of a tree
// or round in a loop, and removal never follows one.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class CDiskObject {
 public:
  // Where each step's file or folder name and each error text go, when set (not owned).
  void SetLogFile(std::ostream* log) { m_log = log; }
  void SetFeedback(std::function<void(const std::wstring&)> feedback) { m_feedback = std::move(feedback); }

  // Copies the source's files and all sub-folders with their files into the target. A folder below
  // the target that is a link stops the copy before anything is written through it; a FIFO, socket
  // or device in the source is skipped with a log line.
  bool CopyDirectories(const std::wstring& source, const std::wstring& target);
  // Removes the folder with everything in it, deepest folders first. A read-only file (owner-write bit
  // clear) stops the removal unless clearAttributes is set, which makes such files writable first.
  bool RemoveDirectories(const std::wstring& folder, bool clearAttributes);
  // Copies the files (not the sub-folders) of the source into the target, creating the target.
  bool CopyFiles(const std::wstring& source, const std::wstring& target);
  bool CreateDirectory(const std::wstring& path);
  // Deletes the files (not the sub-folders) of the folder.
  bool EmptyDirectory(const std::wstring& folder, bool clearAttributes);
  // Empties the folder and removes it; it must have no sub-folders.
  bool RemoveDirectory(const std::wstring& folder, bool clearAttributes);
  // Adds the names of the folder's files in plain character order; mode 1 gives folder and name.
  bool EnumFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& files, int mode);
  // Appends every sub-folder, recursively, as folder, name and "/".
  bool EnumAllDirectories(const std::wstring& folder, std::vector<std::wstring>& folders);

  const std::wstring& GetErrorText() const { return m_error; }
  // The system's error number of the last failure; 0 when it was none of the system's (a link refused).
  int GetErrorNumber() const { return m_errorNumber; }
  // The file whose write the last failure was, for the writer's reason (platform/write_failure.h); empty when the
  // failure was another step's (a read, a folder made or listed).
  const std::filesystem::path& GetFailedFile() const { return m_failedFile; }

  // "/" or "\" separated, made absolute from the current folder (never changed), ending in "/".
  static std::wstring QualifyPath(const std::wstring& path);

 private:
  void Report(const std::wstring& text);
  bool Fail(const std::wstring& text);
  bool FailWithSystemError(int error, const std::wstring& path);
  bool CopyFilesBelow(const std::wstring& source, const std::wstring& target, const std::wstring& treeRoot);
  // Copies one regular file with its permission bits; 0, or the errno of the step that failed, with `writing` set
  // where that step was the target's write.
  static int CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool& writing);

  std::wstring m_error;
  int m_errorNumber = 0;
  std::filesystem::path m_failedFile;
  std::ostream* m_log = nullptr;
  std::function<void(const std::wstring&)> m_feedback;
};
