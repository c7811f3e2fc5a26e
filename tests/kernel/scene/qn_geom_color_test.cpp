#include "kernel/scene/qn_geom_color.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace qnlab;

TEST(GeomColor, ClampsChannelsAndWritesThem) {
  qnGeomColor color;
  color.set(300, -5, 128);
  EXPECT_EQ(color.get_red(), 255);
  EXPECT_EQ(color.get_green(), 0);
  EXPECT_EQ(color.get_blue(), 128);
  EXPECT_TRUE(color.equals(qnGeomColor(255, 0, 128)));
  EXPECT_TRUE(color.differs(qnGeomColor(255, 1, 128)));
  std::ostringstream out;
  color.write_xml(out);
  EXPECT_EQ(out.str(), "<color red=\"255\" green=\"0\" blue=\"128\"/>\n");
}
