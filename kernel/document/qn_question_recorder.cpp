// Question recorder of a kernel document.
#include "kernel/document/qn_question_recorder.h"

#include "kernel/base/qn_list_cursor.h"
#include "kernel/base/qnpran.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnvariable.h"

namespace qnlab {

// The three pointers are borrowed: reset only sets them to null, so the preset answers, the
// assignments and the document must outlive their use here.
qn_question_recorder::qn_question_recorder(qn_list_cursor* preset_answers, qnlistVariableAssignments* assignment_list,
                                           qndocument* assignment_document)
    : presets(preset_answers), assignments(assignment_list), document(assignment_document) {}

qn_question_recorder::~qn_question_recorder() { reset(true, false); }

// The position goes back to 0 and the links are dropped whatever the flags say. With
// clear_recorded false the kept answers are thus replayed from the first one, but without presets,
// assignments or named entries.
void qn_question_recorder::reset(bool clear_recorded, bool clear_errors) {
  if (clear_recorded) recorded.clear();
  position = 0;
  presets = nullptr;
  assignments = nullptr;
  document = nullptr;
  named_entries = qn_named_entries();
  if (clear_errors) errors.clear();
}

// Takes over the links as well as the answers, so both recorders then work on the same preset
// cursor, and an answer consumed through one is gone for the other.
void qn_question_recorder::assign(const qn_question_recorder& other) {
  if (&other == this) return;
  reset(true, true);
  recorded = other.recorded;
  errors = other.errors;
  position = other.position;
  presets = other.presets;
  assignments = other.assignments;
  document = other.document;
  named_entries = other.named_entries;
}

// Copies only the answers, errors and position; the presets, assignments, document and named
// entries of this recorder stay its own.
void qn_question_recorder::copy_state(const qn_question_recorder& other) {
  if (&other == this) return;
  recorded = other.recorded;
  errors = other.errors;
  position = other.position;
}

// Like copy_state, but moves the lists by swapping. Clearing first leaves other with empty lists;
// its position is not reset, and has_recorded keeps it from being used as an index.
void qn_question_recorder::take_state(qn_question_recorder& other) {
  if (&other == this) return;
  recorded.clear();
  recorded.swap(other.recorded);
  errors.clear();
  errors.swap(other.errors);
  position = other.position;
}

// Drops the answer at the position and those after it: at position 2 of 5, answers 0 and 1 remain.
// At the end there is nothing to cut.
void qn_question_recorder::truncate() {
  if (position >= 0 && position < recorded.size()) recorded.truncate(position);
}

// Presets and named entries stay usable; find_assignment, read_assignment_text and
// assign_from_record then behave as if there were no assignment.
void qn_question_recorder::clear_links() {
  assignments = nullptr;
  document = nullptr;
}

// Tests whether the answer about to be replayed belongs to the question now asked. If not, the
// later ones followed from another course of questions and go with it, after which has_recorded is
// false and the question counts as new. Texts are compared for kind 1 only; other kinds need just
// the same kind.
void qn_question_recorder::check_question(int32_t kind, const qn_wstring& question_text) {
  if (!has_recorded()) return;
  const qnQuestAnswItem* item = recorded.item_at(position);
  if (item == nullptr) return;
  const bool other_kind = item->get_kind() != kind;
  const bool other_text = kind == 1 && item->get_kind() == 1 && !item->get_question_text(false).equals(question_text);
  if (other_kind || other_text) truncate();
}

bool qn_question_recorder::has_recorded() const { return position >= 0 && position < recorded.size(); }

bool qn_question_recorder::get_current(qnQuestAnswItem& question) const {
  if (!has_recorded()) {
    question.reset();
    return false;
  }
  return recorded.get_item(position, question);
}

// Differs from get_current in leaving question untouched when no answer is recorded at the
// position.
bool qn_question_recorder::replay(qnQuestAnswItem& question) const {
  return has_recorded() && recorded.get_item(position, question);
}

// Overwrites in place while answers remain and keeps those behind: at position 2 of 5 answer 2 is
// replaced and 3 comes next. Otherwise it appends and moves the position to the end.
void qn_question_recorder::record(const qnQuestAnswItem& question) {
  if (has_recorded()) {
    recorded.set_item(position, question);
    ++position;
    return;
  }
  recorded.add(question);
  position = recorded.size();
}

// Leaves the position on the item it returns, so that the caller can fill it in place; a record
// call made next would overwrite this same item. With 3 answers and position 3 a blank fourth is
// added and the position stays 3.
qnQuestAnswItem& qn_question_recorder::begin_record() {
  if (!has_recorded()) {
    recorded.add(qnQuestAnswItem());
    position = recorded.size() - 1;
  }
  return *recorded.edit_item(position);
}

void qn_question_recorder::record_error(const qn_result& result) {
  // Code 1 is success and leaves no entry.
  if (result.code == 1) return;
  qn_wstring table_text;
  qn_wstring detail;
  result.get_error_text(table_text, detail);
  // A table text "Bad value" with code 7 reads "Bad value(7)". The entry goes to errors, so the
  // position and the recorded answers are unaffected.
  qn_wstring answer(table_text);
  answer.append(u"(");
  answer.append_int(result.code);
  answer.append(u")");
  qn_answer_lists lists;
  lists[0].add(result.message);
  qn_string_translation question_translation;
  question_translation.text.assign(u"ERROR");
  qn_string_translation answer_translation;
  answer_translation.text = answer;
  qnQuestAnswItem item;
  item.init_text(u"ERROR", answer, lists, question_translation, answer_translation);
  errors.add(item);
}

qnvariant* qn_question_recorder::find_assignment(const qn_wstring& name_text) {
  if (assignments == nullptr || document == nullptr) return nullptr;
  const int32_t found = assignments->find_position(*document, name_text);
  return found >= 0 ? qn_record_cast(assignments->get_item(found)) : nullptr;
}

void qn_question_recorder::read_assignment_text(qnvariant* assignment, qnstring& out) {
  qndata* data = assignment != nullptr && document != nullptr ? get_dat_slot(*assignment) : nullptr;
  // Any failure empties out, so a caller never sees the text of an earlier read.
  if (data == nullptr || data->get_solved_text(*document, out, false, nullptr).code != 1) out.reset();
}

// Two documents take part: the variable belongs to target, while the assignment is read in the
// document this recorder was linked to.
void qn_question_recorder::assign_from_record(qnvariant* assignment, qnvariable& variable, bool keep_as_text,
                                              qndocument& target) {
  if (assignment == nullptr || document == nullptr) return;
  variable.assign_from(target, *assignment, *document, keep_as_text);
}

// Searches by the name and by the translation's text as a second key. The result points into the
// linked entries and is valid only as long as they are.
const qn_named_entry* qn_question_recorder::find_entry(const qnstring& entry_name,
                                                       const qn_string_translation& translation) const {
  if (named_entries.entries == nullptr) return nullptr;
  qnstring second;
  second.value = translation.text;
  const int32_t found = qn_find_named_entry(named_entries.entries, named_entries.count, &entry_name, &second);
  return found >= 0 ? &named_entries.entries[found] : nullptr;
}

// The entry's value is solved in target itself, so this works without a linked document, unlike
// assign_from_record.
void qn_question_recorder::assign_from_entry(const qn_named_entry* entry, qnvariable& variable, bool keep_as_text,
                                             qndocument& target) {
  if (entry == nullptr) return;
  variable.solve(target, entry->value, keep_as_text);
}

qnpran* qn_question_recorder::find_preset(const qn_wstring& group, const qn_wstring& question_name) {
  if (presets == nullptr) return nullptr;
  // An item of another type found by this route counts as no preset.
  return dynamic_cast<qnpran*>(presets->find_by_route(group, question_name));
}

int32_t qn_question_recorder::skip_presets(const qn_list_cursor& other, int32_t count) {
  return presets != nullptr ? presets->skip_to(other, count) : 0;
}

int32_t qn_question_recorder::copy_remaining_presets(qn_list_cursor& target) const {
  return presets != nullptr ? presets->copy_rest_to(target) : 0;
}

}  // namespace qnlab
