// A Hershey stroke font (a .jhf file of the hershey-fonts package) for stroking DXF texts: glyphs are
// polylines in font units, the capital height is 21 units above the baseline, descenders reach 7 below.
// The font holds printable ASCII; a few other characters are composed of ASCII glyphs (accented letters
// as their base letter, degree, plus-minus and diameter signs), anything else draws as "?".
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "outside/dxf/dxf_geometry.h"

struct hershey_font;

namespace qndxf {

class dxf_stroke_font {
 public:
  static constexpr double cap_height = 21;
  static constexpr double descent = 7;
  // The font used for TEXT entities, whatever style they name.
  static constexpr const char* default_file_name = "futural.jhf";

  dxf_stroke_font();
  ~dxf_stroke_font();
  dxf_stroke_font(dxf_stroke_font&&) noexcept;
  dxf_stroke_font& operator=(dxf_stroke_font&&) noexcept;

  // Where the hershey-fonts package keeps a font file of this name.
  static std::filesystem::path system_file(std::string_view file_name = default_file_name);

  // Loads a .jhf file; false (and no font) when it cannot be read or holds no glyph.
  bool load(const std::filesystem::path& jhf_file);
  bool loaded() const { return font_ != nullptr; }

  // The advance of a text in font units.
  double advance(std::u32string_view text) const;
  // The strokes of a text set from the origin along +x, in font units; each stroke is a polyline.
  std::vector<std::vector<dxf_vec>> strokes(std::u32string_view text) const;
  // One character: its advance and its strokes from the origin, in font units.
  double glyph_advance(char32_t c) const;
  std::vector<std::vector<dxf_vec>> glyph_strokes(char32_t c) const;
  // Whether the font draws the character as itself (printable ASCII); others are composed of ASCII glyphs
  // or drawn as "?".
  static bool has_glyph(char32_t c) { return c >= 32 && c < 127; }

 private:
  struct part {
    unsigned char glyph;
    double dx, dy, scale;
  };
  std::vector<part> compose(char32_t c) const;

  hershey_font* font_ = nullptr;
};

// A TEXT entity's value as characters: UTF-8 decoded (ill-formed bytes as U+FFFD) and its control codes
// resolved ("%%d" degree, "%%p" plus-minus, "%%c" diameter, "%%%" percent, "%%nnn" the character nnn;
// the underline and overline switches "%%u" and "%%o" are dropped).
std::u32string decode_dxf_text(std::string_view utf8);

}  // namespace qndxf
