// Sets the characters of one run of text in its fonts: the TrueType font its style names (glyphs filled as
// polygons), or the stroke font; letters the stroke font lacks (accented letters, degree, plus-minus,
// diameter, ...) come from the TrueType fallback font as themselves, and a letter no font has is the
// stroke font's stand-in. Sizes follow the DXF rule: the text height is the capital height, whatever the
// font.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "outside/dxf/dxf_geometry.h"
#include "outside/dxf/dxf_stroke_font.h"
#include "outside/dxf/dxf_truetype_font.h"

namespace qndxf {

// Where the glyphs go: strokes in font units with the map to the device, filled polygons on the device.
class dxf_glyph_sink {
 public:
  virtual void stroke(std::vector<dxf_vec> points, const dxf_matrix& to_device) = 0;
  virtual void fill(std::span<const dxf_vec> device_points) = 0;
  // True once the drawing has been cut off: the rest of the run is left out.
  virtual bool full() const = 0;

 protected:
  ~dxf_glyph_sink() = default;
};

struct dxf_text_size {
  double height = 1;  // capital height, drawing units
  double width_factor = 1;
  double oblique = 0;   // degrees, clamped to +-85
  double tracking = 1;  // factor on each character's advance
};

class dxf_text_setter {
 public:
  // `truetype` null sets the run in the stroke font; `fallback` null leaves the stroke font's stand-ins.
  dxf_text_setter(const dxf_stroke_font& stroke, const dxf_truetype_font* truetype, const dxf_truetype_font* fallback,
                  const dxf_text_size& size);

  // The advance of the characters along the baseline, drawing units.
  double width(std::u32string_view text) const;
  // Draws the characters from the origin of `frame` (drawing units, x along the baseline, y up) on.
  void draw(std::u32string_view text, const dxf_matrix& frame, double chord_error, dxf_glyph_sink& sink) const;

 private:
  // The TrueType font that draws `c`, or null for the stroke font.
  const dxf_truetype_font* font_for(char32_t c) const;
  // Drawing units per font unit of the font (null: the stroke font), before the width factor.
  double unit(const dxf_truetype_font* font) const;
  double advance(char32_t c) const;

  const dxf_stroke_font& stroke_;
  const dxf_truetype_font* truetype_;
  const dxf_truetype_font* fallback_;
  dxf_text_size size_;
};

}  // namespace qndxf
