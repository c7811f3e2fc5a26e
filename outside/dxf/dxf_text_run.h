// One run of text in one font setting: what TEXT, ATTRIB and each piece of an MTEXT line hand to the
// text drawing of dxf_render.cpp.
#pragma once

#include <string_view>

namespace qndxf {

struct dxf_text_run {
  std::string_view style;    // the entity's text style name (the drawing's STYLE table)
  std::string_view font;     // a font named by an MTEXT font code (\f or \F); empty for the style's font
  std::u32string_view text;  // decoded characters, no control codes left
  double height = 1;         // capital height, drawing units
  double width_factor = 1;   // widens (> 1) or narrows the characters
  double oblique = 0;        // slant of the characters, degrees clockwise from upright
  double tracking = 1;       // factor on the space each character takes
  int color = 7;             // ACI
};

}  // namespace qndxf
