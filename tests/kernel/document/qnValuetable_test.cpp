// Value tables: selectable rows with their cache, key lookups with the key-match mode, the choice and
// table answers, and the variables seen by formulas after a row's condition was tried.
#include "kernel/document/qnValuetable.h"

#include <gtest/gtest.h>

#include <string>

#include "document_test_support.h"
#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qntext.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qnvariabledefinition.h"
#include "kernel/scene/qn_quest_answ_item.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

class ValueTable : public ::testing::Test {
 protected:
  void SetUp() override {
    qn_test::add_number_variable(document, u"size", 0);
    qn_test::add_number_variable(document, u"length", 0);
  }

  // A row: key text, length number and condition text (empty: none).
  void add_row(const char16_t* key, double length, const char16_t* condition = u"", bool translated_key = false) {
    qnValuetableRow row;
    qnvariabledefinition first;
    first.set_type(0);
    first.get_dat()->set_text(document, qn_wstring(key), translated_key);
    qnvariabledefinition second;
    second.set_type(0);
    second.get_dat()->set_number(length);
    row.get_values()->set_item(-1, &first, false);
    row.get_values()->set_item(-1, &second, false);
    if (condition[0] != u'\0') {
      row.get_condition()->set_from_text(document, qn_wstring(condition), true, true, true, true);
    }
    table()->set_item(-1, &row, false);
  }

  qnValuetable* table() { return dynamic_cast<qnValuetable*>(document.get_values()); }

  double length() {
    qnfloat number;
    document.get_variable(1)->get_number(document, number, nullptr);
    return number.value;
  }

  qndocument document;
};

TEST_F(ValueTable, SelectsRowsByTheirConditions) {
  add_row(u"A", 1);
  add_row(u"B", 2, u"0");
  add_row(u"C", 30, u"length>20");
  add_row(u"D", 4, u"length>20");
  EXPECT_TRUE(table()->is_row_valid(document, 0)) << "an empty condition";
  EXPECT_FALSE(table()->is_row_valid(document, 1)) << "the number 0";
  EXPECT_TRUE(table()->is_row_valid(document, 2)) << "true with the row's own values";
  EXPECT_FALSE(table()->is_row_valid(document, 3));
  EXPECT_EQ(length(), 0) << "the trial values are gone";
}

TEST_F(ValueTable, FormulasSeeTheRestoredValuesAfterARowTest) {
  add_row(u"A", 1);
  add_row(u"B", 50, u"double>20");
  qn_test::add_formula_variable(document, u"double", u"length*2");
  qnformula* watcher = qn_test::add_formula(document, u"length*2", "watch");
  EXPECT_TRUE(table()->is_row_valid(document, 1));
  watcher->evaluate(document, nullptr, nullptr);
  EXPECT_EQ(watcher->get_result_number(), 0) << "not the trial row's 100";
  qnfloat number;
  document.get_variable(2)->get_number(document, number, nullptr);
  EXPECT_EQ(number.value, 0);
}

// Every row was tried with its own values, the first column's key included, and none was selectable: all
// variables read what they read before, the first one too, and so does a formula reading it.
TEST_F(ValueTable, NoVariableKeepsATrialValueWhenNoRowIsSelectable) {
  add_row(u"A", 1, u"length>100");
  add_row(u"B", 2, u"length>100");
  qn_test::add_formula_variable(document, u"shown", u"size");
  auto text_of = [this](int32_t index) {
    qnstring text;
    qn_string_translation translation;
    document.get_variable(index)->get_text(document, text, translation, nullptr);
    return utf8(text.value);
  };
  const std::string size_before = text_of(0);
  EXPECT_EQ(table()->first_valid_row(document), 0);
  EXPECT_FALSE(table()->is_row_valid(document, 0));
  EXPECT_FALSE(table()->is_row_valid(document, 1));
  EXPECT_EQ(text_of(0), size_before) << "not the key of the last row tried";
  EXPECT_EQ(text_of(2), size_before);
  EXPECT_EQ(length(), 0);
}

TEST_F(ValueTable, ARowConditionReadingAFormulaThroughEvalLeavesItsValue) {
  add_row(u"A", 1);
  add_row(u"B", 50, u"eval(watch)>20");
  qnformula* watcher = qn_test::add_formula(document, u"length*2", "watch");
  qn_test::add_formula_variable(document, u"seen", u"eval(watch)");
  ASSERT_EQ(watcher->evaluate(document, nullptr, nullptr).code, 1);
  ASSERT_EQ(watcher->get_result_number(), 0);
  EXPECT_TRUE(table()->is_row_valid(document, 1)) << "the condition saw the row's length 50";
  EXPECT_FALSE(watcher->is_valid(document) && watcher->get_result_number() != 0)
      << "no trial value left in the formula";
  watcher->evaluate(document, nullptr, nullptr);
  EXPECT_EQ(watcher->get_result_number(), 0);
  qnfloat number;
  document.get_variable(2)->get_number(document, number, nullptr);
  EXPECT_EQ(number.value, 0);
}

TEST_F(ValueTable, TheChosenRowsOrdinalCountsOnlySelectableRows) {
  add_row(u"A", 1, u"0");
  add_row(u"B", 2);
  add_row(u"C", 3, u"length>5");
  add_row(u"D", 4);
  const struct {
    const char16_t* current;
    int32_t row;
    int32_t ordinal;
  } cases[] = {{u"B", 1, 0}, {u"D", 3, 1}, {u"A", -1, -1}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(utf8(qn_wstring(entry.current)));
    qn_answer_vector answers;
    int32_t ordinal = 7;
    EXPECT_EQ(table()->build_choice_answers(document, answers, qn_wstring(entry.current), ordinal), entry.row);
    EXPECT_EQ(ordinal, entry.ordinal);
    EXPECT_EQ(answers.size(), 2);
    qn_answer_table rows;
    ordinal = 7;
    EXPECT_EQ(table()->build_table_answers(document, rows, qn_wstring(entry.current), ordinal), entry.row);
    EXPECT_EQ(ordinal, entry.ordinal);
    EXPECT_EQ(rows.row_count(), 2);
  }
}

TEST_F(ValueTable, FallsBackToRowZeroWithoutASelectableRow) {
  add_row(u"A", 7, u"0");
  add_row(u"B", 8, u"0");
  EXPECT_EQ(table()->first_valid_row(document), 0);
  qnQuestAnswItem question;
  EXPECT_EQ(table()->fill_question(document, question, qn_wstring(u"grp"), false), 0);
  EXPECT_EQ(question.get_answer_count(), 0);
  EXPECT_EQ(length(), 7) << "row 0's values are still assigned";
}

TEST_F(ValueTable, FindsKeysThroughTheIndexFromTheEleventhRowAndFlipsTheMode) {
  for (int i = 0; i < 10; ++i) add_row(qn_wstring(std::string("K").append(std::to_string(i)).c_str()).c_str(), i);
  EXPECT_EQ(table()->find_row(document, qn_wstring(u"K7"), 0), 7);
  EXPECT_EQ(table()->get_name_index().size(), 0) << "10 rows are scanned";
  add_row(u"K10", 10);
  EXPECT_EQ(table()->find_row(document, qn_wstring(u"K10"), 0), 10);
  EXPECT_EQ(table()->get_name_index().size(), 11);

  // A key that only the translated text has.
  add_row(u"Eng", 11, u"", true);
  qntext* text = document.get_text_by_reference(*get_dat_slot(*table()->get_row_key(11))->get_reference());
  text->tidx = 0;
  qn_text_table translations;
  translations.get_cla()->set_narrow("ger");
  qnstring german(u"Deu");
  translations.get_tt()->set_item(-1, &german, false);
  document.get_text_translations()->set_item(-1, &translations, false);
  document.get_eval_context().set_language(qn_kernel_tools::qn_language_id_from_code("ger"), 0);
  EXPECT_EQ(document.get_key_match_mode(), 0);
  EXPECT_EQ(table()->find_row_by_key(document, qn_wstring(u"Deu")), 11);
  EXPECT_EQ(document.get_key_match_mode(), 1);
  EXPECT_EQ(table()->find_row_by_key(document, qn_wstring(u"K3")), 3) << "untranslated: both texts agree";
  EXPECT_EQ(document.get_key_match_mode(), 1);
  EXPECT_EQ(table()->find_row_by_key(document, qn_wstring(u"Eng")), 11);
  EXPECT_EQ(document.get_key_match_mode(), 0);
  EXPECT_EQ(table()->find_row_by_key(document, qn_wstring(u"none")), -1);
}

TEST_F(ValueTable, BuildsChoiceAndTableQuestions) {
  add_row(u"A", 1);
  add_row(u"B", 2);
  add_row(u"B", 3);
  add_row(u"C", 4, u"0");
  qn_answer_vector answers;
  int32_t ordinal = 0;
  EXPECT_EQ(table()->build_choice_answers(document, answers, qn_wstring(u"B"), ordinal), 2);
  EXPECT_EQ(answers.size(), 3);
  EXPECT_EQ(ordinal, 2) << "the last matching row";

  qn_test::add_number_variable(document, u"third", 0);
  document.get_variables()->set_item(3, nullptr, true);  // an empty slot still gets a header
  qn_answer_table choices;
  EXPECT_EQ(table()->build_table_answers(document, choices, qn_wstring(u"A"), ordinal), 0);
  EXPECT_EQ(choices.columns().size(), 4);
  EXPECT_EQ(choices.row_count(), 3);
  EXPECT_EQ(choices.row_at(0)->size(), 2);

  qnQuestAnswItem question;
  const int32_t row = table()->fill_question(document, question, qn_wstring(u"grp"), true);
  EXPECT_EQ(question.get_kind(), 6);
  EXPECT_EQ(row, 0) << "an untrusted question falls back to the first selectable row";
  EXPECT_EQ(utf8(question.get_name()), "size");
  EXPECT_EQ(table()->current_row, 0);
}

}  // namespace
