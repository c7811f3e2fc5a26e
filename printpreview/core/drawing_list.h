// The drawing list the configurator hands the print program: lines of "<drawing path>;<caption>", the
// caption's lines separated by the two characters backslash and "n". CDrawingList reads it (and is what
// the program's document holds), splits captions and builds the form's summary.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vubra {

// Read pieces are at most this many bytes, line feed included (a longer line is read in pieces, each
// taken as a line of its own).
inline constexpr std::size_t kListReadPiece = 510;
inline constexpr std::size_t kSummaryWidth = 60;
// A list names a few drawings in lines of at most 510 bytes: a file larger than this is no list.
inline constexpr std::uint64_t kMaxListBytes = 1 << 20;

// Splits at every place where the separator starts; consecutive separators give empty items, a
// trailing separator no empty last item, an empty text no items.
std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& separator);

// One line of the list (without its line feed): true with its path and caption when it is kept.
bool ParseListLine(std::string_view line, std::string& path, std::wstring& caption);

// "- " and the caption's lines joined with ", ", cut at a blank near 60 characters with " ...".
std::wstring SummaryEntry(const std::wstring& caption);
// The entries of all captions, one per line.
std::wstring BuildSummary(const std::vector<std::wstring>& captions);

class CDrawingList {
 public:
  // Reads the list (after DeleteContents); false, with OpenProblem saying why, when it is missing, not a
  // regular file (a folder, FIFO or device: opening never waits), larger than kMaxListBytes or unreadable
  // (a file whose reading would wait among them). A list whose name ends in ".tmp" (any case) is the
  // configurator's hand-over and is deleted after reading, but only when it lies inside the system's
  // temporary folder and names a drawing: any other file of that name is the user's and stays. The list's
  // folder is opened once and both the check and the deletion go through it; what is deleted is the entry
  // that was read (a link itself, never its target), only while it is still that entry.
  bool Open(const std::filesystem::path& path, bool deleteDrawings);
  // Why the last Open failed, to follow "cannot be opened: "; empty after one that succeeded.
  const std::string& OpenProblem() const { return m_openProblem; }
  // Empties the list; with deleteDrawings, first unlinks the listed drawings that lie inside the private
  // per-user temporary folder (a link there is removed, never its target) and names the others on
  // standard error, leaving them.
  void DeleteContents(bool deleteDrawings);

  const std::vector<std::string>& Paths() const { return m_paths; }
  const std::vector<std::wstring>& Captions() const { return m_captions; }
  std::size_t Count() const { return m_captions.size(); }
  // Changes (process-wide unique) whenever the entries change, so that what was worked out from one
  // list's entries is never taken for another's.
  std::uint64_t Generation() const { return m_generation; }

 private:
  void Changed();

  std::vector<std::string> m_paths;
  std::vector<std::wstring> m_captions;
  std::string m_openProblem;
  std::uint64_t m_generation = 0;
};

// "Could not open the drawing list "<path>": <problem>." (without the problem when it is empty), the
// line that says a list was not opened.
std::string ListOpenFailure(const std::string& path, const std::string& problem);

// True when the path lies inside `folder` (the path's folder resolved, its last part not followed).
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace vubra
