// One print job of the report engine without windows: variables and fields, the project, the pages with
// the rows placed on them, the medium and the export parameters. Pagination: LlPrint opens the next page
// of the table (the first carries the header), a row goes on the current page when it fits or when the
// page has no row yet (then clipped, unless the header left the page short and the next page holds it:
// then it is refused), otherwise it is refused with LL_WRN_REPEAT_DATA and the caller opens a page and
// hands it again. A row is as high as its tallest cell: its picture, or its text broken into lines that
// fit the column. The table's end needs a little room below the last row and the summary's lines; when
// that is missing it moves to a new page once.
//
// Header, summary and footer lines are broken at blanks into lines that fit the page's width, as cells
// are. A header that leaves no room below it for the table's heading and a row goes on over pages of its
// own, printed before the table's first page: the pages of the table are counted from 1 by the job
// (CurrentPage), the printed pages, which "{Page}" shows, include the header's.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "outside/report_engine/core/report_project.h"

namespace platform {
class owned_folder;
}

namespace report_engine {

struct PlacedRow {
  std::map<std::wstring, std::wstring> fields;
  double height = 0.0;  // millimetres
};

struct Page {
  std::vector<PlacedRow> rows;
  double used = 0.0;  // millimetres of the body taken by rows
};

// One printed line of a header, summary or footer line: as much of its text as fits the page's width.
struct TextRun {
  std::string text;    // UTF-8
  double size = 10.0;  // points
  bool bold = false;
  char align = 'l';
  double Height() const;  // millimetres
};

// How the header falls on the printed pages: each page of its own shows the runs from its entry in
// `starts` to the next; the table's first page shows the runs from the last entry on (none when it is
// the number of runs), which take `tableTop` millimetres above the table, with the gap below them.
struct HeaderPlan {
  std::vector<TextRun> runs;
  std::vector<std::size_t> starts{0};
  double tableTop = 0.0;
  // The pages printed before the table's first page, holding only the header.
  int HeaderPages() const { return static_cast<int>(starts.size()) - 1; }
};

// The pages and what they show, as a medium draws them.
struct Layout {
  ReportProject project;
  std::map<std::wstring, std::wstring> variables;
  // The column labels as the caller defined them among the fields, by label name.
  std::map<std::wstring, std::wstring> labels;
  std::vector<Page> pages;
  // Whether the table's end is placed: then the summary stands under the last row of the last page.
  bool tableEnded = false;
};

class ReportJob {
 public:
  explicit ReportJob(int language) : language_(language) {}

  int Language() const { return language_; }
  void DefineVariable(const std::wstring& name, const std::wstring& value) {
    layout_.variables[name] = value;
    header_.reset();
  }
  void DefineField(const std::wstring& name, const std::wstring& value) { fields_[name] = value; }
  void StartFields() { fields_.clear(); }
  // A name the project uses: a line's variable, a column's field, label or condition.
  bool IsUsed(const std::wstring& name) const { return started_ && layout_.project.used.count(name) != 0; }

  // Reads the project; false (with the reason) when it cannot be read.
  bool Start(const std::wstring& projectPath, std::string& error);
  bool Started() const { return started_; }
  const std::wstring& ProjectPath() const { return projectPath_; }

  // The next page; its number.
  int OpenPage();
  int CurrentPage() const { return static_cast<int>(layout_.pages.size()); }
  // 0 when the row was placed, LL_WRN_REPEAT_DATA when the page is full.
  int PlaceRow();
  // 0 once the table's end is placed, LL_WRN_REPEAT_DATA the one time it moves to a new page.
  int EndTable();

  // The columns shown: those without a condition and those whose condition variable is "true".
  static std::vector<const ReportColumn*> VisibleColumns(const Layout& layout);
  // The height of the label row: its labels broken into lines that fit their columns, with padding.
  static double HeadingHeight(const Layout& layout);
  // The least height of a row and the height of a cell of so many lines of the table's text, with padding.
  static double TextHeight(const ReportProject& project, std::size_t lines);
  // The width a text has in each of the columns, less the cells' padding (a column reaching past the
  // right margin is cut there).
  static std::vector<double> TextWidths(const Layout& layout, const std::vector<const ReportColumn*>& columns);
  // The body height of a page of the table in millimetres (the first less the header's part on it).
  static double BodyHeight(const Layout& layout, int tablePage);
  static double BodyHeight(const Layout& layout, const HeaderPlan& header, int tablePage);
  // The lines that show on the printed page, each broken to the page's width, and their height with the
  // gap below them (0 when none shows).
  static std::vector<TextRun> LineRuns(const Layout& layout, const std::vector<ReportLine>& lines, int pageNumber);
  static double LinesHeight(const Layout& layout, const std::vector<ReportLine>& lines, int pageNumber);
  // Where the header's lines fall (it shows the values of the first printed page).
  static HeaderPlan PlanHeader(const Layout& layout);
  // The printed pages: the header's own pages and the table's pages (none before the first is opened).
  static int PageCount(const Layout& layout);
  // A variable's value on the page ("Page" is its number); empty when it is not defined.
  static std::wstring Value(const Layout& layout, const std::wstring& name, int pageNumber);
  // The text a header or footer line shows on the page; empty when the line is left out.
  static std::wstring LineText(const Layout& layout, const ReportLine& line, int pageNumber);
  // A column's heading: the label the caller defined as a field, else a variable of that name.
  static std::wstring LabelText(const Layout& layout, const ReportColumn& column);

  const Layout& GetLayout() const { return layout_; }

  std::wstring medium;                                                            // "PRV", "PRN", "PDF" or "XLS"
  std::map<std::wstring, std::map<std::wstring, std::wstring>> exportParameters;  // extension -> key -> value
  std::map<int, long long> options;
  std::map<int, std::wstring> optionStrings;
  std::wstring previewFile;
  // The folder of the preview file; the file goes with it.
  std::shared_ptr<platform::owned_folder> previewFolder;
  int boxCalls = 0;
  bool printing = false;
  bool ended = false;

 private:
  double RowHeight(const std::map<std::wstring, std::wstring>& row) const;
  // Keeps the column labels defined among the fields for the table's heading.
  void KeepLabels();
  // The header's plan, made again only after a variable or a label changed: breaking a long header into
  // lines for every row would cost more than the rows.
  const HeaderPlan& Header();

  int language_;
  std::wstring projectPath_;
  bool started_ = false;
  bool tableEndMoved_ = false;
  std::map<std::wstring, std::wstring> fields_;
  Layout layout_;
  std::optional<HeaderPlan> header_;
};

}  // namespace report_engine
