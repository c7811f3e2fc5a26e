#include "kernel/scene/qn_geom_matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace qnlab;

TEST(GeomMatrix4x4, WritesOnlyWhenNotTheIdentity) {
  qnGeomMatrix4x4 matrix;
  for (int i = 0; i < 16; ++i) matrix.set(i, matrix.get(i) + 1e-10);
  EXPECT_TRUE(matrix.is_identity());
  std::ostringstream near;
  matrix.write_xml(near);
  EXPECT_EQ(near.str(), "");

  matrix.set_identity();
  matrix.set(12, 100.5);
  std::ostringstream moved;
  moved.precision(16);
  matrix.write_xml(moved);
  EXPECT_EQ(moved.str(),
            "<transform M0=\"1\" M1=\"0\" M2=\"0\" M3=\"0\" M4=\"0\" M5=\"1\" M6=\"0\" M7=\"0\" M8=\"0\" M9=\"0\" "
            "M10=\"1\" M11=\"0\" M12=\"100.5\" M13=\"0\" M14=\"0\" M15=\"1\"/>\n");

  matrix.set_identity();
  matrix.set(3, std::nan(""));
  EXPECT_FALSE(matrix.is_identity());
}
