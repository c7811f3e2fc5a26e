// The user-answers memory travels with a kernel document: copies must keep both lists apart and in place.
#include "kernel/scene/qn_quest_answ_list_user_answers_memory.h"

#include <gtest/gtest.h>

#include "export_options_test_util.h"

using qnlab::qnQuestAnswListUserAnswersMemory;

TEST(UserAnswersMemory, AssignCopiesBothListsInPlace) {
  qnQuestAnswListUserAnswersMemory memory;
  memory.first().add(qn_wstring(u"length=40"));
  memory.second().add(qn_wstring(u"a"));
  memory.second().add(qn_wstring(u"b"));

  qnQuestAnswListUserAnswersMemory copy;
  copy.first().add(qn_wstring(u"stale"));
  copy.assign(memory);
  memory.first().clear();
  ASSERT_EQ(copy.first().size(), 1);
  EXPECT_EQ(qn_test::ascii_of(*copy.first().at(0)), "length=40");
  ASSERT_EQ(copy.second().size(), 2);
  EXPECT_EQ(qn_test::ascii_of(*copy.second().at(1)), "b");

  copy.assign(copy);
  EXPECT_EQ(copy.second().size(), 2);
}
