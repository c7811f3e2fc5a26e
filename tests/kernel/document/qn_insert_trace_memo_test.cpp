// An inserted part whose trace would change nothing is not traced again, and everything that would make a
// trace give something else is traced: a changed answer of the inserting document, a changed environment,
// a changed material, a document read again after its file changed, a value changed from outside,
// questions and errors.
#include "kernel/document/qn_insert_trace_memo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "fixture_folder.h"
#include "kernel/base/qn_kernel_tools.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_eval_context.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qnvariabledefinition.h"
#include "tests/outside/kernel_library/model/model_builder.h"

namespace {

using namespace qnlab;
namespace fs = std::filesystem;

// The part "leaf.qns" takes the line of its value table "table.qnv" (selector K, keys "one" and "two", in
// German "eins" and "zwei") that the top document's variable Sel names, and X = 2 V from the top.
// Public: the table cases change it through lambdas.
class InsertTraceMemo : public ::testing::Test {
 public:
  void SetUp() override {
    folder = fs::path(std::getenv("TMPDIR")) /
             (std::string("trace_memo_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    save_table(1);
    qn_model::part_builder leaf("table.qnv");
    leaf.text_variable("K", "one").variable("A", 0).variable("B", 0).variable("X", 0);
    leaf.save(folder / "leaf.qns");
    qn_model::part_builder part;
    part.text_variable("Sel", "one").variable("V", 3);
    part.insert("leaf", "leaf.qns", {qn_model::formula("K", "Sel"), qn_model::formula("X", "V*2")});
    part.save(folder / "top.qn3");
    ASSERT_EQ(top.open(qn_test::wide_path(folder / "top.qn3").c_str()).code, 1);
  }

  // The value table, line "one" with A = first.
  void save_table(double first) {
    qn_model::save_value_table(folder / "table.qnv", {"K", "A", "B"},
                               {{qn_model::text("one", "eins"), qn_model::value(first), qn_model::value(10)},
                                {qn_model::text("two", "zwei"), qn_model::value(2), qn_model::value(20)}});
  }

  // One evaluation as the kernel library runs it; whether the leaf's trace was skipped.
  bool evaluate() {
    recorder.reset(true, true);
    top.invalidate_formulas();
    result = top.evaluate(recorder, qn_wstring(), true);
    return insert().get_trace_memo().reused_last();
  }
  // Evaluations until the leaf's trace is skipped (at most five); false when it never is.
  bool evaluate_until_reused() {
    for (int i = 0; i < 5; ++i) {
      if (evaluate()) return true;
    }
    return false;
  }

  qnexternaldoc& insert() { return *top.get_inserts()->find_by_text(qn_wstring(u"leaf")); }
  qndocument& leaf() { return *insert().get_child(); }
  double leaf_number(const char16_t* name) {
    qnfloat number;
    leaf().get_variables()->find_by_text(qn_wstring(name))->get_number(leaf(), number, nullptr);
    return number.value;
  }
  void set_top_text(const char16_t* name, const char16_t* text) {
    qn_string_translation translation;
    translation.text.assign(text);
    top.get_variables()->find_by_text(qn_wstring(name))->set_answer_text(top, qn_wstring(text), translation);
  }

  // The insert made one that passes a material of the top document (packed colour) to the leaf.
  void give_material(double colour) {
    qnvariant record;
    get_col(record)->set_number(colour);
    const int32_t position = top.get_materials()->set_item(-1, &record, false);
    qn_result made;
    insert().get_matr()->link_index = top.make_reference(qn_table_mats, position, made).link_index;
    insert().get_id()->value = 20;
  }
  int leaf_red() { return leaf().get_properties()->values.color.red(); }

  fs::path folder;
  qndocument top;
  qn_question_recorder recorder;
  qn_result result;
};

TEST_F(InsertTraceMemo, AnUnchangedInsertIsNotTracedAgainAndKeepsItsValues) {
  ASSERT_TRUE(evaluate_until_reused());
  EXPECT_EQ(leaf_number(u"A"), 1);
  EXPECT_EQ(leaf_number(u"B"), 10);
  EXPECT_EQ(leaf_number(u"X"), 6);
  EXPECT_TRUE(evaluate()) << "still nothing changed";
  EXPECT_EQ(recorder.errors.size(), 0);
}

TEST_F(InsertTraceMemo, WhatATraceWouldReadDifferentlyIsTracedAgain) {
  const struct {
    const char* change;
    std::function<void(InsertTraceMemo&)> make;
    double a;     // the leaf's A afterwards
    double x;     // and its X
    int red = 0;  // and the red of its material (0: not checked)
  } cases[] = {
      {"an answer of the inserting document picks another line",
       [](InsertTraceMemo& t) { t.set_top_text(u"Sel", u"two"); }, 2, 6},
      {"an assigned value changes",
       [](InsertTraceMemo& t) {
         t.top.get_variables()->find_by_text(qn_wstring(u"V"))->set_answer_number(t.top, qnfloat(5));
       },
       1, 10},
      {"the language makes the assigned text a translated key",
       [](InsertTraceMemo& t) {
         t.set_top_text(u"Sel", u"zwei");
         EXPECT_FALSE(t.evaluate());
         EXPECT_TRUE(t.evaluate_until_reused());
         EXPECT_EQ(t.leaf_number(u"A"), 1) << "no English key is zwei: the first line";
         t.top.get_eval_context().set_language(qn_kernel_tools::qn_language_id_from_code("ger"), 0);
       },
       2, 6},
      {"a value of the inserted document is changed from outside",
       [](InsertTraceMemo& t) {
         t.leaf().get_variables()->find_by_text(qn_wstring(u"X"))->replace_answer_number(t.leaf(), qnfloat(99));
       },
       1, 6},
      {"the material's colour changes",
       [](InsertTraceMemo& t) {
         t.give_material(255);
         EXPECT_TRUE(t.evaluate_until_reused());
         EXPECT_EQ(t.leaf_red(), 255);
         get_col(*qn_record_cast(t.top.get_materials()->get_item(0)))->set_number(100);
       },
       1, 6, 100},
      {"the value table's file changed and was read again in place",
       [](InsertTraceMemo& t) {
         t.save_table(5);
         qndocument& table = *t.leaf().get_inserts()->get_insert(0)->get_child();
         EXPECT_EQ(table.open(qn_test::wide_path(t.folder / "table.qnv").c_str()).code, 1);
       },
       5, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    SetUp();
    ASSERT_TRUE(evaluate_until_reused());
    c.make(*this);
    EXPECT_FALSE(evaluate());
    EXPECT_EQ(leaf_number(u"A"), c.a);
    EXPECT_EQ(leaf_number(u"X"), c.x);
    if (c.red != 0) {
      EXPECT_EQ(leaf_red(), c.red);
    }
  }
}

TEST_F(InsertTraceMemo, AnInsertThatAsksOrFailsIsTracedEveryTime) {
  const struct {
    const char* what;
    std::function<void(InsertTraceMemo&)> make;
    int questions;
    bool fails;
  } cases[] = {
      {"a line value asked as a question",
       [](InsertTraceMemo& t) {
         qn_model::save_value_table(t.folder / "table.qnv", {"K", "A", "B"},
                                    {{qn_model::text("one"), qn_model::asked(4, 0, 9), qn_model::value(10)}});
       },
       1, false},
      {"a value table that cannot be opened", [](InsertTraceMemo& t) { fs::remove(t.folder / "table.qnv"); }, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.make(*this);
    ASSERT_EQ(top.open(qn_test::wide_path(folder / "top.qn3").c_str()).code, 1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FALSE(evaluate());
      EXPECT_EQ(recorder.recorded.size(), c.questions) << "evaluation " << i;
      EXPECT_EQ(result.code != 1, c.fails) << "evaluation " << i;
    }
  }
}

}  // namespace
