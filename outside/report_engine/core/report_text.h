// The texts of table cells: the lines a text takes in a cell, broken so that each fits the cell's width.
// Texts are measured as cairo draws them on a PDF page (a point a device unit, metrics not hinted), and
// every medium draws with the same metrics, so the height a row is given and the lines drawn in it agree.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace report_engine {

// The lines (UTF-8) that a text takes in a cell `width` millimetres wide at `sizePoints`: broken at blanks
// (the blanks at a break are dropped, those between words on a line kept), a word wider than the cell
// between its characters; line breaks and tabs of the text count as blanks. No line for an empty text.
std::vector<std::string> WrapText(const std::wstring& text, double width, double sizePoints, bool bold);

// Sets the font metrics the lines were measured with on a context that draws them.
void UseTextMetrics(cairo_t* cr);

}  // namespace report_engine
