// Evaluation of a kernel document into configuration questions: value tables traced through their
// inserts, one question per variable from the first source that has a value (assignment, named
// entry, preset answer, recorded answer, definition), and inserted part documents traced with the
// same question recorder.
#include <cmath>
#include <memory>
#include <vector>

#include "kernel/base/qn_list_cursor.h"
#include "kernel/base/qn_logger.h"
#include "kernel/base/qn_math.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnpran.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qnValuetable.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_insert_session.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_number_texts.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"
#include "kernel/scene/qn_quest_answ_item.h"

namespace qnlab {

namespace {

// The document type of a value-table document (extension "qnv").
constexpr int32_t value_table_document = 4;

// Kinds of inserts ("id"): the parts traced with their own questions, the value table and the one kind
// an entity never traces.
enum insert_kind : int32_t {
  insert_part = 1,
  insert_feature_part = 2,
  insert_value_table = 3,
  insert_part_6 = 6,
  insert_not_traced = 19,
  insert_part_20 = 20,
};

// The value table kind is left out because its tables go through do_trace_valuetable;
// do_trace_insert returns success without doing anything for a kind that fails this test.
bool is_traced_part(int32_t kind) {
  return kind == insert_part || kind == insert_feature_part || kind == insert_part_6 || kind == insert_part_20;
}

// Kinds of the questions this evaluation asks.
enum question_kind : int32_t { question_value = 1, question_choice = 2, question_table_choice = 6 };

// Where a question's answer comes from before the user is asked, in the order every question tries
// them: the inserting document's assignment, a named entry for the question text, and (when the caller
// takes them: looking one up consumes it) a preset answer.
struct answer_source {
  // At most one of the three pointers is set. All three null means that no source answered and the
  // question has to be asked or replayed.
  qnvariant* assignment = nullptr;
  const qn_named_entry* entry = nullptr;
  qnpran* preset = nullptr;
};

// Each hit returns at once, so a later source is not even looked up. This matters for the preset:
// when an assignment or entry answers, or take_preset is false, the preset list is left as it was.
answer_source find_answer_source(qn_question_recorder& recorder, const qn_wstring& prefix, const qn_wstring& name,
                                 const qnstring& question_text, const qn_string_translation& translation,
                                 bool take_preset) {
  answer_source source;
  source.assignment = recorder.find_assignment(name);
  if (source.assignment != nullptr) return source;
  source.entry = recorder.find_entry(question_text, translation);
  if (source.entry != nullptr || !take_preset) return source;
  source.preset = recorder.find_preset(prefix, name);
  return source;
}

// Code 1 counts as success. The first other code stays and later failures are dropped, so a loop
// can go on through its remaining items and still return the failure that came first.
void keep_first_failure(qn_result& kept, const qn_result& result) {
  if (kept.code == 1 && result.code != 1) kept = result;
}

// Builds the dotted path that names a nested question: prefix "A" and name "B" give "A.B", while
// an empty prefix gives "B" with no leading dot.
qn_wstring joined(const qn_wstring& prefix, const qn_wstring& name) {
  qn_wstring out(prefix);
  if (!out.empty()) out.append(u".");
  out.append_string(name);
  return out;
}

qn_wstring not_found_message(const qn_wstring& insert_path, const qn_wstring& document_path) {
  qn_wstring message(u"'");
  message.append_string(insert_path);
  message.append(u"' found in '");
  message.append_string(document_path);
  message.append(u"'.");
  return message;
}

// Takes the recorder's assignment links away for a scope and puts them back.
class assignment_scope {
 public:
  // The members are initialized from the recorder before the body clears it, so the old links are
  // saved first. The recorder's presets are not touched and stay usable inside the scope.
  explicit assignment_scope(qn_question_recorder& recorder)
      : owner(recorder),
        assignments(recorder.assignments),
        document(recorder.document),
        entries(recorder.named_entries) {
    recorder.assignments = nullptr;
    recorder.document = nullptr;
    recorder.named_entries = qn_named_entries();
  }
  // Restoring in the destructor covers every way out of the scope, so a return in the middle of a
  // nested trace cannot leave another document's assignments in the recorder.
  ~assignment_scope() {
    owner.assignments = assignments;
    owner.document = document;
    owner.named_entries = entries;
  }
  assignment_scope(const assignment_scope&) = delete;
  assignment_scope& operator=(const assignment_scope&) = delete;

 private:
  qn_question_recorder& owner;
  qnlistVariableAssignments* assignments;
  qndocument* document;
  qn_named_entries entries;
};

// The definition of a variable its line has no definition for: a value question (type 1) and nothing else.
// One per thread, shared by those questions: a value question only reads its definition (reading may add
// its empty fields), and making a definition for every such question cost more than the rest of it.
qnvariabledefinition& default_value_definition() {
  // Made at the first call in each thread and kept until that thread ends, so no lock is needed.
  // The type is set only once: a caller that changed it would change it for all later questions of
  // the thread.
  thread_local std::unique_ptr<qnvariabledefinition> made;
  if (!made) {
    made = std::make_unique<qnvariabledefinition>();
    made->set_type(definition_value);
  }
  return *made;
}

// Sets the variable from text, as text with its translation or as a number.
void take_value(qndocument& document, qnvariable& variable, const qn_wstring& value,
                const qn_string_translation& translation, bool as_text) {
  if (as_text) {
    variable.clear_answer();
    variable.set_answer_text(document, value, translation);
  } else {
    // The translation is dropped here and the text is parsed as a number, so callers decide
    // beforehand whether the text may be treated as one.
    variable.replace_answer_number(document, qnfloat(qn_wtext_to_double(value.c_str())));
  }
}

}  // namespace

// Fills in wide defaults, then replaces those the definition holds and can solve. With only a
// maximum of 10 the result is -1e60, 0 and 10, and the return value is true. A bound that fails to
// solve keeps its default but still counts as present.
bool qndocument::get_numeric_range(qnvariabledefinition& definition, double& minimum, double& default_value,
                                   double& maximum) {
  minimum = -1e60;
  default_value = 0.0;
  maximum = 1e60;
  const auto solve = [this](qndata* data, double& out) {
    qnfloat number;
    if (data->get_solved_value(*this, number, nullptr).code == 1) out = number.value;
  };
  // All three presence flags are taken before the first getter runs, so nothing a getter adds to
  // the definition can change the return value.
  const bool has_minimum = definition.has_minimum();
  const bool has_nominal = definition.has_nominal();
  const bool has_maximum = definition.has_maximum();
  if (has_minimum) solve(definition.get_minimum(), minimum);
  if (has_nominal) solve(definition.get_nominal(), default_value);
  if (has_maximum) solve(definition.get_maximum(), maximum);
  return has_minimum || has_nominal || has_maximum;
}

// The return value tells whether the definition holds an increment at all, not what its value is;
// without one the output is 0.
bool qndocument::get_increment(qnvariabledefinition& definition, double& increment) {
  increment = 0.0;
  if (!definition.has_increment()) return false;
  qnfloat number;
  definition.get_increment()->get_solved_value(*this, number, nullptr);
  increment = number.value;
  return true;
}

qn_result qndocument::evaluate(qn_question_recorder& recorder, const qn_wstring& prefix, bool trace_entities_too) {
  // The top document's evaluation bounds what all of its inserts open and trace, and reads each file once.
  qn_insert_session* session = nullptr;
  if (eval_context.get_parent_document() == nullptr) {
    session = &get_insert_session();
    session->begin();
  }
  // Failures come back as a code in the result, which is held here so that the session is ended
  // for them as well before returning.
  const qn_result result = evaluate_within_session(recorder, prefix, trace_entities_too);
  if (session != nullptr) session->end();
  return result;
}

qn_result qndocument::evaluate_within_session(qn_question_recorder& recorder, const qn_wstring& prefix,
                                              bool trace_entities_too) {
  qn_result result;
  qn_document_list* inserts = get_inserts();
  for (int32_t i = 0; i < inserts->get_count(); ++i) {
    // search_opened passes over inserts with this mark at 0, so a table is found for reuse only
    // once this evaluation has traced it, not because an earlier one did.
    if (qnexternaldoc* insert = inserts->get_insert(i)) insert->traced = 0;
  }
  if (type == value_table_document) {
    qnlistVariableAssignments* assignments = recorder.assignments;
    qndocument* document = recorder.document;
    // A nonzero plt_value selects the table form: one question for the whole row and none for the
    // single columns.
    result = trace_value_table_questions(recorder, prefix, get_properties()->plt_value() != 0);
    recorder.assignments = assignments;
    recorder.document = document;
  } else {
    qnreference* vtab = get_properties()->get_vtab();
    // A document that is not a table itself may refer to one. With no variable given, the chosen
    // line is assigned to this document's variables by name; without definitions a reused table is
    // searched for through the opened documents.
    if (vtab != nullptr && !vtab->is_empty()) {
      keep_first_failure(result, do_trace_valuetable(recorder, *vtab, prefix, nullptr, nullptr, -1));
    }
  }
  // Entities come after the table because their conditions are evaluated against this document,
  // whose variables the table has set by then. An earlier table failure is still the one returned.
  if (trace_entities_too) keep_first_failure(result, trace_entities(recorder, prefix));
  return result;
}

// Serves two callers. With a variable, only that variable receives the value of one column;
// without one, all values are handed over by name. The definitions and index are those of the line
// the variable belongs to and limit the search for a reused table to the columns before it.
qn_result qndocument::do_trace_valuetable(qn_question_recorder& recorder, const qnreference& reference,
                                          const qn_wstring& prefix, qnvariable* variable, qnlist* definitions,
                                          int32_t index) {
  qn_result result;
  // No reference means no table, which is a success; a reference that leads to no insert is
  // reported as -45 below.
  if (reference.is_empty()) return result;
  qnexternaldoc* insert = get_external_doc(reference);
  if (insert == nullptr) {
    result.code = -45;
    result.set_message(u"do_trace_valuetable(..), invalid reference (link)");
    return qn_report_result(result, "qndocument::do_trace_valuetable");
  }
  // The table's path is wanted only to find a reused table and for messages: resolving it for every
  // variable of a table of many columns would cost more than the rest of the trace. Opening the table
  // may open its library; the path keeps the form it had before.
  qnstring path;
  bool path_known = false;
  const bool in_library = get_library_holder().get_open_library() != nullptr;
  const auto table_path = [&]() -> const qn_wstring& {
    if (!path_known) insert->compute_file_path(*this, path, in_library);
    path_known = true;
    return path.value;
  };
  qndocument* child = nullptr;
  // Reuse is only an attempt: when neither search finds an opened table, child stays null and the
  // table is opened below like any other.
  if (insert->get_reu()->value != 0) {
    if (definitions != nullptr) {
      child = find_opened_child_by_selector(table_path(), definitions, index);
    } else {
      child = find_opened_document(table_path(), insert);
    }
  }
  // A reused table skips this block, so its questions are not asked again and the row chosen by
  // its first trace still decides the values read below.
  if (child == nullptr) {
    qn_list_cursor presets;
    qn_result opened;
    child = insert->open_with_selections(*this, opened, presets);
    if (child != nullptr) {
      const bool table_form = child->get_properties()->plt_value() != 0;
      keep_first_failure(
          result, child->trace_value_table_questions(recorder, joined(prefix, insert->get_name_text()), table_form));
    }
  }
  if (child != nullptr && variable != nullptr) {
    // The insert may name the column to read. If it names none, the variable's own name is taken
    // as the column name.
    qn_wstring column_name(insert->get_cnam()->get_text());
    if (column_name.empty()) column_name = variable->get_name_text();
    qnvariable* column = child->get_variables()->find_by_text(column_name);
    // No variable of the table has this name, so it is compared with the text of the variable
    // SELECTOR. On a match SELECTOR itself becomes the column: if it holds text, the variable
    // receives the very text that matched.
    if (column == nullptr) {
      qnvariable* selector = child->get_variables()->find_by_text(qn_wstring(u"SELECTOR"));
      qnstring selector_text;
      qn_string_translation ignored;
      if (selector != nullptr) selector->get_text(*child, selector_text, ignored, nullptr);
      if (selector != nullptr && selector_text.value.equals(column_name)) column = selector;
    }
    // A missing column is not a failure of the trace: it is logged, sent to the message hook, and
    // the result keeps its code. The variable falls back to the value of its own data.
    if (column == nullptr) {
      qn_logger logger;
      if (logger.is_on()) {
        qn_wstring line(u"column ");
        line.append_string(column_name);
        line.append(u" not found in value table ");
        line.append_string(table_path());
        logger.write_error(line.c_str(), 0);
      }
      qn_message message(40, column_name.c_str());
      message.set_second_text(table_path().c_str());
      qn_call_message_hook(&message);
      qndata* own = variable->get_dat();
      qnstring text;
      qn_string_translation translation;
      // The type and the value are both read before take_value runs, since that call sets the
      // variable anew.
      const bool as_text = own->is_text(*this, nullptr);
      own->get_solved_value(*this, text, translation, false, nullptr);
      take_value(*this, *variable, text.value, translation, as_text);
    } else if (column->is_text(*child, nullptr)) {
      // The column is read in the context of the table document and written in the context of this
      // one; the two must not be swapped, as each variable belongs to its own document.
      qnstring text;
      qn_string_translation translation;
      column->get_text(*child, text, translation, nullptr);
      take_value(*this, *variable, text.value, translation, true);
    } else {
      qnfloat number;
      column->get_number(*child, number, nullptr);
      variable->replace_answer_number(*this, number);
    }
    invalidate_formulas();
  } else if (child != nullptr) {
    get_variables()->assign_by_name(*this, *child->get_variables(), *child);
  }
  // Set even when opening failed. That does no harm to later searches, because search_opened also
  // requires the insert to have a child.
  insert->traced = 1;
  if (child == nullptr) {
    result.code = -12;
    result.set_message(not_found_message(table_path(), file_path.value));
  }
  return qn_report_result(result, "qndocument::do_trace_valuetable");
}

// Chooses the current row of the table through its selector, which is variable 0, and then,
// outside the table form, goes on to the other variables. A document without a value table or
// selector has nothing to ask and succeeds.
qn_result qndocument::trace_value_table_questions(qn_question_recorder& recorder, const qn_wstring& prefix,
                                                  bool table_form) {
  qn_result result;
  auto* table = qn_exact_cast<qnValuetable>(get_values());
  qnvariable* selector = get_variable(0);
  if (table == nullptr || selector == nullptr) return result;
  table->current_row = 0;
  const qn_wstring selector_name(selector->get_name_text());
  qnstring question_text;
  qn_string_translation question_translation;
  selector->get_question_text(*this, question_text, question_translation);
  int32_t row = -1;
  const answer_source source =
      find_answer_source(recorder, prefix, selector_name, question_text, question_translation, true);
  if (source.assignment != nullptr) {
    qnstring text;
    recorder.read_assignment_text(source.assignment, text);
    // An empty assigned text means the first row and needs no search. Any other text is looked up
    // as a key.
    row = text.value.empty() ? 0 : table->find_row_by_key(*this, text.value);
  } else if (source.entry != nullptr) {
    row = table->find_row_by_key(*this, source.entry->value);
  } else if (source.preset != nullptr) {
    row = table->find_row_by_key(*this, source.preset->value.value);
  }
  if (source.assignment != nullptr || source.entry != nullptr || source.preset != nullptr) {
    // A key that was not found leaves row negative and falls back to the first row: -1 becomes 0,
    // while 3 stays 3. The line of that row is then assigned without recording a question.
    table->current_row = row >= 0 ? row : 0;
    get_variables()->assign_line(*this, table->get_row(table->current_row));
  } else {
    recorder.check_question(table_form ? question_table_choice : question_choice, question_text.value);
    // Filled in the list's own item, which holds the recorded question when there is one: copying the
    // question out and back in copied every row's answer twice.
    qnQuestAnswItem& question = recorder.begin_record();
    // The table fills in the question and returns the row its answer stands for. The item belongs
    // to the recorder, so it is filled only between begin_record and end_record.
    table->current_row = table->fill_question(*this, question, prefix, table_form);
    recorder.end_record();
  }
  // This relies on current_row being set above, since the definitions of the variables are taken
  // from that row.
  if (!table_form) keep_first_failure(result, build_variable_questions(recorder, prefix));
  return result;
}

qn_result qndocument::build_variable_questions(qn_question_recorder& recorder, const qn_wstring& prefix) {
  qn_result result;
  auto* table = qn_exact_cast<qnValuetable>(get_values());
  // Without a value table there is no line; values is then null and build_variable_question
  // returns at once for each variable.
  qnlist* values = table != nullptr ? table->get_row_values(table->current_row) : nullptr;
  // The line's values that the line assignment below passes over, as each question reports them.
  std::vector<bool> asked;
  // Starts at 1 because variable 0 is the selector, which trace_value_table_questions has already
  // dealt with.
  for (int32_t i = 1; i < get_variables()->get_count(); ++i) {
    qnvariable* variable = get_variable(i);
    if (variable == nullptr) continue;
    bool value_asked = false;
    keep_first_failure(result, build_variable_question(recorder, prefix, i, *variable, values, value_asked));
    if (value_asked) {
      // The vector grows only as far as the last reported index, with false in the gaps: if only
      // variable 3 reports, it has four entries and just the last is true. Since i only rises,
      // resize never cuts off an earlier entry.
      asked.resize(static_cast<size_t>(i) + 1);
      asked[static_cast<size_t>(i)] = true;
    }
  }
  // Runs after the loop because it needs the complete list of values to pass over; a line value
  // assigned over an answered question would undo the answer.
  get_variables()->set_cur_values(*this, values, asked);
  return result;
}

// Settles one variable in a fixed order: assignment, named entry, preset where the kind takes one,
// then the recorded answer or the definition. The first three end the method without recording a
// question.
qn_result qndocument::build_variable_question(qn_question_recorder& recorder, const qn_wstring& prefix, int32_t index,
                                              qnvariable& variable, qnlist* values, bool& asked) {
  qn_result result;
  asked = false;
  if (values == nullptr) return result;
  // Read in place: nothing below renames the variable.
  const qn_wstring& name = variable.get_name_text();
  qnstring question_text;
  qn_string_translation question_translation;
  variable.get_question_text(*this, question_text, question_translation);
  const bool holds_text = variable.is_text(*this, nullptr);
  // The line holds its items at the same index as the variables. An item that is not a definition
  // is treated as a plain value question through the shared default definition.
  auto* definition = qn_object_cast<qnvariabledefinition>(values->get_item(index), QN_CLASS_VARIABLE_DEFINITION);
  const bool line_has_definition = definition != nullptr;
  if (!line_has_definition) definition = &default_value_definition();
  const int32_t type = definition->get_type()->value;
  // Only a definition the line holds: a variable without one has nothing there to pass over.
  asked = line_has_definition && qn_question_reads_line_value(type);
  variable.set_assigned(false);

  // Value questions and the read-only kinds take preset answers; the value-table kinds pass theirs on.
  const bool takes_preset = type == definition_value || type == definition_read_only || type == definition_group ||
                            type == definition_info_heading;
  const answer_source source =
      find_answer_source(recorder, prefix, name, question_text, question_translation, takes_preset);
  if (source.assignment != nullptr) {
    // For read-only and group kinds an assignment still suppresses the question, but the variable
    // is left alone. An info heading is not exempt and does take the assigned value.
    if (type != definition_read_only && type != definition_group) {
      recorder.assign_from_record(source.assignment, variable, holds_text, *this);
    }
    return result;
  }
  // Unlike an assignment, a named entry is written to the variable whatever the kind of its
  // definition.
  if (source.entry != nullptr) {
    recorder.assign_from_entry(source.entry, variable, holds_text, *this);
    return result;
  }
  qnQuestAnswer aux;
  definition->read_aux_values(*this, aux);
  qn_answer_lists lists;
  aux.get_lists(lists);
  switch (type) {
    case definition_value: {
      // A preset answers silently: the variable is set and no question is recorded for it.
      if (source.preset != nullptr) {
        set_variable_from_preset(*source.preset, variable);
        return result;
      }
      recorder.check_question(question_value, question_text.value);
      double minimum = 0.0;
      double default_value = 0.0;
      double maximum = 0.0;
      const bool has_range = get_numeric_range(*definition, minimum, default_value, maximum);
      double increment = 0.0;
      const bool has_increment = get_increment(*definition, increment);
      // Without a minimum there is no grid to snap to: counted from -1e60 every step such as 0.1
      // would turn every value into 0.
      const bool snaps = has_increment && minimum > qn_range_no_minimum;
      qn_wstring value;
      qn_string_translation value_translation;
      bool state = false;
      bool recorded = false;
      // A recorded question is replayed against the definition as it is now, so a changed range,
      // step or default takes effect on the old answer.
      if (const qnQuestAnswItem* previous = recorder.current()) {
        // Read in place: taking the recorded question and replaying it copied it twice. A range gives a
        // new text and translation, so the recorded ones are only read then.
        const qnQuestAnswer& answer = previous->get_current_answer();
        state = previous->get_state_flag();
        recorded = true;
        if (has_range) {
          // The state flag marks an answer that was left at the default, so it follows the
          // definition: if the default was 5 and is now 7, the replay gives 7. An answer entered
          // by the user is parsed from its recorded text instead.
          double number = state ? default_value : qn_wtext_to_double(answer.get_value().c_str());
          if (snaps) number = qn_snap_to_step(minimum, number, increment);
          // Clamping comes after snapping so that the range has the last word. With minimum 0,
          // step 4 and maximum 10 the grid runs 0, 4, 8, 12; a number snapped to 12 is brought
          // back into the range here.
          number = qn_clamp_to_range(number, minimum, default_value, maximum);
          qn_kept_number_text(number, value);
          value_translation.text = value;
        } else {
          value = answer.get_value();
          value_translation = answer.get_translation();
        }
      } else if (has_range) {
        // A question asked for the first time starts from the default, which is 0 when the
        // definition has only a minimum or maximum. State is set to true so that a later replay
        // knows the default was never changed.
        double number = default_value;
        if (snaps) number = qn_snap_to_step(minimum, number, increment);
        qn_kept_number_text(number, value);
        value_translation.text = value;
        state = true;
      } else {
        // With neither a record nor a range, the variable's present text is offered as the answer,
        // and state stays false.
        qnstring current;
        variable.get_text(*this, current, value_translation, nullptr);
        value = current.value;
      }
      const bool is_number = value.empty() || qnfloat::is_number_text(value.c_str(), false);
      // A recorded answer may have become text even though the variable holds a number: "M8" is
      // kept as text rather than parsed. Without a record the variable's own type decides alone.
      // Empty text counts as a number.
      const bool as_text = recorded ? holds_text || !is_number : holds_text;
      take_value(*this, variable, value, value_translation, as_text);
      // Made in the list's own item rather than copied into it: the recorded question (read above)
      // is no longer needed, and its texts' buffers take the new ones.
      qnQuestAnswItem& question = recorder.begin_record();
      question.init_value(question_text.value.c_str(), value, lists, question_translation, value_translation, state);
      // The item may be the recorded one and still carry its old range, so a question without a
      // range has to clear it explicitly.
      if (has_range) {
        question.set_range(minimum, default_value, maximum);
      } else {
        question.clear_range();
      }
      question.set_name(prefix.c_str(), name.c_str());
      recorder.end_record();
      return result;
    }
    case definition_read_only:
    case definition_group:
    case definition_info_heading: {
      // For these kinds a preset only suppresses the question; its value is not written to the
      // variable.
      if (source.preset != nullptr) return result;
      qnstring answer;
      qn_string_translation answer_translation;
      // The displayed text is solved from the definition, and this branch does not set the
      // variable itself.
      definition->get_solved_value(*this, answer, &answer_translation);
      qnQuestAnswItem question;
      if (type == definition_read_only) {
        question.init_text(question_text.value.c_str(), answer.value, lists, question_translation, answer_translation);
      } else if (type == definition_group) {
        question.init_group(question_text.value.c_str(), answer.value, lists, question_translation, answer_translation);
        question.set_expanded(definition->get_so()->value != 0);
      } else {
        question.reset();
        question.init_info_heading(question_text.value.c_str(), answer.value, lists, question_translation,
                                   answer_translation);
      }
      question.set_name(prefix.c_str(), name.c_str());
      recorder.record(question);
      return result;
    }
    case definition_value_table:
    case definition_table_of_table: {
      qnreference* rxv = definition->get_value_table_ref();
      if (rxv == nullptr || rxv->is_empty()) return result;
      // Assignments are found by name, so this document's own list could answer a question of the
      // inserted table that happens to have the same name. The scope takes the links away, and the
      // insert's own are put in below.
      assignment_scope scope(recorder);
      qnexternaldoc* insert = get_external_doc(*rxv);
      if (insert != nullptr) {
        qn_wstring list_name;
        recorder.assignments = insert->get_assignment_list(*this, list_name);
        recorder.document = this;
        // Only a pointer and a count are stored, not the entries, so the insert's vector must not
        // change its size while the table is traced.
        recorder.named_entries = {insert->named_entries.data(), static_cast<int32_t>(insert->named_entries.size())};
      }
      // Passing the line and this index lets a reused table be found among the earlier columns of
      // the same line. If the insert was null, this call reports it.
      keep_first_failure(result, do_trace_valuetable(recorder, *rxv, prefix, &variable, values, index));
      return result;
    }
    // The remaining kinds ask nothing: the variable takes the solved value of the definition, as
    // text when it is a value table call and as a number otherwise.
    default: {
      qnstring text;
      qn_string_translation translation;
      if (definition->value_table_call(*this)) {
        definition->get_solved_value(*this, text, &translation);
        take_value(*this, variable, text.value, translation, true);
      } else {
        qnfloat number;
        definition->get_solved_value(*this, number);
        variable.replace_answer_number(*this, number);
      }
      return result;
    }
  }
}

// The preset becomes text only if its flag is set and either the variable holds text or the value
// is no number. With the flag set and a numeric variable, "12" gives the number 12 and "M8" stays
// text; with the flag at 0 the value is always parsed as a number.
void qndocument::set_variable_from_preset(qnpran& preset, qnvariable& variable) {
  const qn_wstring& text = preset.value.value;
  qn_string_translation translation;
  translation.text = text;
  const bool as_text =
      preset.flag != 0 && (variable.is_text(*this, nullptr) || !qnfloat::is_number_text(text.c_str(), false));
  take_value(*this, variable, text, translation, as_text);
}

qn_result qndocument::trace_entities(qn_question_recorder& recorder, const qn_wstring& prefix) {
  qn_result result;
  qnlist* entities = get_entities();
  for (int32_t i = 0; i < entities->get_count(); ++i) {
    qnvariant* entity = qn_record_cast(entities->get_item(i));
    if (entity == nullptr) continue;
    qnreference* rxd = get_rxd(*entity);
    qn_object* target = rxd != nullptr && !rxd->is_empty() ? rxd->get_target(this) : nullptr;
    // Entities without a target or with a false condition are skipped before any document is
    // opened, so their inserts ask no questions.
    if (target == nullptr || !evaluate_condition(*entity, *this)) continue;
    auto* insert = qn_object_cast<qnexternaldoc>(target, QN_CLASS_EXTERNAL_DOC);
    if (insert == nullptr || insert->get_id()->value == insert_not_traced) continue;
    keep_first_failure(result, do_trace_insert(recorder, insert, prefix, qn_record_name_text(entity)));
    // Set only after the trace, so while an insert is traced for the first time a search for
    // opened tables does not enter it from outside. It is also set for kinds that do_trace_insert
    // passes over.
    insert->traced = 1;
  }
  return result;
}

// Lends the sequence of questions to the inserted document, evaluates that document with its own
// entities, and takes the sequence back. Nested inserts reach this method again through evaluate,
// so the depth follows the model.
qn_result qndocument::do_trace_insert(qn_question_recorder& recorder, qnexternaldoc* insert, const qn_wstring& prefix,
                                      const qn_wstring& entity_name) {
  qn_result result;
  if (insert == nullptr) {
    result.code = -45;
    result.set_message(u"invalid reference to external document");
    return result;
  }
  // Other kinds count as success and use up nothing of the session's allowance.
  if (!is_traced_part(insert->get_id()->value)) return result;
  qn_insert_session& session = get_insert_session();
  // Every insert past the limit returns -45 to its caller, but only the first refusal is reported
  // and recorded as an error, so a large model does not fill the record with the same message.
  if (!session.admit_trace()) {
    result.code = -45;
    result.set_message(u"more inserts than one evaluation traces");
    if (session.take_first_refusal()) {
      qn_report_result(result, "qndocument::do_trace_insert");
      recorder.record_error(result);
    }
    return result;
  }
  qn_insert_trace_memo& memo = insert->get_trace_memo();
  // A false return means that the insert must be traced now. Each path from there closes the memo
  // again, with forget when the document cannot be opened and with finish at the end.
  if (memo.start(*insert, *this, recorder)) {
    // Tracing again would give what the last trace left: only what it leaves outside the inserted
    // documents is done (its recorder as the trace leaves it, this document's formulas dropped).
    qn_question_recorder& inner = insert->get_child()->get_recorder();
    inner.reset(true, true);
    inner.position = recorder.position;
    invalidate_formulas();
    return result;
  }
  qn_list_cursor presets;
  qn_result opened;
  qndocument* child = insert->open_with_selections(*this, opened, presets);
  if (child == nullptr) {
    memo.forget();
    qnstring path;
    insert->compute_file_path(*this, path, true);
    result.code = -12;
    result.set_message(not_found_message(path.value, file_path.value));
    // Past a bound every further insert fails the same way: one error says it.
    if (session.is_exhausted() && !session.take_first_refusal()) return result;
    qn_report_result(result, "qndocument::do_trace_insert");
    recorder.record_error(result);
    return result;
  }
  qn_question_recorder& inner = child->get_recorder();
  inner.reset(true, false);
  // The sequence goes through the insert and comes back: moved, not copied, since every insert of a
  // model would otherwise copy all questions recorded so far twice.
  inner.take_state(recorder);
  // This points to a local list, so it has to be taken out of the child's recorder before this
  // method returns.
  inner.presets = &presets;
  qn_wstring list_name;
  inner.assignments = insert->get_assignment_list(*this, list_name);
  inner.document = this;
  inner.named_entries = {insert->named_entries.data(), static_cast<int32_t>(insert->named_entries.size())};
  // Counted before the outer presets are added, so it tells the insert's own presets from the
  // copied ones: with 3 of its own, kept is 3 however many follow. skip_presets needs this
  // boundary to move the outer list past what the insert used.
  const int32_t kept = presets.get_count();
  recorder.copy_remaining_presets(presets);
  // The name of the entity takes precedence over that of the insert, so two entities that use one
  // insert under different names get different question paths.
  const qn_wstring child_prefix = joined(prefix, entity_name.empty() ? insert->get_name_text() : entity_name);
  keep_first_failure(result, child->evaluate(inner, child_prefix, true));
  // The state is taken back even if the evaluation failed; otherwise the questions recorded before
  // this insert would stay in the child's recorder.
  recorder.take_state(inner);
  recorder.skip_presets(presets, kept);
  // The child's recorder outlives this call, so the links to this document, the local presets and
  // the insert's entries are all removed here.
  inner.clear_links();
  inner.presets = nullptr;
  inner.named_entries = qn_named_entries();
  // The assignment list is applied to the child's variables once more after its evaluation, with
  // this document as the context of the assignments. It does not depend on a question having asked
  // for each name.
  if (qnlistVariableAssignments* assignments = insert->get_assignment_list(*this, list_name)) {
    uint8_t hit = 0;
    child->get_variables()->set_cur_values(*child, assignments, *this, qn_string_list(), &hit, insert);
    if (hit != 0) {
      qn_message message(38, list_name.c_str());
      message.set_second_text(insert->get_name_text().c_str());
      message.set_document_path(file_path.value.c_str());
      qn_call_message_hook(&message);
    }
  }
  // Comes after the assignments so that the memo closes on the final state of the child, together
  // with the result of the trace.
  memo.finish(*insert, *this, recorder, result);
  invalidate_formulas();
  return result;
}

// Looks for a value table that is already open under this path, ignoring case. The insert being
// resolved is passed along so that it cannot find itself, and the search may climb at most ten
// parents.
qndocument* qndocument::find_opened_document(const qn_wstring& name, qnexternaldoc* insert) {
  if (name.empty()) return nullptr;
  qn_wstring lowered(name);
  lowered.make_lower();
  if (insert != nullptr) insert->search_mark = 1;
  qndocument* found = search_opened(lowered, insert, nullptr, 10);
  if (insert != nullptr) insert->search_mark = 0;
  return found;
}

// Looks through this document's inserts first, going down into their children, and then climbs to
// the parent. The from argument is the document the search came from and keeps it from turning
// straight back.
qndocument* qndocument::search_opened(const qn_wstring& lowered, qnexternaldoc* insert, qndocument* from, int depth) {
  // A document with this flag ends the search on its branch: neither its inserts nor its parents
  // are looked at from here.
  if (skip_insert_checks != 0) return nullptr;
  qn_document_list* inserts = get_inserts();
  for (int32_t i = 0; i < inserts->get_count(); ++i) {
    qnexternaldoc* candidate = inserts->get_insert(i);
    if (candidate == nullptr || candidate->traced == 0 || candidate->get_child() == nullptr ||
        candidate->get_child() == from) {
      continue;
    }
    const int32_t kind = candidate->get_id()->value;
    if (kind == insert_value_table && candidate != insert) {
      // The stored path is copied before it is lowered, so the insert keeps its own spelling.
      qn_wstring path(candidate->resolved_path);
      path.make_lower();
      if (path.equals(lowered)) return candidate->get_child();
    }
    // This set differs from is_traced_part: value tables are entered as well, because a table may
    // hold further tables, and kind 6 is not.
    if (kind == insert_part || kind == insert_feature_part || kind == insert_value_table || kind == insert_part_20) {
      // Depth 0 lets the child search downwards only, since climbing needs a depth above 0.
      if (qndocument* found = candidate->get_child()->search_opened(lowered, insert, this, 0)) return found;
    }
  }
  qndocument* parent = eval_context.get_parent_document();
  if (depth > 0 && parent != nullptr && parent != from) return parent->search_opened(lowered, insert, this, depth - 1);
  return nullptr;
}

// Searches only the columns before the current one, whose index is passed as count. For column 4
// the definitions 0 to 3 are examined, so a column can reuse a table from its left but never its
// own. An index outside the variables gives null.
qndocument* qndocument::find_opened_child_by_selector(const qn_wstring& name, qnlist* definitions, int32_t count) {
  if (name.empty() || definitions == nullptr || count < 0 || count >= get_variables()->get_count()) return nullptr;
  qn_wstring lowered(name);
  lowered.make_lower();
  for (int32_t i = 0; i < count && i < definitions->get_count(); ++i) {
    auto* definition = dynamic_cast<qnvariabledefinition*>(definitions->get_item(i));
    if (definition == nullptr) continue;
    qnreference* rxv = definition->get_value_table_ref();
    qnexternaldoc* insert = rxv != nullptr && !rxv->is_empty() ? get_external_doc(*rxv) : nullptr;
    // Only value tables that this document has already opened qualify. The traced mark is not
    // consulted here, and nested documents are not entered.
    if (insert == nullptr || insert->get_id()->value != insert_value_table || insert->get_child() == nullptr) continue;
    qn_wstring path(insert->resolved_path);
    path.make_lower();
    if (path.equals(lowered)) return insert->get_child();
  }
  return nullptr;
}

}  // namespace qnlab
