#include "kernel/base/qn_rgb_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(QnRgbColor, ClampsAndLiftsNearBlack) {
  struct Case {
    int r, g, b;
    int er, eg, eb;
  } cases[] = {
      {0, 0, 0, 4, 4, 4}, {2, 4, 5, 6, 8, 9}, {3, 4, 5, 3, 4, 5}, {300, -5, 20, 255, 0, 20}, {-9, -9, -9, 4, 4, 4},
  };
  for (const auto& c : cases) {
    qn_rgb_color color;
    color.set_rgb(c.r, c.g, c.b);
    EXPECT_EQ(color.red(), c.er);
    EXPECT_EQ(color.green(), c.eg);
    EXPECT_EQ(color.blue(), c.eb);
  }
}

TEST(QnRgbColor, PacksAndUnpacks) {
  EXPECT_EQ(qn_rgb_pack(255, 128, 0), 33023);
  EXPECT_EQ(qn_rgb_pack(300, -1, 12.9), 12 << 16 | 255);
  EXPECT_EQ(qn_rgb_pack(std::numeric_limits<double>::quiet_NaN(), 1, 1), 0x010100);
  const std::int32_t packed = qn_rgb_pack(10, 20, 30);
  EXPECT_EQ(qn_rgb_red(packed), 10);
  EXPECT_EQ(qn_rgb_green(packed), 20);
  EXPECT_EQ(qn_rgb_blue(packed), 30);

  qn_rgb_color color;
  color.set_packed(packed);
  EXPECT_EQ(color.green(), 20);
  color.set_packed(0);
  EXPECT_EQ(color.red(), 4);
}

TEST(QnRgbColor, StartsGreyAndClampsTransparency) {
  qn_rgb_color color;
  EXPECT_EQ(color.red(), 130);
  EXPECT_EQ(color.green(), 130);
  EXPECT_EQ(color.blue(), 150);
  EXPECT_EQ(color.transparency(), 0.0);
  struct Case {
    double in, out;
  } cases[] = {{-1, 0}, {0.25, 0.25}, {7, 1}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    color.set_transparency(c.in);
    EXPECT_EQ(color.transparency(), c.out);
  }
  color.set_rgb(1, 2, 200);
  qn_rgb_color copy;
  copy = color;
  EXPECT_EQ(copy.blue(), 200);
  EXPECT_EQ(copy.transparency(), 0.0);
  copy.reset();
  EXPECT_EQ(copy.blue(), 150);
}

}  // namespace
