// An inserted part whose trace would change nothing is not traced again, and everything that would make a
// trace give something else is traced: a changed answer of the inserting document, a changed environment,
// a changed material, a document read again after its file changed, a value changed from outside,
// questions and errors, a formula path naming another file, a translation alone, formulas of the inserted
// document, a nested insert's traced mark; and a skipped trace leaves what a trace leaves.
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

  // One evaluation as the kernel library runs it (every open document's formulas dropped first); whether
  // the leaf's trace was skipped.
  bool evaluate() {
    recorder.reset(true, true);
    invalidate_all(top);
    result = top.evaluate(recorder, qn_wstring(), true);
    return insert().get_trace_memo().reused_last();
  }
  static void invalidate_all(qndocument& document) {
    document.invalidate_formulas();
    qn_document_list* inserts = document.get_inserts();
    for (int32_t i = 0; i < inserts->get_count(); ++i) {
      qnexternaldoc* insert = inserts->get_insert(i);
      if (insert != nullptr && insert->get_child() != nullptr) invalidate_all(*insert->get_child());
    }
  }
  // Evaluations until the leaf's trace is skipped (at most five); false when it never is.
  bool evaluate_until_reused() {
    for (int i = 0; i < 5; ++i) {
      if (evaluate()) return true;
    }
    return false;
  }

  // top.qn3 written from part and opened.
  void open_top(qn_model::part_builder& part) {
    part.save(folder / "top.qn3");
    ASSERT_EQ(top.open(qn_test::wide_path(folder / "top.qn3").c_str()).code, 1);
  }
  // An assignment name = formula (of document) of the insert's own, in place of any it had.
  static void assign_into(qndocument& document, qnexternaldoc& target, const char16_t* name, const char16_t* formula) {
    qnvariant record;
    get_name_slot(record)->set_value(name, true);
    EXPECT_EQ(get_dat_slot(record)->set_formula(document, qn_wstring(formula)).code, 1)
        << qn_test::utf8(qn_wstring(formula));
    auto* list = new qnlistVariableAssignments();
    list->set_item(-1, &record, false);
    qnvariant set;
    get_name_slot(set)->set_value(u"own_values", true);
    set.add_at_slot(1, "dat", list, true);
    const int32_t position = document.get_assignment_sets()->set_item(-1, &set, false);
    qn_result made;
    target.get_asss()->link_index = document.make_reference(qn_table_vass, position, made).link_index;
  }

  qnexternaldoc& insert() { return *top.get_inserts()->find_by_text(qn_wstring(u"leaf")); }
  qndocument& leaf() { return *insert().get_child(); }
  double leaf_number(const char16_t* name) {
    qnfloat number;
    leaf().get_variables()->find_by_text(qn_wstring(name))->get_number(leaf(), number, nullptr);
    return number.value;
  }
  void set_top_text(const char16_t* name, const char16_t* text, const char16_t* translated = nullptr,
                    const char* key = "") {
    qn_string_translation translation;
    translation.text.assign(translated != nullptr ? translated : text);
    translation.key.assign(key);
    top.get_variables()->find_by_text(qn_wstring(name))->set_answer_text(top, qn_wstring(text), translation);
  }
  // The leaf's text variable as "text/key/translation".
  std::string leaf_text(const char16_t* name) {
    qnstring text;
    qn_string_translation translation;
    leaf().get_variables()->find_by_text(qn_wstring(name))->get_text(leaf(), text, translation, nullptr);
    return qn_test::utf8(text.value) + "/" + translation.key.c_str() + "/" + qn_test::utf8(translation.text);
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

TEST_F(InsertTraceMemo, AFormulaPathAnsweredToNameAnotherFileGivesThatFilesValues) {
  qn_model::part_builder first;
  first.variable("X", 0).variable("W", 1);
  first.save(folder / "first.qns");
  qn_model::part_builder second;
  second.variable("X", 0).variable("W", 2);
  second.save(folder / "second.qns");
  qn_model::part_builder part;
  part.text_variable("File", "first.qns").variable("V", 3);
  part.insert("leaf", "first.qns", {qn_model::formula("X", "V*2")});
  qnexternaldoc& made = *part.document.get_inserts()->get_insert(0);
  ASSERT_EQ(made.get_fp(part.document)->set_formula(part.document, qn_wstring(u"File")).code, 1);
  open_top(part);
  for (int i = 0; i < 4; ++i) evaluate();
  ASSERT_EQ(leaf_number(u"W"), 1);
  set_top_text(u"File", u"second.qns");
  for (int i = 0; i < 3; ++i) {
    evaluate();
    EXPECT_EQ(leaf_number(u"W"), 2) << "evaluation " << i;
    EXPECT_EQ(leaf_number(u"X"), 6) << "evaluation " << i;
    EXPECT_EQ(result.code, 1);
  }
}

TEST_F(InsertTraceMemo, AnAssignedTextWhoseTranslationAloneChangesReachesTheInsertedDocument) {
  qn_model::part_builder plain;
  plain.text_variable("K", "none");
  plain.save(folder / "plain.qns");
  qn_model::part_builder part;
  part.text_variable("Sel", "one");
  part.insert("leaf", "plain.qns", {qn_model::formula("K", "Sel")});
  open_top(part);
  const struct {
    const char* change;
    const char16_t* translated;
    const char* key;
    const char* expected;
  } cases[] = {
      {"another translated text", u"uno", "k1", "one/k1/uno"},
      {"another translation key", u"eins", "k2", "one/k2/eins"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    set_top_text(u"Sel", u"one", u"eins", "k1");
    ASSERT_TRUE(evaluate_until_reused());
    ASSERT_EQ(leaf_text(u"K"), "one/k1/eins");
    set_top_text(u"Sel", u"one", c.translated, c.key);
    EXPECT_FALSE(evaluate());
    EXPECT_EQ(leaf_text(u"K"), c.expected);
  }
}

TEST_F(InsertTraceMemo, AnInsertedDocumentWithFormulasIsTracedAtEveryEvaluation) {
  // The leaf's value table takes A from a formula of the leaf that reads the leaf's position, which no
  // kept state holds; the table has no lines, so A reaches the leaf as the formula gave it.
  qn_model::save_value_table(folder / "empty.qnv", {"K", "A"}, {});
  qn_model::part_builder moving("empty.qnv");
  moving.text_variable("K", "").variable("A", 0);
  assign_into(moving.document, *moving.document.get_inserts()->get_insert(0), u"A", u"curposx()");
  moving.save(folder / "moving.qns");
  qn_model::part_builder part;
  part.insert("leaf", "moving.qns", {qn_model::word("K", "x")});
  open_top(part);
  evaluate();
  for (const double x : {1.0, 2.0, 2.0, 2.0, 2.0, 5.0, 5.0, 5.0, 9.0}) {
    leaf().set_cur_pos(x, 0, 0);
    EXPECT_FALSE(evaluate()) << x;
    EXPECT_EQ(leaf_number(u"A"), x);
    EXPECT_EQ(recorder.recorded.size(), 0);
    EXPECT_EQ(result.code, 1);
  }
}

TEST_F(InsertTraceMemo, ANestedInsertWhoseTracedMarkWasResetIsTracedAgain) {
  ASSERT_TRUE(evaluate_until_reused());
  qnexternaldoc& table = *leaf().get_inserts()->get_insert(0);
  ASSERT_EQ(table.traced, 1);
  table.traced = 0;
  EXPECT_FALSE(evaluate());
  EXPECT_EQ(table.traced, 1);
  EXPECT_EQ(leaf_number(u"A"), 1);
}

TEST_F(InsertTraceMemo, ASkippedTraceLeavesWhatAForcedTraceLeaves) {
  // A choice of the top document's own table comes first, so the leaf is traced at position 1.
  qn_model::save_value_table(
      folder / "top.qnv", {"T", "W"},
      {{qn_model::text("a"), qn_model::value(100)}, {qn_model::text("b"), qn_model::value(200)}});
  qn_model::part_builder part("top.qnv");
  part.text_variable("T", "a").variable("W", 0).text_variable("Sel", "one").variable("V", 3);
  part.insert("leaf", "leaf.qns", {qn_model::formula("K", "Sel"), qn_model::formula("X", "V*2")});
  // Its condition is evaluated before the trace: a result the trace's values could change.
  auto* entity = qn_record_cast(part.document.get_entities()->get_item(0));
  ASSERT_EQ(get_cond(*entity)->set_formula(part.document, qn_wstring(u"V>0")).code, 1);
  open_top(part);
  qnformula* reading = qn_test::add_formula(top, u"leaf.A+leaf.X*10+W");
  ASSERT_NE(reading, nullptr);
  struct after {
    std::vector<bool> kept;  // which of the top document's formulas hold a result
    double value;
    int32_t position;
    int32_t inner_position;
    int32_t inner_recorded;
    int32_t inner_errors;
    bool inner_linked;
  };
  const auto observe = [&] {
    qn_question_recorder& inner = leaf().get_recorder();
    std::vector<bool> kept;
    for (int32_t i = 0; i < top.get_formulas()->get_count(); ++i) {
      kept.push_back(top.get_formulas()->get_formula(i)->is_valid(top));
    }
    EXPECT_EQ(reading->evaluate(top, nullptr, nullptr).code, 1);
    return after{kept,
                 reading->result_as_number(),
                 recorder.position,
                 inner.position,
                 inner.recorded.size(),
                 inner.errors.size(),
                 inner.presets != nullptr || inner.assignments != nullptr || inner.document != nullptr};
  };
  const auto expect_same = [](const after& a, const after& b) {
    EXPECT_EQ(a.kept, b.kept);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.inner_position, b.inner_position);
    EXPECT_EQ(a.inner_recorded, b.inner_recorded);
    EXPECT_EQ(a.inner_errors, b.inner_errors);
    EXPECT_EQ(a.inner_linked, b.inner_linked);
  };
  ASSERT_TRUE(evaluate_until_reused());
  const after skipped = observe();
  EXPECT_EQ(skipped.value, 1 + 60 + 100);
  EXPECT_EQ(skipped.inner_position, 1);
  insert().get_trace_memo().forget();
  EXPECT_FALSE(evaluate());
  expect_same(skipped, observe());
  // Skipped again after the forced trace: the same again.
  ASSERT_TRUE(evaluate_until_reused());
  expect_same(skipped, observe());
}

TEST_F(InsertTraceMemo, ALineThatIsNoLongerValidGivesANewRowChoice) {
  // Nothing assigns the leaf's selector: its first valid line is taken.
  qn_model::save_value_table(
      folder / "asked.qnv", {"K", "A"},
      {{qn_model::text("one"), qn_model::value(1)}, {qn_model::text("two"), qn_model::value(2)}});
  qn_model::part_builder asked("asked.qnv");
  asked.text_variable("K", "").variable("A", 0);
  asked.save(folder / "asked.qns");
  qn_model::part_builder part;
  part.variable("V", 3);
  part.insert("leaf", "asked.qns");
  open_top(part);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(evaluate());
    EXPECT_EQ(leaf_number(u"A"), 1);
  }
  auto* table = qn_exact_cast<qnValuetable>(leaf().get_inserts()->get_insert(0)->get_child()->get_values());
  ASSERT_NE(table, nullptr);
  table->get_condition(0)->set_number(0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(evaluate());
    EXPECT_EQ(leaf_number(u"A"), 2) << "evaluation " << i;
    ASSERT_EQ(recorder.recorded.size(), 1);
    EXPECT_EQ(qn_test::utf8(recorder.recorded.item_at(0)->get_answer_text(false)), "two");
  }
}

}  // namespace
