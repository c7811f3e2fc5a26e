// TrueType and OpenType fonts for DXF texts (FreeType): a text style that names such a font file, or a font
// family, is drawn with that font, its glyph outlines filled as polygons. Fonts are found through
// fontconfig only: a style's font name picks one of the fonts fontconfig lists (by file name, or by family),
// never a path the drawing gives. A name ending in ".shx", or one fontconfig does not know, has no TrueType
// font: such texts keep the stroke font.
//
// Each glyph's outline is read from the font once and kept (fonts and glyphs are shared by every drawing
// of the process); it is flattened for each use within the chord error on the device, since the size a
// glyph is drawn at changes from text to text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "outside/dxf/dxf_geometry.h"

namespace qndxf {

class dxf_truetype_font {
 public:
  // The font that a text style's font name (group 3, "arial.ttf", or a family such as "DejaVu Sans")
  // stands for; null for an empty name, a ".shx" name, or a font fontconfig does not list. Looked up once
  // per name and process.
  static std::shared_ptr<const dxf_truetype_font> find(std::string_view name);
  // The font that draws the letters the stroke font lacks (accented letters, signs): DejaVu Sans; null
  // when it is not installed.
  static std::shared_ptr<const dxf_truetype_font> fallback();
  // A font file read directly; null when FreeType cannot read it or it has no outlines.
  static std::shared_ptr<const dxf_truetype_font> load(const std::filesystem::path& file);

  ~dxf_truetype_font();
  dxf_truetype_font(const dxf_truetype_font&) = delete;
  dxf_truetype_font& operator=(const dxf_truetype_font&) = delete;

  const std::filesystem::path& file() const { return file_; }
  // Whether the font has a glyph of its own for the character.
  bool has_glyph(char32_t c) const;
  // The height of capital letters in font units: a DXF text's height is its capital height.
  double cap_height() const { return cap_height_; }
  // The advance of a character in font units (0 for a character the font lacks).
  double advance(char32_t c) const;
  // The glyph of `c` as filled polygons on the device: `to_device` maps font units (origin on the
  // baseline at the glyph's start) to device units; curves stay within `chord_error` device units. Each
  // outer contour comes as one polygon with its holes joined in along a bridge, so that winding fill
  // leaves the holes open. Answers the number of polygons handed on.
  std::size_t fill_glyph(char32_t c, const dxf_matrix& to_device, double chord_error,
                         const std::function<void(std::span<const dxf_vec>)>& polygon) const;

  // One piece of a glyph outline in font units: a line to p[0], or a quadratic (p[0] control, p[1] end)
  // or cubic (p[0], p[1] controls, p[2] end) curve.
  struct piece {
    int order = 1;  // 1 line, 2 quadratic, 3 cubic
    dxf_vec p[3];
  };
  struct contour {
    dxf_vec start;
    std::vector<piece> pieces;
    int parent = -1;  // the contour this one is a hole of; -1 for an outer contour
  };
  struct glyph {
    double advance = 0;
    bool present = false;
    std::vector<contour> contours;
  };

 private:
  struct face_holder;
  explicit dxf_truetype_font(std::unique_ptr<face_holder> face, std::filesystem::path file);
  const glyph& glyph_of(char32_t c) const;

  std::unique_ptr<face_holder> face_;
  std::filesystem::path file_;
  double cap_height_ = 0;
  mutable std::mutex mutex_;  // the face and the glyph cache; drawings may be drawn on several threads
  mutable std::unordered_map<char32_t, glyph> glyphs_;
};

}  // namespace qndxf
