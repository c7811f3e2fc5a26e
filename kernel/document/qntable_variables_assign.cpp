// Values into the variables table: from a list of assignments (names looked up in parallel for long
// lists), from a value-table line by position, and by name from another document's variables.
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qn_string_list.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_eval_context.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qn_thread.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"

namespace qnlab {

namespace {

// Looks one name up in an index built before the threads start; reads only.
class qn_name_lookup_job : public qn_thread {
 public:
  qn_name_lookup_job(const qn_sorted_string_vector& names, const qntable_variables& variables, const qn_wstring& text)
      : index(names), table(variables), name(text) {}

  int32_t run() override {
    int32_t position = -1;
    // The table's own index: a hit counts while the item still has the name.
    if (!name.empty() && index.find(name, position) >= 0 && position >= 0 && position < table.get_count() &&
        table.get_item(position) != nullptr && qn_record_name_text(table.get_item(position)).equals(name)) {
      found = table.get_variable(position);
      found_position = found != nullptr ? position : -1;
      return 1;
    }
    if (position < 0 && qn_named_list::vouches_for_absence(index)) return 0;
    for (int32_t i = 0; !name.empty() && i < table.get_count(); ++i) {
      if (table.get_item(i) != nullptr && qn_record_name_text(table.get_item(i)).equals(name)) {
        found = table.get_variable(i);
        found_position = i;
        break;
      }
    }
    return 0;
  }

  const qn_sorted_string_vector& index;
  const qntable_variables& table;
  qn_wstring name;
  qnvariable* found = nullptr;
  int32_t found_position = -1;
};

constexpr int32_t parallel_threshold = 25;

// The type of a value-table value ("dtp").
int32_t value_type(const qnvariant& value) {
  static const qn_field_name dtp("dtp");
  // Slot 0 of a value record (qnvariabledefinition): read there when the record knows it, without a search.
  const auto* type = qn_object_cast<qnlong>(qn_named_item(value, dtp, 0), QN_CLASS_LONG);
  return type != nullptr ? type->value : 0;
}

// Where assign_by_name found the namesake of each variable of a source table, per pair of tables, while no
// edit is counted: an inserted document takes the values of its table's variables by name at every
// evaluation, and looking every name up again reads the text of each name through several objects. The
// positions are those the lookups gave; they are kept only when the target's name index held every name
// (so every name it found by is watched) and the source's names were watched while they were read, so any
// change of a name or of either list moves the count of edits, which forgets everything (as does a watched
// list that goes away, so no kept address can name a newer list). A fixed table of names made once is kept
// the same way. Per thread, as tables may be assigned on several.
class namesake_positions {
 public:
  // Position in target per position in source (-1: none), or null when not kept. source is a list of
  // source_count variables or a fixed table of that many names.
  const std::vector<int32_t>* find(const qnlist& target, const void* source, int32_t source_count) {
    if (edits_ != qn_edit_count()) return nullptr;
    const auto found = kept_.find(key(target, source));
    if (found == kept_.end() || found->second.target_count != target.get_count() ||
        static_cast<size_t>(source_count) != found->second.positions.size()) {
      return nullptr;
    }
    return &found->second.positions;
  }

  void keep(const qnlist& target, const void* source, uint64_t edits, std::vector<int32_t> positions) {
    if (edits != qn_edit_count()) return;
    if (edits_ != edits) {
      kept_.clear();
      edits_ = edits;
    }
    kept_[key(target, source)] = {target.get_count(), std::move(positions)};
  }

 private:
  struct pair_hash {
    size_t operator()(const std::pair<const qnlist*, const void*>& pair) const {
      return std::hash<const void*>()(pair.first) * 31 + std::hash<const void*>()(pair.second);
    }
  };
  struct entry {
    int32_t target_count = 0;
    std::vector<int32_t> positions;
  };
  static std::pair<const qnlist*, const void*> key(const qnlist& target, const void* source) {
    return {&target, source};
  }

  uint64_t edits_ = 0;
  std::unordered_map<std::pair<const qnlist*, const void*>, entry, pair_hash> kept_;
};

thread_local namesake_positions namesakes;

}  // namespace

void qntable_variables::refresh(qndocument& document) { document.invalidate_formulas(); }

qn_result qntable_variables::set_cur_values(qndocument& document, qnlistVariableAssignments* assignments,
                                            qndocument& value_document) {
  return set_cur_values(document, assignments, value_document, qn_string_list(), nullptr, nullptr);
}

qn_result qntable_variables::set_cur_values(qndocument& document, qnlistVariableAssignments* assignments,
                                            qndocument& value_document, const qn_string_list& public_names,
                                            uint8_t* dependency_hit, const qnexternaldoc* dependency_insert) {
  return assign_list(
      document, assignments, value_document,
      [&public_names](const qn_wstring& name) { return public_names.find(name) >= 0; }, dependency_hit,
      dependency_insert);
}

qn_result qntable_variables::set_cur_values(qndocument& document, qnlistVariableAssignments* assignments,
                                            qndocument& value_document, const qntable_variables& public_source) {
  const auto public_elsewhere = [&public_source](const qn_wstring& name) {
    for (int32_t i = 0; i < public_source.get_count(); ++i) {
      qnvariable* variable = public_source.get_variable(i);
      if (variable != nullptr && variable->get_pub()->value != 0 && variable->get_name_text().equals(name)) return true;
    }
    return false;
  };
  return assign_list(document, assignments, value_document, public_elsewhere, nullptr, nullptr);
}

qn_result qntable_variables::assign_list(qndocument& document, qnlistVariableAssignments* assignments,
                                         qndocument& value_document,
                                         const std::function<bool(const qn_wstring&)>& public_elsewhere,
                                         uint8_t* dependency_hit, const qnexternaldoc* dependency_insert) {
  if (assignments == nullptr || assignments->get_count() == 0) return qn_result();
  for (int32_t i = 0; i < get_count(); ++i) {
    if (qnvariable* variable = get_variable(i)) variable->set_assigned(false);
  }
  const int32_t count = assignments->get_count();
  // The variable a record found last time, while it still has the record's name.
  auto cached_variable = [this](const qnvariant* record) -> qnvariable* {
    const int32_t cached = record->current_index;
    qnvariable* variable = cached >= 0 && cached < get_count() ? get_variable(cached) : nullptr;
    return variable != nullptr && variable->get_name_text().equals(qn_record_name_text(record)) ? variable : nullptr;
  };
  // Only the names the cached positions do not give are looked up: a list assigned again (every
  // evaluation assigns the same lists) looks nothing up.
  std::vector<int32_t> job_of(static_cast<size_t>(count), -1);
  qn_thread_list lookups;
  const bool parallel = count > parallel_threshold;
  if (parallel) {
    lookups.name.assign(
        u"qntable_variables::set_cur_values(qndocument &document, qnlistVariableAssignments "
        u"&listVariableAssignments, ...)");
    qn_sorted_string_vector& names = get_name_index();
    for (int32_t g = 0; g < count; ++g) {
      const auto* record = qn_object_cast<qnvariant>(assignments->get_item(g), QN_CLASS_VARIANT);
      if (record == nullptr || cached_variable(record) != nullptr) continue;
      if (lookups.count() == 0) {
        qn_named_list::update_name_index(*this);
      }
      job_of[static_cast<size_t>(g)] =
          lookups.add(new qn_name_lookup_job(names, *this, qn_record_name_text(assignments->get_item(g))));
    }
    lookups.start_all();
    lookups.wait_all();
  }
  bool changed = false;
  // The variable's text before and after its assignment; kept across the list, so their buffers are reused.
  qnstring before;
  qnstring after;
  qn_string_translation translation;
  for (int32_t g = 0; g < count; ++g) {
    auto* record = qn_object_cast<qnvariant>(assignments->get_item(g), QN_CLASS_VARIANT);
    if (record == nullptr) continue;
    const qn_wstring& record_name = qn_record_name_text(record);
    qnvariable* variable = cached_variable(record);
    if (variable == nullptr) {
      int32_t position = -1;
      if (job_of[static_cast<size_t>(g)] >= 0) {
        auto* job = static_cast<qn_name_lookup_job*>(lookups.at(job_of[static_cast<size_t>(g)]));
        variable = job->found;
        position = job->found_position;
      } else {
        variable = find_by_text(record_name, &position);
      }
      record->current_index = variable != nullptr ? position : -1;
    }
    if (variable == nullptr) continue;
    if (variable->get_pub()->value == 0) {
      if (!public_elsewhere(variable->get_name_text())) continue;
      qn_wstring warning(u"Warning: public variable \"");
      warning.append_string(variable->get_name_text());
      warning.append(u"\" (in document) is not public in the assigned value table \"");
      warning.append_string(document.get_file_path()->value);
      warning.append(u"\"!");
      qn_log_message(warning, qn_wstring(u"qntable_variables::set_cur_values(..)"));
    }
    if (dependency_hit != nullptr && dependency_insert != nullptr) {
      qndata* data = get_dat_slot(*record);
      if (data != nullptr && data->references(value_document, dependency_insert)) {
        *dependency_hit = 1;
        continue;
      }
    }
    // The text get_text gives before and after, read through it only when the answer does not settle it:
    // every evaluation assigns the same lists, and reading each variable's text twice cost as much as the
    // assignment itself.
    const bool had_answer = variable->has_answer();
    if (had_answer) {
      before.value = variable->get_answer_text();
    } else {
      variable->get_text(document, before, translation, nullptr);
    }
    variable->assign_from(document, *record, value_document, false);
    // An answer of the same text: get_text gives that text, or the context's value both times.
    if (had_answer && variable->has_answer() && before.value.equals(variable->get_answer_text())) continue;
    // A context value stands for the variable before and after alike, whatever the answer is.
    const qn_eval_context& context = document.get_eval_context();
    if (had_answer && context.may_resolve() && context.resolve_variable(*variable, after)) continue;
    variable->get_text(document, after, translation, nullptr);
    if (!before.value.equals(after.value)) changed = true;
  }
  if (changed) refresh(document);
  return qn_result();
}

qn_result qntable_variables::set_cur_values(qndocument& document, qnlist* line) {
  return set_cur_values(document, line, std::vector<bool>());
}

qn_result qntable_variables::set_cur_values(qndocument& document, qnlist* line, const std::vector<bool>& asked) {
  if (line == nullptr) return qn_result();
  bool changed = false;
  const int32_t count = get_count() < line->get_count() ? get_count() : line->get_count();
  for (int32_t i = 0; i < count; ++i) {
    if (static_cast<size_t>(i) < asked.size() && asked[static_cast<size_t>(i)]) continue;
    qnvariant* value = qn_record_cast(line->get_item(i));
    qnvariable* variable = get_variable(i);
    if (value == nullptr || variable == nullptr || variable->is_assigned()) continue;
    const int32_t type = value_type(*value);
    if (qn_question_reads_line_value(type)) continue;
    qndata* data = get_dat_slot(*value);
    if (data == nullptr) continue;
    if (data->is_text(document, nullptr)) {
      qnstring text;
      qn_string_translation translation;
      data->get_solved_value(document, text, translation, false, nullptr);
      variable->set_answer_text(document, text.value, translation);
    } else {
      qnfloat number;
      data->get_solved_value(document, number, nullptr);
      variable->set_answer_number(document, number);
    }
    changed = true;
  }
  if (changed) refresh(document);
  return qn_result();
}

qn_result qntable_variables::assign_line(qndocument& document, qnvariant* line_record) {
  if (line_record == nullptr) return qn_result();
  auto* values = qn_object_cast<qnlist>(line_record->get_slot(1, "vlva", QN_CLASS_LIST), QN_CLASS_LIST);
  return set_cur_values(document, values);
}

const std::vector<int32_t>& qntable_variables::namesakes_of(qnlist& source_variables, std::vector<int32_t>& looked_up) {
  if (const std::vector<int32_t>* kept = namesakes.find(*this, &source_variables, source_variables.get_count())) {
    return *kept;
  }
  const uint64_t edits = qn_edit_count();
  const int32_t count = source_variables.get_count();
  looked_up.assign(static_cast<size_t>(count), -1);
  source_variables.watch_edits();
  for (int32_t i = 0; i < count; ++i) {
    auto* source = qn_object_cast<qnvariable>(source_variables.get_item(i), QN_CLASS_VARIABLE);
    if (source == nullptr) continue;
    // From now on a change of this name, or of the items that hold it, counts as an edit.
    source->get_items().watch_edits();
    if (const qn_named_object* name_object = source->find_name()) name_object->watch_edits();
    const qn_wstring& name = source->get_name_text();
    if (name.empty()) continue;
    int32_t position = -1;
    if (find_by_text(name, &position) != nullptr) looked_up[static_cast<size_t>(i)] = position;
  }
  keep_if_indexed(&source_variables, edits, looked_up);
  return looked_up;
}

void qntable_variables::keep_if_indexed(const void* source, uint64_t edits, const std::vector<int32_t>& positions) {
  // Kept only when every name of this table was found through its complete index.
  if (get_index_off() == 0 && get_count() > 10 && get_name_index().complete() && get_name_index().edits() == edits) {
    namesakes.keep(*this, source, edits, positions);
  }
}

const std::vector<int32_t>& qntable_variables::positions_of(const std::vector<qn_wstring>& names,
                                                            std::vector<int32_t>& looked_up) {
  const auto count = static_cast<int32_t>(names.size());
  if (const std::vector<int32_t>* kept = namesakes.find(*this, &names, count)) return *kept;
  const uint64_t edits = qn_edit_count();
  looked_up.assign(names.size(), -1);
  for (size_t i = 0; i < names.size(); ++i) {
    int32_t position = -1;
    if (find_by_text(names[i], &position) != nullptr) looked_up[i] = position;
  }
  keep_if_indexed(&names, edits, looked_up);
  return looked_up;
}

qn_result qntable_variables::assign_by_name(qndocument& document, qnlist& source_variables,
                                            qndocument& source_document) {
  bool found_any = false;
  std::vector<int32_t> looked_up;
  const std::vector<int32_t>& targets = namesakes_of(source_variables, looked_up);
  for (int32_t i = 0; i < source_variables.get_count() && static_cast<size_t>(i) < targets.size(); ++i) {
    const int32_t position = targets[static_cast<size_t>(i)];
    if (position < 0) continue;
    auto* source = qn_object_cast<qnvariable>(source_variables.get_item(i), QN_CLASS_VARIABLE);
    qnvariable* target = get_variable(position);
    if (source == nullptr || target == nullptr) continue;
    found_any = true;
    if (source->is_text(source_document, nullptr)) {
      qnstring text;
      qn_string_translation translation;
      source->get_text(source_document, text, translation, nullptr);
      target->set_answer_text(document, text.value, translation);
    } else {
      qnfloat number;
      source->get_number(source_document, number, nullptr);
      target->set_answer_number(document, number);
    }
  }
  if (found_any) refresh(document);
  return qn_result();
}

}  // namespace qnlab
