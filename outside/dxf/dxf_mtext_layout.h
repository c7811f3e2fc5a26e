// MTEXT contents laid out into lines: the inline codes (paragraphs, font, height, width factor, oblique,
// tracking, colour, underline and overline, stacked fractions, groups in braces) resolved into runs of
// one format, words wrapped at the reference width.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace qndxf {

struct dxf_mtext_format {
  std::string font;   // a font named by \f or \F; empty for the style's
  double height = 0;  // capital height, drawing units
  double width_factor = 1;
  double oblique = 0;  // degrees
  double tracking = 1;
  int color = -1;  // ACI from \C; -1 the entity's own
  bool underline = false;
  bool overline = false;
};

// A run of one format set along the line, or a stacked fraction (`upper` over `lower`).
struct dxf_mtext_item {
  dxf_mtext_format format;
  std::u32string text;  // the run, or the upper part of a stack
  bool stacked = false;
  std::u32string lower;
  char32_t stack_kind = U'/';  // '/' with a bar, '#' with a slash, '^' without either
  double x = 0;                // from the line's start, drawing units
  double width = 0;
};

struct dxf_mtext_line {
  std::vector<dxf_mtext_item> items;
  double width = 0;
  double height = 0;  // the largest capital height on the line
};

// The size of a stacked part relative to the text around it.
inline constexpr double mtext_stack_scale = 0.7;

// Measures a run: its advance in drawing units.
using dxf_mtext_measure = std::function<double(const dxf_mtext_format&, std::u32string_view)>;

// `text` is the MTEXT value in UTF-8 (character codes such as %%d are resolved here too); `height` the
// entity's text height; lines wrap at `wrap_width` drawing units when it is above 0. A run of blanks is
// one item. At most `max_items` items are laid out (stacks and runs count one each); the text after
// them is left out.
std::vector<dxf_mtext_line> layout_mtext(std::string_view text, double height, double wrap_width,
                                         const dxf_mtext_measure& measure,
                                         std::size_t max_items = std::numeric_limits<std::size_t>::max());

}  // namespace qndxf
