// Answers, answer vectors and tables: list indexes stay inside the four lists, lookups are exact.
#include "kernel/scene/qn_quest_answer.h"

#include <gtest/gtest.h>

#include "question_test_util.h"

using qn_test::answer;

TEST(QuestAnswer, ListIndexesOutsideTheFourListsAreRefused) {
  qnQuestAnswer answer;
  answer.add_to_list(4, qn_wstring(u"x"));
  answer.add_to_list(-1, qn_wstring(u"x"));
  EXPECT_TRUE(answer.lists_empty());
  qn_string_list out;
  out.add(qn_wstring(u"stale"));
  EXPECT_FALSE(answer.get_list(4, out));
  EXPECT_TRUE(out.empty());
  answer.add_to_list(0, qn_wstring(u"detail"));
  EXPECT_TRUE(answer.get_list(0, out));
  EXPECT_EQ(out.size(), 1);
}

TEST(QuestAnswer, VectorAndTableLookupsAreExact) {
  qn_answer_vector answers;
  answers.push_back(answer(u"A", u"Alpha"));
  answers.push_back(answer(u"B", u"Beta"));
  answers.push_back(answer(u"B", u"Second B"));
  EXPECT_EQ(answers.find(qn_wstring(u"B"), false), 1);
  EXPECT_EQ(answers.find(qn_wstring(u"Beta"), true), 1);
  EXPECT_EQ(answers.find(qn_wstring(u"Beta"), false), -1);
  EXPECT_EQ(answers.find(qn_wstring(u"b"), false), -1);
  EXPECT_EQ(answers.find(qn_wstring(u""), false), -1);

  qn_answer_table table;
  table.add_row(answers);
  qn_answer_vector row;
  EXPECT_TRUE(table.get_row(0, row));
  EXPECT_EQ(row.size(), 3);
  EXPECT_FALSE(table.get_row(1, row));
  EXPECT_EQ(row.size(), 0);
  EXPECT_EQ(table.find_row(qn_wstring(u"Alpha"), true), 0);
  EXPECT_EQ(table.find_row(qn_wstring(u"B"), false), -1);  // only the first cell is the key
}

// Copies of answers share them until one side changes: a change to either side never shows in the other,
// whichever of the two changes and however they were copied (vector, table row and columns, item).
TEST(QuestAnswer, CopiesStayIndependentWhenEitherSideChanges) {
  qn_answer_vector original;
  original.push_back(answer(u"A", u"Alpha", u"a.png"));
  original.push_back(answer(u"B", u"Beta"));

  qn_answer_vector copy = original;
  copy.push_back(answer(u"C", u"Gamma"));
  EXPECT_EQ(original.size(), 2);
  EXPECT_EQ(copy.size(), 3);
  EXPECT_EQ(original.find(qn_wstring(u"C"), false), -1);

  qn_answer_vector assigned;
  assigned = original;
  original.clear();  // the original changes, its earlier copies keep their answers
  EXPECT_EQ(assigned.size(), 2);
  EXPECT_EQ(qn_test::list_entry(*assigned.at(0), 1, 0), "a.png");
  assigned.reserve(10);
  original.push_back(answer(u"Z", u"Zeta"));
  EXPECT_EQ(assigned.size(), 2);
  EXPECT_EQ(assigned.find(qn_wstring(u"Z"), false), -1);

  qn_answer_table table;
  table.columns().push_back(answer(u"key", u"Key"));
  table.add_row(copy);
  qn_answer_table table_copy = table;
  table_copy.columns().push_back(answer(u"extra", u"Extra"));
  copy.push_back(answer(u"D", u"Delta"));  // the row the table took is its own
  EXPECT_EQ(table.columns().size(), 1);
  EXPECT_EQ(table_copy.columns().size(), 2);
  EXPECT_EQ(table.row_at(0)->size(), 3);

  qnQuestAnswItem item;
  item.init_choice(u"Q", copy, 1, qn_test::translation("", u"Q"));
  qnQuestAnswItem item_copy = item;
  item_copy.init_choice(u"Q", original, 0, qn_test::translation("", u"Q"));
  EXPECT_EQ(item.get_answer_count(), 4);
  EXPECT_EQ(item_copy.get_answer_count(), 1);
  qnQuestAnswer out;
  EXPECT_TRUE(item.get_answer(3, out));
  EXPECT_EQ(qn_test::ascii_of(out.get_value()), "D");
}
