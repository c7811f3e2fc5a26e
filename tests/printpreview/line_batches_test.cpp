// The renderer's line events gathered into polylines per colour: a line drawn one pixel beyond its end
// and followed by a move back onto the end goes on from the true end, lines that go on straight are one
// line, colours keep their own batches in the order they came, and pixels join their colour's batch.
#include "printpreview/line_batches.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Points = std::vector<std::pair<int, int>>;

Points RunOf(const CLineBatches::Batch& batch, std::size_t run) {
  const std::size_t first = batch.runStarts.at(run);
  const std::size_t end = run + 1 < batch.runStarts.size() ? batch.runStarts[run + 1] : batch.points.size();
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

}  // namespace
