// Reading the drawing list, its captions and summary.
#include "printpreview/core/drawing_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iostream>

#include "platform/path_lookup.h"
#include "platform/regular_file.h"
#include "platform/temp_folder.h"
#include "platform/text_conversion.h"

namespace vubra {

std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& separator) {
  std::vector<std::wstring> items;
  std::size_t start = 0;
  if (!separator.empty()) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i >= start && text.compare(i, separator.size(), separator) == 0) {
        items.push_back(text.substr(start, i - start));
        start = i + separator.size();
      }
    }
  }
  if (start < text.size()) items.push_back(text.substr(start));
  return items;
}

bool ParseListLine(std::string_view line, std::string& path, std::wstring& caption) {
  const std::size_t separator = line.find(';');
  if (separator == std::string_view::npos || separator < 1 || separator + 1 >= line.size()) return false;
  path.assign(line.substr(0, separator));
  // Lengths count characters: a list written as UTF-8 counts its umlauts once.
  if (ToWide(path).size() <= 4) return false;
  caption = ToWide(std::string(line.substr(separator + 1)));
  return !caption.empty();
}

std::wstring SummaryEntry(const std::wstring& caption) {
  std::wstring entry = L"- ";
  const std::vector<std::wstring> lines = SplitString(caption, L"\\n");
  for (std::size_t i = 0; i < lines.size(); ++i) entry += (i > 0 ? L", " : L"") + lines[i];
  if (entry.size() > kSummaryWidth) {
    const std::size_t blank = entry.substr(0, kSummaryWidth).rfind(L' ');
    entry.resize(blank != std::wstring::npos && blank >= 1 ? blank : kSummaryWidth);
    entry += L" ...";
  }
  return entry;
}

std::wstring BuildSummary(const std::vector<std::wstring>& captions) {
  std::wstring summary;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (i > 0) summary += L'\n';
    summary += SummaryEntry(captions[i]);
  }
  return summary;
}

void CDrawingList::Changed() {
  static std::atomic<std::uint64_t> generations{0};
  m_generation = ++generations;
}

namespace {

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the open folder `folder` is `root` (after links) or lies below it: walked up through ".." from the
// folder itself, so that no name on the way is resolved again.
bool FolderInside(int folder, const std::filesystem::path& root) {
  struct stat target {};
  if (root.empty() || stat(root.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return false;
  int current = openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (int depth = 0; current >= 0 && depth < 4096; ++depth) {
    struct stat here {};
    if (fstat(current, &here) != 0) break;
    if (SameFile(here, target)) {
      close(current);
      return true;
    }
    const int up = openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat above {};
    const bool climbed = up >= 0 && fstat(up, &above) == 0 && !SameFile(above, here);  // not at the top
    close(current);
    current = up;
    if (!climbed) break;
  }
  if (current >= 0) close(current);
  return false;
}

// Reads the list `name` in the open folder `folder` as the drawings are read: a folder, a FIFO or a device
// is refused at once, and a file whose reading would wait is not waited for. `file` tells which file was
// read; `errorNumber` why a read failed.
platform::file_read ReadList(int folder, const std::filesystem::path& name, std::string& text, struct stat& file,
                             int& errorNumber) {
  platform::file_read outcome = platform::file_read::read;
  std::uint64_t size = 0;
  const Descriptor list(platform::open_regular_file_at(folder, name, outcome, size));
  errorNumber = list.get() < 0 ? errno : 0;
  if (list.get() < 0) return outcome;
  if (fstat(list.get(), &file) != 0) {
    errorNumber = errno;
    return platform::file_read::unreadable;
  }
  return platform::read_open_file(list.get(), size, kMaxListBytes, text, errorNumber);
}

}  // namespace

bool CDrawingList::Open(const std::filesystem::path& path, bool deleteDrawings) {
  DeleteContents(deleteDrawings);
  // The list is read through its folder, opened once: whether a hand-over lies in the temporary folder,
  // and its deletion, then concern the folder it was read from, whatever its name leads to meanwhile.
  std::filesystem::path folderPath = path.parent_path();
  std::filesystem::path name = path.filename();
  if (name.empty()) {  // "folder/": the folder itself
    folderPath = path;
    name = ".";
  }
  if (folderPath.empty()) folderPath = ".";
  const Descriptor folder(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const int folderError = errno;
  // What stands at the name before it is read (a link stays a link): only that entry is ever deleted.
  struct stat entry {};
  const bool entryKnown = folder.get() >= 0 && fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
  std::string text;
  struct stat readFile {};
  int errorNumber = 0;
  platform::file_read outcome = platform::file_read::unreadable;
  if (folder.get() < 0) {
    errorNumber = folderError;
    if (folderError == ENOENT || folderError == ENOTDIR) outcome = platform::file_read::missing;
  } else {
    outcome = ReadList(folder.get(), name, text, readFile, errorNumber);
  }
  switch (outcome) {
    case platform::file_read::read:
      m_openProblem.clear();
      break;
    case platform::file_read::missing:
      m_openProblem = "it does not exist";
      return false;
    case platform::file_read::not_regular:
      m_openProblem = "it is not a regular file";
      return false;
    case platform::file_read::too_large:
      m_openProblem =
          "it is larger than " + std::to_string(kMaxListBytes >> 20) + " MB, far more than any list of drawing paths";
      return false;
    case platform::file_read::unreadable:
      m_openProblem = "it cannot be read";
      if (errorNumber != 0) m_openProblem += ": " + platform::read_failure_reason(errorNumber);
      return false;
  }
  // Text mode: a carriage return before a line feed is dropped.
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
  std::size_t position = 0;
  while (position < lines.size()) {
    const std::size_t feed = lines.find('\n', position);
    std::size_t length = feed == std::string::npos ? lines.size() - position : feed - position + 1;
    length = std::min(length, kListReadPiece);
    std::string_view piece(lines.data() + position, length);
    position += length;
    if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    std::string drawing;
    std::wstring caption;
    if (ParseListLine(piece, drawing, caption)) {
      m_paths.push_back(std::move(drawing));
      m_captions.push_back(std::move(caption));
    }
  }
  Changed();
  const std::string fileName = name.string();
  // The entry deleted is the one read: the file itself, or the link that led to it (never the link's
  // target), still the same entry when it goes.
  const bool entryRead = entryKnown && (S_ISLNK(entry.st_mode) || SameFile(entry, readFile));
  struct stat now {};
  if (fileName.size() >= 4 &&
      platform::equal_ignoring_case(std::string_view(fileName).substr(fileName.size() - 4), ".tmp") &&
      !m_paths.empty() && entryRead && FolderInside(folder.get(), platform::system_temp_folder()) &&
      fstatat(folder.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, entry))
    unlinkat(folder.get(), name.c_str(), 0);
  return true;
}

std::string ListOpenFailure(const std::string& path, const std::string& problem) {
  return "Could not open the drawing list \"" + path + "\"" + (problem.empty() ? "" : ": " + problem) + ".";
}

bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::canonical(std::filesystem::absolute(path).parent_path(), error);
  if (error) return false;
  const std::filesystem::path root = std::filesystem::canonical(folder, error);
  if (error || root.empty()) return false;
  auto [end, unused] = std::mismatch(root.begin(), root.end(), parent.begin(), parent.end());
  return end == root.end();
}

void CDrawingList::DeleteContents(bool deleteDrawings) {
  if (deleteDrawings) {
    // Lists opened later may name any file: only what the configurator's hand-over wrote is removed.
    const std::filesystem::path privateFolder = platform::user_temp_folder();
    for (const std::string& drawing : m_paths) {
      if (!privateFolder.empty() && IsInsideFolder(drawing, privateFolder)) {
        unlink(drawing.c_str());
      } else {
        std::cerr << "Vubra32: not deleting " << drawing << ": it is not in the private temporary folder\n";
      }
    }
  }
  m_paths.clear();
  m_captions.clear();
  Changed();
}

}  // namespace vubra
