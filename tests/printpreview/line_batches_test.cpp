// The renderer's line events gathered into polylines per colour: a line drawn one pixel beyond its end
// and followed by a move back onto the end goes on from the true end, lines that go on straight are one
// line, colours keep their own batches in the order they came, and pixels join their colour's batch.
// Thinning leaves out only points within its tolerance of the way past them.
#include "printpreview/line_batches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace {

using Points = std::vector<std::pair<int, int>>;

Points RunOf(const CLineBatches::Batch& batch, std::size_t run) {
  const std::size_t first = batch.runStarts.at(run);
  const std::size_t end = batch.RunEnd(run);
  Points points;
  for (std::size_t i = first; i < end; ++i) points.emplace_back(batch.points[i].x, batch.points[i].y);
  return points;
}

// What the renderer sends for a line event from its last point to (x, y): the line one pixel on in
// its direction, then a move back onto (x, y).
void RendererLine(CLineBatches& lines, int x, int y, int ex, int ey, std::uint32_t rgb) {
  lines.LineTo(ex, ey, rgb);
  lines.MoveTo(x, y);
}

TEST(LineBatches, JoinsTheRenderersLinesIntoPolylinesPerColour) {
  CLineBatches lines;
  lines.MoveTo(0, 0);
  RendererLine(lines, 10, 0, 11, 0, 1);    // right, one pixel on
  RendererLine(lines, 10, 10, 10, 11, 1);  // down from the true end
  RendererLine(lines, 20, 10, 21, 10, 1);
  RendererLine(lines, 30, 10, 31, 10, 1);  // straight on: the line before only grows
  lines.EndRun();
  lines.MoveTo(5, 5);
  RendererLine(lines, 6, 9, 6, 10, 2);  // another colour: a batch of its own
  lines.Pixel(50, 50, 1);
  lines.EndRun();
  lines.MoveTo(100, 100);
  RendererLine(lines, 110, 100, 111, 100, 1);
  lines.MoveTo(200, 200);                      // far from the end: a new run
  RendererLine(lines, 200, 210, 200, 211, 1);  // the last line keeps its pixel beyond the end

  const auto& batches = lines.Batches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].rgb, 1u);
  EXPECT_EQ(batches[1].rgb, 2u);
  ASSERT_EQ(batches[0].runStarts.size(), 3u);
  EXPECT_EQ(RunOf(batches[0], 0), (Points{{0, 0}, {10, 0}, {10, 10}, {31, 10}}));
  EXPECT_EQ(RunOf(batches[0], 1), (Points{{100, 100}, {111, 100}}));
  EXPECT_EQ(RunOf(batches[0], 2), (Points{{200, 200}, {200, 211}}));
  EXPECT_EQ(RunOf(batches[1], 0), (Points{{5, 5}, {6, 10}}));
  ASSERT_EQ(batches[0].pixels.size(), 1u);
  EXPECT_EQ(batches[0].pixels[0].x, 50);
  EXPECT_EQ(lines.Points(), 4u + 2u + 2u + 2u + 1u);

  lines.Clear();
  EXPECT_TRUE(lines.Empty());
  EXPECT_TRUE(lines.Batches().empty());
}

TEST(LineBatches, AMoveThatIsNoStepBackStartsANewRun) {
  // A move one pixel off the line's end but not back along it, and a turn back the way the line came,
  // keep every point.
  CLineBatches lines;
  lines.MoveTo(0, 0);
  lines.LineTo(10, 0, 7);
  lines.MoveTo(10, 1);  // beside the end, not on the line
  lines.LineTo(20, 1, 7);
  lines.LineTo(15, 1, 7);  // back the way it came: not straight on
  const auto& batch = lines.Batches().at(0);
  ASSERT_EQ(batch.runStarts.size(), 2u);
  EXPECT_EQ(RunOf(batch, 0), (Points{{0, 0}, {10, 0}}));
  EXPECT_EQ(RunOf(batch, 1), (Points{{10, 1}, {20, 1}, {15, 1}}));
}

Points Thinned(const Points& run, double tolerance) {
  std::vector<vubra::CDwgPoint> points;
  for (const auto& [x, y] : run) points.push_back({x, y});
  const std::size_t kept = ThinRun(points, tolerance);
  Points result;
  for (std::size_t i = 0; i < kept; ++i) result.emplace_back(points[i].x, points[i].y);
  return result;
}

struct ThinningCase {
  const char* what;
  Points run;
  double tolerance;
  Points thinned;
};

TEST(LineBatches, ThinningLeavesOutOnlyPointsWithinTheToleranceOfTheWayPast) {
  const ThinningCase cases[] = {
      {"a staircase of a shallow line is one line", {{0, 0}, {2, 0}, {4, 1}, {6, 1}, {8, 2}}, 0.5, {{0, 0}, {8, 2}}},
      {"a step further off than the tolerance stays", {{0, 0}, {3, 0}, {8, 2}}, 0.5, {{0, 0}, {3, 0}, {8, 2}}},
      {"a corner a pixel off the way past stays", {{0, 0}, {5, 1}, {10, 0}}, 0.5, {{0, 0}, {5, 1}, {10, 0}}},
      {"a right-angled corner stays", {{0, 0}, {10, 0}, {10, 10}}, 0.5, {{0, 0}, {10, 0}, {10, 10}}},
      {"a line that doubles back keeps its turning point", {{0, 0}, {10, 0}, {4, 0}}, 0.5, {{0, 0}, {10, 0}, {4, 0}}},
      {"a spike out and back to the start stays", {{0, 0}, {6, 0}, {0, 0}}, 0.5, {{0, 0}, {6, 0}, {0, 0}}},
      {"repeated points go", {{2, 2}, {2, 2}, {2, 2}, {5, 2}}, 0.5, {{2, 2}, {5, 2}}},
      {"a closed square keeps its corners",
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}},
       0.5,
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
      {"two points stay two points", {{0, 0}, {0, 0}}, 0.5, {{0, 0}, {0, 0}}},
      {"one point stays", {{7, 9}}, 0.5, {{7, 9}}},
      {"no tolerance leaves the run as it is", {{0, 0}, {3, 0}, {6, 0}}, 0, {{0, 0}, {3, 0}, {6, 0}}},
      {"a wider tolerance takes a shallow bow", {{0, 0}, {5, 1}, {10, 0}}, 1, {{0, 0}, {10, 0}}},
  };
  for (const ThinningCase& c : cases) EXPECT_EQ(Thinned(c.run, c.tolerance), c.thinned) << c.what;
}

TEST(LineBatches, AThinnedCurveStaysWithinTheToleranceOfEveryPointItHad) {
  // A circle of 40 pixels flattened finely and rounded to pixels, as the renderer sends it, and a long
  // straight line made of many short ones (more than are ever left out in a row).
  std::vector<vubra::CDwgPoint> circle;
  for (int i = 0; i <= 720; ++i) {
    const double a = i * std::numbers::pi / 360;
    circle.push_back(
        {static_cast<int>(std::lround(40 * std::cos(a))), static_cast<int>(std::lround(40 * std::sin(a)))});
  }
  std::vector<vubra::CDwgPoint> line;
  for (int i = 0; i <= 200; ++i) line.push_back({i, static_cast<int>(std::lround(i / 2.0))});
  for (const std::vector<vubra::CDwgPoint>& original : {circle, line}) {
    std::vector<vubra::CDwgPoint> run = original;
    const std::size_t kept = ThinRun(run, 0.5);
    ASSERT_GE(kept, 2u);
    EXPECT_LT(kept, original.size() / 4) << original.size();
    EXPECT_EQ(run[0].x, original.front().x);
    EXPECT_EQ(run[kept - 1].y, original.back().y);
    // Every original point lies within the tolerance of some piece of the thinned run.
    for (const vubra::CDwgPoint& p : original) {
      double nearest = 1e9;
      for (std::size_t i = 1; i < kept; ++i) {
        const double dx = run[i].x - run[i - 1].x;
        const double dy = run[i].y - run[i - 1].y;
        const double l2 = dx * dx + dy * dy;
        const double t =
            l2 > 0 ? std::clamp(((p.x - run[i - 1].x) * dx + (p.y - run[i - 1].y) * dy) / l2, 0.0, 1.0) : 0;
        nearest = std::min(nearest, std::hypot(p.x - run[i - 1].x - t * dx, p.y - run[i - 1].y - t * dy));
      }
      EXPECT_LE(nearest, 0.5 + 1e-9) << p.x << "," << p.y;
    }
  }
}

TEST(LineBatches, ThinningKeepsColoursRunsAndPixelsApart) {
  // Two runs of one colour that would be one straight line together, a run of another colour on the
  // same way, and pixels on the way: each stays its own.
  CLineBatches lines;
  lines.MoveTo(0, 0);
  lines.LineTo(5, 1, 1);
  lines.LineTo(10, 1, 1);
  lines.LineTo(15, 2, 1);
  lines.EndRun();
  lines.MoveTo(20, 2);
  lines.LineTo(30, 3, 1);
  lines.MoveTo(0, 0);
  lines.LineTo(5, 1, 2);
  lines.LineTo(10, 1, 2);
  lines.Pixel(3, 0, 1);
  lines.Pixel(3, 0, 2);
  lines.Thin(0.5);
  const auto& batches = lines.Batches();
  ASSERT_EQ(batches.size(), 2u);
  ASSERT_EQ(batches[0].runStarts.size(), 2u);
  EXPECT_EQ(RunOf(batches[0], 0), (Points{{0, 0}, {15, 2}}));
  EXPECT_EQ(RunOf(batches[0], 1), (Points{{20, 2}, {30, 3}}));
  ASSERT_EQ(batches[1].runStarts.size(), 1u);
  EXPECT_EQ(RunOf(batches[1], 0), (Points{{0, 0}, {10, 1}}));
  EXPECT_EQ(batches[0].pixels.size(), 1u);
  EXPECT_EQ(batches[1].pixels.size(), 1u);
  EXPECT_EQ(lines.Points(), 4u + 2u + 2u);
}

}  // namespace
