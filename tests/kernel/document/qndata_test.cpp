// Data values, variables and the evaluation context: how values are set from text, stored, solved
// and answered, and where variables take their values from.
#include "kernel/document/qndata.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document_test_support.h"
#include "kernel/base/qn_crypter.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qntext.h"
#include "kernel/document/qn_eval_context.h"
#include "kernel/document/qn_record_slots.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

// Gives the value behind the data, whatever its kind: for the formula x*2 with x = 4 this is "8",
// where get_formula_text would give "x*2".
std::string solved(qndocument& document, qndata& data) {
  qnstring text;
  data.get_solved_text(document, text, false, nullptr);
  return utf8(text.value);
}

TEST(QnData, SetsItsKindFromText) {
  qndocument document;
  qn_test::add_number_variable(document, u"x", 4);
  qndata data;
  ASSERT_EQ(data.set_from_text(document, qn_wstring(u"1.50"), true, true, true, true).code, 1);
  EXPECT_EQ(data.get_type(), qndata::kind_number);
  EXPECT_EQ(data.get_number_object()->value, 1.5);
  // The same text was accepted above. The first flag alone has changed, and with it false the
  // number is refused with -70.
  EXPECT_EQ(data.set_from_text(document, qn_wstring(u"1.50"), false, true, true, true).code, -70);
  ASSERT_EQ(data.set_from_text(document, qn_wstring(u"\"a b\""), true, true, true, false).code, 1);
  EXPECT_EQ(data.get_type(), qndata::kind_text);
  EXPECT_EQ(solved(document, data), "a b");
  // The last flag decides how a quoted text is held: false gave kind_text above, true gives
  // kind_text_reference. Both solve to the text without its quotes.
  ASSERT_EQ(data.set_from_text(document, qn_wstring(u"\"a b\""), true, true, true, true).code, 1);
  EXPECT_EQ(data.get_type(), qndata::kind_text_reference);
  EXPECT_EQ(solved(document, data), "a b");
  ASSERT_EQ(data.set_from_text(document, qn_wstring(u"x*2"), true, true, true, true).code, 1);
  EXPECT_EQ(data.get_type(), qndata::kind_formula);
  EXPECT_EQ(solved(document, data), "8");
  qnstring formula_text;
  data.get_formula_text(document, formula_text);
  EXPECT_EQ(utf8(formula_text.value), "x*2") << "the formula, not its value";
  // With all four flags false an unquoted word is taken as text, and reading it back as a formula
  // puts the quotes on.
  ASSERT_EQ(data.set_from_text(document, qn_wstring(u"plain"), false, false, false, false).code, 1);
  data.get_formula_text(document, formula_text);
  EXPECT_EQ(utf8(formula_text.value), "\"plain\"");
  EXPECT_EQ(data.set_from_text(document, qn_wstring(), true, true, true, true).code, 1);
  EXPECT_TRUE(data.is_empty());
}

TEST(QnData, IsVolatileOnlyThroughAVolatileFormula) {
  qndocument document;
  qndata position;
  position.set_formula(document, qn_wstring(u"curposy()*2"));
  EXPECT_TRUE(position.is_volatile(document, nullptr));
  qndata fixed;
  // This is a formula too, so its kind alone must not make data volatile. The first case is
  // volatile through curposy(), whose value can change between evaluations.
  fixed.set_formula(document, qn_wstring(u"2*3"));
  EXPECT_FALSE(fixed.is_volatile(document, nullptr));
  qndata number;
  number.set_number(1);
  EXPECT_FALSE(number.is_volatile(document, nullptr));
}

TEST(QnData, ReadsItsKindFromTheFirstAttributeInOrderDTxSF) {
  struct order_case {
    // The rows list the attributes in the reverse of their precedence and drop the strongest one
    // each time, so a reader that took the first attribute it met would choose f in the first four
    // rows.
    std::vector<std::pair<const char*, const char*>> attributes;
    uint8_t kind;
  } cases[] = {
      {{{"f", "2"}, {"s", "1"}, {"tx", "41"}, {"d", "3.5"}}, qndata::kind_number},
      {{{"f", "2"}, {"s", "1"}, {"tx", "41"}}, qndata::kind_text},
      {{{"f", "2"}, {"s", "1"}}, qndata::kind_text_reference},
      {{{"f", "2"}}, qndata::kind_formula},
      {{{"nm", "41"}}, qndata::kind_none},
  };
  // The mode belongs to no object here and outlives this loop, so it is set to 68 at the end. The
  // loop uses EXPECT, not ASSERT, so a failed row does not skip that call.
  qn_set_string_coding_mode(66);
  for (const order_case& entry : cases) {
    qn_xml_attribute_list attributes;
    for (const auto& [key, value] : entry.attributes) attributes.add(key, value);
    qndata data;
    // Starting as a number makes the last row meaningful: with nm alone the read must take the old
    // kind away and leave kind_none.
    data.set_number(9);
    qn_result result;
    qn_astring tag("da");
    qn_astring text;
    data.read_xml(result, tag, attributes, text, 0);
    EXPECT_EQ(data.get_type(), entry.kind);
  }
  qn_set_string_coding_mode(68);
}

TEST(QnData, WritesNumberAndSourceTextAttributes) {
  qndocument document;
  qndata data;
  data.set_source_text(qn_wstring(u"1/3"));
  data.set_number(1.0 / 3.0);
  qn_result result;
  qn_astring tag;
  qn_astring text;
  qn_xml_attribute_list attributes;
  data.write_xml_attributes(result, tag, attributes, text);
  ASSERT_EQ(result.code, 1);
  EXPECT_EQ(std::string(tag.c_str()), "da");
  // nm carries the source text and d the number, in that order, and nothing else is written. The
  // number is cut to eight decimals, 0.33333333.
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_EQ(std::string(attributes.at(0).name.c_str()), "nm");
  EXPECT_EQ(std::string(attributes.at(1).name.c_str()), "d");
  EXPECT_EQ(std::string(attributes.at(1).value.c_str()), "0.33333333");
  // The round trip keeps the source text 1/3 whole, but the number comes back as the eight written
  // decimals and is no longer exactly 1.0 / 3.0.
  qndata read_back;
  qn_astring element("da");
  read_back.read_xml(result, element, attributes, text, 0);
  EXPECT_EQ(utf8(read_back.get_source_text()), "1/3");
  EXPECT_EQ(read_back.get_number_object()->value, 0.33333333);
}

// The test framework builds a new fixture object for each test, so variables and formulas added to
// this document do not reach the next one.
class QnVariable : public ::testing::Test {
 protected:
  qndocument document;
};

TEST_F(QnVariable, SolveKeepsStrictNumbersAsTextAndLocks) {
  qnvariable* v = qn_test::add_number_variable(document, u"v", 3);
  qnformula* plus = qn_test::add_formula(document, u"v+1");
  // "12" is held as text with the kind "1", yet v+1 still counts with it and gives 13. "1.50"
  // becomes the number 1.5 and gives 2.5. "abc" counts as 0, which gives 1.
  struct solve_case {
    const char16_t* text;
    const char* kind;
    bool is_text;
    double number;
  } cases[] = {{u"12", "1", true, 13}, {u"1.50", "0", false, 2.5}, {u"abc", "0", false, 1}};
  for (const solve_case& entry : cases) {
    SCOPED_TRACE(utf8(qn_wstring(entry.text)));
    ASSERT_EQ(v->solve(document, qn_wstring(entry.text), false).code, 1);
    EXPECT_EQ(utf8(v->get_answer_kind()), entry.kind);
    EXPECT_EQ(v->is_text(document, nullptr), entry.is_text);
    // The formula is made once and the answer changes with every case, so results kept from the
    // previous answer have to go before v+1 is evaluated.
    document.invalidate_formulas();
    plus->evaluate(document, nullptr, nullptr);
    EXPECT_FALSE(plus->result_is_text());
    EXPECT_EQ(plus->get_result_number(), entry.number);
  }
  qn_string_translation translation;
  // The last case solved "abc", which left the answer "0" and locked the variable, so this text
  // must have no effect.
  v->set_answer_text(document, qn_wstring(u"ignored"), translation);
  EXPECT_EQ(utf8(v->get_answer_text()), "0") << "locked after solve";
}

// The data's evaluation errors are the variable's: on every read, not only the first, and through
// the text as through the number. A formula that reads the variable still succeeds.
TEST_F(QnVariable, AFailingDataFormulaFailsAtEveryRead) {
  qnvariable* v = qn_test::add_formula_variable(document, u"v", u"1/0");
  for (int read = 1; read <= 2; ++read) {
    SCOPED_TRACE(read);
    qnfloat number;
    // The division by zero reports -41 and still delivers a number, 1e60, so a caller that goes by
    // the value alone would not notice the error.
    EXPECT_EQ(v->get_number(document, number, nullptr).code, -41);
    EXPECT_EQ(number.value, 1e60);
    qnstring text;
    qn_string_translation translation;
    EXPECT_EQ(v->get_text(document, text, translation, nullptr).code, -41);
    qn_wstring expected;
    // The expected text comes from the formatter itself, so the test does not depend on how 1e60
    // is spelled.
    qn_format_number(1e60, expected);
    EXPECT_EQ(utf8(text.value), utf8(expected));
  }
  qnformula* reader = qn_test::add_formula(document, u"v+1");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->evaluate(document, nullptr, nullptr).code, 1);
  // Neighbouring doubles near 1e60 lie about 1e44 apart, so adding 1 changes nothing and this
  // compares with 1e60 itself.
  EXPECT_EQ(reader->get_result_number(), 1e60 + 1);
}

TEST_F(QnVariable, AssignsFromAnyRecordWithData) {
  qnvariable* target = qn_test::add_number_variable(document, u"target", 1);
  qndocument source_document;
  qn_test::add_number_variable(source_document, u"w", 21);
  qnvariant assignment;
  get_name_slot(assignment)->set_value(u"target", true);
  // w exists in source_document and not in the target's document, so assign_from needs both: it
  // evaluates w*2 in the source, 21 * 2 = 42, and stores the result in the target.
  get_dat_slot(assignment)->set_formula(source_document, qn_wstring(u"w*2"));
  target->assign_from(document, assignment, source_document, false);
  EXPECT_TRUE(target->is_assigned());
  EXPECT_TRUE(target->is_locked());
  qnfloat number;
  target->get_number(document, number, nullptr);
  EXPECT_EQ(number.value, 42);

  // This record gets no name, as assign_from works from the data alone. The target is locked by
  // the first assignment, and a further assignment must still go through.
  qnvariant text_assignment;
  get_dat_slot(text_assignment)->set_string(qn_wstring(u"red"));
  target->assign_from(document, text_assignment, source_document, false);
  EXPECT_TRUE(target->is_text(document, nullptr));
}

// An assignment evaluates the record's data once: whether the value is text and the value itself come
// from that one evaluation, so a volatile formula is not run again for each question asked of it.
TEST_F(QnVariable, AssignmentEvaluatesItsDataOnceAndTakesItsForm) {
  qndocument source_document;
  qn_test::add_number_variable(source_document, u"w", 21);
  // Gives curposx() a known value: curposx()+w is 5 + 21 = 26 in the table below.
  source_document.set_cur_pos(5, 0, 0);
  struct assignment_case {
    const char16_t* formula;
    bool keep_as_text;
    bool text;
    const char* value;
  } cases[] = {
      {u"w*2", false, false, "42"},
      {u"curposx()+w", false, false, "26"},
      {u"\"re\"+\"d\"", false, true, "red"},
      {u"w*2", true, true, "42"},
      {u"curposx()+w", true, true, "26"},
      {u"1/0", false, false, "7"},  // a failed evaluation leaves the answer as it was
  };
  for (const auto& c : cases) {
    // Each case starts from its own variable holding 7, which is what the failing 1/0 must leave
    // behind, although that variable counts as assigned as well.
    qnvariable* target = qn_test::add_number_variable(document, u"target", 7);
    qnvariant assignment;
    ASSERT_EQ(get_dat_slot(assignment)->set_formula(source_document, qn_wstring(c.formula)).code, 1);
    // Results kept from before would lower the count, so they are dropped first. The counter runs
    // on across cases, hence the difference to the value noted before the call.
    source_document.invalidate_formulas();
    const uint64_t before = qn_formula_evaluation_count();
    target->assign_from(document, assignment, source_document, c.keep_as_text);
    // Every formula in the table is one operation on two operands, and a single evaluation of it
    // must add 3. Asking for the form and then for the value separately would add more.
    EXPECT_EQ(qn_formula_evaluation_count() - before, 3u) << utf8(qn_wstring(c.formula));
    EXPECT_TRUE(target->is_assigned());
    EXPECT_EQ(target->is_text(document, nullptr), c.text) << utf8(qn_wstring(c.formula));
    qnstring text;
    qn_string_translation translation;
    target->get_text(document, text, translation, nullptr);
    EXPECT_EQ(utf8(text.value), c.value) << utf8(qn_wstring(c.formula));
  }
}

// A number set again as the answer (or replacing it) is not formatted again when the answer still is that
// number's: every other way the answer changes in between must make the number count as new. After each sequence the
// answer, and the number read from it, must be those a fresh variable gets from the number alone.
TEST_F(QnVariable, ANumberAnsweredAgainGivesItsAnswerWhateverChangedInBetween) {
  using step = std::function<void(qnvariable&)>;
  // The value is captured by copy because the step runs long after this call has returned.
  const auto number = [this](double value) {
    return step([this, value](qnvariable& v) { v.set_answer_number(document, qnfloat(value)); });
  };
  // Unlike set_answer_number, this must get through on a locked variable and leave it unlocked, as
  // the case replaced while locked by a solve requires.
  const auto replaced = [this](double value) {
    return step([this, value](qnvariable& v) { v.replace_answer_number(document, qnfloat(value)); });
  };
  // The translation is filled as well, because a number set afterwards must clear its key and
  // text, not just the answer. Both are compared at the end.
  const step text = [this](qnvariable& v) {
    qn_string_translation translation;
    translation.key.assign("key");
    translation.text.assign(u"Text");
    v.set_answer_text(document, qn_wstring(u"text"), translation);
  };
  const step from_text = [this](qnvariable& v) { v.set_answer_from_text(document, qn_wstring(u"12"), true); };
  const step cleared = [](qnvariable& v) { v.clear_answer(); };
  const step solved = [this](qnvariable& v) { v.solve(document, qn_wstring(u"8"), true); };
  // Brings in the answer of another variable as a whole, so the answer changes without one of v's
  // own set calls.
  const step restored = [this](qnvariable& v) {
    qnvariable other;
    other.set_answer_from_text(document, qn_wstring(u"abc"), true);
    qnvariable::answer_state state;
    other.save_answer(state);
    v.restore_answer(state);
  };
  // Goes through both the copy constructor and the assignment: the copy is cleared and assigned
  // back, so v must not go on treating its former number as the current answer.
  const step copied = [](qnvariable& v) {
    qnvariable other(v);
    other.clear_answer();
    v = other;
  };
  // last is the number the fresh variable gets. Zero and minus zero compare equal with ==, so a
  // check for the same number that used == would skip the second one, and the answer texts are
  // what could tell them apart.
  struct sequence_case {
    const char* name;
    std::vector<step> steps;
    double last;
  } cases[] = {
      {"same number twice", {number(2.5), number(2.5)}, 2.5},
      {"another number", {number(2.5), number(3)}, 3},
      {"text in between", {number(2.5), text, number(2.5)}, 2.5},
      {"text from a text in between", {number(2), from_text, number(2)}, 2},
      {"cleared in between", {number(2), cleared, number(2)}, 2},
      {"restored in between", {number(2), restored, number(2)}, 2},
      {"copied over in between", {number(2), copied, number(2)}, 2},
      {"the number of a copy", {number(4), copied, number(4), copied, number(4)}, 4},
      {"minus zero after zero", {number(0), number(-0.0)}, -0.0},
      {"zero after minus zero", {number(-0.0), number(0)}, 0},
      {"locked by a solve, then unlocked", {number(2), solved, cleared, number(2)}, 2},
      {"a number too long for decimals", {number(1e300), text, number(1e300)}, 1e300},
      {"replaced while locked by a solve", {number(2), solved, replaced(2)}, 2},
      {"replaced by the same number", {number(2), replaced(2)}, 2},
      {"replaced after a text", {replaced(6), text, replaced(6)}, 6},
  };
  for (const sequence_case& entry : cases) {
    SCOPED_TRACE(entry.name);
    qnvariable variable;
    // Read as a number after every step: the reading kept must follow each change of the answer.
    qnfloat read;
    // For {number(2), cleared, number(2)} the variable is read as 2, then read again once cleared,
    // and must be 2 at the end. A reading kept past a change would show up in read.
    for (const step& apply : entry.steps) {
      apply(variable);
      variable.get_number(document, read, nullptr);
    }
    qnvariable fresh;
    fresh.set_answer_number(document, qnfloat(entry.last));
    qnfloat fresh_read;
    fresh.get_number(document, fresh_read, nullptr);
    EXPECT_EQ(read.value, fresh_read.value);
    EXPECT_EQ(variable.is_locked(), fresh.is_locked());
    EXPECT_EQ(utf8(variable.get_answer_kind()), utf8(fresh.get_answer_kind()));
    EXPECT_EQ(utf8(variable.get_answer_text()), utf8(fresh.get_answer_text()));
    // Two separate translations are used, so a key or text left from an earlier step appears on
    // one side of the comparison alone.
    qn_string_translation translation;
    qn_string_translation fresh_translation;
    qnstring value;
    variable.get_text(document, value, translation, nullptr);
    fresh.get_text(document, value, fresh_translation, nullptr);
    EXPECT_EQ(std::string(translation.key.c_str()), fresh_translation.key.c_str());
    EXPECT_EQ(utf8(translation.text), utf8(fresh_translation.text));
  }
}

TEST_F(QnVariable, AsksItsQuestionFromQuestWhenQueryIsEmpty) {
  qnvariable* v = qn_test::add_number_variable(document, u"q", 0);
  qn_result result;
  const qnreference question = document.add_text(qn_wstring(u"Length?"), true, result);
  // The quest slot holds a link to the text stored in the document, not the text itself, so the
  // index returned by add_text is all that is copied.
  v->get_quest()->link_index = question.link_index;
  qnstring text;
  ASSERT_TRUE(v->get_question_text(document, text));
  EXPECT_EQ(utf8(text.value), "Length?");
}

TEST_F(QnVariable, TypeFourDocumentsGiveEmptyValues) {
  qnvariable* v = qn_test::add_number_variable(document, u"n", 8);
  document.set_type(4);
  // Starting at 5, with 8 in the variable, tells the outcomes apart: 0 means the output was
  // written, and not with the variable's own value.
  qnfloat number(5);
  v->get_number(document, number, nullptr);
  EXPECT_EQ(number.value, 0);
}

TEST(QnEvalContext, ReadsGoToTheRootOfTheChain) {
  qn_eval_context fresh;
  EXPECT_EQ(fresh.root(), &fresh);
  // Starting at -1 shows that the zeros come from the call, not from what was there before.
  int32_t language = -1;
  int32_t country = -1;
  EXPECT_TRUE(fresh.get_language(language, country));
  EXPECT_EQ(language, 0);
  EXPECT_EQ(country, 0);
  EXPECT_FALSE(fresh.get_fallback_language(language, country));

  // bottom links to middle and middle to top. Locals are destroyed in reverse order, so each
  // document goes before the one it links to.
  qndocument top;
  qndocument middle;
  qndocument bottom;
  middle.get_eval_context().link(&top);
  bottom.get_eval_context().link(&middle);
  EXPECT_EQ(bottom.get_eval_context().root(), &top.get_eval_context());
  const double extents[6] = {1, 2, 3, 4, 5, 6};
  top.get_eval_context().set_extents(extents);
  top.get_eval_context().set_named_value(qn_wstring(u"len"), qn_wstring(u"250"));
  qnvariable* len = qn_test::add_number_variable(bottom, u"len", 1);
  // Reads the last of the six extents, 6, once the topmost context is active. Until then its own 9
  // counts, although the extents are already set.
  qnvariable* maxz = qn_test::add_number_variable(bottom, u"QNPHL3DEXTMAXZ", 9);
  qnfloat number;
  len->get_number(bottom, number, nullptr);
  EXPECT_EQ(number.value, 250) << "a named value of the topmost document";
  maxz->get_number(bottom, number, nullptr);
  EXPECT_EQ(number.value, 9) << "inactive: the variable's own value";
  // Needed for the extents alone: the named value 250 was read above while the context was still
  // inactive.
  top.get_eval_context().set_active(1);
  maxz->get_number(bottom, number, nullptr);
  EXPECT_EQ(number.value, 6);
  top.get_eval_context().set_named_value(qn_wstring(u"QNPHL3DEXTMAXZ"), qn_wstring(u"77"));
  maxz->get_number(bottom, number, nullptr);
  EXPECT_EQ(number.value, 77) << "a named value shadows the extent";

  // A variable that was never given a name must not resolve, not even to a value set under a
  // default-built name.
  qnvariable unnamed;
  qnstring out;
  top.get_eval_context().set_named_value(qn_wstring(), qn_wstring(u"x"));
  EXPECT_FALSE(top.get_eval_context().resolve_variable(unnamed, out));
  bottom.get_eval_context().link(nullptr);
  EXPECT_EQ(bottom.get_eval_context().root(), &bottom.get_eval_context());
}

// Names are told apart from the named values by hash and length before their texts: every variable must
// still get exactly the value named like it, names of one length and names set after earlier reads included.
TEST(QnEvalContext, AVariableReadsTheValueNamedExactlyLikeIt) {
  qndocument document;
  qn_eval_context& context = document.get_eval_context();
  context.set_named_value(qn_wstring(u"len"), qn_wstring(u"1"));
  context.set_named_value(qn_wstring(u"Len"), qn_wstring(u"2"));
  context.set_named_value(qn_wstring(u"lens"), qn_wstring(u"3"));
  // "lem" and "nel" have the length of "len", and "nel" even its letters, so neither property may
  // pass for a match. "late" is not set yet and has to miss in this first round.
  struct read_case {
    const char16_t* name;
    const char* value;  // empty: no named value
  } cases[] = {{u"len", "1"}, {u"Len", "2"}, {u"lens", "3"}, {u"le", ""}, {u"lem", ""}, {u"nel", ""}, {u"late", ""}};
  // Each call builds its own variable, so an answer found by an earlier read cannot be carried
  // over. The output is compared when a value was found and left alone otherwise.
  const auto check = [&document](const read_case& entry) {
    SCOPED_TRACE(utf8(qn_wstring(entry.name)));
    qnvariable variable;
    variable.get_name_object()->set_value(entry.name, true);
    qnstring out;
    const bool found = document.get_eval_context().resolve_variable(variable, out);
    EXPECT_EQ(found, entry.value[0] != '\0');
    if (found) {
      EXPECT_EQ(utf8(out.value), entry.value);
    }
  };
  for (const read_case& entry : cases) check(entry);
  // Both changes come after the first reads: "late" turns from a miss into 4 and "len" from 1 into
  // 5, while "lem" must go on missing.
  context.set_named_value(qn_wstring(u"late"), qn_wstring(u"4"));
  context.set_named_value(qn_wstring(u"len"), qn_wstring(u"5"));
  check({u"late", "4"});
  check({u"len", "5"});
  check({u"lem", ""});
}

}  // namespace
