// Question recorder: recording, replay, pruning when the questions change, errors and the links to
// outside values.
#include "kernel/document/qn_question_recorder.h"

#include <gtest/gtest.h>

#include "document_test_support.h"
#include "kernel/base/qn_list_cursor.h"
#include "kernel/base/qnpran.h"
#include "kernel/document/qn_record_slots.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

qnQuestAnswItem question(int32_t kind, const char16_t* text) {
  qnQuestAnswItem item;
  qn_answer_lists lists;
  qn_string_translation translation;
  if (kind == 3) {
    item.init_text(text, qn_wstring(u"a"), lists, translation, translation);
  } else {
    item.init_value(text, qn_wstring(u"1"), lists, translation, translation, false);
  }
  return item;
}

TEST(QnQuestionRecorder, RecordsReplaysAndPrunesWhenQuestionsChange) {
  qn_question_recorder recorder;
  for (const char16_t* text : {u"A", u"B", u"C"}) recorder.record(question(1, text));
  EXPECT_EQ(recorder.position, 3);
  EXPECT_FALSE(recorder.has_recorded());

  recorder.position = 0;
  recorder.check_question(1, qn_wstring(u"A"));
  EXPECT_EQ(recorder.recorded.size(), 3) << "the same question keeps the sequence";
  qnQuestAnswItem current;
  ASSERT_TRUE(recorder.get_current(current));
  EXPECT_EQ(utf8(current.get_question_text(false)), "A");
  recorder.record(current);
  EXPECT_EQ(recorder.position, 1);
  recorder.check_question(1, qn_wstring(u"other"));
  EXPECT_EQ(recorder.recorded.size(), 1) << "another text at the position drops it and what follows";

  recorder.position = 0;
  recorder.check_question(3, qn_wstring(u"A"));
  EXPECT_EQ(recorder.recorded.size(), 0) << "another kind drops everything from the position";
  EXPECT_FALSE(recorder.get_current(current));
  EXPECT_EQ(current.get_kind(), 0);
}

// The sequence handed to an inserted document and back: moved, both lists and the position, links kept.
TEST(QnQuestionRecorder, TakingTheStateMovesListsAndPositionOnly) {
  qnlistVariableAssignments assignments;
  qn_question_recorder outer;
  for (const char16_t* text : {u"A", u"B"}) outer.record(question(1, text));
  qn_result failure;
  failure.code = -12;
  outer.record_error(failure);
  qn_question_recorder inner(nullptr, &assignments, nullptr);
  inner.record(question(3, u"stale"));
  inner.take_state(outer);
  EXPECT_EQ(inner.recorded.size(), 2);
  EXPECT_EQ(utf8(inner.recorded.item_at(1)->get_question_text(false)), "B");
  EXPECT_EQ(inner.errors.size(), 1);
  EXPECT_EQ(inner.position, 2);
  EXPECT_EQ(inner.assignments, &assignments);
  EXPECT_EQ(outer.recorded.size(), 0);
  EXPECT_EQ(outer.errors.size(), 0);
  inner.record(question(1, u"C"));
  outer.take_state(inner);
  EXPECT_EQ(outer.recorded.size(), 3);
  EXPECT_EQ(outer.position, 3);
  outer.take_state(outer);
  EXPECT_EQ(outer.recorded.size(), 3) << "taking from itself changes nothing";
}

TEST(QnQuestionRecorder, RecordsErrorsAsReadOnlyQuestions) {
  qn_question_recorder recorder;
  qn_result failure;
  failure.code = -12;
  recorder.record_error(failure);
  recorder.record_error(qn_result());
  ASSERT_EQ(recorder.errors.size(), 1);
  const qnQuestAnswItem* item = recorder.errors.item_at(0);
  EXPECT_EQ(item->get_kind(), 3);
  EXPECT_EQ(utf8(item->get_question_text(false)), "ERROR");
  EXPECT_EQ(utf8(item->get_answer_text(false)), "failed to open file for reading(-12)");
  qn_string_list first;
  ASSERT_TRUE(item->get_current_answer().get_list(0, first));
  ASSERT_EQ(first.size(), 1);
  EXPECT_TRUE(first.at(0)->empty());
}

TEST(QnQuestionRecorder, ReachesAssignmentsOnlyWithADocument) {
  qndocument source;
  qn_test::add_number_variable(source, u"w", 6);
  qnlistVariableAssignments assignments;
  qnvariant record;
  get_name_slot(record)->set_value(u"len", true);
  get_dat_slot(record)->set_formula(source, qn_wstring(u"w*7"));
  assignments.set_item(-1, &record, false);

  qn_question_recorder without(nullptr, &assignments, nullptr);
  EXPECT_EQ(without.find_assignment(qn_wstring(u"len")), nullptr);
  qn_question_recorder recorder(nullptr, &assignments, &source);
  qnvariant* found = recorder.find_assignment(qn_wstring(u"len"));
  ASSERT_NE(found, nullptr);
  qnstring text;
  recorder.read_assignment_text(found, text);
  EXPECT_EQ(utf8(text.value), "42");

  qndocument target;
  qnvariable* len = qn_test::add_number_variable(target, u"len", 1);
  recorder.assign_from_record(found, *len, false, target);
  qnfloat number;
  len->get_number(target, number, nullptr);
  EXPECT_EQ(number.value, 42);

  qn_question_recorder copy;
  copy.assign(recorder);
  EXPECT_EQ(copy.document, &source);
  copy.clear_links();
  EXPECT_EQ(copy.find_assignment(qn_wstring(u"len")), nullptr);
}

TEST(QnQuestionRecorder, FindsNamedEntriesAndPresets) {
  qn_question_recorder recorder;
  qnstring name(u"Length");
  qn_string_translation translation;
  translation.text.assign(u"L\u00e4nge");
  EXPECT_EQ(recorder.find_entry(name, translation), nullptr);
  const qn_named_entry entries[2] = {{qn_wstring(u"L\u00e4nge"), qn_wstring(u"12")}, {qn_wstring(u"x"), qn_wstring()}};
  recorder.named_entries = {entries, 2};
  const qn_named_entry* entry = recorder.find_entry(name, translation);
  ASSERT_EQ(entry, &entries[0]) << "by the translated text when the name itself is not listed";
  qndocument document;
  qnvariable* v = qn_test::add_number_variable(document, u"Length", 0);
  recorder.assign_from_entry(entry, *v, false, document);
  EXPECT_EQ(utf8(v->get_answer_text()), "12");

  EXPECT_EQ(recorder.find_preset(qn_wstring(u"g"), qn_wstring(u"n")), nullptr);
  qn_list_cursor presets;
  qnpran any(u"");
  any.value.value.assign(u"7");
  presets.append(&any);
  recorder.presets = &presets;
  qnpran* preset = recorder.find_preset(qn_wstring(u"g"), qn_wstring(u"n"));
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(utf8(preset->value.value), "7");
}

}  // namespace
