// Drawings whose hatches and texts ask for endless work: hatch patterns far from their base point, a
// block array of one hatch with a long spline boundary, and MTEXT made of long runs of blanks. Each must
// end in seconds and bounded memory with the rest of the drawing drawn, measured and drawn again as the
// print program does, with its own budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/dxf/dxf_mtext_layout.h"
#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_render.h"
#include "outside/dxf/dxf_test_text.h"
#include "support/thread_seconds.h"

namespace qndxf {
namespace {

using qn_test::thread_seconds;
using test::block;
using test::entities_file;
using test::groups;
using test::section;

class stroke_counter final : public dxf_device {
 public:
  std::size_t strokes = 0;
  bool saw_end_line = false;
  void color(int aci) override { color_ = aci; }
  void move_to(dxf_vec) override { ++strokes; }
  void line_to(dxf_vec) override { saw_end_line = saw_end_line || color_ == 3; }
  void polygon(std::span<const dxf_vec>) override {}

 private:
  int color_ = 0;
};

// The one green LINE, drawn after every hatch and text of its drawing: seen, the drawing got past them.
const std::string end_line = groups({{0, "LINE"}, {8, "0"}, {62, "3"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}});

struct outcome {
  dxf_render_stats stats;
  stroke_counter device;
  double seconds = 0;
};

// Measures the extents and draws the drawing onto a page, as the print program's kit does.
outcome draw_like_a_page(const std::string& text) {
  outcome result;
  dxf_drawing drawing;
  const dxf_read_result read = read_dxf_text(text, drawing);
  EXPECT_TRUE(read.ok) << read.error;
  const double start = thread_seconds();
  dxf_render_options options;
  options.font = &test::font();
  const dxf_box box = dxf_extents(drawing, options);
  options.transform = dxf_matrix::fit(box, {{0, 0}, {4000, 3000}});
  options.chord_error = 0.1;
  result.stats = render_dxf(drawing, result.device, options);
  result.seconds = thread_seconds() - start;
  return result;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A HATCH of a square polyline boundary of side `side` at (x, y) with the named pattern.
std::string square_hatch(double x, double y, double side, const std::string& pattern, const std::string& own_pattern) {
  return groups({{0, "HATCH"},
                 {8, "0"},
                 {10, "0"},
                 {20, "0"},
                 {30, "0"},
                 {2, pattern},
                 {70, "0"},
                 {71, "0"},
                 {91, "1"},
                 {92, "2"},
                 {72, "0"},
                 {73, "1"},
                 {93, "4"},
                 {10, number(x)},
                 {20, number(y)},
                 {10, number(x + side)},
                 {20, number(y)},
                 {10, number(x + side)},
                 {20, number(y + side)},
                 {10, number(x)},
                 {20, number(y + side)},
                 {97, "0"},
                 {75, "0"},
                 {76, own_pattern.empty() ? "1" : "2"},
                 {52, "0"},
                 {41, "1"},
                 {77, "0"},
                 {78, own_pattern.empty() ? "0" : "1"}}) +
         own_pattern + groups({{98, "0"}});
}

// One dashed pattern line of its own at angle 0, spacing 10, dashes 1 and -1, its base point at x = `base`.
std::string dashed_line_based_at(double base) {
  return groups({{53, "0"}, {43, number(base)}, {44, "0"}, {45, "0"}, {46, "10"}, {79, "2"}, {49, "1"}, {49, "-1"}});
}

TEST(DxfHatchWork, PatternWalksThatCannotAdvanceEnd) {
  struct walk_case {
    const char* name;
    std::string hatch;
    bool drawn;  // the hatch's own dashes reach the device
  } cases[] = {
      // Dashes of a few millimetres against positions of 1e17 vanish: the walk never moved on.
      {"standard pattern far from the origin", square_hatch(1e17, 1e17, 96, "ANSI33", ""), false},
      {"own pattern with its base point far away", square_hatch(0, 0, 100, "OWN", dashed_line_based_at(1e17)), false},
      {"own pattern with its base point near", square_hatch(0, 0, 100, "OWN", dashed_line_based_at(1000)), true},
  };
  for (const walk_case& c : cases) {
    const outcome o = draw_like_a_page(entities_file(c.hatch + end_line));
    EXPECT_LT(o.seconds, 10.0) << c.name;  // endless before
    EXPECT_TRUE(o.device.saw_end_line) << c.name;
    EXPECT_FALSE(o.stats.capped) << c.name;
    EXPECT_EQ(o.stats.left_out, c.drawn ? 0u : 1u) << c.name;
    if (c.drawn) {
      EXPECT_GT(o.device.strokes, 100u) << c.name;  // 10 lines of 50 dashes, and the LINE
    }
  }
}

TEST(DxfHatchWork, AnArrayOfAHatchWithALongSplineBoundarySpendsTheBudget) {
  // Block H: one HATCH bounded by one degree-1 spline edge of 5,000 points, its own pattern of spacing 0
  // (nothing to draw); drawn as a 100 x 100 array of cells on one place.
  constexpr int points = 5000;
  std::string hatch = groups({{0, "HATCH"},
                              {8, "0"},
                              {10, "0"},
                              {20, "0"},
                              {30, "0"},
                              {2, "CUSTOM"},
                              {70, "0"},
                              {71, "0"},
                              {91, "1"},
                              {92, "1"},
                              {93, "1"},
                              {72, "4"},
                              {94, "1"},
                              {73, "0"},
                              {74, "0"},
                              {95, std::to_string(points + 2)},
                              {96, std::to_string(points)},
                              {40, "0"}});
  hatch.reserve(static_cast<std::size_t>(points) * 40);
  for (int i = 0; i < points; ++i) hatch += groups({{40, std::to_string(i)}});
  hatch += groups({{40, std::to_string(points - 1)}});
  for (int i = 0; i < points; ++i) hatch += groups({{10, number(i * 0.01)}, {20, i % 2 == 0 ? "0" : "10"}});
  hatch += groups({{97, "0"},
                   {75, "0"},
                   {76, "2"},
                   {52, "0"},
                   {41, "1"},
                   {77, "0"},
                   {78, "1"},
                   {53, "0"},
                   {43, "0"},
                   {44, "0"},
                   {45, "0"},
                   {46, "0"},
                   {79, "0"},
                   {98, "0"}});
  const std::string array =
      groups({{0, "INSERT"}, {8, "0"}, {2, "H"}, {10, "0"}, {20, "0"}, {70, "100"}, {71, "100"}, {44, "0"}, {45, "0"}});
  const outcome o = draw_like_a_page(entities_file(end_line + array, section("BLOCKS", block("H", hatch))));
  EXPECT_LT(o.seconds, 10.0);  // 10,000 flattenings before, spending nothing: minutes
  EXPECT_TRUE(o.device.saw_end_line);
  EXPECT_LE(o.stats.work, dxf_render_options{}.max_work);
}

std::string mtext_of_blanks(std::size_t blanks) {
  const std::string body(blanks, ' ');
  std::string text = groups(
      {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "2.5"}, {41, "100"}, {71, "1"}, {7, "STANDARD"}});
  std::size_t at = 0;
  for (; at + 250 < body.size(); at += 250) text += groups({{3, body.substr(at, 250)}});
  return text + groups({{1, body.substr(at) + "x"}});
}

TEST(DxfTextWork, RunsOfBlanksAreOneItem) {
  // 100,000 blanks drawn 10 x 10: ten million items before, each laid out, measured and drawn.
  const std::string blocks = section("BLOCKS", block("M", mtext_of_blanks(100000)));
  const outcome o = draw_like_a_page(entities_file(
      groups(
          {{0, "INSERT"}, {8, "0"}, {2, "M"}, {10, "0"}, {20, "0"}, {70, "10"}, {71, "10"}, {44, "100"}, {45, "100"}}) +
          end_line,
      blocks));
  EXPECT_LT(o.seconds, 15.0);
  EXPECT_TRUE(o.device.saw_end_line);
  // Five million blanks between two words: 1.5 GB of items before; one item now, as wide as they are.
  auto per_character = [](const dxf_mtext_format& format, std::u32string_view text) {
    return format.height * static_cast<double>(text.size());
  };
  const std::vector<dxf_mtext_line> lines = layout_mtext("a" + std::string(5000000, ' ') + "b", 2, 0, per_character);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].items.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[0].items[2].x, 2 * 5000001.0);
}

TEST(DxfTextWork, LaysOutNoMoreItemsThanTheBudgetLeaves) {
  // Two million one-letter words: as many items, each laid out, measured and drawn.
  std::string words;
  for (int i = 0; i < 2000000; ++i) words += "x ";
  auto per_character = [](const dxf_mtext_format& format, std::u32string_view text) {
    return format.height * static_cast<double>(text.size());
  };
  const std::vector<dxf_mtext_line> lines = layout_mtext(words, 2, 0, per_character, 1000);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LE(lines[0].items.size(), 1000u);
  EXPECT_GE(lines[0].items.size(), 999u);
}

}  // namespace
}  // namespace qndxf
