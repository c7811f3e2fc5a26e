// Pagination of a report job.
#include "outside/report_engine/core/report_job.h"

#include <algorithm>
#include <ctime>
#include <cwchar>
#include <cwctype>

#include "outside/report_engine/core/report_results.h"
#include "outside/report_engine/core/report_text.h"
#include "platform/text_codec.h"

namespace report_engine {
namespace {

// Lays a report out on pages: the caller's values and the project become placed rows, header,
// footer and summary lines, and the heights that decide where each goes. Start reads the project
// and drops earlier pages; PlaceRow then measures the current fields and either adds them to the
// last page or refuses them, and EndTable closes the table. The static methods work from a Layout
// alone, so a medium drawing it can reach the same breaks and heights. The job's own methods share
// a cached header plan, which holds only while project, variables and labels stay as they were.
constexpr double kMmPerPoint = 25.4 / 72.0;
// Line pitch as a multiple of the text size: a 10 point line takes 10 * 25.4 / 72 * 1.35, about
// 4.76 mm.
constexpr double kLineSpacing = 1.35;
constexpr double kSectionGap = 3.0;
constexpr double kTableEnd = 2.0;
// Millimetres on each side of a cell, so it is taken off twice from a column's width and added
// twice to a cell's height.
constexpr double kCellPadding = 1.0;

// The day of the print in the job's language: German 14.12.2026, French 14/12/2026, else 2026-12-14.
std::wstring Today(int language) {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  wchar_t text[32] = {};
  const wchar_t* format = language == 0 ? L"%d.%m.%Y" : language == 18 ? L"%d/%m/%Y" : L"%Y-%m-%d";
  std::wcsftime(text, 32, format, &day);
  return text;
}

// Blanks at both ends dropped and runs of blanks inside made one, so a value left empty between others
// leaves no gap.
std::wstring Tidy(const std::wstring& text) {
  std::wstring out;
  bool blank = false;
  for (wchar_t c : text) {
    if (std::iswspace(c)) {
      // A blank is only remembered here and written before the next visible character, so those at
      // the start and the end are never written: "  a  b " becomes "a b".
      blank = !out.empty();
      continue;
    }
    if (blank) out += L' ';
    out += c;
    blank = false;
  }
  return out;
}

// Runs of blanks made one, the ends kept: a label whose variable is empty ("{Label}: {Title} ") leaves no
// double blank.
std::wstring SingleBlanks(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    const bool blank = std::iswspace(c) != 0;
    if (blank && !out.empty() && out.back() == L' ') continue;
    out += blank ? L' ' : c;
  }
  return out;
}

// A line is one line: the lines of a value (an address) follow one another, separated by commas; blank
// ones are left out.
std::wstring OneLine(const std::wstring& value) {
  std::wstring out;
  std::size_t at = 0;
  // The bound includes size(), so the piece after the last line break is handled too; "Road 1\n\n
  // Town " gives "Road 1, Town".
  while (at <= value.size()) {
    std::size_t end = value.find(L'\n', at);
    if (end == std::wstring::npos) end = value.size();
    std::size_t first = at, last = end;
    while (first < last && std::iswspace(value[first])) ++first;
    while (last > first && std::iswspace(value[last - 1])) --last;
    if (first < last) {
      if (!out.empty()) out += L", ";
      out.append(value, first, last - first);
    }
    at = end + 1;
  }
  return out;
}

}  // namespace

bool ReportJob::Start(const std::wstring& projectPath, std::string& error) {
  // Read into a local first, so a project that cannot be read leaves the job as it was.
  ReportProject project;
  if (!ReadProjectFile(platform::wide_to_utf8(projectPath), project, error)) return false;
  projectPath_ = projectPath;
  layout_.project = std::move(project);
  layout_.pages.clear();
  layout_.tableEnded = false;
  // emplace keeps a Date the caller defined before the start; variables outlive Start, only the
  // pages are cleared.
  layout_.variables.emplace(L"Date", Today(language_));
  header_.reset();
  started_ = true;
  tableEndMoved_ = false;
  return true;
}

std::wstring ReportJob::Value(const Layout& layout, const std::wstring& name, int pageNumber) {
  // Tested before the variables, so a variable the caller names Page does not replace the number.
  if (name == L"Page") return std::to_wstring(pageNumber);
  const auto value = layout.variables.find(name);
  return value == layout.variables.end() ? std::wstring() : value->second;
}

std::wstring ReportJob::LineText(const Layout& layout, const ReportLine& line, int pageNumber) {
  auto expand = [&](const std::wstring& text) {
    return ExpandVariables(text, [&](const std::wstring& name) { return OneLine(Value(layout, name, pageNumber)); });
  };
  if (line.items.empty()) {
    std::wstring text = expand(line.text);
    // Tidy only decides whether anything shows; the text itself keeps its blanks.
    return Tidy(text).empty() ? std::wstring() : text;
  }
  std::wstring text;
  for (const ReportItem& item : line.items) {
    const std::wstring value = Tidy(expand(item.value));
    // An item without a value goes with its label, and the separator stands only between items
    // that stay: with ", " between them, "Tel: 12", an empty "Fax: " and "Mail: x" give "Tel: 12,
    // Mail: x".
    if (value.empty()) continue;
    if (!text.empty()) text += line.separator;
    text += SingleBlanks(expand(item.label)) + value;
  }
  return text;
}

double TextRun::Height() const { return size * kMmPerPoint * kLineSpacing; }

std::vector<TextRun> ReportJob::LineRuns(const Layout& layout, const std::vector<ReportLine>& lines, int pageNumber) {
  const ReportProject& p = layout.project;
  std::vector<TextRun> runs;
  for (const ReportLine& line : lines) {
    const std::wstring text = LineText(layout, line, pageNumber);
    if (text.empty()) continue;
    for (std::string& piece : WrapText(text, p.width - p.left - p.right, line.size, line.bold))
      runs.push_back(TextRun{std::move(piece), line.size, line.bold, line.align});
  }
  return runs;
}

double ReportJob::LinesHeight(const Layout& layout, const std::vector<ReportLine>& lines, int pageNumber) {
  double height = 0.0;
  for (const TextRun& run : LineRuns(layout, lines, pageNumber)) height += run.Height();
  // The gap belongs to a section that shows something; an empty footer or summary takes no room at
  // all.
  return height == 0.0 ? 0.0 : height + kSectionGap;
}

// Fills printed pages with header runs, then decides whether the table starts below the last of
// them. With 80 mm of room, 70 mm of header and a table needing 14 mm, 70 + 3 + 14 is too much,
// but 14 fits the next page: starts becomes {0, number of runs}, giving one header page and a
// tableTop of 0.
HeaderPlan ReportJob::PlanHeader(const Layout& layout) {
  const ReportProject& p = layout.project;
  HeaderPlan plan;
  plan.runs = LineRuns(layout, p.header, 1);
  if (plan.runs.empty()) return plan;
  // The table needs its heading and a row below the header; a page of nothing but the header is made
  // only when that brings them onto a page that holds them.
  const double table = HeadingHeight(layout) + TextHeight(p, 1);
  // Asked page by page, since the footer's text, and so its height, can change with the page
  // number.
  const auto room = [&](int page) { return p.height - p.top - p.bottom - LinesHeight(layout, p.footer, page); };
  std::size_t start = 0;
  for (int page = 1;; ++page) {
    // Each page takes at least one line, so the header always comes to an end.
    double used = 0.0;
    std::size_t end = start;
    while (end < plan.runs.size() && (end == start || used + plan.runs[end].Height() <= room(page)))
      used += plan.runs[end++].Height();
    if (end < plan.runs.size()) {
      start = end;
      plan.starts.push_back(start);
      continue;
    }
    // Moving on is worth it only if the next page holds heading and row; otherwise the table stays
    // below the header.
    if (used + kSectionGap + table > room(page) && table <= room(page + 1))
      plan.starts.push_back(plan.runs.size());
    else
      plan.tableTop = used + kSectionGap;
    return plan;
  }
}

int ReportJob::PageCount(const Layout& layout) {
  if (layout.pages.empty()) return 0;
  return PlanHeader(layout).HeaderPages() + static_cast<int>(layout.pages.size());
}

std::wstring ReportJob::LabelText(const Layout& layout, const ReportColumn& column) {
  const auto label = layout.labels.find(column.label);
  // The heading is measured once for all pages, so no real page number is passed.
  return label != layout.labels.end() ? label->second : Value(layout, column.label, 0);
}

double ReportJob::TextHeight(const ReportProject& project, std::size_t lines) {
  const double line = project.textSize * kMmPerPoint * kLineSpacing;
  // Text broken into no lines still counts as one, and the project's row height is the lower
  // bound.
  return std::max(project.rowHeight, static_cast<double>(std::max<std::size_t>(lines, 1)) * line + 2 * kCellPadding);
}

std::vector<double> ReportJob::TextWidths(const Layout& layout, const std::vector<const ReportColumn*>& columns) {
  const ReportProject& p = layout.project;
  const double right = p.width - p.right;
  std::vector<double> widths;
  double x = p.left;
  for (const ReportColumn* column : columns) {
    // With the right margin at 200 mm, a 60 mm column starting at 170 has 30 mm left and 28 for
    // its text.
    widths.push_back(std::min(column->width, right - x) - 2 * kCellPadding);
    x += column->width;
  }
  return widths;
}

double ReportJob::HeadingHeight(const Layout& layout) {
  const std::vector<const ReportColumn*> columns = VisibleColumns(layout);
  const std::vector<double> widths = TextWidths(layout, columns);
  std::size_t lines = 1;
  for (std::size_t c = 0; c < columns.size(); ++c)
    lines = std::max(lines, WrapText(LabelText(layout, *columns[c]), widths[c], layout.project.textSize, true).size());
  return TextHeight(layout.project, lines);
}

double ReportJob::BodyHeight(const Layout& layout, int tablePage) {
  return BodyHeight(layout, PlanHeader(layout), tablePage);
}

double ReportJob::BodyHeight(const Layout& layout, const HeaderPlan& header, int tablePage) {
  const ReportProject& p = layout.project;
  // The footer is measured with the printed number: after two header pages, table page 1 is
  // printed page 3.
  const int printed = tablePage + header.HeaderPages();
  double height = p.height - p.top - p.bottom - LinesHeight(layout, p.footer, printed) - HeadingHeight(layout);
  if (tablePage == 1) height -= header.tableTop;
  return std::max(0.0, height);
}

// The pointers lead into layout.project.columns, so they hold only while that layout lives and its
// columns stay unchanged.
std::vector<const ReportColumn*> ReportJob::VisibleColumns(const Layout& layout) {
  std::vector<const ReportColumn*> columns;
  for (const ReportColumn& column : layout.project.columns) {
    if (!column.when.empty()) {
      const auto value = layout.variables.find(column.when);
      if (value == layout.variables.end() || value->second != L"true") continue;
    }
    columns.push_back(&column);
  }
  return columns;
}

double ReportJob::RowHeight(const std::map<std::wstring, std::wstring>& row) const {
  // A row is at least as high as one line of text with the cells' padding, as its pictures, and as the
  // lines its texts take in their columns.
  const std::vector<const ReportColumn*> columns = VisibleColumns(layout_);
  const std::vector<double> widths = TextWidths(layout_, columns);
  std::size_t lines = 1;
  double picture = 0.0;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const auto value = row.find(columns[c]->field);
    // An empty picture cell reserves no height.
    if (value == row.end() || value->second.empty()) continue;
    if (columns[c]->pictureHeight > 0.0)
      picture = std::max(picture, columns[c]->pictureHeight + 1.0);
    else
      lines = std::max(lines, WrapText(value->second, widths[c], layout_.project.textSize, false).size());
  }
  return std::max(TextHeight(layout_.project, lines), picture);
}

// StartFields empties the fields, so the labels are copied into the layout, where the heading
// finds them later.
void ReportJob::KeepLabels() {
  for (const ReportColumn& column : layout_.project.columns) {
    if (column.label.empty()) continue;
    const auto label = fields_.find(column.label);
    if (label == fields_.end()) continue;
    std::wstring& kept = layout_.labels[column.label];
    if (kept == label->second) continue;
    kept = label->second;
    // The heading's height decides where the header leaves room for the table.
    header_.reset();
  }
}

const HeaderPlan& ReportJob::Header() {
  // Whatever else PlanHeader comes to depend on must also reset header_ when it changes.
  if (!header_) header_ = PlanHeader(layout_);
  return *header_;
}

int ReportJob::OpenPage() {
  layout_.pages.emplace_back();
  return CurrentPage();
}

// Measures the fields as they stand now; a refusal leaves the page untouched, so the caller can
// open a page and call again with the same fields.
int ReportJob::PlaceRow() {
  if (layout_.pages.empty()) OpenPage();
  // Must come before the first use of Header(), as a new label can change the heading's height and
  // with it the plan.
  KeepLabels();
  Page& page = layout_.pages.back();
  PlacedRow row;
  for (const ReportColumn* column : VisibleColumns(layout_)) {
    const auto value = fields_.find(column->field);
    if (value != fields_.end()) row.fields[column->field] = value->second;
  }
  row.height = RowHeight(row.fields);
  const int current = CurrentPage();
  // On a page with rows, not fitting is enough to refuse: 80 mm used, a row of 30 and a body of
  // 100. On an empty page the row is refused only if the next page holds it; a row too high for
  // both is placed here, or the caller would open pages without end.
  if (page.used + row.height > BodyHeight(layout_, Header(), current) &&
      (!page.rows.empty() || row.height <= BodyHeight(layout_, Header(), current + 1)))
    return LL_WRN_REPEAT_DATA;
  page.used += row.height;
  page.rows.push_back(std::move(row));
  return 0;
}

int ReportJob::EndTable() {
  if (layout_.pages.empty()) OpenPage();
  KeepLabels();
  const Page& page = layout_.pages.back();
  // Two summary lines of 10 points need 2 + 9.5 + 3, about 14.5 mm, below the last row.
  const double end = kTableEnd + LinesHeight(layout_, layout_.project.summary, CurrentPage() + Header().HeaderPages());
  // An end too high for a whole page is placed on the second call, because it moves only once; a
  // page without rows has nothing to move away from.
  if (!tableEndMoved_ && !page.rows.empty() && page.used + end > BodyHeight(layout_, Header(), CurrentPage())) {
    tableEndMoved_ = true;
    // Unlike a refused row, the table's end opens its page itself, so the caller only calls again.
    // The page reference above may dangle from here on.
    OpenPage();
    return LL_WRN_REPEAT_DATA;
  }
  layout_.tableEnded = true;
  return 0;
}

}  // namespace report_engine
