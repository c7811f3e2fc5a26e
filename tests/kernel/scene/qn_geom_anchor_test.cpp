#include "kernel/scene/qn_geom_anchor.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace qnlab;

TEST(GeomAnchor, WritesEveryFieldWithIdentifierAsLogicType) {
  qnGeomAnchor anchor;
  std::ostringstream origin;
  anchor.write_xml(origin);
  EXPECT_EQ(origin.str(),
            "<anchor type=\"0\" id=\"0\" identifier=\"0\" logic_type=\"0\" pos_x=\"0\" pos_y=\"0\" pos_z=\"0\" "
            "second_x=\"0\" second_y=\"0\" second_z=\"0\" xaxis_x=\"0\" xaxis_y=\"0\" xaxis_z=\"0\" yaxis_x=\"0\" "
            "yaxis_y=\"0\" yaxis_z=\"0\" zaxis_x=\"0\" zaxis_y=\"0\" zaxis_z=\"0\"/>\n");
  anchor.identifier = 4;
  anchor.type = 2;
  anchor.name = u"<top>";
  anchor.set_position(0.5, -1, 2);
  anchor.x_axis = {1, 0, 0};
  anchor.second = {0, 0, 0.25};
  std::ostringstream out;
  anchor.write_xml(out);
  EXPECT_EQ(out.str(),
            "<anchor type=\"2\" id=\"0\" identifier=\"4\" logic_type=\"4\" name=\"&#60;top&#62;\" pos_x=\"0.5\" "
            "pos_y=\"-1\" pos_z=\"2\" second_x=\"0\" second_y=\"0\" second_z=\"0.25\" xaxis_x=\"1\" xaxis_y=\"0\" "
            "xaxis_z=\"0\" yaxis_x=\"0\" yaxis_y=\"0\" yaxis_z=\"0\" zaxis_x=\"0\" zaxis_y=\"0\" zaxis_z=\"0\"/>\n");
}

TEST(GeomAnchorList, CopiesAnchorsAndWritesNothingWithoutThem) {
  qnGeomAnchorList list;
  std::ostringstream empty;
  list.write_xml(empty);
  EXPECT_EQ(empty.str(), "");
  qnGeomBase other;
  EXPECT_EQ(list.add(&other), -1);
  auto* anchor = new qnGeomAnchor;
  anchor->name = u"a";
  anchor->set_position(1, 2, 3);
  anchor->z_axis = {0, 0, 1};
  list.add(anchor);
  qnGeomAnchorList copy;
  copy.assign(list);
  ASSERT_EQ(copy.size(), 1);
  const qnGeomAnchor* copied = copy.get_anchor(0);
  EXPECT_NE(copied, anchor);
  EXPECT_EQ(copied->name, u"a");
  EXPECT_EQ(copied->y(), 2);
  EXPECT_EQ(copied->z_axis.z, 1);
}
