// Question recorder of a kernel document: the questions asked so far with their answers, the errors
// met, and links to the outside sources of values (preset answers, an inserting document's
// assignments, named entries), so that one recorded sequence runs through a document and all the
// documents inserted into it.
#pragma once

#include <cstdint>

#include "kernel/base/qn_result.h"
#include "kernel/base/qnstring.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "kernel/scene/qn_quest_answ_list.h"

namespace qnlab {

class qn_list_cursor;
class qndocument;
class qnlistVariableAssignments;
class qnvariable;
class qnvariant;
class qnpran;

// The named entries of an insert being evaluated.
struct qn_named_entries {
  const qn_named_entry* entries = nullptr;
  int32_t count = 0;
};

class qn_question_recorder {
 public:
  qn_question_recorder() = default;
  qn_question_recorder(qn_list_cursor* preset_answers, qnlistVariableAssignments* assignment_list,
                       qndocument* assignment_document);
  qn_question_recorder(const qn_question_recorder&) = delete;
  qn_question_recorder& operator=(const qn_question_recorder&) = delete;
  virtual ~qn_question_recorder();

  void reset(bool clear_recorded, bool clear_errors);
  // A full copy: lists, position and links.
  void assign(const qn_question_recorder& other);
  // Lists and position only.
  void copy_state(const qn_question_recorder& other);
  // Lists and position moved over without copying: the other recorder's lists are left empty.
  void take_state(qn_question_recorder& other);
  // Drops the recorded questions from the position on.
  void truncate();
  void clear_links();

  // Before a question of the kind is asked: a recorded question of another kind, or of kind 1 with
  // another text, drops the recorded sequence from the position on.
  void check_question(int32_t kind, const qn_wstring& question_text);
  bool has_recorded() const;
  // Copies the recorded question at the position; without one the question is reset and false.
  bool get_current(qnQuestAnswItem& question) const;
  bool replay(qnQuestAnswItem& question) const;
  // The recorded question at the position, read in place; null without one.
  const qnQuestAnswItem* current() const { return has_recorded() ? recorded.item_at(position) : nullptr; }
  // Overwrites at the position and moves on, or appends.
  void record(const qnQuestAnswItem& question);
  // The same in two steps, for a question made in place: the item to make (the recorded one at the
  // position, or a new one at the end), which the caller initialises completely (an init_... call resets
  // every field), then end_record, which moves on. Nothing may be recorded in between.
  qnQuestAnswItem& begin_record();
  void end_record() { ++position; }
  // A failed result becomes a read-only "ERROR" question in the error list.
  void record_error(const qn_result& result);

  qnvariant* find_assignment(const qn_wstring& name_text);
  void read_assignment_text(qnvariant* assignment, qnstring& out);
  void assign_from_record(qnvariant* assignment, qnvariable& variable, bool keep_as_text, qndocument& target);
  const qn_named_entry* find_entry(const qnstring& entry_name, const qn_string_translation& translation) const;
  void assign_from_entry(const qn_named_entry* entry, qnvariable& variable, bool keep_as_text, qndocument& document);
  qnpran* find_preset(const qn_wstring& group, const qn_wstring& question_name);
  int32_t skip_presets(const qn_list_cursor& other, int32_t count);
  int32_t copy_remaining_presets(qn_list_cursor& target) const;

  int32_t position = 0;
  qnQuestAnswList recorded;
  qnQuestAnswList errors;
  qn_list_cursor* presets = nullptr;
  qnlistVariableAssignments* assignments = nullptr;
  qndocument* document = nullptr;
  qn_named_entries named_entries;
};

}  // namespace qnlab
