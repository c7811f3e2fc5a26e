// The report project of our engine: an XML file of ours that lays out a list report. The root
// "reportProject" holds "page" (width, height and the four margins in millimetres), "header" and
// "footer" with "line" elements (size in points, bold, align), "table" (rowHeight and textSize) with
// "column" elements (field, label, width in millimetres, align, pictureHeight, when, number), and "summary"
// with lines printed under the table's last row (the totals). Texts of lines
// name variables as "{Name}"; "{Page}" is the page number and "{Date}" the day of the print unless the
// caller defines it. A line may instead be made of "item" elements, each a value with an optional label
// ("<item label='{CustomerIDLabel}: '>{CustomerID}</item>"): an item shows only when its value is not
// blank, the items shown are joined by the line's separator (three blanks unless set), and a line with
// nothing to show is left out, so a label never stands without its value. A column with "when" shows only
// while that variable is "true". A column with number="true" holds quantities, lengths, weights or prices:
// the workbook writes its values that read as numbers as numbers. A name is used by the project when a
// line, an item, a column's field or label or a "when" names it.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace report_engine {

struct ReportItem {
  std::wstring label;
  std::wstring value;
};

struct ReportLine {
  std::wstring text;
  std::vector<ReportItem> items;  // when not empty, the line is made of these and its text is not used
  std::wstring separator = L"   ";
  double size = 10.0;  // points
  bool bold = false;
  char align = 'l';  // l, c or r
};

struct ReportColumn {
  std::wstring field;
  std::wstring label;
  double width = 20.0;  // millimetres
  char align = 'l';
  double pictureHeight = 0.0;  // millimetres; above 0 the field is a picture file
  bool number = false;         // the workbook takes a value that reads as a number as a number
  std::wstring when;
};

struct ReportProject {
  double width = 210.0, height = 297.0;
  double top = 15.0, bottom = 15.0, left = 15.0, right = 15.0;
  std::vector<ReportLine> header;
  std::vector<ReportLine> footer;
  std::vector<ReportLine> summary;
  double rowHeight = 6.0;
  double textSize = 9.0;
  std::vector<ReportColumn> columns;
  std::set<std::wstring> used;
};

// Reads a project; false with an error text for a file that cannot be read, is not well-formed, declares a
// document type or holds values outside sensible bounds.
bool ReadProjectFile(const std::string& utf8Path, ReportProject& project, std::string& error);
bool ReadProjectMemory(const char* data, std::size_t size, ReportProject& project, std::string& error);

// "{Name}" replaced by the value that lookup gives; an unclosed brace stays as written.
template <class Lookup>
std::wstring ExpandVariables(const std::wstring& text, Lookup lookup) {
  std::wstring out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(L'{', at);
    const std::size_t close = open == std::wstring::npos ? std::wstring::npos : text.find(L'}', open);
    if (close == std::wstring::npos) {
      out.append(text, at, std::wstring::npos);
      break;
    }
    out.append(text, at, open - at);
    out += lookup(text.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return out;
}

}  // namespace report_engine
