// TrueType fonts for DXF texts: which style font names find a font (through fontconfig only), glyphs
// filled with their holes left open, curves kept within the chord error, and texts drawn in the font their
// style names, or stroked with letters the stroke font lacks filled in from the fallback font.
#include "outside/dxf/dxf_truetype_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_render.h"
#include "outside/dxf/dxf_test_text.h"

namespace qndxf {
namespace {

// How often the outline winds around p (non-zero: inside under winding fill).
int winding(dxf_vec p, const std::vector<dxf_vec>& polygon) {
  int wind = 0;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const dxf_vec a = polygon[j];
    const dxf_vec b = polygon[i];
    const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (a.y <= p.y && b.y > p.y && side > 0) ++wind;
    if (a.y > p.y && b.y <= p.y && side < 0) --wind;
  }
  return wind;
}

std::vector<std::vector<dxf_vec>> fill(const dxf_truetype_font& font, char32_t c, const dxf_matrix& m,
                                       double chord_error) {
  std::vector<std::vector<dxf_vec>> polygons;
  font.fill_glyph(c, m, chord_error,
                  [&](std::span<const dxf_vec> polygon) { polygons.emplace_back(polygon.begin(), polygon.end()); });
  return polygons;
}

double distance_to_outline(dxf_vec p, const std::vector<dxf_vec>& outline) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const dxf_vec a = outline[j];
    const dxf_vec b = outline[i];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
  }
  return best;
}

TEST(DxfTrueTypeFont, StyleFontNamesFindInstalledFontsOnly) {
  struct name_case {
    const char* name;
    bool found;
  } cases[] = {
      {"DejaVuSans.ttf", true},
      {"dejavusans.TTF", true},                      // file names compare without case
      {"C:\\Windows\\Fonts\\DejaVuSans.ttf", true},  // only the file name counts
      {"DejaVu Sans", true},                         // a family name
      {"romans.shx", false},                         // stroke fonts stay with the stroke font
      {"no_such_font.ttf", false},
      {"No Such Family", false},                    // fontconfig's substitute is not the font asked for
      {"/usr/share/fonts/truetype/dejavu", false},  // a folder, and no font file name
      {"", false},
  };
  for (const name_case& c : cases) {
    const auto font = dxf_truetype_font::find(c.name);
    EXPECT_EQ(font != nullptr, c.found) << c.name;
    if (font != nullptr) {
      EXPECT_EQ(font->file().filename(), "DejaVuSans.ttf") << c.name;
    }
  }
  ASSERT_NE(dxf_truetype_font::fallback(), nullptr);
  EXPECT_TRUE(dxf_truetype_font::fallback()->has_glyph(U'\u00df'));
}

TEST(DxfTrueTypeFont, GlyphsAreFilledWithTheirHolesOpen) {
  const auto font = dxf_truetype_font::fallback();
  ASSERT_NE(font, nullptr);
  // 100 device units to the capital height.
  const double s = 100 / font->cap_height();
  const dxf_matrix m = dxf_matrix::scale(s, s);
  // "o": one outline with its counter joined in; the centre stays empty, the ring is ink.
  const auto o = fill(*font, U'o', m, 0.1);
  ASSERT_EQ(o.size(), 1u);
  dxf_box box;
  for (dxf_vec p : o[0]) box.add(p);
  EXPECT_EQ(winding(box.center(), o[0]), 0);
  const dxf_vec ring{box.min.x + box.width() * 0.05, box.center().y};
  EXPECT_NE(winding(ring, o[0]), 0);
  // "i": stem and dot apart, each its own polygon; a blank draws nothing.
  EXPECT_EQ(fill(*font, U'i', m, 0.1).size(), 2u);
  EXPECT_TRUE(fill(*font, U' ', m, 0.1).empty());
  EXPECT_GT(font->advance(U'W'), font->advance(U'i'));
  EXPECT_EQ(font->advance(U'\U0010FFFD'), 0);
}

TEST(DxfTrueTypeFont, CurvesStayWithinTheChordError) {
  const auto font = dxf_truetype_font::fallback();
  ASSERT_NE(font, nullptr);
  // A large "O" (2000 device units high, rotated and slanted): a fine flattening stands for the curve.
  const double s = 2000 / font->cap_height();
  const dxf_matrix m = dxf_matrix::rotate(30) * dxf_matrix{1, 0, 0.3, 1, 0, 0} * dxf_matrix::scale(s * 0.8, s);
  for (double chord_error : {0.5, 0.1}) {
    const auto coarse = fill(*font, U'O', m, chord_error);
    const auto fine = fill(*font, U'O', m, chord_error / 100);
    ASSERT_EQ(coarse.size(), 1u);
    ASSERT_EQ(fine.size(), 1u);
    EXPECT_LT(coarse[0].size(), fine[0].size());
    double worst = 0;
    for (dxf_vec p : fine[0]) worst = std::max(worst, distance_to_outline(p, coarse[0]));
    EXPECT_LE(worst, chord_error * 1.01) << chord_error;
    EXPECT_GT(worst, chord_error * 0.2) << "not much finer than asked: " << chord_error;
  }
}

// Counts what a text draws: strokes and filled polygons, with the box of each kind.
class glyph_recorder : public dxf_device {
 public:
  std::size_t strokes = 0;
  std::vector<std::vector<dxf_vec>> polygons;
  dxf_box stroke_box;
  dxf_box polygon_box;
  void color(int) override {}
  void move_to(dxf_vec p) override {
    ++strokes;
    stroke_box.add(p);
  }
  void line_to(dxf_vec p) override { stroke_box.add(p); }
  void polygon(std::span<const dxf_vec> corners) override {
    polygons.emplace_back(corners.begin(), corners.end());
    for (dxf_vec p : corners) polygon_box.add(p);
  }
};

const dxf_stroke_font& stroke_font() {
  static const dxf_stroke_font loaded = [] {
    dxf_stroke_font f;
    EXPECT_TRUE(f.load(dxf_stroke_font::system_file()));
    return f;
  }();
  return loaded;
}

// A TEXT of height 21 in a style whose font file is `font`, drawn in drawing units.
glyph_recorder draw_text(const std::string& font, const std::string& text) {
  using test::groups;
  const std::string tables = test::section("TABLES", groups({{0, "TABLE"},
                                                             {2, "STYLE"},
                                                             {70, "1"},
                                                             {0, "STYLE"},
                                                             {2, "LABEL"},
                                                             {70, "0"},
                                                             {40, "0"},
                                                             {41, "1"},
                                                             {50, "0"},
                                                             {71, "0"},
                                                             {42, "2.5"},
                                                             {3, font},
                                                             {4, ""},
                                                             {0, "ENDTAB"}}));
  const std::string body = groups({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "21"}, {1, text}, {7, "LABEL"}});
  dxf_drawing drawing;
  const dxf_read_result read = read_dxf_text(test::entities_file(body, tables), drawing);
  EXPECT_TRUE(read.ok) << read.error;
  glyph_recorder device;
  dxf_render_options options;
  options.font = &stroke_font();
  options.chord_error = 0.01;
  render_dxf(drawing, device, options);
  return device;
}

TEST(DxfTextFonts, AStyleNamingATrueTypeFontFillsItsGlyphsOthersAreStroked) {
  struct style_case {
    const char* font;
    bool filled;
  } cases[] = {
      {"DejaVuSans.ttf", true}, {"DejaVu Sans", true},       {"romans.shx", false},
      {"txt", false},           {"no_such_font.ttf", false},
  };
  for (const style_case& c : cases) {
    const glyph_recorder drawn = draw_text(c.font, "HH");
    if (c.filled) {
      EXPECT_EQ(drawn.polygons.size(), 2u) << c.font;
      EXPECT_EQ(drawn.strokes, 0u) << c.font;
      // The text height is the capital height in a TrueType font too.
      EXPECT_NEAR(drawn.polygon_box.max.y, 21, 0.2) << c.font;
      EXPECT_NEAR(drawn.polygon_box.min.y, 0, 0.2) << c.font;
    } else {
      EXPECT_TRUE(drawn.polygons.empty()) << c.font;
      EXPECT_EQ(drawn.strokes, stroke_font().strokes(U"HH").size()) << c.font;
    }
  }
}

TEST(DxfTextFonts, LettersTheStrokeFontLacksAreDrawnAsThemselves) {
  // In the stroke font the ASCII letters are stroked; \u00f6, \u00df, the degree and the plus-minus sign
  // come filled from the fallback font instead of as "o", "ss", a small "o" and "+" over "-".
  const glyph_recorder drawn = draw_text("txt", "Gr\u00f6\u00dfe 25 \u00b0C \u00b1");
  EXPECT_EQ(drawn.strokes, stroke_font().strokes(U"Gre25C").size());
  ASSERT_GE(drawn.polygons.size(), 4u);
  // The filled letters sit among the stroked ones, not on top of one another.
  EXPECT_GT(drawn.polygon_box.width(), drawn.stroke_box.width() / 2);
}

}  // namespace
}  // namespace qndxf
