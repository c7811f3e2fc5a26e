// The question list: copies in and out, index checks, truncation, whole-list copies and growth.
#include "kernel/scene/qn_quest_answ_list.h"

#include <gtest/gtest.h>

#include <string>

#include "question_test_util.h"

using qn_test::answer;
using qn_test::list_entry;
using qn_test::translation;
using qn_test::value_of;

namespace {

// Three choice questions named q0, q1, q2, each with two answers that carry a picture.
qnQuestAnswList three_questions() {
  qnQuestAnswList list;
  for (const char16_t* name : {u"q0", u"q1", u"q2"}) {
    qn_answer_vector answers;
    answers.push_back(answer(u"A", u"Alpha", u"a.png"));
    answers.push_back(answer(u"B", u"Beta", u"b.png"));
    qnQuestAnswItem item;
    item.init_choice(name, answers, 0, translation("", name));
    item.set_name(u"g", name);
    list.add(item);
  }
  return list;
}

std::string names_of(const qnQuestAnswList& list) {
  std::string out;
  for (int i = 0; i < list.size(); ++i) out += qn_test::ascii_of(list.item_at(i)->get_name()) + " ";
  return out;
}

}  // namespace

TEST(QuestAnswList, ItemsGoInAndOutAsCopies) {
  qnQuestAnswList list = three_questions();
  qnQuestAnswItem item;
  ASSERT_TRUE(list.get_item(1, item));
  item.set_answer(u"B", false);
  EXPECT_EQ(value_of(*list.item_at(1)), "A");  // the list kept its own item

  EXPECT_TRUE(list.set_item(1, item));
  EXPECT_EQ(value_of(*list.item_at(1)), "B");

  EXPECT_FALSE(list.get_item(3, item));
  EXPECT_EQ(item.get_kind(), qnQuestAnswItem::kind_none);
  EXPECT_FALSE(list.get_item(-1, item));

  qnQuestAnswItem replacement;
  replacement.set_name(nullptr, u"other");
  EXPECT_FALSE(list.set_item(3, replacement));
  EXPECT_FALSE(list.set_item(-1, replacement));
  EXPECT_EQ(names_of(list), "q0 q1 q2 ");
}

TEST(QuestAnswList, SetAnswerGoesToTheItemAtTheIndex) {
  qnQuestAnswList list = three_questions();
  EXPECT_TRUE(list.set_answer(2, u"Beta", false));
  EXPECT_EQ(value_of(*list.item_at(2)), "B");
  EXPECT_FALSE(list.set_answer(2, u"gamma", false));
  EXPECT_EQ(value_of(*list.item_at(2)), "A");
  EXPECT_FALSE(list.set_answer(3, u"B", false));
  EXPECT_FALSE(list.set_answer(-1, u"B", false));
}

TEST(QuestAnswList, TruncateKeepsTheFirstItems) {
  struct truncate_case {
    int count;
    std::string names;
  };
  const truncate_case cases[] = {{3, "q0 q1 q2 "}, {7, "q0 q1 q2 "}, {2, "q0 q1 "}, {1, "q0 "}, {0, ""}, {-3, ""}};
  for (const truncate_case& c : cases) {
    SCOPED_TRACE(c.count);
    qnQuestAnswList list = three_questions();
    list.truncate(c.count);
    EXPECT_EQ(names_of(list), c.names);
  }
}

TEST(QuestAnswList, AssignCopiesEveryAnswerListOfEveryItem) {
  qnQuestAnswList original = three_questions();
  original.set_answer(0, u"B", false);
  qnQuestAnswList copy;
  copy.add(qnQuestAnswItem());
  copy.assign(original);
  original.clear();
  EXPECT_EQ(original.size(), 0);

  ASSERT_EQ(copy.size(), 3);
  EXPECT_EQ(names_of(copy), "q0 q1 q2 ");
  EXPECT_EQ(value_of(*copy.item_at(0)), "B");
  for (int i = 0; i < copy.size(); ++i) {
    qnQuestAnswer second;
    ASSERT_TRUE(copy.item_at(i)->get_answer(1, second));
    EXPECT_EQ(list_entry(second, 1, 0), "b.png");
    EXPECT_EQ(list_entry(copy.item_at(i)->get_current_answer(), 1, 0), "a.png");
  }

  copy.assign(copy);
  EXPECT_EQ(names_of(copy), "q0 q1 q2 ");
  qnQuestAnswList constructed(copy);
  EXPECT_EQ(names_of(constructed), "q0 q1 q2 ");
}

// A copy onto a list that already has items, fewer, as many or more, holds the copied items alone: nothing
// of an item it replaced (a range, a value, another kind) stays.
TEST(QuestAnswList, AssignOntoItemsReplacesThemWhole) {
  for (int before : {1, 3, 5}) {
    SCOPED_TRACE(before);
    qnQuestAnswList copy;
    for (int i = 0; i < before; ++i) {
      qnQuestAnswItem item;
      item.init_value(u"old", qn_wstring(u"42"), {}, translation("", u"old"), translation("", u"42"), true);
      item.set_range(1, 2, 3);
      item.set_name(u"old", u"old");
      copy.add(item);
    }
    copy.assign(three_questions());
    ASSERT_EQ(copy.size(), 3);
    EXPECT_EQ(names_of(copy), "q0 q1 q2 ");
    for (int i = 0; i < copy.size(); ++i) {
      EXPECT_EQ(copy.item_at(i)->get_kind(), 2);
      EXPECT_FALSE(copy.item_at(i)->has_range());
      EXPECT_FALSE(copy.item_at(i)->get_state_flag());
      EXPECT_EQ(value_of(*copy.item_at(i)), "A");
      EXPECT_EQ(copy.item_at(i)->get_answer_count(), 2);
    }
  }
}

// Items move when the list grows: each keeps its name, its answers with their lists and its table.
TEST(QuestAnswList, AGrowingListKeepsEveryItemWhole) {
  qnQuestAnswList list;
  for (int i = 0; i < 100; ++i) {
    const std::u16string name = u"q" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
    qnQuestAnswItem item;
    if (i % 2 == 0) {
      qn_answer_vector answers;
      answers.push_back(answer(u"A", u"Alpha", u"a.png"));
      answers.push_back(answer(u"B", u"Beta", u"b.png"));
      item.init_choice(name.c_str(), answers, 1, translation("", name.c_str()));
    } else {
      qn_answer_table table;
      table.columns().push_back(answer(u"C", u"Column", u"c.png"));
      qn_answer_vector row;
      row.push_back(answer(u"R", u"Row", u"r.png"));
      table.add_row(row);
      item.init_table_choice(name.c_str(), table, 0, translation("", name.c_str()));
    }
    item.set_name(u"g", name.c_str());
    list.add(item);
  }
  ASSERT_EQ(list.size(), 100);
  for (int i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    const qnQuestAnswItem& item = *list.item_at(i);
    EXPECT_EQ(qn_test::ascii_of(item.get_name()).size(), 3u);
    if (i % 2 == 0) {
      EXPECT_EQ(value_of(item), "B");
      qnQuestAnswer first;
      ASSERT_TRUE(item.get_answer(0, first));
      EXPECT_EQ(list_entry(first, 1, 0), "a.png");
    } else {
      ASSERT_EQ(item.get_kind(), qnQuestAnswItem::kind_table_choice);
      EXPECT_EQ(value_of(item), "R");
    }
  }
}
