// Formula parser, writer and syntax check: accepted texts write back as given, and the checks
// reject what the writer would change.
#include <gtest/gtest.h>

#include <string>

#include "document_test_support.h"
#include "kernel/base/qn_link_table.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qntext.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

class FormulaText : public ::testing::Test {
 protected:
  // The seven names and the insert decide which texts can be accepted: sub.x resolves and nosub.x
  // does not, and pi without brackets fails because no variable here has that name. A later test
  // also counts on there being exactly seven variables.
  void SetUp() override {
    for (const char16_t* name : {u"a", u"b", u"c", u"x", u"c1", u"v1", u"c2"}) {
      qn_test::add_number_variable(document, name, 1.0);
    }
    qn_test::add_insert(document, u"sub");
  }

  qndocument document;
};

// Rows with a code other than 1 or -70 leave written empty, because the loop compares it for those
// two codes only.
struct text_case {
  const char16_t* text;
  int32_t code;
  // The written text for accepted texts, the corrected text (the result's message) for -70.
  const char* written;
};

// Each row is parsed with the checks on. An accepted text must write back as given and parse
// again. A text the writer would change, such as 0-5, which it writes as -5, must come back with
// -70 and the changed form.
TEST_F(FormulaText, ChecksParsesAndWritesTheTable) {
  const text_case cases[] = {
      {u"pi()", 1, "pi()"},
      {u"pi", -53, ""},  // a name, and no variable is called pi
      {u"-5", 1, "-5"},
      {u"-x", 1, "-x"},
      {u"0-5", -70, "-5"},
      {u"2*-3", -70, "2*0-3"},
      {u"1,5", -70, "1.5"},
      {u"1.0", -70, "1"},
      {u"2.", -70, "2"},
      {u"1.5", 1, "1.5"},
      {u"10", 1, "10"},
      {u"a!b", -70, "!b"},
      {u"sin()", -69, ""},
      {u"CountryId()", 1, "CountryId()"},
      {u"(a)(b)", -68, ""},
      {u"(a) (b)", -68, ""},
      {u"((a)", -67, ""},
      {u"a)", -66, ""},
      {u")(", -66, ""},
      {u"substr(a)", -72, ""},
      {u"strleft(a,b,c)", -71, ""},
      {u"switch(c1,v1,c2)", 1, "switch(c1,v1,c2)"},
      {u"switch(c1,v1,nosuch)", -53, ""},
      {u"eval(nosuchformula)", -70, "0"},
      {u"max(a,)", -72, ""},
      {u"max(,b)", -70, "max(0,b)"},
      {u"\"say \\\"hi\\\"\"", 1, "\"say \\\"hi\\\"\""},
      {u"sub.x", 1, "sub.x"},
      {u"nosub.x", -70, "nosub_x"},
      {u" a + b ", 1, " a + b "},
      {u"max( a , (b) )\n", 1, "max( a , (b) )\n"},
      {u"ifelse(a<b, \"s\" + c, 3)", 1, "ifelse(a<b, \"s\" + c, 3)"},
      {u"a-b+c*x/2", 1, "a-b+c*x/2"},
      {u"!(a&&b)||c!=x", 1, "!(a&&b)||c!=x"},
  };
  for (const text_case& entry : cases) {
    SCOPED_TRACE(utf8(qn_wstring(entry.text)));
    // A new formula for each row, so a rejected text cannot be judged by what an earlier row left
    // in the node.
    qnformula formula;
    const qn_result result = formula.set_text(document, qnstring(entry.text), true);
    ASSERT_EQ(result.code, entry.code);
    if (result.code == -70) {
      EXPECT_EQ(utf8(result.message), entry.written);
    }
    // Only an accepted text has a parsed formula to write, so rejected rows end here.
    if (result.code != 1) continue;
    qnstring written;
    ASSERT_EQ(formula.get_text(document, written).code, 1);
    EXPECT_EQ(utf8(written.value), entry.written);
    qnformula again;
    // The second parse runs with the checks on too, so the writer's output must itself pass them
    // with code 1 and not merely be readable.
    ASSERT_EQ(again.set_text(document, written, true).code, 1);
    qnstring rewritten;
    again.get_text(document, rewritten);
    EXPECT_EQ(utf8(rewritten.value), utf8(written.value)) << "a written text parses back to itself";
  }
}

// The code read is that of the root node, which shows how operators group: a-b+c has add at the
// root, so it is (a-b)+c, and a/b*c has multiply, so it is (a/b)*c. A minus before a digit belongs
// to the number, while -x becomes a subtraction.
TEST_F(FormulaText, NodesCarryTheCodesTheTextCalls) {
  struct code_case {
    const char16_t* text;
    int32_t code;
  } cases[] = {{u"pi()", qn_fo_pi},        {u"-5", qn_fo_number},  {u"-x", qn_fo_subtract}, {u"(a)", qn_fo_bracket},
               {u"sub.x", qn_fo_external}, {u"\"t\"", qn_fo_text}, {u"a", qn_fo_variable},  {u"x<=a", qn_fo_less_equal},
               {u"x!=a", qn_fo_not_equal}, {u"!a", qn_fo_not},     {u"a-b+c", qn_fo_add},   {u"a/b*c", qn_fo_multiply}};
  for (const code_case& entry : cases) {
    SCOPED_TRACE(utf8(qn_wstring(entry.text)));
    qnformula formula;
    ASSERT_EQ(formula.set_text(document, qnstring(entry.text), true).code, 1);
    EXPECT_EQ(formula.get_code(), entry.code);
  }
  qnformula argument;
  ASSERT_EQ(argument.set_text(document, qnstring(u"max(a,b)"), false).code, 1);
  EXPECT_EQ(argument.get_operand_count(), 2);
}

TEST_F(FormulaText, SplitsArgumentsAndKeepsBackslashesOfLiterals) {
  qnformula one;
  one.set_text(document, qnstring(u"max(a,)"), false);
  EXPECT_EQ(one.get_operand_count(), 0) << "one argument is too few: -72 leaves no operands";
  qnformula two;
  ASSERT_EQ(two.set_text(document, qnstring(u"max(,b)"), false).code, 1);
  ASSERT_EQ(two.get_operand_count(), 2);
  // The omitted argument keeps its place as an empty node, so b stays operand 1 instead of moving
  // to 0.
  EXPECT_EQ(two.get_operand(document, 0, &two)->get_code(), qn_fo_empty);

  qnformula literal;
  ASSERT_EQ(literal.set_text(document, qnstring(u"\"a\\\"b\""), true).code, 1);
  ASSERT_EQ(literal.get_code(), qn_fo_text);
  qnstring stored;
  // The node leads to the literal through its reference, and the characters are read from the
  // document. They come without the outer quotes but with the backslash still before the inner
  // quote.
  ASSERT_TRUE(document.get_text_value(*literal.get_rx(), stored));
  EXPECT_EQ(utf8(stored.value), "a\\\"b");
}

TEST_F(FormulaText, ADottedNameWithoutInsertIsAVariableName) {
  qnformula formula;
  // With the checks off the parse gets as far as looking up the name and reports it whole with
  // -53. The same text with the checks on gives -70 and nosub_x in the table above.
  const qn_result result = formula.set_text(document, qnstring(u"nosub.x"), false);
  EXPECT_EQ(result.code, -53);
  EXPECT_EQ(utf8(result.message), "nosub.x");
}

TEST_F(FormulaText, RejectedTextLeavesTheNodeUnchangedAndLogsTheCorrection) {
  qn_test::log_capture log("syntax.log");
  qnformula formula;
  ASSERT_EQ(formula.set_text(document, qnstring(u"a+b"), true).code, 1);
  // The same node is used again on purpose: it holds a+b, and the rejected text must not replace
  // any of it.
  EXPECT_EQ(formula.set_text(document, qnstring(u"2*-3"), true).code, -70);
  qnstring written;
  formula.get_text(document, written);
  EXPECT_EQ(utf8(written.value), "a+b");
  EXPECT_TRUE(log.contains("ERROR: Formula Parser: formula '2*-3' has invalid syntax (corrected '2*0-3')"));
  EXPECT_EQ(document.get_variables()->get_count(), 7) << "the round trip's variables stay in its scratch copy";
}

TEST_F(FormulaText, WritesPlaceholdersForBrokenLinksAndUnknownCodes) {
  qnformula formula;
  // Setting only the code gives a node that has no link to a variable, text, formula or insert.
  // The writer must still produce a text for it, and for a code it has no name for it gives the
  // number.
  formula.set_code(qn_fo_variable);
  qnstring written;
  formula.get_text(document, written);
  EXPECT_EQ(utf8(written.value), "invalid_link_to_variable");
  formula.set_code(qn_fo_text);
  formula.get_text(document, written);
  EXPECT_EQ(utf8(written.value), "\"invalid_link_to_text\"");
  formula.set_code(qn_fo_eval);
  formula.get_text(document, written);
  EXPECT_EQ(utf8(written.value), "eval(invalid_link_to_formula)");
  formula.set_code(qn_fo_external);
  formula.get_text(document, written);
  EXPECT_EQ(utf8(written.value), "invalid_link_to_externaldoc");
  formula.set_code(77);
  formula.get_text(document, written);
  EXPECT_EQ(utf8(written.value), "UNIDENTIFIED (77)");
}

// A text nested deeper than the stack allows ends with -4 instead of overflowing (the nesting stays
// within the parser's own depth bound, so the stack probe is what answers).
TEST_F(FormulaText, TooDeeplyNestedTextGivesLowMemory) {
  // 1500 brackets on each side against a stack of 128 KiB leave about 87 bytes for each level, so
  // a parser that recurses once per bracket runs out of room.
  std::u16string text(1500, u'(');
  text += u"a";
  text += std::u16string(1500, u')');
  // Starts at 0, which is not the expected code, so the test fails if the parse never stores its
  // result.
  int32_t code = 0;
  qn_test::run_on_small_stack(
      [&] {
        qnformula formula;
        code = formula.set_text(document, qnstring(text.c_str()), false).code;
      },
      128 * 1024);
  EXPECT_EQ(code, -4);
}

// The syntax check's round trip parses against the document without changing it: names it does not
// know, texts and references leave no trace in the document's tables.
TEST_F(FormulaText, CheckedTextsLeaveTheDocumentAsItWas) {
  const int32_t variables = document.get_variables()->get_count();
  const int32_t texts = document.get_texts()->get_count();
  const int32_t links = document.get_link_table()->get_count();
  qnformula formula;
  // The space inside the last name is what brings -70 here. The next text differs only in lacking
  // it, passes the checks and fails with -53 on the unknown name, so both ways of being rejected
  // are covered before the counts are compared.
  EXPECT_EQ(formula.set_text(document, qnstring(u"unknown+\"t\"+a+sub.x+un known"), true).code, -70);
  EXPECT_EQ(formula.set_text(document, qnstring(u"unknown+\"t\"+a+sub.x+unknown"), true).code, -53);
  // The real parse that follows the checks stops at the first name, before anything is bound.
  EXPECT_EQ(document.get_variables()->get_count(), variables);
  EXPECT_EQ(document.get_texts()->get_count(), texts);
  EXPECT_EQ(document.get_link_table()->get_count(), links);
}

}  // namespace
