// Question items: how a typed answer is read, clamped and stored per kind, how choices and table rows are found,
// names split, range bounds reported, and that copies carry every answer list.
#include "kernel/scene/qn_quest_answ_item.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "question_test_util.h"

using qn_test::answer;
using qn_test::display_of;
using qn_test::list_entry;
using qn_test::translation;
using qn_test::value_of;

namespace {

qnQuestAnswItem value_item(bool ranged, double minimum, double default_value, double maximum) {
  qnQuestAnswItem item;
  qn_answer_lists lists;
  lists[3].add(qn_wstring(u"sheet.pdf"));
  item.init_value(u"Length", qn_wstring(u"4"), lists, translation("q.len", u"Length"), translation("a.len", u"4"),
                  false);
  if (ranged) item.set_range(minimum, default_value, maximum);
  return item;
}

qn_answer_vector alpha_beta() {
  qn_answer_vector answers;
  answers.push_back(answer(u"A", u"Alpha", u"a.png"));
  answers.push_back(answer(u"B", u"Beta", u"b.png"));
  return answers;
}

}  // namespace

TEST(QuestAnswItem, ClampTakesTheDefaultThenLimitsIt) {
  struct clamp_case {
    double value, minimum, default_value, maximum, expected;
  };
  const clamp_case cases[] = {
      {7, 0, 5, 10, 7},   {12, 0, 5, 10, 5}, {-1, 0, 5, 10, 5},  {12, 0, 20, 10, 10},
      {-1, 0, -5, 10, 0}, {0, 0, 5, 10, 0},  {10, 0, 5, 10, 10},
  };
  for (const clamp_case& c : cases) {
    EXPECT_DOUBLE_EQ(qn_clamp_to_range(c.value, c.minimum, c.default_value, c.maximum), c.expected)
        << c.value << " in " << c.minimum << ".." << c.maximum;
  }
}

TEST(QuestAnswItem, RangedValueReadsClampsAndFlagsTheDefault) {
  struct typed_case {
    const char16_t* text;
    std::string stored;
    bool state_flag;
  };
  const typed_case cases[] = {
      {u"12", "5", false},  // outside: the default, but the flag looks at the typed value
      {u"5,0", "5", true},  // decimal comma repaired, equals the default
      {u"7.25", "7.25", false},     {u"1,5", "1.5", false},       {u"abc", "0", false},    {u"", "0", false},
      {nullptr, "0", false},        {u"-3", "5", false},          {u"inf", "5", false},    {u"1e400", "5", false},
      {u"99999999999", "5", false}, {u"5.0000000001", "5", true}, {u"1,5 mm", "1", false},
  };
  for (const typed_case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? qn_test::ascii_of(qn_wstring(c.text)) : "null");
    qnQuestAnswItem item = value_item(true, 0, 5, 10);
    EXPECT_TRUE(item.set_answer(c.text, false));
    EXPECT_EQ(value_of(item), c.stored);
    EXPECT_EQ(display_of(item), c.stored);
    EXPECT_EQ(item.get_state_flag(), c.state_flag);
    EXPECT_EQ(list_entry(item.get_current_answer(), 3, 0), "sheet.pdf");
  }
}

TEST(QuestAnswItem, RangedValueRefusesNotANumber) {
  for (const char16_t* text : {u"nan", u"-nan", u"NAN(1)"}) {
    SCOPED_TRACE(qn_test::ascii_of(qn_wstring(text)));
    qnQuestAnswItem item = value_item(true, 0, 5, 10);
    item.set_state_flag(true);
    EXPECT_FALSE(item.set_answer(text, false));
    EXPECT_EQ(value_of(item), "4");
    EXPECT_TRUE(item.get_state_flag());
  }
}

TEST(QuestAnswItem, OpenRangeKeepsLargeNumbers) {
  struct typed_case {
    const char16_t* text;
    std::string stored;
  };
  const typed_case cases[] = {
      {u"99999999999", "99999999999"}, {u"-250000", "-250000"}, {u"1e400", "1"}, {u"-inf", "1"},
      {u"0.1234567891", "0.12345679"},
  };
  for (const typed_case& c : cases) {
    SCOPED_TRACE(qn_test::ascii_of(qn_wstring(c.text)));
    qnQuestAnswItem item = value_item(true, -1e60, 1, 1e59);
    EXPECT_TRUE(item.set_answer(c.text, false));
    EXPECT_EQ(value_of(item), c.stored);
  }
}

TEST(QuestAnswItem, ValueWithoutRangeStoresTheTextWithItsCommaRepaired) {
  struct typed_case {
    const char16_t* text;
    std::string stored;
  };
  const typed_case cases[] = {
      {u"1,5", "1.5"}, {u",5", "0.5"}, {u"", ""}, {u"abc", "abc"}, {u"1,5 mm", "1,5 mm"}, {u"-1,5", "-1,5"},
  };
  for (const typed_case& c : cases) {
    SCOPED_TRACE(qn_test::ascii_of(qn_wstring(c.text)));
    qnQuestAnswItem item = value_item(false, 0, 0, 0);
    item.set_state_flag(true);
    EXPECT_TRUE(item.set_answer(c.text, false));
    EXPECT_EQ(value_of(item), c.stored);
    EXPECT_EQ(display_of(item), c.stored);
    EXPECT_FALSE(item.get_state_flag());
    EXPECT_TRUE(item.get_current_answer().get_translation().key.empty());
  }
}

TEST(QuestAnswItem, ChoiceTriesValuesThenDisplayTexts) {
  qnQuestAnswItem item;
  item.init_choice(u"Material", alpha_beta(), 0, translation("q.mat", u"Werkstoff"));

  EXPECT_TRUE(item.set_answer(u"Beta", false));
  EXPECT_EQ(item.get_answer_index(), 1);
  EXPECT_EQ(value_of(item), "B");
  EXPECT_EQ(display_of(item), "Beta");
  // Only value and translation are taken; the lists stay those of the earlier current answer.
  EXPECT_EQ(list_entry(item.get_current_answer(), 1, 0), "a.png");

  EXPECT_TRUE(item.set_answer(u"A", false));
  EXPECT_EQ(item.get_answer_index(), 0);
  EXPECT_FALSE(item.set_answer(u"B", true));  // display texts only: no fallback to values

  EXPECT_TRUE(item.set_answer(u"B", false));
  EXPECT_FALSE(item.set_answer(u"beta", false));  // case matters
  EXPECT_EQ(item.get_answer_index(), 0);
  EXPECT_EQ(value_of(item), "A");
  EXPECT_EQ(list_entry(item.get_current_answer(), 1, 0), "a.png");

  qnQuestAnswItem none;
  none.init_choice(u"Empty", qn_answer_vector(), 0, translation("", u""));
  EXPECT_FALSE(none.set_answer(u"x", false));
  EXPECT_EQ(value_of(none), "");
}

TEST(QuestAnswItem, InitChoiceSelectsOnlyAnExistingAnswer) {
  struct init_case {
    int selected;
    int index;
    std::string current;
  };
  const init_case cases[] = {{1, 1, "B"}, {7, 0, ""}, {2, 0, ""}, {-1, -1, ""}};
  for (const init_case& c : cases) {
    SCOPED_TRACE(c.selected);
    qnQuestAnswItem item;
    item.init_choice(nullptr, alpha_beta(), c.selected, translation("", u""));
    EXPECT_EQ(item.get_kind(), qnQuestAnswItem::kind_choice);
    EXPECT_EQ(item.get_answer_index(), c.index);
    EXPECT_EQ(value_of(item), c.current);
    EXPECT_EQ(item.get_answer_count(), 2);
    EXPECT_EQ(qn_test::ascii_of(item.get_question_text(false)), "");
  }
}

TEST(QuestAnswItem, TableChoiceMatchesTheFirstCellOfARow) {
  qn_answer_table table;
  table.columns().push_back(answer(u"size", u"Size"));
  qn_answer_vector m8;
  m8.push_back(answer(u"M8", u"M8 x 1.25", u"m8.png"));
  m8.push_back(answer(u"13", u"13 mm"));
  qn_answer_vector m10;
  m10.push_back(answer(u"M10", u"M10 x 1.5", u"m10.png"));
  table.add_row(m8);
  table.add_row(qn_answer_vector());  // a row without cells compares as an empty text
  table.add_row(m10);

  qnQuestAnswItem item;
  item.init_table_choice(u"Thread", table, 2, translation("", u""));
  EXPECT_EQ(value_of(item), "M10");
  EXPECT_EQ(list_entry(item.get_current_answer(), 1, 0), "m10.png");

  EXPECT_TRUE(item.set_answer(u"M8 x 1.25", false));
  EXPECT_EQ(item.get_table_row(), 0);
  EXPECT_EQ(list_entry(item.get_current_answer(), 1, 0), "m8.png");  // a full copy of the cell

  EXPECT_TRUE(item.set_answer(u"", false));
  EXPECT_EQ(item.get_table_row(), 1);
  EXPECT_EQ(value_of(item), "");

  EXPECT_FALSE(item.set_answer(u"M12", false));
  EXPECT_EQ(item.get_table_row(), 0);
  EXPECT_EQ(value_of(item), "M8");

  item.init_table_choice(u"Thread", table, 5, translation("", u""));
  EXPECT_EQ(item.get_table_row(), 0);
  EXPECT_EQ(value_of(item), "");
  EXPECT_EQ(item.get_table().columns().size(), 1);
}

TEST(QuestAnswItem, OtherKindsStoreTheText) {
  qnQuestAnswItem item;
  item.init_text(u"Note", qn_wstring(u"old"), qn_answer_lists(), translation("", u""), translation("k", u"old"));
  EXPECT_TRUE(item.set_answer(u"2,5", true));
  EXPECT_EQ(value_of(item), "2.5");
  EXPECT_EQ(display_of(item), "2.5");

  qnQuestAnswItem none;
  EXPECT_TRUE(none.set_answer(u"free", false));
  EXPECT_EQ(value_of(none), "free");
}

TEST(QuestAnswItem, FullNamesSplitAtTheLastDot) {
  struct name_case {
    const char16_t* full;
    std::string group, name, with_group;
  };
  const name_case cases[] = {
      {u"a.b.c", "a.b", "c", "a.b.c"},
      {u"x.", "x", "", "x."},
      {u"name", "", "name", "name"},
      {u".n", "", "n", "n"},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(qn_test::ascii_of(qn_wstring(c.full)));
    qnQuestAnswItem item;
    EXPECT_TRUE(item.set_full_name(qn_wstring(c.full)));
    EXPECT_EQ(qn_test::ascii_of(item.get_group()), c.group);
    EXPECT_EQ(qn_test::ascii_of(item.get_name()), c.name);
    qn_wstring out(u"stale");
    item.get_full_name(out, true);
    EXPECT_EQ(qn_test::ascii_of(out), c.with_group);
    item.get_full_name(out, false);
    EXPECT_EQ(qn_test::ascii_of(out), c.name);
  }
  qnQuestAnswItem item;
  item.set_name(u"g", nullptr);
  qn_wstring out;
  EXPECT_FALSE(item.get_full_name(out, false));
  EXPECT_TRUE(item.get_full_name(out, true));
  EXPECT_EQ(qn_test::ascii_of(out), "g.");
}

TEST(QuestAnswItem, RangeBoundsReportTheSentinelsAsMissing) {
  qnQuestAnswItem item;
  double minimum = 1, default_value = 1, maximum = 1;
  EXPECT_FALSE(item.get_min(minimum));
  EXPECT_EQ(minimum, 0.0);
  item.set_range(-1e60, 3, 1e59);
  EXPECT_FALSE(item.get_min(minimum));
  EXPECT_EQ(minimum, -1e60);
  EXPECT_FALSE(item.get_max(maximum));
  EXPECT_EQ(maximum, 1e59);
  item.set_range(-2, 3, 9.5);
  EXPECT_TRUE(item.get_min(minimum));
  EXPECT_TRUE(item.get_max(maximum));
  EXPECT_EQ(maximum, 9.5);
  item.clear_range();
  EXPECT_FALSE(item.get_range(minimum, default_value, maximum));
  EXPECT_EQ(default_value, 3);
  EXPECT_FALSE(item.get_max(maximum));
}

TEST(QuestAnswItem, CopiesCarryEveryAnswerList) {
  qnQuestAnswItem item;
  item.init_choice(u"Material", alpha_beta(), 1, translation("q.mat", u"Werkstoff"));
  item.set_full_name(qn_wstring(u"frame.material"));
  item.set_range(0, 1, 2);
  item.set_expanded(true);
  item.set_answer_only(true);

  qnQuestAnswItem copy(item);
  item.reset();
  EXPECT_EQ(item.get_kind(), qnQuestAnswItem::kind_none);
  EXPECT_EQ(item.get_answer_count(), 0);

  EXPECT_EQ(copy.get_kind(), qnQuestAnswItem::kind_choice);
  EXPECT_EQ(qn_test::ascii_of(copy.get_question_text(true)), "Werkstoff");
  EXPECT_EQ(list_entry(copy.get_current_answer(), 1, 0), "b.png");
  qnQuestAnswer first;
  ASSERT_TRUE(copy.get_answer(0, first));
  EXPECT_EQ(list_entry(first, 1, 0), "a.png");
  EXPECT_FALSE(copy.get_answer(2, first));
  EXPECT_EQ(qn_test::ascii_of(first.get_text(false)), "");
  EXPECT_TRUE(first.lists_empty());
  EXPECT_TRUE(copy.has_range());
  EXPECT_TRUE(copy.get_expanded());
  EXPECT_TRUE(copy.is_answer_only());
  EXPECT_EQ(qn_test::ascii_of(copy.get_group()), "frame");

  const qnQuestAnswItem& itself = copy;
  copy = itself;  // self-assignment keeps everything
  EXPECT_EQ(copy.get_answer_count(), 2);
}

TEST(QuestAnswItem, ACopyGivenOtherChoicesOrAnotherAnswerLeavesTheOriginal) {
  qnQuestAnswItem item;
  item.init_choice(u"Material", alpha_beta(), 0, translation("q.mat", u"Werkstoff"));
  qnQuestAnswItem answered(item);
  EXPECT_TRUE(answered.set_answer(u"B", false));
  EXPECT_EQ(value_of(item), "A");
  EXPECT_EQ(item.get_answer_index(), 0);

  qnQuestAnswItem other(item);
  qn_answer_vector steel;
  steel.push_back(answer(u"S", u"Steel"));
  other.init_choice(u"Material", std::move(steel), 0, translation("q.mat", u"Werkstoff"));
  EXPECT_EQ(other.get_answer_count(), 1);
  ASSERT_EQ(item.get_answer_count(), 2);
  qnQuestAnswer second;
  ASSERT_TRUE(item.get_answer(1, second));
  EXPECT_EQ(qn_test::ascii_of(second.get_text(false)), "B");

  qn_answer_table table;
  qn_answer_vector row;
  row.push_back(answer(u"M8", u"M8"));
  table.add_row(row);
  qnQuestAnswItem threads;
  threads.init_table_choice(u"Thread", table, 0, translation("", u""));
  qnQuestAnswItem kept(threads);
  threads.init_table_choice(u"Thread", qn_answer_table(), 0, translation("", u""));
  EXPECT_EQ(kept.get_table().row_count(), 1);
  EXPECT_EQ(threads.get_table().row_count(), 0);
}
