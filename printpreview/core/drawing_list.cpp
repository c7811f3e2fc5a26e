// Reading the drawing list, its captions and summary.
#include "printpreview/core/drawing_list.h"

#include <unistd.h>

#include <atomic>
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

bool CDrawingList::Open(const std::filesystem::path& path, bool deleteDrawings) {
  DeleteContents(deleteDrawings);
  // Read as the drawings are: a folder, a FIFO or a device named as the list is refused at once.
  std::string text;
  switch (platform::read_regular_file(path, kMaxListBytes, text)) {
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
  const std::string name = path.string();
  if (name.size() >= 4 && platform::equal_ignoring_case(std::string_view(name).substr(name.size() - 4), ".tmp") &&
      !m_paths.empty() && IsInsideFolder(path, platform::system_temp_folder()))
    unlink(name.c_str());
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
