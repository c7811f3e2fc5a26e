// Characters of a text run in the stroke font or a TrueType font.
#include "outside/dxf/dxf_text_setter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qndxf {

dxf_text_setter::dxf_text_setter(const dxf_stroke_font& stroke, const dxf_truetype_font* truetype,
                                 const dxf_truetype_font* fallback, const dxf_text_size& size)
    : stroke_(stroke), truetype_(truetype), fallback_(fallback), size_(size) {
  // A NaN would pass through the clamp unchanged and spoil every point by way of the tangent.
  if (!std::isfinite(size_.oblique)) size_.oblique = 0;
  size_.oblique = std::clamp(size_.oblique, -85.0, 85.0);
}

// Null means the stroke font. With no TrueType font set, printable ASCII stays with the stroke
// font even if the fallback has the letter.
const dxf_truetype_font* dxf_text_setter::font_for(char32_t c) const {
  if (truetype_ != nullptr && truetype_->has_glyph(c)) return truetype_;
  if (truetype_ == nullptr && dxf_stroke_font::has_glyph(c)) return nullptr;
  if (fallback_ != nullptr && fallback_->has_glyph(c)) return fallback_;
  // Neither font has it: the stroke font's composition or stand-in keeps its place.
  return nullptr;
}

double dxf_text_setter::unit(const dxf_truetype_font* font) const {
  // A height of 4.2 in the stroke font gives 4.2 / 21 = 0.2 drawing units per font unit.
  return size_.height / (font != nullptr ? font->cap_height() : dxf_stroke_font::cap_height);
}

double dxf_text_setter::advance(char32_t c) const {
  const dxf_truetype_font* font = font_for(c);
  const double units = font != nullptr ? font->advance(c) : stroke_.glyph_advance(c);
  // Tracking widens only the step to the next character; draw leaves it out of the glyph's own
  // scale.
  return units * unit(font) * size_.width_factor * size_.tracking;
}

double dxf_text_setter::width(std::u32string_view text) const {
  double width = 0;
  for (char32_t c : text) width += advance(c);
  return width;
}

void dxf_text_setter::draw(std::u32string_view text, const dxf_matrix& frame, double chord_error,
                           dxf_glyph_sink& sink) const {
  const dxf_matrix shear{1, 0, std::tan(size_.oblique * std::numbers::pi / 180), 1, 0, 0};
  double x = 0;
  for (char32_t c : text) {
    if (sink.full()) return;
    const dxf_truetype_font* font = font_for(c);
    const double u = unit(font);
    // Applied from right to left: scale, slant, move along the baseline, then the frame. Slanting
    // after the scale keeps the angle independent of the width factor.
    const dxf_matrix m = frame * dxf_matrix::translate(x, 0) * shear * dxf_matrix::scale(u * size_.width_factor, u);
    if (font != nullptr) {
      font->fill_glyph(c, m, chord_error, [&](std::span<const dxf_vec> polygon) { sink.fill(polygon); });
    } else {
      for (std::vector<dxf_vec>& points : stroke_.glyph_strokes(c)) sink.stroke(std::move(points), m);
    }
    // The same advance that width sums, so a run measured for alignment ends where it is drawn to.
    x += advance(c);
  }
}

}  // namespace qndxf
