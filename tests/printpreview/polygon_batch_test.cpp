// Filled polygons gathered per colour: only convex outlines join, and a page device that gathers them
// shows what drawing each polygon and line in turn shows, for polygons turned either way, for lines
// they cover or that cover them, and for outlines that may not join.
#include "printpreview/polygon_batch.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "printpreview/pdf_pages.h"

namespace {

using Outline = std::vector<vubra::CDwgPoint>;

// The check has to accept either winding and corners that lie on a side, so the sign of a turn
// alone decides nothing. The bow-tie and the L mix left and right turns. Every turn of the star
// has the same sign, so only its total turning, two full rounds instead of one, tells it from a
// convex outline.
TEST(PolygonBatch, OnlyConvexOutlinesJoin) {
  const struct {
    const char* what;
    Outline outline;
    bool convex;
  } cases[] = {
      {"a triangle", {{0, 0}, {10, 0}, {5, 8}}, true},
      {"a square one way round", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
      {"a square the other way round", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
      {"a square with a corner on a side", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
      {"a straight outline", {{0, 0}, {5, 5}, {10, 10}}, true},
      {"two points", {{0, 0}, {3, 4}}, true},
      {"a bow-tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
      {"an L", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, false},
      {"a star that turns one way but goes round twice", {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CPolygonBatch::IsConvex(c.outline), c.convex) << c.what;
}

// One drawing call of a page.
struct Call {
  enum Kind { kLine, kPolygon } kind;
  std::uint32_t rgb;
  // For kLine this is an open polyline whose first point is the MoveTo, so it must hold at least
  // one point; for kPolygon each corner is listed once.
  Outline points;
};

constexpr int kSize = 64;

// The calls drawn by the page device onto an image without edge smoothing; its pixels.
std::vector<std::uint32_t> ThroughTheDevice(const std::vector<Call>& calls) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  // Without smoothing no pixel gets a blend of two colours, so the cases can compare for equality.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  {
    // Nothing here asks the device to draw what it has gathered, so its block ends before the
    // pixels are read.
    CCairoPageDevice device(cr, kSize, kSize, 600);
    // Pixels that no call reaches stay white, which the gap of the bow-tie relies on.
    device.FillRect({0, 0, kSize, kSize}, 0xFFFFFF);
    for (const Call& call : calls) {
      device.SelectPen(call.rgb);
      if (call.kind == Call::kPolygon) {
        device.SelectBrush(call.rgb);
        device.Polygon(call.points);
        continue;
      }
      device.MoveTo(call.points[0].x, call.points[0].y);
      for (std::size_t i = 1; i < call.points.size(); ++i) device.LineTo(call.points[i].x, call.points[i].y);
    }
  }
  // Cairo requires a flush before the image memory is read directly.
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < kSize; ++y) {
    // The stride counts bytes and may include padding, so it is added to the byte pointer before
    // the cast.
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                             y * cairo_image_surface_get_stride(surface));
    // The top byte of an RGB24 pixel is undefined; masking it leaves 0xRRGGBB, the form of the
    // colours in the calls.
    for (int x = 0; x < kSize; ++x) pixels.push_back(row[x] & 0xFFFFFF);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return pixels;
}

// Rows follow one another from the top: (30, 5) is index 5 * 64 + 30 = 350.
std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) { return pixels[y * kSize + x]; }

TEST(PolygonBatch, APageShowsWhatDrawingEachCallInTurnShows) {
  constexpr std::uint32_t black = 0x000000;
  constexpr std::uint32_t white = 0xFFFFFF;
  constexpr std::uint32_t red = 0xFF0000;
  const Outline clockwise{{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  // Overlaps the clockwise square from 20 to 40 both ways. Joined as they stand under a nonzero
  // winding rule, the two would add up to +1 - 1 = 0 at (30, 30) and leave a hole there.
  const Outline counterClockwise{{20, 20}, {20, 50}, {50, 50}, {50, 20}};
  // The sides cross at (30, 30). At height 30 the left half covers x = 12 and the right half x =
  // 38, both inside the clockwise square; at height 5 the gap runs from x = 5 to x = 55.
  const Outline bowTie{{0, 0}, {60, 60}, {60, 0}, {0, 60}};
  const struct {
    const char* what;
    std::vector<Call> calls;
    int x, y;
    std::uint32_t shown;
  } cases[] = {
      {"polygons turned either way fill where they overlap",
       {{Call::kPolygon, black, clockwise}, {Call::kPolygon, black, counterClockwise}},
       30,
       30,
       black},
      {"a polygon covers the line drawn before it",
       {{Call::kLine, black, {{0, 30}, {63, 30}}}, {Call::kPolygon, white, clockwise}},
       25,
       30,
       white},
      {"a line covers the polygon drawn before it",
       {{Call::kPolygon, white, clockwise}, {Call::kLine, red, {{0, 30}, {63, 30}}}},
       25,
       30,
       red},
      {"a polygon of the lines' colour between lines of another colour keeps its place",
       {{Call::kLine, red, {{0, 30}, {63, 30}}},
        {Call::kPolygon, black, clockwise},
        {Call::kLine, red, {{30, 0}, {30, 63}}},
        {Call::kPolygon, black, counterClockwise}},
       30,
       30,
       black},
      // The two halves of a bow-tie wind opposite ways: joined with the square, one of them would cancel it.
      {"a bow-tie over a square, its left half",
       {{Call::kPolygon, black, clockwise}, {Call::kPolygon, black, bowTie}},
       12,
       30,
       black},
      {"a bow-tie over a square, its right half",
       {{Call::kPolygon, black, clockwise}, {Call::kPolygon, black, bowTie}},
       38,
       30,
       black},
      {"a bow-tie leaves its gaps", {{Call::kPolygon, black, bowTie}}, 30, 5, white},
  };
  for (const auto& c : cases) EXPECT_EQ(At(ThroughTheDevice(c.calls), c.x, c.y), c.shown) << c.what;
}

}  // namespace
