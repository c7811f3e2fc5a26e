// The sizing rules of tiles, pictures and list columns, without windows.
#include "configurator/views/room_sizing.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using room_sizing::FitColumns;
using room_sizing::FitPicture;
using room_sizing::PictureGrid;
using room_sizing::Size;

// Tiles are as wide as their picture and as their caption (up to the widest tile) and share the row.
TEST(RoomSizing, PictureGridTilesMakeRoomForTheirCaptions) {
  struct Case {
    int available, picture, caption, columns, width;
  } cases[] = {
      {1060, 64, 0, 16, 66},    // pictures alone: the catalogue's width decides
      {1060, 64, 150, 7, 151},  // a caption of 150 pixels keeps its lines whole
      {1060, 64, 900, 4, 265},  // a long caption is wrapped: no tile above the widest
      {300, 120, 100, 2, 150},  // the picture is the wider: as before
      {100, 120, 0, 1, 100},    // no room for one tile: one column of what there is
      {160, 0, 0, 1, 160},      // nothing to size a tile by: the row is one tile
      {-10, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    const room_sizing::GridColumns grid = PictureGrid(c.available, c.picture, c.caption, 240);
    EXPECT_EQ(grid.count, c.columns);
    EXPECT_EQ(grid.width, c.width);
    EXPECT_LE(grid.count * grid.width, std::max(c.available, 1));
  }
}

// Pictures keep their aspect; they fill the box only when they may be enlarged.
TEST(RoomSizing, PicturesFitTheirBoxKeepingTheirAspect) {
  struct Case {
    Size picture, box;
    bool enlarge;
    Size shown;
  } cases[] = {
      {{800, 600}, {200, 200}, false, {200, 150}},  // shrunk to the box
      {{600, 800}, {200, 200}, false, {150, 200}},
      {{25, 15}, {200, 120}, false, {25, 15}},   // a small raster picture is not blown up
      {{25, 15}, {200, 120}, true, {200, 120}},  // a drawing fills the box
      {{100, 100}, {0, 50}, false, {1, 1}},
      {{0, 0}, {50, 50}, true, {1, 1}},
  };
  for (const Case& c : cases) {
    const Size shown = FitPicture(c.picture, c.box, c.enlarge);
    EXPECT_EQ(shown.width, c.shown.width) << c.picture.width << "x" << c.picture.height;
    EXPECT_EQ(shown.height, c.shown.height) << c.picture.width << "x" << c.picture.height;
  }
}

// Columns take what their content wants; the last takes the rest; in a narrow list the widest give way
// first and the short ones stay whole.
TEST(RoomSizing, ColumnsFitTheirContentWithinTheWidth) {
  EXPECT_EQ(FitColumns({50, 120, 80}, 400, 48), (std::vector<int>{50, 120, 230}));
  EXPECT_EQ(FitColumns({50, 300, 200}, 400, 48), (std::vector<int>{50, 175, 175}));
  // Too narrow even for the floors: nobody goes below the floor, so the sum stays above the width.
  const std::vector<int> cramped = FitColumns({60, 300, 200}, 100, 48);
  EXPECT_EQ(cramped, (std::vector<int>{48, 48, 48}));
  // A column narrower than the floor keeps its own width.
  EXPECT_EQ(FitColumns({20, 300}, 200, 48), (std::vector<int>{20, 180}));
  EXPECT_TRUE(FitColumns({}, 100, 48).empty());
  const std::vector<int> nine = FitColumns({40, 70, 260, 90, 40, 60, 60, 80, 120}, 700, 48);
  EXPECT_EQ(std::accumulate(nine.begin(), nine.end(), 0), 700);
  EXPECT_EQ(nine[0], 40);
  EXPECT_EQ(nine[4], 40);
}

}  // namespace
