#include "configurator/views/room_sizing.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace room_sizing {

GridColumns PictureGrid(int available, int pictureWidth, int captionWidth, int widestTile) {
  const int tile = std::max(pictureWidth, std::min(captionWidth, widestTile));
  if (tile <= 0 || available < tile) return {1, std::max(1, available)};
  const int count = available / tile;
  return {count, available / count};
}

Size FitPicture(Size picture, Size box, bool enlarge) {
  if (picture.width <= 0 || picture.height <= 0 || box.width <= 0 || box.height <= 0) return {1, 1};
  const double scale =
      std::min(static_cast<double>(box.width) / picture.width, static_cast<double>(box.height) / picture.height);
  if (scale >= 1 && !enlarge) return picture;
  return {std::max(1, static_cast<int>(std::lround(picture.width * scale))),
          std::max(1, static_cast<int>(std::lround(picture.height * scale)))};
}

std::vector<int> FitColumns(const std::vector<int>& wanted, int available, int minimum) {
  std::vector<int> want(wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) want[i] = std::max(0, wanted[i]);
  if (want.empty()) return want;
  const int total = std::accumulate(want.begin(), want.end(), 0);
  if (total <= available) {
    want.back() += available - total;
    return want;
  }
  // The widest columns are cut down to one cap, the largest whose widths still fit; no column goes below the
  // narrower of its want and the minimum.
  const auto width_at = [&](std::size_t i, int cap) {
    return std::max(std::min(want[i], minimum), std::min(want[i], cap));
  };
  const auto total_at = [&](int cap) {
    int sum = 0;
    for (std::size_t i = 0; i < want.size(); ++i) sum += width_at(i, cap);
    return sum;
  };
  int low = 0, high = *std::max_element(want.begin(), want.end());
  while (low < high) {
    const int cap = low + (high - low + 1) / 2;
    if (total_at(cap) <= available)
      low = cap;
    else
      high = cap - 1;
  }
  std::vector<int> widths(want.size());
  for (std::size_t i = 0; i < want.size(); ++i) widths[i] = width_at(i, low);
  // The pixels the cap leaves over go to the cut columns, one each from the left.
  int left = available - total_at(low);
  for (std::size_t i = 0; i < want.size() && left > 0; ++i)
    if (want[i] > widths[i]) ++widths[i], --left;
  return widths;
}

}  // namespace room_sizing
