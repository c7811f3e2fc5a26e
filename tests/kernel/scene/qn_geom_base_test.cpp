#include "kernel/scene/qn_geom_base.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace qnlab;

namespace {

// A scene object that writes a fixed text, to see what a list writes around its items.
class Marker : public qnGeomBase {
 public:
  explicit Marker(std::string text) : text_(std::move(text)) {}
  void write_xml(std::ostream& out) override { out << text_; }

 private:
  std::string text_;
};

std::string items_of(qnGeomList& list, bool write_empty) {
  std::ostringstream out;
  list.write_items(out, "materialsList", write_empty);
  return out.str();
}

}  // namespace

TEST(GeomList, WritesItemsAsOneElement) {
  qnGeomList list;
  EXPECT_EQ(items_of(list, true), "<materialsList/>\n");
  EXPECT_EQ(items_of(list, false), "");
  list.add(new Marker("<a/>\n"));
  list.add(new Marker("<b/>\n"));
  delete list.release_item(0);
  EXPECT_EQ(items_of(list, false), "<materialsList>\n<b/>\n</materialsList>\n");
  std::ostringstream untagged;
  list.write_items(untagged, "", true);
  EXPECT_EQ(untagged.str(), "");
}

TEST(GeomList, ListOfEmptySlotsWritesLikeAnEmptyListButIsNotEmpty) {
  qnGeomList list;
  EXPECT_TRUE(list.is_empty());
  list.add(new qnGeomBase);
  delete list.release_item(0);
  EXPECT_FALSE(list.is_empty());
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(items_of(list, true), "<materialsList/>\n");
  EXPECT_EQ(items_of(list, false), "");
}

TEST(GeomList, AddsAndReachesItemsByIndex) {
  qnGeomList list;
  EXPECT_EQ(list.add(nullptr), -1);
  auto* first = new qnGeomBase;
  EXPECT_EQ(list.add(first), 0);
  EXPECT_EQ(list.add(new qnGeomBase), 1);
  EXPECT_EQ(list.get_item(0), first);
  EXPECT_EQ(list.get_item(-1), nullptr);
  EXPECT_EQ(list.get_item(2), nullptr);
  list.clear(true);
  EXPECT_EQ(list.size(), 0);
}

TEST(GeomList, PlainCopyKeepsSlotsNotContents) {
  qnGeomList source;
  source.add(new Marker("a"));
  source.add(new Marker("b"));
  source.add(new Marker("c"));
  source.add(new Marker("d"));
  delete source.release_item(2);
  qnGeomList copy;
  copy.add(new Marker("old"));
  copy.assign(source);
  ASSERT_EQ(copy.size(), 4);
  for (const int i : {0, 1, 3}) {
    ASSERT_NE(copy.get_item(i), nullptr);
    EXPECT_EQ(copy.get_item(i)->get_kind(), qn_kind_base);
    EXPECT_EQ(dynamic_cast<Marker*>(copy.get_item(i)), nullptr);
  }
  EXPECT_EQ(copy.get_item(2), nullptr);
  copy.assign(copy);
  EXPECT_EQ(copy.size(), 4);
}
