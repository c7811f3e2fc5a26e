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
