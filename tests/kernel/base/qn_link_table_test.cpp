#include "kernel/base/qn_link_table.h"

#include <gtest/gtest.h>

#include "fake_document.h"
#include "kernel/base/qnlink.h"
#include "kernel/base/qnlong.h"

using namespace qnlab;

namespace {

// An object that refers to one item the way a reference does, without touching the link table.
struct pointer_to_item : qnlong {
  int32_t table;
  int32_t index;
  pointer_to_item(int32_t t, int32_t i) : table(t), index(i) {}
  bool uses_item(qn_document_interface*, int32_t t, int32_t i) const override { return t == table && i == index; }
  qn_object* clone() const override { return new pointer_to_item(*this); }
};

void add_items(qnlist& table, int n) {
  for (int i = 0; i < n; ++i) {
    table.set_item(-1, new qnlong(i), true);
  }
}

}  // namespace

TEST(QnLinkTable, AddUniqueSharesEqualLinks) {
  fake_document document;
  qn_link_table& links = document.links();
  EXPECT_EQ(links.add_unique(nullptr, true), -1);
  EXPECT_EQ(links.add_unique(new qnlink(&document, 1, 4), true), 0);
  EXPECT_EQ(links.add_unique(new qnlink(&document, 2, 4), true), 1);
  EXPECT_EQ(links.add_unique(new qnlink(&document, 1, 4), true), 0);
  qnlink kept(&document, 2, 4);
  EXPECT_EQ(links.add_unique(&kept, false), 1);
  qnlink appended(&document, 0, 0);
  EXPECT_EQ(links.add_unique(&appended, false), 2);
  EXPECT_NE(links.get_item(2), &appended) << "without ownership a clone is stored";
  EXPECT_EQ(links.get_count(), 3);
}

TEST(QnLinkTable, FindAndRenumberIgnoreNegativeArguments) {
  fake_document document;
  qn_link_table& links = document.links();
  links.add_unique(new qnlink(&document, 2, 5), true);
  links.add_unique(new qnlink(&document, 1, 5), true);
  EXPECT_EQ(links.find(-1, 0), -1);
  EXPECT_EQ(links.find(2, -1), -1);
  EXPECT_EQ(links.find(1, 5), 1);

  EXPECT_TRUE(links.on_object_removed(2, -1));
  EXPECT_TRUE(links.on_object_removed(-1, 2));
  EXPECT_EQ(links.get_link(0)->index, 5);

  // Item 3 of table 2 removed: its link to item 5 moves to 4; table 1's link stays.
  EXPECT_TRUE(links.on_object_removed(2, 3));
  EXPECT_EQ(links.get_link(0)->index, 4);
  EXPECT_EQ(links.get_link(1)->index, 5);
}

// Links the table has looked up change their routes afterwards (a removal moves them, a reference points
// its link elsewhere): looked up again, each is found where it now points and no longer where it pointed.
TEST(QnLinkTable, FindsLinksAtTheRoutesTheyWereMovedTo) {
  fake_document document;
  qn_link_table& links = document.links();
  links.add_unique(new qnlink(&document, fake_document::fors, 5), true);
  links.add_unique(new qnlink(&document, fake_document::vars, 5), true);
  ASSERT_EQ(links.find(fake_document::fors, 5), 0);
  ASSERT_EQ(links.find(fake_document::vars, 5), 1);

  links.on_object_removed(fake_document::fors, 3);
  EXPECT_EQ(links.find(fake_document::fors, 4), 0);
  EXPECT_EQ(links.find(fake_document::fors, 5), -1);
  EXPECT_EQ(links.add_unique(new qnlink(&document, fake_document::fors, 4), true), 0) << "shared, not added twice";

  links.get_link(1)->set_route(&document, fake_document::vars, 7);
  EXPECT_EQ(links.find(fake_document::vars, 7), 1);
  EXPECT_EQ(links.find(fake_document::vars, 5), -1);
  EXPECT_EQ(links.add_unique(new qnlink(&document, fake_document::vars, 5), true), 2) << "a new link for the old route";
  EXPECT_EQ(links.get_count(), 3);
}

TEST(QnLinkTable, RemoveAtKeepsALinkInUse) {
  fake_document document;
  add_items(document.table(fake_document::vars), 3);
  qn_link_table& links = document.links();
  links.add_unique(new qnlink(&document, fake_document::vars, 2), true);
  document.table(fake_document::fors).set_item(-1, new pointer_to_item(fake_document::vars, 2), true);

  qn_result result;
  links.remove_at(result, &document, 0);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(links.get_count(), 1) << "still used";
  EXPECT_FALSE(links.is_link_unused(&document, 0));

  links.remove_at(result, &document, 1);
  EXPECT_EQ(result.code, -7);

  document.table(fake_document::fors).reset();
  EXPECT_TRUE(links.is_link_unused(&document, 0));
  result.set_ok();
  links.remove_at(result, &document, 0);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(links.get_count(), 0);
}

TEST(QnLinkTable, RemoveFromDocumentRefusesAReferredItem) {
  fake_document document;
  qnlist& vars = document.table(fake_document::vars);
  add_items(vars, 6);
  qn_link_table& links = document.links();
  links.add_unique(new qnlink(&document, fake_document::vars, 5), true);
  links.add_unique(new qnlink(&document, fake_document::fors, 5), true);
  document.table(fake_document::fors).set_item(-1, new pointer_to_item(fake_document::vars, 3), true);

  qn_result result;
  vars.remove_from_document(result, &document, fake_document::vars, 3);
  EXPECT_EQ(result.code, -59);
  EXPECT_EQ(vars.get_count(), 6);
  EXPECT_FALSE(vars.can_remove(&document, fake_document::vars, 3));
  EXPECT_EQ(vars.remove_checked(&document, fake_document::vars, 9).code, -7);

  // Item 2 is free: removing it moves the link to item 5 of the same table to 4, not the other.
  EXPECT_TRUE(vars.can_remove(&document, fake_document::vars, 2));
  EXPECT_EQ(vars.remove_checked(&document, fake_document::vars, 2).code, 1);
  EXPECT_EQ(vars.get_count(), 5);
  EXPECT_EQ(links.get_link(0)->index, 4);
  EXPECT_EQ(links.get_link(1)->index, 5);
}

TEST(QnLink, RouteTextAndParsing) {
  qnlink link;
  link.table = 3;
  link.index = 12;
  qn_astring text;
  EXPECT_TRUE(link.get_route_text(text));
  EXPECT_STREQ(text.c_str(), "3.12");
  link.index = -1;
  EXPECT_TRUE(link.is_empty());
  link.get_route_text(text);
  EXPECT_STREQ(text.c_str(), "3.-1");

  const struct {
    const char* text;
    bool ok;
    int32_t table;
    int32_t index;
  } cases[] = {
      {"3.12", true, 3, 12}, {"4.5.6", true, 4, 5}, {"7", false, -1, -1}, {"7.", false, -1, -1},
      {"", false, -1, -1},   {".5", true, 0, 5},    {"x.y", true, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(link.parse_route(c.text), c.ok) << c.text;
    EXPECT_EQ(link.table, c.table) << c.text;
    EXPECT_EQ(link.index, c.index) << c.text;
  }
}

TEST(QnLink, GetObjectFollowsTheRouteOrReportsMinus37) {
  fake_document document;
  add_items(document.table(fake_document::vars), 2);
  const qnlink good(&document, fake_document::vars, 1);
  EXPECT_EQ(good.get_object(&document), document.table(fake_document::vars).get_item(1));

  qnlink bad;
  qn_result result = bad.set_route(&document, fake_document::vars, 2);
  EXPECT_EQ(result.code, -37);
  EXPECT_EQ(bad.index, 2) << "the numbers are kept";
  qn_astring message;
  result.message.to_narrow(message);
  EXPECT_STREQ(message.c_str(),
               "following up link route ('1.2') failed \nfound no object \nfunction 'qnlink::get_object'.");
  for (int32_t table : {-1, 9}) {
    qn_result failure;
    EXPECT_EQ(qnlink(&document, table, 0).get_object(&document, &failure), nullptr);
    EXPECT_EQ(failure.code, -37);
  }
  EXPECT_EQ(good.get_object(nullptr), nullptr);
}
