// Drawing DXF entities through the device interface: chord error of flattened curves, bulges, stroked
// text placement, colours by layer and block, dashes, blocks with arrays, and the bounds that keep
// hostile drawings finite.
#include "outside/dxf/dxf_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_test_text.h"

namespace qndxf {
namespace {

using test::block;
using test::entities_file;
using test::groups;
using test::section;

// Records every device call: strokes as point lists, their colours, polygons.
class recorder : public dxf_device {
 public:
  // One stroke per move_to, holding the colour in force when it began. The -1 remains when no
  // color call came before it.
  struct stroke {
    int color = -1;
    std::vector<dxf_vec> points;
  };
  std::vector<stroke> strokes;
  std::vector<std::vector<dxf_vec>> polygons;
  std::vector<int> colors;
  int color_now = -1;

  // Applies to strokes begun afterwards. A stroke already recorded keeps the colour that move_to
  // copied into it.
  void color(int aci) override {
    colors.push_back(aci);
    color_now = aci;
  }
  // Opens a new stroke with its first point, so strokes.size() equals the number of move_to calls.
  // The tests rely on this to count dashes, letters and block instances.
  void move_to(dxf_vec p) override { strokes.push_back({color_now, {p}}); }
  // Extends the latest stroke, so a move_to must have come first: back() on an empty vector is
  // undefined behaviour.
  void line_to(dxf_vec p) override { strokes.back().points.push_back(p); }
  // The corners are copied because a span only refers to the caller's storage, while the tests
  // look at the polygons after rendering has ended.
  void polygon(std::span<const dxf_vec> corners) override { polygons.emplace_back(corners.begin(), corners.end()); }

  // Bounds of the stroke points only; polygons do not enter it.
  dxf_box box() const {
    dxf_box b;
    for (const stroke& s : strokes)
      for (dxf_vec p : s.points) b.add(p);
    return b;
  }
};

constexpr auto read = &test::read_drawing;
using test::font;

// The absolute value makes points inside and outside the circle count alike.
double distance_to_circle(dxf_vec p, dxf_vec center, double radius) {
  return std::abs(std::hypot(p.x - center.x, p.y - center.y) - radius);
}

// Measures the real flattening error from the recorded points and bounds it on both sides: too
// coarse breaks the tolerance, too fine wastes chords.
TEST(DxfRender, CirclesStayWithinTheChordErrorOnTheDevice) {
  // chord_error is in device units, after scaling. The four cases come to device radii of 10, 500,
  // 10 and 600, so a flattening that judged the error in drawing units would miss the bounds.
  struct flatten_case {
    double radius;
    double scale;  // drawing units to device units
    double chord_error;
  } cases[] = {{10, 1, 0.25}, {10, 50, 0.1}, {1000, 0.01, 0.5}, {3, 200, 0.01}};
  for (const flatten_case& c : cases) {
    const dxf_drawing drawing =
        read(entities_file(groups({{0, "CIRCLE"}, {8, "0"}, {10, "5"}, {20, "-2"}, {40, std::to_string(c.radius)}})));
    recorder device;
    dxf_render_options options;
    options.transform = dxf_matrix::scale(c.scale, c.scale);
    options.chord_error = c.chord_error;
    render_dxf(drawing, device, options);
    ASSERT_EQ(device.strokes.size(), 1u);
    const auto& points = device.strokes[0].points;
    // The centre (5, -2) goes through the same scale as the circle, since the recorder sees device
    // coordinates only.
    const dxf_vec center{5 * c.scale, -2 * c.scale};
    const double radius = c.radius * c.scale;
    double worst = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
      EXPECT_LT(distance_to_circle(points[i], center, radius), 1e-6);
      // A chord lies farthest from its arc at its middle, by r(1 - cos(a/2)) for a chord spanning
      // angle a. With radius 10 and error 0.25 a full circle needs at least 15 chords, and 15
      // equal ones are off by about 0.22.
      const dxf_vec mid{(points[i - 1].x + points[i].x) / 2, (points[i - 1].y + points[i].y) / 2};
      worst = std::max(worst, distance_to_circle(mid, center, radius));
    }
    // The factor 1.0001 leaves room for rounding when the flattening lands right on the limit.
    EXPECT_LE(worst, c.chord_error * 1.0001) << c.radius << " x " << c.scale;
    // ... and not much finer than it needs to be.
    EXPECT_GT(worst, c.chord_error / 5) << c.radius << " x " << c.scale;
    // The outline has to close by repeating its start as the last point.
    EXPECT_NEAR(points.front().x, points.back().x, 1e-9);
  }
}

TEST(DxfRender, ArcsAndBulgesRunCounterClockwise) {
  const dxf_drawing drawing = read(entities_file(
      groups({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "10"}, {50, "350"}, {51, "10"}}) +
      groups(
          {{0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "2"}, {20, "0"}})));
  recorder device;
  dxf_render_options options;
  // Fine enough that the flattened half circle comes well within the 0.01 allowed for its lowest
  // point below.
  options.chord_error = 0.001;
  render_dxf(drawing, device, options);
  ASSERT_EQ(device.strokes.size(), 2u);
  // The arc crosses angle 0 rather than running the long way round.
  for (dxf_vec p : device.strokes[0].points) EXPECT_GT(p.x, 9.8);
  // A bulge of 1 is a half circle, counter-clockwise from (0,0) to (2,0): it dips to y = -1.
  dxf_box box;
  // A bulge is the tangent of a quarter of the included angle, so 1 means 180 degrees: here centre
  // (1, 0) and radius 1. Drawn clockwise, the box would reach y = 1 instead of -1.
  for (dxf_vec p : device.strokes[1].points) box.add(p);
  EXPECT_NEAR(box.min.y, -1, 0.01);
  EXPECT_NEAR(box.max.y, 0, 1e-9);
  EXPECT_NEAR(device.strokes[1].points.back().x, 2, 1e-9);
}

TEST(DxfRender, PlacesStrokedTextByHeightRotationWidthAndAlignment) {
  // "HH" in the Hershey simplex font: advance 44 units, stems at x 4 to 40, capital height 21.
  struct text_case {
    const char* name;
    // Groups appended to the basic TEXT entity: 72 and 73 choose the horizontal and vertical
    // alignment, 11 and 21 give the second point, which takes over from the first in the aligned
    // cases.
    std::initializer_list<std::pair<int, std::string>> extra;
    // Box of the ink, not of the advance. Centred at 100, the run starts at 100 - 44/2 = 78, so
    // the stems lie at 82 and 118. Right aligned it starts at 56, giving 60 and 96. Aligned
    // between 0 and 88 scales by 88/44 = 2. At 45 degrees of slant the top right moves from 40 to
    // 40 + 21 = 61.
    dxf_box expected;
  } cases[] = {
      {"left baseline", {}, {{4, 0}, {40, 21}}},
      {"rotated 90", {{50, "90"}}, {{-21, 4}, {0, 40}}},
      {"width factor 2", {{41, "2"}}, {{8, 0}, {80, 21}}},
      {"oblique 45 slants the top right", {{51, "45"}}, {{4, 0}, {61, 21}}},
      {"centred on the second point", {{72, "1"}, {11, "100"}, {21, "0"}}, {{82, 0}, {118, 21}}},
      {"right aligned", {{72, "2"}, {11, "100"}, {21, "0"}}, {{60, 0}, {96, 21}}},
      {"middle", {{72, "4"}, {11, "100"}, {21, "0"}}, {{82, -10.5}, {118, 10.5}}},
      {"top", {{73, "3"}, {11, "100"}, {21, "0"}}, {{104, -21}, {140, 0}}},
      {"aligned between two points scales both ways", {{72, "3"}, {11, "88"}, {21, "0"}}, {{8, 0}, {80, 42}}},
      {"fit between two points scales the width", {{72, "5"}, {11, "88"}, {21, "0"}}, {{8, 0}, {80, 21}}},
      {"backwards", {{71, "2"}}, {{-40, 0}, {-4, 21}}},
  };
  for (const text_case& c : cases) {
    // Height 21 equals the capital height of the font, so one font unit is one drawing unit and
    // the expected boxes can be read straight from the glyph measures.
    std::string body = groups({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "21"}, {1, "HH"}});
    for (const auto& [code, value] : c.extra) body += groups({{code, value}});
    const dxf_drawing drawing = read(entities_file(body));
    recorder device;
    dxf_render_options options;
    // font() returns a function-local static that is loaded once, so the pointer stays valid
    // through every render.
    options.font = &font();
    render_dxf(drawing, device, options);
    const dxf_box box = device.box();
    EXPECT_NEAR(box.min.x, c.expected.min.x, 0.01) << c.name;
    EXPECT_NEAR(box.min.y, c.expected.min.y, 0.01) << c.name;
    EXPECT_NEAR(box.max.x, c.expected.max.x, 0.01) << c.name;
    EXPECT_NEAR(box.max.y, c.expected.max.y, 0.01) << c.name;
  }
}

TEST(DxfRender, TextBelowTheLegibleHeightIsOneStrokeAlongItsRun) {
  // "HH" 21 units high: glyphs (three strokes a letter) while that is legible, else one stroke along the
  // middle of its 44 units of advance.
  const struct {
    // The text is 21 high, and the case with 21 still expects glyphs: a height equal to the
    // threshold counts as legible, and only a smaller one is replaced. Infinity replaces text of
    // every finite height.
    double legible;
    std::size_t strokes;
    // The substitute stroke spans the whole advance, 0 to 44, at half the height, 10.5. The glyph
    // boxes reach only from the first stem to the last, 4 to 40.
    dxf_box expected;
  } cases[] = {
      {2, 6, {{4, 0}, {40, 21}}},
      {21, 6, {{4, 0}, {40, 21}}},
      {21.5, 1, {{0, 10.5}, {44, 10.5}}},
      {std::numeric_limits<double>::infinity(), 1, {{0, 10.5}, {44, 10.5}}},
  };
  const dxf_drawing drawing =
      read(entities_file(groups({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "21"}, {1, "HH"}})));
  for (const auto& c : cases) {
    recorder device;
    dxf_render_options options;
    options.font = &font();
    options.legible_text_height = c.legible;
    render_dxf(drawing, device, options);
    EXPECT_EQ(device.strokes.size(), c.strokes) << c.legible;
    const dxf_box box = device.box();
    EXPECT_NEAR(box.min.x, c.expected.min.x, 0.01) << c.legible;
    EXPECT_NEAR(box.min.y, c.expected.min.y, 0.01) << c.legible;
    EXPECT_NEAR(box.max.x, c.expected.max.x, 0.01) << c.legible;
    EXPECT_NEAR(box.max.y, c.expected.max.y, 0.01) << c.legible;
  }
}

TEST(DxfRender, DecodesTextControlCodes) {
  // %%c, %%p and %%d become the diameter, plus-minus and degree signs, and %%% a single percent
  // sign. The %%u underline switches vanish from the text, and %%065 is the character with decimal
  // code 65, "A".
  EXPECT_EQ(decode_dxf_text("%%c50 %%p0.1 90%%d 5%%% %%uA%%u %%065"), U"\u230050 \u00b10.1 90\u00b0 5% A A");
  // A sign the font lacks still takes the place of one character.
  EXPECT_GT(font().advance(U"\u4e00"), 0);
  // An accented capital is as wide as its base letter, so replacing one by the other does not
  // shift the text after it.
  EXPECT_DOUBLE_EQ(font().advance(U"\u00c4"), font().advance(U"A"));
}

// Each entity's colour is settled from its own number, its layer and the insert around it. Colour
// 256 means by layer, 0 means by block, and a negative layer colour marks the layer as off.
TEST(DxfRender, ResolvesColoursByLayerAndByBlock) {
  const std::string tables =
      section("TABLES", groups({{0, "TABLE"}, {2, "LAYER"}, {70, "3"}}) +
                            groups({{0, "LAYER"}, {2, "RED"}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"}}) +
                            groups({{0, "LAYER"}, {2, "BLUE"}, {70, "0"}, {62, "5"}, {6, "CONTINUOUS"}}) +
                            groups({{0, "LAYER"}, {2, "HIDDENLAYER"}, {70, "0"}, {62, "-2"}, {6, "CONTINUOUS"}}) +
                            groups({{0, "ENDTAB"}}));
  auto line = [](const std::string& layer, const std::string& color) {
    return groups({{0, "LINE"}, {8, layer}, {62, color}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
  };
  // The four lines cover the cases inside a block: layer 0 by layer, layer 0 by block, an own
  // layer by layer, and an own fixed colour. Only the first two depend on the insert; the others
  // stay 5 and 3 under both.
  const std::string blocks =
      section("BLOCKS", block("B", line("0", "256") + line("0", "0") + line("BLUE", "256") + line("BLUE", "3")));
  // The second INSERT has no group 62, so it falls back to by layer and resolves to BLUE's 5
  // before its block's entities ask for it.
  const std::string body = line("RED", "256") + line("RED", "0") + line("HIDDENLAYER", "4") +
                           groups({{0, "INSERT"}, {8, "RED"}, {62, "6"}, {2, "B"}, {10, "0"}, {20, "0"}}) +
                           groups({{0, "INSERT"}, {8, "BLUE"}, {2, "B"}, {10, "0"}, {20, "0"}});
  const dxf_drawing drawing = read(entities_file(body, tables + blocks));
  recorder device;
  render_dxf(drawing, device, {});
  std::vector<int> colors;
  // Strokes are recorded in drawing order, so the comparison checks the order as well: two
  // top-level lines, then four from each insert.
  for (const auto& s : device.strokes) colors.push_back(s.color);
  // Top level: by layer red, by block outside any block is the foreground 7, the off layer is left out.
  // Insert on RED with colour 6: layer-0 entity by layer takes RED's 1, by block takes 6.
  // Insert on BLUE by layer: layer-0 entity takes BLUE's 5, by block the insert's resolved 5.
  EXPECT_EQ(colors, (std::vector<int>{1, 7, 1, 6, 5, 3, 5, 5, 5, 3}));
}

TEST(DxfRender, DashesFollowTheLineTypeAndItsScales) {
  const std::string header = section("HEADER", groups({{9, "$LTSCALE"}, {40, "2"}}));
  // In group 49 a positive length is drawn and a negative one is a gap; 5 and 2.5 add up to the
  // pattern length of 7.5 in group 40.
  const std::string tables = section("TABLES", groups({{0, "TABLE"}, {2, "LTYPE"}, {70, "1"}}) +
                                                   groups({{0, "LTYPE"},
                                                           {2, "DASHED"},
                                                           {70, "0"},
                                                           {3, "__ __"},
                                                           {72, "65"},
                                                           {73, "2"},
                                                           {40, "7.5"},
                                                           {49, "5"},
                                                           {49, "-2.5"}}) +
                                                   groups({{0, "ENDTAB"}}));
  const dxf_drawing drawing = read(entities_file(
      groups({{0, "LINE"}, {8, "0"}, {6, "DASHED"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "0"}}), header + tables));
  recorder device;
  render_dxf(drawing, device, {});
  // With $LTSCALE 2 the pattern is 10 drawn, 5 gap: dashes start at 0, 15, ..., 90.
  ASSERT_EQ(device.strokes.size(), 7u);
  EXPECT_DOUBLE_EQ(device.strokes[1].points[0].x, 15);
  EXPECT_DOUBLE_EQ(device.strokes[1].points[1].x, 25);
  // The seventh dash runs from 90 to 100 and so ends exactly at the end of the line, with no
  // further piece after it.
  EXPECT_DOUBLE_EQ(device.strokes[6].points[1].x, 100);

  // With line types switched off, the same drawing gives one unbroken stroke.
  dxf_render_options solid;
  solid.line_types = false;
  recorder plain;
  render_dxf(drawing, plain, solid);
  EXPECT_EQ(plain.strokes.size(), 1u);
}

TEST(DxfRender, DrawsSolidsPointsInsertArraysAndDimensionBlocks) {
  // SQ has its base point at (1, 1), so its line from (1, 1) to (2, 1) runs from (0, 0) to (1, 0)
  // relative to the insertion point.
  const std::string blocks = section(
      "BLOCKS", block("SQ", groups({{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "1"}}), 1, 1) +
                    block("*D1", groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "50"}, {11, "10"}, {21, "50"}})));
  // SOLID lists its corners in zigzag order: (0,0), (4,0), (0,4), (4,4). Joined as listed they
  // would cross like a bow tie, so the last two are swapped for the outline. The TRACE gives (2,3)
  // as both third and fourth corner.
  const std::string body = groups({{0, "SOLID"},
                                   {8, "0"},
                                   {10, "0"},
                                   {20, "0"},
                                   {11, "4"},
                                   {21, "0"},
                                   {12, "0"},
                                   {22, "4"},
                                   {13, "4"},
                                   {23, "4"}}) +
                           groups({{0, "TRACE"},
                                   {8, "0"},
                                   {10, "0"},
                                   {20, "0"},
                                   {11, "4"},
                                   {21, "0"},
                                   {12, "2"},
                                   {22, "3"},
                                   {13, "2"},
                                   {23, "3"}}) +
                           groups({{0, "POINT"}, {8, "0"}, {10, "7"}, {20, "8"}}) +
                           groups({{0, "INSERT"},
                                   {8, "0"},
                                   {2, "SQ"},
                                   {10, "100"},
                                   {20, "0"},
                                   {41, "2"},
                                   {42, "2"},
                                   {50, "90"},
                                   {70, "3"},
                                   {71, "2"},
                                   {44, "10"},
                                   {45, "20"}}) +
                           groups({{0, "DIMENSION"}, {8, "0"}, {2, "*D1"}, {10, "0"}, {20, "0"}, {70, "0"}});
  const dxf_drawing drawing = read(entities_file(body, blocks));
  recorder device;
  const dxf_render_stats stats = render_dxf(drawing, device, {});
  // An ASSERT, because the lines below index into the polygons.
  ASSERT_EQ(device.polygons.size(), 2u);
  // Corners 1, 2, 4, 3 around the outline; the trace's repeated corner makes a triangle.
  EXPECT_DOUBLE_EQ(device.polygons[0][2].x, 4);
  EXPECT_DOUBLE_EQ(device.polygons[0][2].y, 4);
  EXPECT_EQ(device.polygons[1].size(), 3u);
  // The point is a dot, the array 3 columns x 2 rows of the rotated, doubled block, the dimension its block.
  ASSERT_EQ(device.strokes.size(), 1u + 6u + 1u);
  EXPECT_EQ(device.strokes[0].points.size(), 2u);
  EXPECT_DOUBLE_EQ(device.strokes[0].points[1].x, 7);
  // Six cells of the array and one block for the dimension; each array cell counts as an instance.
  EXPECT_EQ(stats.block_instances, 7u);
  dxf_box array;
  // Strokes 1 to 6 are the array: stroke 0 is the point and stroke 7 the dimension, following the
  // order of the entities.
  for (std::size_t i = 1; i <= 6; ++i)
    for (dxf_vec p : device.strokes[i].points) array.add(p);
  // Rotated 90 degrees: columns step along +y by 10, rows along -x by 20; the piece runs 2 units up.
  EXPECT_NEAR(array.min.x, 80, 1e-9);
  // The insertion point's x is 100, and the second row lies 20 to its left at 80. The spacing is
  // not multiplied by the block's scale of 2, or it would reach 60.
  EXPECT_NEAR(array.max.x, 100, 1e-9);
  EXPECT_NEAR(array.min.y, 0, 1e-9);
  // The third column starts at y = 20 and its doubled line adds 2.
  EXPECT_NEAR(array.max.y, 22, 1e-9);
  EXPECT_DOUBLE_EQ(device.strokes[7].points[0].y, 50);
}

TEST(DxfRender, BoundsHostileDrawings) {
  const std::string line = groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  struct hostile_case {
    const char* name;
    std::string blocks;
    std::string body;
    // An upper bound, not an exact count. In the self insertion A's line may appear once, in the
    // mutual one A's and B's once each.
    std::size_t max_strokes;
    // True only for the array, whose 100000 x 100000 cells make 10^10 instances. Refused recursion
    // and non-finite coordinates drop single items without setting the flag.
    bool capped;
  } cases[] = {
      {"self insertion", block("A", line + groups({{0, "INSERT"}, {8, "0"}, {2, "A"}, {10, "1"}, {20, "0"}})),
       groups({{0, "INSERT"}, {8, "0"}, {2, "A"}, {10, "0"}, {20, "0"}}), 1, false},
      {"mutual insertion",
       block("A", line + groups({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "0"}, {20, "0"}})) +
           block("B", line + groups({{0, "INSERT"}, {8, "0"}, {2, "A"}, {10, "0"}, {20, "0"}})),
       groups({{0, "INSERT"}, {8, "0"}, {2, "A"}, {10, "0"}, {20, "0"}}), 2, false},
      {"huge array", block("A", line),
       groups({{0, "INSERT"}, {8, "0"}, {2, "A"}, {10, "0"}, {20, "0"}, {70, "100000"}, {71, "100000"}}), 100000, true},
      {"numbers that overflow on the way to the device",
       block("BIG", groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1e300"}, {21, "1e300"}})),
       groups({{0, "INSERT"}, {8, "0"}, {2, "BIG"}, {10, "0"}, {20, "0"}, {41, "1e300"}, {42, "1e300"}}) + line, 1,
       false},
      {"huge circle", "", groups({{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1e300"}}), 1, false},
      // A pattern scaled to nothing over a large square: the hatch is left out, the LINE after it drawn.
      {"pattern scaled to nothing", "",
       groups({{0, "HATCH"}, {8, "0"},  {2, "ANSI31"}, {70, "0"}, {91, "1"},   {92, "2"},    {72, "0"},
               {73, "1"},    {93, "4"}, {10, "0"},     {20, "0"}, {10, "1e6"}, {20, "0"},    {10, "1e6"},
               {20, "1e6"},  {10, "0"}, {20, "1e6"},   {97, "0"}, {52, "0"},   {41, "1e-9"}, {78, "0"}}) +
           line,
       1, false},
  };
  for (const hostile_case& c : cases) {
    const dxf_drawing drawing = read(entities_file(c.body, c.blocks.empty() ? "" : section("BLOCKS", c.blocks)));
    recorder device;
    const dxf_render_stats stats = render_dxf(drawing, device, {});
    EXPECT_LE(device.strokes.size(), c.max_strokes) << c.name;
    EXPECT_EQ(stats.capped, c.capped) << c.name;
    for (const auto& s : device.strokes) {
      // A curve of n chords has n + 1 points, hence the extra one.
      EXPECT_LE(s.points.size(), max_arc_chords + 1) << c.name;
      // A scale of 1e300 on a coordinate of 1e300 exceeds the range of double and becomes
      // infinite; no such point may reach the device.
      for (dxf_vec p : s.points) EXPECT_TRUE(is_finite(p)) << c.name;
    }
  }
}

TEST(DxfRender, NestsBlocksAsDeepAsTheLimitAndNoDeeper) {
  // Block Ni holds a LINE at height i and inserts block Ni+1, twenty deep.
  std::string blocks;
  // Each block draws its line before it inserts the next, so strokes come out from the shallowest
  // level to the deepest.
  for (int i = 1; i <= 20; ++i) {
    const std::string y = std::to_string(i);
    blocks +=
        block("N" + y, groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, y}, {11, "1"}, {21, y}}) +
                           groups({{0, "INSERT"}, {8, "0"}, {2, "N" + std::to_string(i + 1)}, {10, "0"}, {20, "0"}}));
  }
  // N20 inserts N21, so the block has to exist: a refused insert then comes from the depth limit
  // and not from an unknown name.
  blocks += block("N21", "");
  const dxf_drawing drawing = read(
      entities_file(groups({{0, "INSERT"}, {8, "0"}, {2, "N1"}, {10, "0"}, {20, "0"}}), section("BLOCKS", blocks)));
  // The default limit is tested too. It must be no more than 20 here, since N21 is empty and a
  // deeper limit would find no further line to draw.
  for (int depth : {1, 5, dxf_render_options{}.max_block_depth}) {
    dxf_render_options options;
    options.max_block_depth = depth;
    recorder device;
    const dxf_render_stats stats = render_dxf(drawing, device, options);
    // The top INSERT draws the first level: blocks N1 to N<depth> are drawn, the insert of the next one refused.
    ASSERT_EQ(device.strokes.size(), static_cast<std::size_t>(depth)) << depth;
    // Each line lies at the height of its level, so the last stroke's y names the deepest block
    // reached.
    EXPECT_DOUBLE_EQ(device.strokes.back().points.at(0).y, depth) << depth;
    // Only the insert at the limit is counted; whatever lies below it is never visited.
    EXPECT_EQ(stats.left_out, 1u) << depth;
  }
}

TEST(DxfRender, MeasuresExtentsAndFitsThemIntoATarget) {
  const dxf_drawing drawing = read(entities_file(groups({{0, "LWPOLYLINE"},
                                                         {8, "0"},
                                                         {90, "4"},
                                                         {70, "1"},
                                                         {10, "10"},
                                                         {20, "10"},
                                                         {10, "110"},
                                                         {20, "10"},
                                                         {10, "110"},
                                                         {20, "60"},
                                                         {10, "10"},
                                                         {20, "60"}})));
  const dxf_box box = dxf_extents(drawing, {});
  EXPECT_DOUBLE_EQ(box.width(), 100);
  EXPECT_DOUBLE_EQ(box.height(), 50);
  // The scale is the smaller of 1000/100 = 10 and 600/50 = 12, which keeps the proportions. The
  // width is filled, the height takes 500 of 600, and the rest is split evenly, so the centre (60,
  // 35) lands at y = 300.
  const dxf_matrix fit = dxf_matrix::fit(box, {{0, 0}, {1000, 600}});
  EXPECT_DOUBLE_EQ(fit.apply({10, 10}).x, 0);
  EXPECT_DOUBLE_EQ(fit.apply({110, 60}).x, 1000);
  EXPECT_DOUBLE_EQ(fit.apply({60, 35}).y, 300);
  // A drawing without entities yields an empty box rather than a point at the origin.
  EXPECT_TRUE(dxf_extents(read(entities_file("")), {}).empty());
}

TEST(DxfRender, AciPaletteHoldsTheStandardColours) {
  // From 10 to 19 the even entries darken one hue, and each odd entry is the paler partner of the
  // one before: 12 is A60000, and 13 raises the other channels to half of A6, which is 53. Index
  // 256, past the palette's end, gives white.
  const std::pair<int, std::uint32_t> cases[] = {
      {0, 0x000000},  {1, 0xFF0000},  {7, 0xFFFFFF},  {8, 0x989898},   {9, 0xC0C0C0},   {10, 0xFF0000}, {11, 0xFF8080},
      {12, 0xA60000}, {13, 0xA65353}, {14, 0x800000}, {15, 0x804040},  {16, 0x4C0000},  {17, 0x4C2626}, {18, 0x260000},
      {19, 0x261313}, {20, 0xFF4000}, {21, 0xFF9F80}, {250, 0x545454}, {255, 0xFFFFFF}, {256, 0xFFFFFF}};
  for (const auto& [index, rgb] : cases) EXPECT_EQ(aci_rgb(index), rgb) << index;
}

}  // namespace
}  // namespace qndxf
