// Formula evaluation: operators, tolerances, texts, built-ins and their failures in one table, then
// caching, volatility, loops, self-listed operands, stored dotted pairs and the stack probe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qn_link_table.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qntext.h"
#include "kernel/document/qn_eval_context.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

class FormulaEvaluation : public ::testing::Test {
 protected:
  void SetUp() override {
    qn_test::add_number_variable(document, u"a", 2);
    qn_test::add_number_variable(document, u"b", 3);
    answered = qn_test::add_number_variable(document, u"t", 0);
    answered->solve(document, qn_wstring(u"5"), false);
  }

  // Evaluates the text (set without checks) and returns the node.
  qnformula& evaluate(const char16_t* text, qn_result& result) {
    formula = std::make_unique<qnformula>();
    EXPECT_EQ(formula->set_text(document, qnstring(text), false).code, 1) << utf8(qn_wstring(text));
    result = formula->evaluate(document, nullptr, nullptr);
    return *formula;
  }

  qndocument document;
  qnvariable* answered = nullptr;
  std::unique_ptr<qnformula> formula;
};

struct evaluation_case {
  const char16_t* text;
  int32_t code;
  double number;
  const char* text_result;  // null for a number result
  int hook_kind;            // 0: none expected
  const char* log_context;  // null: no log line expected
};

TEST_F(FormulaEvaluation, ComputesTheTableOfEdgeCases) {
  const evaluation_case cases[] = {
      {u"1/0", -41, 1e60, nullptr, 29, "qnfloat::divide"},
      {u"-1/0", 1, -1e60, nullptr, 29, "qnfloat::divide"},
      {u"0/0", -41, 1e60, nullptr, 29, nullptr},
      {u"(1/0)+1", 1, 1e60 + 1, nullptr, 29, nullptr},
      {u"0.1+0.2==0.3", 1, 1, nullptr, 0, nullptr},
      {u"1<1.0000000001", 1, 1, nullptr, 0, nullptr},
      {u"1==1.0000000001", 1, 1, nullptr, 0, nullptr},
      {u"1.0000000001!=1", 1, 0, nullptr, 0, nullptr},
      {u"2<=2.0000000001", 1, 1, nullptr, 0, nullptr},
      {u"a-b+a*b/2", 1, 2, nullptr, 0, nullptr},
      {u"!0&&(1||0)", 1, 1, nullptr, 0, nullptr},
      {u"t+1", 1, 6, nullptr, 0, nullptr},
      {u"t+\"x\"", 1, 0, "5x", 0, nullptr},
      {u"1+\"x\"", 1, 0, "1x", 0, nullptr},
      {u"1/3+\"x\"", 1, 0, "0.33333333x", 0, nullptr},
      {u"\"abc\"!=0", 1, 1, nullptr, 0, nullptr},
      {u"\"\"!=0", 1, 0, nullptr, 0, nullptr},
      {u"\"abc\"==0", 1, 1, nullptr, 0, nullptr},
      {u"ifelse(0.5,1,2)", 1, 2, nullptr, 0, nullptr},
      {u"ifelse(1,1,2)", 1, 1, nullptr, 0, nullptr},
      {u"ifelse(0.9999999995,1,2)", 1, 1, nullptr, 0, nullptr},
      {u"ifelse(0,1)", 1, 0, nullptr, 0, nullptr},
      {u"ifelse(2,\"y\",1/0)", 1, 0, "y", 0, nullptr},
      {u"switch(0,1,0,2)", 1, 0, nullptr, 0, nullptr},
      {u"switch(0,1,0,2,5)", 1, 0, nullptr, 0, nullptr},
      {u"switch(0,1,1,\"two\",1,3)", 1, 0, "two", 0, nullptr},
      {u"trunc(-0.5)", 1, -1, nullptr, 0, nullptr},
      {u"trunc(2.9999999999)", 1, 3, nullptr, 0, nullptr},
      {u"floor(-2.5)+ceil(-2.5)", 1, -5, nullptr, 0, nullptr},
      {u"sin(390)==sin(30)", 1, 1, nullptr, 0, nullptr},
      {u"hsin(-30)==hsin(330)", 1, 1, nullptr, 0, nullptr},
      {u"asin(2)", -78, 0, nullptr, 32, "qnfloat::arc_sine_degree"},
      {u"acos(-2)", -77, 0, nullptr, 33, "qnfloat::arc_cosine_degree"},
      {u"sqrt(-1)", -42, 0, nullptr, 30, "qnfloat::square_root"},
      {u"tan(90)", -41, 1e60, nullptr, 29, "qnfloat::tangent_degree"},
      {u"asin(-0.5)", 1, 330, nullptr, 0, nullptr},
      {u"atan(-1)", 1, 315, nullptr, 0, nullptr},
      {u"log(0)", 1, 1e-18, nullptr, 0, nullptr},
      {u"hypot(3,4)", 1, 5, nullptr, 0, nullptr},
      {u"round(7,0)", 1, 7, nullptr, 0, nullptr},
      {u"round(7.5,1)", 1, 8, nullptr, 0, nullptr},
      {u"round(-7.5,1)", 1, -8, nullptr, 0, nullptr},
      {u"round(7.5,-1)", 1, 8, nullptr, 0, nullptr},
      {u"round(6,2,1)", 1, 8, nullptr, 0, nullptr},
      {u"round(2,1,1)", 1, 3, nullptr, 0, nullptr},
      {u"round(2.7,1,-1)", 1, 2, nullptr, 0, nullptr},
      {u"round(-2.5,1)", 1, -3, nullptr, 0, nullptr},
      {u"root(8,3)", 1, 2, nullptr, 0, nullptr},
      {u"root(1.9,2)", 1, 1.9, nullptr, 0, nullptr},
      {u"rgbcolor(300,-5,1.9)", 1, 65791, nullptr, 0, nullptr},
      {u"strlen(strleft(\"abcdef\",power(-8,1/3)))", 1, 0, nullptr, 0, nullptr},
      {u"strcmp(\"a\",\"a\")+strcmp(\"a\",\"A\")", 1, 1, nullptr, 0, nullptr},
      {u"strlen(\"abc\")", 1, 3, nullptr, 0, nullptr},
      {u"substr(\"hello\",\"l\")", 1, 2, nullptr, 0, nullptr},
      {u"substr(\"hello\",\"l\",3)", 1, 3, nullptr, 0, nullptr},
      {u"substr(\"hello\",\"z\")", 1, -1, nullptr, 0, nullptr},
      {u"substr(\"hello\",\"l\",5)", 1, -1, nullptr, 0, nullptr},
      {u"subrstr(\"hello\",\"l\")", 1, 3, nullptr, 0, nullptr},
      {u"subcstr(\"aaa\",\"aa\")", 1, 2, nullptr, 0, nullptr},
      {u"subcstr(\"aaa\",\"\")", 1, 0, nullptr, 0, nullptr},
      {u"strupper(\"abc\")", 1, 0, "ABC", 0, nullptr},
      {u"strlwer(\"ABC\")", 1, 0, "abc", 0, nullptr},
      {u"strleft(\"abcdefghijk.qn3\",6)", 1, 0, "abcdefghijk", 0, nullptr},
      {u"strmid(\"abcdef\",1,2)", 1, 0, "bc", 0, nullptr},
      {u"strmid(\"abcdef\",-1,99)", 1, 0, "abcdef", 0, nullptr},
      {u"strright(\"abcdef\",2)", 1, 0, "ef", 0, nullptr},
      {u"strmax(\"b\",\"a\")+strmin(\"b\",\"a\")", 1, 0, "ba", 0, nullptr},
      {u"(\"in\")", 1, 0, "in", 0, nullptr},
      {u"pi()", 1, M_PI, nullptr, 0, nullptr},
      {u"true()+false()", 1, 1, nullptr, 0, nullptr},
      {u"phlcheckview(3)", 1, 1, nullptr, 0, nullptr},
  };
  for (const evaluation_case& entry : cases) {
    SCOPED_TRACE(utf8(qn_wstring(entry.text)));
    qn_test::hook_capture hook;
    qn_test::log_capture log("evaluate.log");
    qn_result result;
    qnformula& node = evaluate(entry.text, result);
    EXPECT_EQ(result.code, entry.code);
    if (entry.text_result != nullptr) {
      ASSERT_TRUE(node.result_is_text());
      EXPECT_EQ(utf8(node.get_result_text()), entry.text_result);
    } else {
      ASSERT_FALSE(node.result_is_text());
      EXPECT_DOUBLE_EQ(node.get_result_number(), entry.number);
    }
    if (entry.hook_kind != 0) {
      ASSERT_FALSE(hook.kinds().empty());
      EXPECT_EQ(hook.kinds().front(), entry.hook_kind);
    } else {
      EXPECT_TRUE(hook.kinds().empty());
    }
    if (entry.log_context != nullptr) {
      EXPECT_TRUE(log.contains(std::string("(") + entry.log_context + ")"));
    }
  }
}

TEST_F(FormulaEvaluation, TextsCarryTheirTranslations) {
  document.get_eval_context().set_language(1, 0);
  qn_result result;
  qnformula literal;
  literal.set_text(document, qnstring(u"strlen(\"ab\")"), false);
  // The text's translation in the document's language is longer than its base text.
  qnformula* operand = literal.get_operand(document, 0, &literal);
  ASSERT_NE(operand, nullptr);
  qntext* text = document.get_text_by_reference(*operand->get_rx());
  ASSERT_NE(text, nullptr);
  text->tidx = 0;
  qn_astring tag;
  qn_kernel_tools::qn_make_locale_tag(1, 0, tag);
  qn_text_table table;
  table.get_cla()->set_narrow(tag.c_str());
  qnstring translated(u"abcdef");
  table.get_tt()->set_item(-1, &translated, false);
  document.get_text_translations()->set_item(-1, &table, false);
  literal.evaluate(document, nullptr, nullptr);
  EXPECT_EQ(literal.get_result_number(), 6) << "strlen counts the translation";

  qnformula right;
  right.set_text(document, qnstring(u"strright(\"ab\",1)"), false);
  right.evaluate(document, nullptr, nullptr);
  EXPECT_EQ(utf8(right.get_result_text()), "b");
  EXPECT_EQ(utf8(right.get_result_translation().text), "b") << "cut at the base text's start position";
}

TEST_F(FormulaEvaluation, CachesUntilInvalidatedAndRecomputesVolatileValues) {
  qnformula* plain = qn_test::add_formula(document, u"a*b", "plain");
  qnformula* position = qn_test::add_formula(document, u"curposx()+a", "position");
  qn_test::add_number_variable(document, u"QNPHL3DEXTMAXX", 7);
  qnformula* extent = qn_test::add_formula(document, u"QNPHL3DEXTMAXX", "extent");
  ASSERT_TRUE(plain && position && extent);

  uint8_t volatile_flag = 9;
  plain->evaluate(document, &volatile_flag, nullptr);
  EXPECT_EQ(plain->get_result_number(), 6);
  EXPECT_EQ(volatile_flag, 0);
  document.get_variable(0)->solve(document, qn_wstring(u"10"), false);
  plain->evaluate(document, nullptr, nullptr);
  EXPECT_EQ(plain->get_result_number(), 6) << "valid until invalidated";
  document.invalidate_formulas();
  plain->evaluate(document, nullptr, nullptr);
  EXPECT_EQ(plain->get_result_number(), 30);

  document.set_cur_pos(1, 0, 0);
  position->evaluate(document, &volatile_flag, nullptr);
  EXPECT_EQ(volatile_flag, 1);
  EXPECT_EQ(position->get_result_number(), 11);
  document.set_cur_pos(5, 0, 0);
  position->evaluate(document, nullptr, nullptr);
  EXPECT_EQ(position->get_result_number(), 15) << "volatile: recomputed at every request";

  extent->evaluate(document, &volatile_flag, nullptr);
  EXPECT_EQ(volatile_flag, 1);
  EXPECT_EQ(extent->get_result_number(), 7);
  const double extents[6] = {0, 0, 0, 42, 0, 0};
  document.get_eval_context().set_extents(extents);
  document.get_eval_context().set_active(1);
  extent->evaluate(document, nullptr, nullptr);
  EXPECT_EQ(extent->get_result_number(), 42);
}

// The view checks compare only while the context is active and its state is meaningful (views 1 to 14,
// hidden switch 0 or 1); every other state lets the checked item show (1). The state is read from the
// root of the chain, so a document inserted into a projected one sees the projection.
TEST_F(FormulaEvaluation, ViewChecksCompareOnlyAnActiveMeaningfulState) {
  struct view_case {
    uint8_t active;
    int16_t view;
    int16_t hidden;
    const char16_t* text;
    double expected;
  };
  const view_case cases[] = {
      {0, 3, 1, u"phlcheckview(2)", 1},    {1, 3, -1, u"phlcheckview(3)", 1},  {1, 3, -1, u"phlcheckview(2)", 0},
      {1, 14, -1, u"phlcheckview(14)", 1}, {1, 15, -1, u"phlcheckview(2)", 1}, {1, 0, -1, u"phlcheckview(2)", 1},
      {1, -1, 0, u"phlcheckhidd(0)", 1},   {1, -1, 0, u"phlcheckhidd(1)", 0},  {1, -1, 1, u"phlcheckhidd(0)", 0},
      {1, -1, 2, u"phlcheckhidd(0)", 1},   {0, -1, 1, u"phlcheckhidd(0)", 1},
  };
  qndocument top;
  document.get_eval_context().link(&top);
  for (const view_case& c : cases) {
    qn_eval_context& root = top.get_eval_context();
    root.set_active(c.active);
    root.set_view(c.view);
    root.set_hidden(c.hidden);
    qn_result result;
    qnformula& node = evaluate(c.text, result);
    EXPECT_EQ(result.code, 1) << utf8(qn_wstring(c.text));
    EXPECT_EQ(node.get_result_number(), c.expected)
        << utf8(qn_wstring(c.text)) << " active " << int(c.active) << " view " << c.view << " hidden " << c.hidden;
  }
  document.get_eval_context().link(nullptr);
}

TEST_F(FormulaEvaluation, LoopsReportOnceAndMutualReferencesKeepOldResults) {
  qnformula* first = qn_test::add_formula(document, u"a+1", "first");
  ASSERT_NE(first, nullptr);
  first->evaluate(document, nullptr, nullptr);
  first->invalidate();
  {
    qn_test::hook_capture hook;
    EXPECT_EQ(first->evaluate(document, nullptr, first).code, -43);
    EXPECT_EQ(hook.kinds(), std::vector<int>{24});
    EXPECT_EQ(hook.captions(), std::vector<std::string>{"first"});
    EXPECT_EQ(first->get_result_number(), 3) << "the old result stays";
    EXPECT_EQ(first->evaluate(document, nullptr, first).code, 1) << "valid now, so reported once";
    EXPECT_EQ(hook.kinds().size(), 1u);
  }

  // Two formulas that refer to each other: the inner reference sees the outer one's old result.
  qnformula* ping = qn_test::add_formula(document, u"7", "ping");
  qnformula* pong = qn_test::add_formula(document, u"eval(ping)+1", "pong");
  ASSERT_EQ(ping->set_text(document, qnstring(u"eval(pong)+1"), true).code, 1);
  ping->evaluate(document, nullptr, nullptr);
  EXPECT_EQ(pong->get_result_number(), 1) << "pong read ping's previous result 0";
  EXPECT_EQ(ping->get_result_number(), 2);
}

TEST_F(FormulaEvaluation, AnOperandListingItsNodeIsAbsent) {
  qnformula* node = qn_test::add_formula(document, u"a+b", "self");
  ASSERT_NE(node, nullptr);
  // Make the second operand the node itself: the list holds the node's address.
  qnlist* operands = node->get_fos();
  operands->set_item(1, node, true);
  qn_test::hook_capture hook;
  node->evaluate(document, nullptr, nullptr);
  EXPECT_EQ(node->get_result_number(), 2);
  EXPECT_FALSE(hook.kinds().empty());
  EXPECT_EQ(hook.kinds().front(), 24);
  node->invalidate();
  hook.kinds().clear();
  EXPECT_TRUE(node->references(document, qn_test::add_insert(document, u"ins")) == false);
  EXPECT_EQ(hook.kinds(), std::vector<int>{24});
  operands->detach_item(1);  // the formula table stays the node's only owner
}

TEST_F(FormulaEvaluation, StoredDottedPairBecomesTheParsedFormAndLogsTheChange) {
  qn_test::add_insert(document, u"sub");
  qn_test::log_capture log("dotted.log");
  // As stored: two operands, a node that writes "sub" and one that writes "a".
  qn_test::add_number_variable(document, u"sub", 0);
  qnformula pair;
  pair.set_code(qn_fo_dotted_pair);
  qnformula left;
  ASSERT_EQ(left.set_text(document, qnstring(u"sub"), false).code, 1);
  qnformula right;
  ASSERT_EQ(right.set_text(document, qnstring(u"a"), false).code, 1);
  pair.get_fos()->set_item(-1, &left, false);
  pair.get_fos()->set_item(-1, &right, false);
  pair.evaluate(document, nullptr, nullptr);
  EXPECT_EQ(pair.get_code(), qn_fo_external);
  pair.invalidate();
  EXPECT_EQ(pair.evaluate(document, nullptr, nullptr).code, -56) << "kind 0 opens no document";
  EXPECT_EQ(pair.get_result_number(), 0);
  qnstring text;
  pair.get_text(document, text);
  EXPECT_EQ(utf8(text.value), "sub.a");
  EXPECT_FALSE(log.contains("Bug #32887")) << "the texts agree";
}

// Answers given as strict number text are stored as text, so "+" takes its text rules (with the test
// for references whose text is a number); each operand is still evaluated once per evaluation of its
// parent, so a long sum costs one evaluation per node.
TEST(FormulaSums, LongSumsOfAnsweredVariablesEvaluateEveryNodeOnce) {
  constexpr int terms = 200;
  struct sum_case {
    const char* label;
    bool keep_as_text;
    const char16_t* prefix;  // of each answer; the term's number follows
  } cases[] = {{"number answers", false, u""}, {"text answers", true, u"x"}};
  for (const sum_case& entry : cases) {
    SCOPED_TRACE(entry.label);
    qndocument document;
    std::u16string text;
    std::string joined;
    for (int i = 1; i <= terms; ++i) {
      const std::u16string name = std::u16string(u"v").append(qn_wstring(i).c_str());
      qnvariable* variable = qn_test::add_number_variable(document, name.c_str(), 0);
      std::u16string answer = entry.prefix + std::u16string(qn_wstring(i).c_str());
      variable->solve(document, qn_wstring(answer.c_str()), entry.keep_as_text);
      text += (i > 1 ? u"+" : u"") + name;
      joined += utf8(qn_wstring(answer.c_str()));
    }
    qnformula sum;
    ASSERT_EQ(sum.set_text(document, qnstring(text.c_str()), true).code, 1);
    const uint64_t before = qn_formula_evaluation_count();
    ASSERT_EQ(sum.evaluate(document, nullptr, nullptr).code, 1);
    EXPECT_EQ(qn_formula_evaluation_count() - before, uint64_t{2 * terms - 1});
    // Two text references join as texts, whether or not they read as numbers.
    ASSERT_TRUE(sum.result_is_text());
    EXPECT_EQ(utf8(sum.get_result_text()), joined);
  }
}

// A failed operation is the node's result as long as the node stays valid: a second read gives the
// failure again (and the hook hears of it once), until the node is evaluated afresh.
TEST_F(FormulaEvaluation, AFailedNodeKeepsItsFailureWhileCached) {
  qnformula* quotient = qn_test::add_formula(document, u"a/(b-3)", "quotient");
  ASSERT_NE(quotient, nullptr);
  qn_test::hook_capture hook;
  EXPECT_EQ(quotient->evaluate(document, nullptr, nullptr).code, -41);
  const qn_result again = quotient->evaluate(document, nullptr, nullptr);
  EXPECT_EQ(again.code, -41);
  EXPECT_FALSE(again.message.empty()) << "with the document's path, as at the first read";
  EXPECT_EQ(hook.kinds(), std::vector<int>{29});
  qnfloat number;
  EXPECT_EQ(quotient->evaluate_as_number(document, number, nullptr, nullptr).code, -41);
  EXPECT_EQ(number.value, 1e60);
  document.get_variable(1)->solve(document, qn_wstring(u"5"), false);
  document.invalidate_formulas();
  EXPECT_EQ(quotient->evaluate(document, nullptr, nullptr).code, 1);
  EXPECT_EQ(quotient->get_result_number(), 1);
}

TEST_F(FormulaEvaluation, ADeepReferenceChainEndsWhenTheStackRunsOut) {
  // eval(F0) <- eval(F1) <- ... far deeper than a small thread's stack.
  qn_test::add_formula(document, u"1", "F0");
  for (int i = 1; i < 1000; ++i) {
    const std::string text = "eval(F" + std::to_string(i - 1) + ")+1";
    const std::string name = std::string("F").append(std::to_string(i));
    ASSERT_NE(qn_test::add_formula(document, qn_wstring(text.c_str()).c_str(), name.c_str()), nullptr);
  }
  qnformula* top = document.get_formulas()->get_formula(999);
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  qn_result result;
  qn_test::run_on_small_stack([&] { result = top->evaluate(document, nullptr, nullptr); }, 256 * 1024);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("! stack exploded !"), std::string::npos);
  EXPECT_EQ(result.code, 1) << "the -4 stays where it happened";
  EXPECT_LT(top->get_result_number(), 1000);
  // On the ordinary stack the same chain computes fully.
  document.invalidate_formulas();
  EXPECT_EQ(top->evaluate(document, nullptr, nullptr).code, 1);
  EXPECT_EQ(top->get_result_number(), 1000);
}

}  // namespace

// Formulas reading a variable keep what they can of its value between evaluations (the reading of a text
// answer as a number, which "+" and the number form use). Each change below is made after the formulas
// were evaluated once; the next evaluation must give what a document that never saw the old value gives.
TEST(FormulaReadings, EveryChangeOfAVariableShowsInTheNextEvaluation) {
  const char16_t* const texts[] = {u"a+b", u"b+a", u"a*2", u"(a)+b", u"ifelse(1,a,b)+1", u"a", u"a+a"};
  struct change_case {
    const char* label;
    std::function<void(qndocument&, qnvariable&)> change;
  };
  const auto answered = [](const char16_t* text, bool keep_as_text) {
    return [=](qndocument& document, qnvariable& a) { a.solve(document, qn_wstring(text), keep_as_text); };
  };
  const change_case cases[] = {
      {"another strict number text", answered(u"7.5", false)},
      {"a text that is no strict number", answered(u"7.5x", true)},
      {"a number text kept as text", answered(u"12", true)},
      {"a non-strict number text read as number", answered(u" 8", false)},
      {"set_answer_text",
       [](qndocument& document, qnvariable& a) {
         qn_string_translation translation;
         translation.text.assign(u"drei");
         a.set_answer_text(document, qn_wstring(u"3"), translation);
       }},
      {"set_answer as number",
       [](qndocument& document, qnvariable& a) { a.set_answer(document, qn_wstring(u"4.25"), {}, false, nullptr); }},
      {"set_answer_number",
       [](qndocument& document, qnvariable& a) { a.replace_answer_number(document, qnfloat(-6.5)); }},
      {"clear_answer", [](qndocument&, qnvariable& a) { a.clear_answer(); }},
      {"restore_answer",
       [](qndocument& document, qnvariable& a) {
         qnvariable other;
         other.solve(document, qn_wstring(u"9"), false);
         qnvariable::answer_state saved;
         other.save_answer(saved);
         a.restore_answer(saved);
       }},
      {"assignment from another variable",
       [](qndocument& document, qnvariable& a) {
         qnvariable other(a);
         other.solve(document, qn_wstring(u"31"), false);
         a = other;
       }},
      {"assign_from another variable",
       [](qndocument& document, qnvariable& a) {
         qnvariable source;
         source.get_dat()->set_number(17);
         a.assign_from(document, source, document, true);
       }},
      {"data changed to text",
       [](qndocument&, qnvariable& a) {
         a.clear_answer();
         a.get_dat()->set_string(qn_wstring(u"5"));
       }},
      {"data number changed",
       [](qndocument&, qnvariable& a) {
         a.clear_answer();
         a.get_dat()->set_number(0.125);
       }},
      {"renamed to an extent name",
       [](qndocument&, qnvariable& a) {
         a.clear_answer();
         a.get_name_object()->set_value(u"QNPHL3DEXTMAXX", true);
       }},
  };
  struct outcome {
    bool text;
    std::string value;
    double number;
    uint8_t volatile_flag;
  };
  // The document: a (answered with a strict number text, so kept as text) and b; warm, the formulas are
  // evaluated once before the change.
  const auto run = [&](const change_case& entry, bool warm) {
    qndocument document;
    qnvariable* a = qn_test::add_number_variable(document, u"a", 1.5);
    qn_test::add_number_variable(document, u"b", 2);
    a->solve(document, qn_wstring(u"1.25"), false);
    std::vector<qnformula*> formulas;
    for (const char16_t* text : texts) formulas.push_back(qn_test::add_formula(document, text));
    for (qnformula* formula : formulas) {
      qnfloat number;
      if (warm) formula->evaluate_as_number(document, number, nullptr, nullptr);
    }
    entry.change(document, *a);
    document.invalidate_formulas();
    std::vector<outcome> outcomes;
    for (qnformula* formula : formulas) {
      outcome seen{};
      qnfloat number;
      formula->evaluate_as_number(document, number, &seen.volatile_flag, nullptr);
      seen.number = number.value;
      seen.text = formula->result_is_text();
      seen.value = utf8(formula->get_result_text());
      outcomes.push_back(seen);
    }
    return outcomes;
  };
  for (const change_case& entry : cases) {
    SCOPED_TRACE(entry.label);
    const std::vector<outcome> fresh = run(entry, false);
    const std::vector<outcome> seen = run(entry, true);
    for (size_t i = 0; i < fresh.size(); ++i) {
      SCOPED_TRACE(utf8(qn_wstring(texts[i])));
      EXPECT_EQ(seen[i].text, fresh[i].text);
      if (fresh[i].text) {
        EXPECT_EQ(seen[i].value, fresh[i].value);
      }
      EXPECT_EQ(seen[i].number, fresh[i].number);
      EXPECT_EQ(seen[i].volatile_flag, fresh[i].volatile_flag);
    }
  }
}
