// How tiles, pictures and columns share the room a window gives them. Plain arithmetic on pixel sizes,
// so that the rules are the same in every window and can be checked without one.
#pragma once

#include <vector>

namespace room_sizing {

struct GridColumns {
  int count = 0;
  int width = 0;
};

// The picture grid's columns in a row of `available` pixels: each tile is at least as wide as its
// picture and as the caption line it should show unbroken (at most `widestTile` of it), and the columns
// share the row's whole width. With no room for one tile: one column of the row's width (at least 1).
GridColumns PictureGrid(int available, int pictureWidth, int captionWidth, int widestTile);

struct Size {
  int width = 0;
  int height = 0;
};

// A picture of `picture` pixels shown in a box: shrunk to fit keeping its aspect; enlarged to fill the
// box only when `enlarge` (pictures that stay sharp, drawings); never below 1 x 1.
Size FitPicture(Size picture, Size box, bool enlarge);

// Column widths for a list `available` pixels wide: each column wants its content (wider of caption and
// cells). When all fit, every column has what it wants and the last takes the rest; when not, the widest
// columns give up room first, none below the narrower of its want and `minimum`.
std::vector<int> FitColumns(const std::vector<int>& wanted, int available, int minimum);

}  // namespace room_sizing
