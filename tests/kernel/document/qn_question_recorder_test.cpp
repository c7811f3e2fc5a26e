// Question recorder: recording, replay, pruning when the questions change, errors and the links to
// outside values.
#include "kernel/document/qn_question_recorder.h"

#include <gtest/gtest.h>

#include <string>

#include "document_test_support.h"
#include "kernel/base/qn_list_cursor.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnpran.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_record_slots.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

// Kind 3 goes through init_text with the answer "a", and any other number through init_value with
// the answer "1". The number itself is not passed on, so 2 would give the same item as 1.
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
  // Each record writes at the position and moves it on by one, so three of them end at 3, just
  // past the last item at index 2, where nothing is left to replay.
  for (const char16_t* text : {u"A", u"B", u"C"}) recorder.record(question(1, text));
  EXPECT_EQ(recorder.position, 3);
  EXPECT_FALSE(recorder.has_recorded());

  // Moving the position back while the list stays is what starts a replay: the three items are now
  // compared with the questions asked.
  recorder.position = 0;
  recorder.check_question(1, qn_wstring(u"A"));
  EXPECT_EQ(recorder.recorded.size(), 3) << "the same question keeps the sequence";
  qnQuestAnswItem current;
  // get_current copies the item at the position without moving on. The record below does move on,
  // writing A over itself and taking the position from 0 to 1.
  ASSERT_TRUE(recorder.get_current(current));
  EXPECT_EQ(utf8(current.get_question_text(false)), "A");
  recorder.record(current);
  EXPECT_EQ(recorder.position, 1);
  // At position 1 the list holds B, so the differing text drops B and C and leaves A: 3 items
  // become 1.
  recorder.check_question(1, qn_wstring(u"other"));
  EXPECT_EQ(recorder.recorded.size(), 1) << "another text at the position drops it and what follows";

  recorder.position = 0;
  // The text is still A and the kind alone differs, 3 against the recorded 1, so both must match
  // for an item to be kept.
  recorder.check_question(3, qn_wstring(u"A"));
  EXPECT_EQ(recorder.recorded.size(), 0) << "another kind drops everything from the position";
  // With nothing at the position the call fails and also resets its output: current still held A
  // from the replay above.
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
  // The target must hold something beforehand: if the taken items were appended instead of
  // replacing it, the size below would be 3, not 2.
  inner.record(question(3, u"stale"));
  inner.take_state(outer);
  EXPECT_EQ(inner.recorded.size(), 2);
  EXPECT_EQ(utf8(inner.recorded.item_at(1)->get_question_text(false)), "B");
  EXPECT_EQ(inner.errors.size(), 1);
  EXPECT_EQ(inner.position, 2);
  EXPECT_EQ(inner.assignments, &assignments);
  EXPECT_EQ(outer.recorded.size(), 0);
  EXPECT_EQ(outer.errors.size(), 0);
  // The position 2 came along with the list, so C lands behind A and B, and handing the state back
  // gives outer three items and the position 3.
  inner.record(question(1, u"C"));
  outer.take_state(inner);
  EXPECT_EQ(outer.recorded.size(), 3);
  EXPECT_EQ(outer.position, 3);
  // A move that emptied its source as the last step would lose the whole sequence when source and
  // target are one object.
  outer.take_state(outer);
  EXPECT_EQ(outer.recorded.size(), 3) << "taking from itself changes nothing";
}

TEST(QnQuestionRecorder, RecordsErrorsAsReadOnlyQuestions) {
  qn_question_recorder recorder;
  qn_result failure;
  failure.code = -12;
  recorder.record_error(failure);
  // A default result is no failure and adds nothing, so the -12 above accounts for the single
  // entry.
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
  // The formula is made in source, where w is 6, so its value is 42. The target document below has
  // no w.
  get_dat_slot(record)->set_formula(source, qn_wstring(u"w*7"));
  assignments.set_item(-1, &record, false);

  // The list holds len, yet the lookup gives null, because there is no document in which the
  // record's formula could be evaluated.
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
  // The record is evaluated in the recorder's document and its result goes to target, where 42
  // replaces the 1 that len began with.
  recorder.assign_from_record(found, *len, false, target);
  qnfloat number;
  len->get_number(target, number, nullptr);
  EXPECT_EQ(number.value, 42);

  qn_question_recorder copy;
  // assign copies the links, not what they point to: copy reads the same source until clear_links
  // drops them.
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
  // The recorder refers to this array instead of copying it, as the pointer comparison below
  // shows, so the array has to outlive the lookups.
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

// A question's name finds the assignment whose name making it an identifier gives, in short lists
// (scanned) and long ones (indexed), as a name object made of it finds.
TEST(QnQuestionRecorder, FindsTheAssignmentTheNameAsAnIdentifierNames) {
  qndocument source;
  for (int filler : {0, 12}) {
    SCOPED_TRACE(filler);
    qnlistVariableAssignments assignments;
    for (const char16_t* name : {u"len", u"x_y", u"u1st", u"_a9"}) {
      qnvariant record;
      get_name_slot(record)->set_value(name, true);
      get_dat_slot(record)->set_number(1);
      assignments.set_item(-1, &record, false);
    }
    for (int i = 0; i < filler; ++i) {
      qnvariant record;
      // The fillers f0 to f11 go in behind the four names, so positions 0 to 3 hold for both list
      // lengths, 4 and 16.
      get_name_slot(record)->set_value(qn_wstring(("f" + std::to_string(i)).c_str()).c_str(), true);
      assignments.set_item(-1, &record, false);
    }
    qn_question_recorder recorder(nullptr, &assignments, &source);
    // The position is the index expected in the list, or -1 for no match. "x y" becomes x_y at 1
    // and "1st" becomes u1st at 2, while "Len" and "le" show that case and the whole length count.
    const struct {
      const char16_t* name;
      int32_t position;
    } cases[] = {{u"len", 0}, {u"x y", 1}, {u"x_y", 1}, {u"1st", 2}, {u"_a9", 3}, {u"Len", -1}, {u"", -1}, {u"le", -1}};
    for (const auto& c : cases) {
      SCOPED_TRACE(utf8(qn_wstring(c.name)));
      qnvariant* found = recorder.find_assignment(qn_wstring(c.name));
      EXPECT_EQ(found, c.position >= 0 ? qn_record_cast(assignments.get_item(c.position)) : nullptr);
      EXPECT_EQ(assignments.find_position(source, qn_wstring(c.name)),
                assignments.find_position(source, qn_named_object(c.name)));
    }
  }
}

// A question made in the recorded item at the position is the question a fresh item recorded over it
// gives: nothing of what the item held before (another kind, its answers, range or name) is left.
TEST(QnQuestionRecorder, AQuestionMadeInPlaceEqualsOneRecordedOverIt) {
  qn_answer_vector choices;
  qn_string_translation translation;
  for (const char16_t* text : {u"a", u"b"}) {
    qnQuestAnswer answer;
    answer.set(qn_wstring(text), translation);
    choices.push_back(answer);
  }
  qnQuestAnswItem choice;
  choice.init_choice(u"pick", choices, 1, translation);
  choice.set_name(u"g", u"old");
  choice.set_expanded(true);
  qnQuestAnswItem ranged = question(1, u"ranged");
  ranged.set_range(1, 2, 3);
  ranged.set_state_flag(true);
  // Sets neither the expanded nor the state flag, which choice and ranged carry, so a flag left
  // over from the old item shows in the comparison.
  const auto make = [](qnQuestAnswItem& item) {
    qn_answer_lists lists;
    lists[1].add(qn_wstring(u"pic"));
    qn_string_translation none;
    item.init_value(u"new", qn_wstring(u"5"), lists, none, none, false);
    item.clear_range();
    item.set_name(u"", u"n");
  };
  const qnQuestAnswItem* const befores[] = {&choice, &ranged, nullptr};
  for (const qnQuestAnswItem* before : befores) {
    SCOPED_TRACE(before == nullptr ? "appended" : utf8(before->get_question_text(false)));
    qn_question_recorder in_place;
    qn_question_recorder copied;
    for (qn_question_recorder* recorder : {&in_place, &copied}) {
      recorder->record(question(3, u"first"));
      if (before != nullptr) recorder->record(*before);
      // With an earlier item recorded this steps back from 2 to 1, onto that item. Without one the
      // position is 1 already, the end of the list, and the new question has to be appended.
      recorder->position = 1;
    }
    // begin_record hands out the item inside the list and end_record moves the position on, so the
    // item has to be filled between the two.
    make(in_place.begin_record());
    in_place.end_record();
    qnQuestAnswItem fresh;
    make(fresh);
    copied.record(fresh);
    ASSERT_EQ(in_place.position, copied.position);
    ASSERT_EQ(in_place.recorded.size(), copied.recorded.size());
    const qnQuestAnswItem& a = *in_place.recorded.item_at(1);
    const qnQuestAnswItem& b = *copied.recorded.item_at(1);
    EXPECT_EQ(a.get_kind(), b.get_kind());
    EXPECT_EQ(utf8(a.get_question_text(false)), utf8(b.get_question_text(false)));
    EXPECT_EQ(utf8(a.get_answer_text(false)), utf8(b.get_answer_text(false)));
    EXPECT_EQ(utf8(a.get_group()), utf8(b.get_group()));
    EXPECT_EQ(utf8(a.get_name()), utf8(b.get_name()));
    EXPECT_EQ(a.get_answer_count(), b.get_answer_count());
    EXPECT_EQ(a.get_answer_index(), b.get_answer_index());
    EXPECT_EQ(a.has_range(), b.has_range());
    EXPECT_EQ(a.get_state_flag(), b.get_state_flag());
    EXPECT_EQ(a.get_expanded(), b.get_expanded());
    qn_answer_lists lists_a;
    qn_answer_lists lists_b;
    a.get_answer_lists(lists_a);
    b.get_answer_lists(lists_b);
    for (std::size_t i = 0; i < lists_a.size(); ++i) EXPECT_EQ(lists_a[i].size(), lists_b[i].size());
  }
}

}  // namespace
