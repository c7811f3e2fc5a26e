// Folder trees on disk. Paths are UTF-8; "\" in the system's own texts is read as a separator.
#include "configurator/services/disk_object.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/regular_file.h"
#include "platform/replacement_file.h"
#include "platform/text_conversion.h"
#include "platform/write_failure.h"

namespace fs = std::filesystem;

namespace {

const std::wstring kInternalError = L"CDiskObject internal error";

fs::path ToPath(const std::wstring& path) { return fs::path(ToNarrow(path)); }

std::wstring FromPath(const fs::path& path) { return ToWide(path.string()); }

std::wstring Trimmed(std::wstring text) {
  const auto first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return {};
  const auto last = text.find_last_not_of(L" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool IsRealFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

// Whether the qualified folder path (ending in "/") is itself a symbolic link.
bool IsLink(const std::wstring& qualified) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(ToPath(qualified.substr(0, qualified.size() - 1)), ec));
}

bool IsInside(const fs::path& candidate, const fs::path& root) {
  const auto rel = candidate.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::wstring CDiskObject::QualifyPath(const std::wstring& path) {
  std::wstring text = path;
  std::replace(text.begin(), text.end(), L'\\', L'/');
  std::error_code ec;
  fs::path qualified = fs::absolute(ToPath(text), ec).lexically_normal();
  std::wstring result = FromPath(qualified);
  if (result.empty() || result.back() != L'/') result.push_back(L'/');
  return result;
}

void CDiskObject::Report(const std::wstring& text) {
  if (m_log) *m_log << ToNarrow(text) << '\n';
  if (m_feedback) m_feedback(text);
}

bool CDiskObject::Fail(const std::wstring& text) {
  m_error = text;
  m_errorNumber = 0;
  m_failedFile.clear();
  Report(text);
  return false;
}

bool CDiskObject::FailWithSystemError(int error, const std::wstring& path) {
  Fail(Trimmed(ToWide(std::strerror(error))) + L' ' + path);
  m_errorNumber = error;
  return false;
}

bool CDiskObject::EnumFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& files, int mode) {
  m_error.clear();
  const std::wstring qualified = QualifyPath(folder);
  std::error_code ec;
  fs::directory_iterator it(ToPath(qualified), ec);
  if (ec) return FailWithSystemError(ec.value(), qualified);
  for (const auto& entry : it) {
    if (IsRealFolder(entry.path())) continue;
    std::wstring name = FromPath(entry.path().filename());
    if (mode == 1) name = qualified + name;
    files.insert(std::upper_bound(files.begin(), files.end(), name), name);
  }
  return true;
}

bool CDiskObject::EnumAllDirectories(const std::wstring& folder, std::vector<std::wstring>& folders) {
  m_error.clear();
  const std::wstring qualified = QualifyPath(folder);
  std::error_code ec;
  fs::directory_iterator it(ToPath(qualified), ec);
  if (ec) return FailWithSystemError(ec.value(), qualified);
  std::vector<std::wstring> names;
  for (const auto& entry : it) {
    // A link to a folder is not descended into: it could lead out of the tree or round in a loop.
    if (IsRealFolder(entry.path())) names.push_back(FromPath(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::wstring sub = qualified + name + L'/';
    folders.push_back(sub);
    if (!EnumAllDirectories(sub, folders)) return false;
  }
  return true;
}

bool CDiskObject::CreateDirectory(const std::wstring& path) {
  m_error.clear();
  if (path.empty()) return Fail(kInternalError);
  const std::wstring qualified = QualifyPath(path);
  Report(qualified);
  std::error_code ec;
  fs::create_directories(ToPath(qualified), ec);
  if (ec) return FailWithSystemError(ec.value(), qualified);
  return true;
}

bool CDiskObject::CopyFiles(const std::wstring& source, const std::wstring& target) {
  m_error.clear();
  const std::wstring from = QualifyPath(source);
  return CopyFilesBelow(from, QualifyPath(target), from);
}

bool CDiskObject::CopyFilesBelow(const std::wstring& source, const std::wstring& target, const std::wstring& treeRoot) {
  std::vector<std::wstring> files;
  if (!EnumFilesInDirectory(source, files, 0)) return false;
  if (!CreateDirectory(target)) return false;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(ToPath(treeRoot), ec);
  for (const auto& name : files) {
    const fs::path from = ToPath(source + name);
    const fs::path to = ToPath(target + name);
    Report(source + name);
    // A FIFO, socket or device has no content to copy (and a FIFO would block the read): skipped.
    const fs::file_status status = fs::symlink_status(from, ec);
    if (!fs::is_regular_file(status) && !fs::is_symlink(status)) {
      Report(L"skipped, not a regular file: " + source + name);
      continue;
    }
    // A link is copied as the file it names only when that file lies inside the tree being copied;
    // links out of the tree, to folders or to nothing are left behind.
    if (fs::is_symlink(fs::symlink_status(from, ec))) {
      const fs::path resolved = fs::canonical(from, ec);
      if (ec || !IsInside(resolved, root) || !fs::is_regular_file(resolved, ec)) continue;
    }
    bool writing = false;
    const int cause = CopyFile(from, to, writing);
    if (cause != 0) {
      // A failed write is told with what the writer saw (where the copy of the old content stays).
      const std::string reason = writing ? platform::write_failure_reason(to, cause) : platform::system_reason(cause);
      Fail(Trimmed(ToWide(reason)) + L' ' + source + name + L" -> " + target + name);
      m_errorNumber = cause;
      if (writing) m_failedFile = to;
      return false;
    }
  }
  return true;
}

int CDiskObject::CopyFile(const fs::path& from, const fs::path& to, bool& writing) {
  writing = false;
  platform::file_read outcome = platform::file_read::read;
  std::uint64_t size = 0;
  errno = 0;
  const int in = platform::open_regular_file(from, outcome, size);
  if (in < 0) return outcome == platform::file_read::not_regular ? EINVAL : errno != 0 ? errno : EIO;
  struct stat status {};
  const mode_t mode = fstat(in, &status) == 0 ? status.st_mode & 0777 : platform::new_file_mode();
  // Through the programs' one writer: a link at the target is replaced, never followed, and a file there keeps
  // its content until the copy is whole.
  platform::replacement_file out(to, mode);
  char piece[1 << 16];
  ssize_t count = 0;
  int cause = 0;
  while (out.ok() && (count = read(in, piece, sizeof piece)) != 0) {
    if (count < 0) {
      if (errno == EINTR) continue;
      cause = errno;
      break;
    }
    out.write(std::string_view(piece, static_cast<std::size_t>(count)));
  }
  close(in);
  if (cause != 0) return cause;
  if (out.ok() && out.commit()) return 0;
  writing = true;
  return out.error();
}

bool CDiskObject::EmptyDirectory(const std::wstring& folder, bool clearAttributes) {
  m_error.clear();
  std::vector<std::wstring> files;
  if (!EnumFilesInDirectory(folder, files, 1)) return false;
  for (const auto& file : files) {
    const std::string path = ToNarrow(file);
    Report(file);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return FailWithSystemError(errno, file);
    // The owner-write bit is the read-only attribute here. A link has no bits of its own and is
    // removed itself, never what it points to.
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
      if (!clearAttributes) return FailWithSystemError(EACCES, file);
      if (chmod(path.c_str(), info.st_mode | S_IWUSR) != 0) return FailWithSystemError(errno, file);
    }
    if (unlink(path.c_str()) != 0) return FailWithSystemError(errno, file);
  }
  return true;
}

bool CDiskObject::RemoveDirectory(const std::wstring& folder, bool clearAttributes) {
  m_error.clear();
  if (folder.empty()) return Fail(kInternalError);
  const std::wstring qualified = QualifyPath(folder);
  if (IsLink(qualified)) return FailWithSystemError(ENOTDIR, qualified);
  const std::string path = ToNarrow(qualified);
  struct stat info {};
  if (clearAttributes && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
    // A folder without owner-write keeps its files; the flag lifts that as it does for files.
    chmod(path.c_str(), info.st_mode | S_IWUSR);
  }
  if (!EmptyDirectory(qualified, clearAttributes)) return false;
  Report(qualified);
  if (rmdir(path.c_str()) != 0) return FailWithSystemError(errno, qualified);
  return true;
}

bool CDiskObject::RemoveDirectories(const std::wstring& folder, bool clearAttributes) {
  m_error.clear();
  if (folder.empty()) return Fail(kInternalError);
  // Removing through a link would empty whatever folder it names.
  if (IsLink(QualifyPath(folder))) return FailWithSystemError(ENOTDIR, QualifyPath(folder));
  std::vector<std::wstring> folders;
  if (!EnumAllDirectories(folder, folders)) return false;
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    if (!RemoveDirectory(*it, clearAttributes)) return false;
  }
  return RemoveDirectory(folder, clearAttributes);
}

bool CDiskObject::CopyDirectories(const std::wstring& source, const std::wstring& target) {
  m_error.clear();
  const std::wstring from = QualifyPath(source);
  const std::wstring to = QualifyPath(target);
  std::vector<std::wstring> folders{from};
  if (!EnumAllDirectories(from, folders)) return false;
  for (const auto& folder : folders) {
    // A folder inside the target that is a link would carry the copy to wherever it points.
    const std::wstring into = to + folder.substr(from.size());
    if (folder != from && IsLink(into)) return Fail(L"target folder is a link: " + into);
    if (!CopyFilesBelow(folder, into, from)) return false;
  }
  return true;
}
