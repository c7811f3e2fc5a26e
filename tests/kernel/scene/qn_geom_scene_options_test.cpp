#include "kernel/scene/qn_geom_scene_options.h"

#include <gtest/gtest.h>

using namespace qnlab;

TEST(GeomSceneOptions, CopyTakesPrecisionAndFlagsButBaseDefaults) {
  qnGeomSceneOptions source;
  source.set_precision(7);
  source.set_flag(1, true);
  source.set_flag(3, true);
  const qnGeomSceneOptions copy(source);
  EXPECT_EQ(copy.get_precision(), 7);
  EXPECT_FALSE(copy.get_flag(0));
  EXPECT_TRUE(copy.get_flag(1));
  EXPECT_FALSE(copy.get_flag(2));
  EXPECT_TRUE(copy.get_flag(3));
  EXPECT_TRUE(copy.first_line_color().equals(qnGeomColor(255, 0, 0)));
  EXPECT_EQ(copy.first_line_number(), 6);
  EXPECT_EQ(copy.first_line_name(), u"center");
  EXPECT_TRUE(copy.second_line_color().equals(qnGeomColor(0, 0, 255)));
  EXPECT_EQ(copy.second_line_number(), 2);
  EXPECT_EQ(copy.second_line_name(), u"thread");
}
