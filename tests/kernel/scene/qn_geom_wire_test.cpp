#include "kernel/scene/qn_geom_wire.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "kernel/scene/qn_geom_curves.h"

using namespace qnlab;

TEST(GeomWire, TakesLinesCirclesAndArcsOnly) {
  qnGeomWire wire(nullptr);
  auto* line = new qnGeomLine(nullptr, {0, 0}, {1, 0});
  EXPECT_EQ(wire.add(line), 0);
  EXPECT_TRUE(line->is_in_wire());
  EXPECT_EQ(wire.add(new qnGeomCircle(nullptr, {0, 0}, 2)), 1);
  EXPECT_EQ(wire.add(new qnGeomArc(nullptr, {0, 0}, 1, 0, 90)), 2);
  qnGeomGoTo2D go_to(nullptr, {3, 3});
  qnGeomEntry3D mesh(nullptr);
  EXPECT_EQ(wire.add(&go_to), -1);
  EXPECT_EQ(wire.add(&mesh), -1);
  EXPECT_EQ(wire.add(nullptr), -1);
  EXPECT_EQ(wire.size(), 3);
}

TEST(GeomWire, WritesOuterOrInnerElementWithoutTrailingBreak) {
  qnGeomWire wire(nullptr);
  std::ostringstream empty;
  wire.write_xml(empty);
  EXPECT_EQ(empty.str(), "");
  wire.add(new qnGeomLine(nullptr, {0, 0}, {1, 0.5}));
  std::ostringstream outer;
  wire.write_xml(outer);
  EXPECT_EQ(outer.str(), "<outerWire>\n<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0.5\"/>\n</outerWire>");

  qnGeomWire copy(nullptr);
  wire.set_inner(true);
  wire.kernel_value1 = 5;
  wire.kernel_value2 = 6;
  copy.assign(wire);
  EXPECT_EQ(copy.kernel_value1, 0);
  EXPECT_EQ(copy.kernel_value2, 6);
  std::ostringstream inner;
  copy.write_xml(inner);
  EXPECT_EQ(inner.str(), "<innerWire>\n<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0.5\"/>\n</innerWire>");
}
