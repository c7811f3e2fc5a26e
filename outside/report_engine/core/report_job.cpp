// Pagination of a report job.
#include "outside/report_engine/core/report_job.h"

#include <algorithm>

#include "outside/report_engine/core/report_results.h"
#include "platform/text_codec.h"

namespace report_engine {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kLineSpacing = 1.35;
constexpr double kSectionGap = 3.0;
constexpr double kTableEnd = 2.0;

}  // namespace

bool ReportJob::Start(const std::wstring& projectPath, std::string& error) {
  ReportProject project;
  if (!ReadProjectFile(platform::wide_to_utf8(projectPath), project, error)) return false;
  projectPath_ = projectPath;
  layout_.project = std::move(project);
  layout_.pages.clear();
  started_ = true;
  tableEndMoved_ = false;
  return true;
}

double ReportJob::LinesHeight(const std::vector<ReportLine>& lines) {
  double height = 0.0;
  for (const ReportLine& line : lines) height += line.size * kMmPerPoint * kLineSpacing;
  return lines.empty() ? 0.0 : height + kSectionGap;
}

double ReportJob::BodyHeight(const Layout& layout, int pageNumber) {
  const ReportProject& p = layout.project;
  double height = p.height - p.top - p.bottom - LinesHeight(p.footer) - p.rowHeight;
  if (pageNumber == 1) height -= LinesHeight(p.header);
  return std::max(0.0, height);
}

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
  double height = layout_.project.rowHeight;
  for (const ReportColumn* column : VisibleColumns(layout_)) {
    if (column->pictureHeight <= 0.0) continue;
    const auto value = row.find(column->field);
    if (value != row.end() && !value->second.empty()) height = std::max(height, column->pictureHeight + 1.0);
  }
  return height;
}

int ReportJob::OpenPage() {
  layout_.pages.emplace_back();
  return CurrentPage();
}

int ReportJob::PlaceRow() {
  if (layout_.pages.empty()) OpenPage();
  Page& page = layout_.pages.back();
  PlacedRow row;
  for (const ReportColumn* column : VisibleColumns(layout_)) {
    const auto value = fields_.find(column->field);
    if (value != fields_.end()) row.fields[column->field] = value->second;
  }
  row.height = RowHeight(row.fields);
  if (!page.rows.empty() && page.used + row.height > BodyHeight(layout_, CurrentPage())) return LL_WRN_REPEAT_DATA;
  page.used += row.height;
  page.rows.push_back(std::move(row));
  return 0;
}

int ReportJob::EndTable() {
  if (layout_.pages.empty()) OpenPage();
  const Page& page = layout_.pages.back();
  if (!tableEndMoved_ && !page.rows.empty() && page.used + kTableEnd > BodyHeight(layout_, CurrentPage())) {
    tableEndMoved_ = true;
    OpenPage();
    return LL_WRN_REPEAT_DATA;
  }
  return 0;
}

}  // namespace report_engine
