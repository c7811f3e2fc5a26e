// The value table of a kernel document.
#include "kernel/document/qnValuetable.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qn_formula_list.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"
#include "kernel/scene/qn_quest_answ_item.h"

namespace qnlab {

namespace {

constexpr uint8_t unknown = 0xFF;

qnlist* row_values(qnvariant* row) {
  return row != nullptr ? qn_object_cast<qnlist>(row->get_slot(1, "vlva", QN_CLASS_LIST), QN_CLASS_LIST) : nullptr;
}

qndata* row_condition(qnvariant* row) {
  auto* condition =
      row != nullptr ? qn_object_cast<qndata>(row->get_slot(0, "vlco", QN_CLASS_DATA), QN_CLASS_DATA) : nullptr;
  if (condition != nullptr && condition->is_empty()) condition->set_number(1.0);
  return condition;
}

// The value and translation of a value record's data.
void value_texts(qndocument& document, qnvariant* value, qnstring& text, qn_string_translation& translation) {
  text.reset();
  translation = qn_string_translation();
  qndata* data = value != nullptr ? get_dat_slot(*value) : nullptr;
  if (data != nullptr) data->get_solved_value(document, text, translation, false, nullptr);
}

}  // namespace

qnValuetableRow::qnValuetableRow() {
  name.assign("vlli");
  row_condition(this);
  row_values(this);
}

qnValuetableRow::~qnValuetableRow() = default;

qnlist* qnValuetableRow::get_values() { return row_values(this); }
qndata* qnValuetableRow::get_condition() { return row_condition(this); }
qn_object* qnValuetableRow::clone() const { return new qnValuetableRow(*this); }

qnValuetable::qnValuetable(const qnValuetable& source)
    : qnlist(source),
      current_row(source.current_row),
      translation_index(source.translation_index),
      validity(source.validity) {}

qnValuetable& qnValuetable::operator=(const qnValuetable& source) {
  if (&source == this) return *this;
  qnlist::assign(source);
  translation_index = source.translation_index;
  validity = source.validity;
  current_row = source.current_row;
  return *this;
}

qnValuetable::~qnValuetable() = default;

qnvariant* qnValuetable::get_row(int32_t position) const { return qn_record_cast(get_item(position)); }
qnlist* qnValuetable::get_row_values(int32_t position) const { return row_values(get_row(position)); }

qnvariant* qnValuetable::get_row_key(int32_t position) const {
  qnlist* values = get_row_values(position);
  return values != nullptr ? qn_record_cast(values->get_item(0)) : nullptr;
}

qndata* qnValuetable::get_condition(int32_t position) const { return row_condition(get_row(position)); }

bool qnValuetable::test_condition(qndocument& document, int32_t position) {
  qnvariant* row = get_row(position);
  qndata* condition = row_condition(row);
  if (condition == nullptr) return false;
  if (condition->get_type() == qndata::kind_number) return !qnfloat(condition->get_number_object()->value).is_zero();
  // The row's own values decide its condition: assign them on trial and restore the variables. A line
  // assignment changes only the answers of the variables it has values for, so only those are kept
  // (copying the whole table twice per row made a table of many rows and variables cost their product
  // in copies).
  qntable_variables* variables = document.get_variables();
  qnlist* values = row_values(row);
  const int32_t touched = values != nullptr ? std::min(variables->get_count(), values->get_count()) : 0;
  // A condition that tests rows itself gets storage of its own.
  std::vector<qnvariable::answer_state> nested;
  std::vector<qnvariable::answer_state>& saved = testing_row ? nested : trial_answers;
  const bool outer = !testing_row;
  testing_row = true;
  if (saved.size() < static_cast<size_t>(touched)) saved.resize(static_cast<size_t>(touched));
  for (int32_t i = 0; i < touched; ++i) {
    if (const qnvariable* variable = variables->get_variable(i)) variable->save_answer(saved[i]);
  }
  variables->assign_line(document, row);
  qnfloat number;
  condition->get_solved_value(document, number, nullptr);
  for (int32_t i = 0; i < touched && i < variables->get_count(); ++i) {
    if (qnvariable* variable = variables->get_variable(i)) variable->restore_answer(saved[i]);
  }
  if (outer) testing_row = false;
  // Formulas evaluated for the condition hold results of the trial values: they must not outlive it.
  document.forget_formula_results();
  return !number.is_zero();
}

bool qnValuetable::is_row_valid(qndocument& document, int32_t position) {
  if (position < 0) return false;
  if (static_cast<size_t>(position) >= validity.size()) validity.resize(static_cast<size_t>(position) + 1, unknown);
  if (validity[static_cast<size_t>(position)] == unknown) {
    const uint8_t entry = test_condition(document, position) ? 1 : 0;
    // The trial may have emptied the cache through the document's refresh: grow it again.
    if (static_cast<size_t>(position) >= validity.size()) validity.resize(static_cast<size_t>(position) + 1, unknown);
    validity[static_cast<size_t>(position)] = entry;
  }
  return validity[static_cast<size_t>(position)] == 1;
}

int32_t qnValuetable::first_valid_row(qndocument& document) {
  for (int32_t i = 0; i < get_count(); ++i) {
    if (get_row(i) != nullptr && is_row_valid(document, i)) return i;
  }
  return 0;
}

bool qnValuetable::key_texts(qndocument& document, int32_t position, qn_wstring& value, qn_wstring& translated) {
  qnvariant* key = get_row_key(position);
  if (key == nullptr) return false;
  qnstring text;
  qn_string_translation translation;
  value_texts(document, key, text, translation);
  value = text.value;
  translated = translation.text;
  return true;
}

int32_t qnValuetable::find_row(qndocument& document, const qn_wstring& key, int mode) {
  qn_wstring value;
  qn_wstring translated;
  // A row's key is compared where it was solved, not copied first: a short table is searched row by row
  // at every line choice.
  qnstring text;
  qn_string_translation translation;
  auto matches = [&](int32_t position) {
    qnvariant* row_key = get_row_key(position);
    if (row_key == nullptr) return false;
    value_texts(document, row_key, text, translation);
    return mode == 0 ? text.value.equals(key) : translation.text.equals(key);
  };
  if (get_index_off() == 0 && get_count() > 10) {
    qn_sorted_string_vector& value_index = get_name_index();
    if (value_index.covered() != get_count()) {
      // Rows appended since the last lookup are added; otherwise both indexes are built afresh.
      const int32_t from = value_index.covered() > 0 && value_index.covered() < get_count() ? value_index.covered() : 0;
      std::vector<std::pair<qn_wstring, int32_t>> values;
      std::vector<std::pair<qn_wstring, int32_t>> translations;
      for (int32_t i = from; i < get_count(); ++i) {
        if (!key_texts(document, i, value, translated)) continue;
        values.emplace_back(value, i);
        translations.emplace_back(translated, i);
      }
      if (from == 0) {
        value_index.assign(values);
        translation_index.assign(translations);
      } else {
        for (const auto& [key, position] : values) value_index.insert(key, position);
        for (const auto& [key, position] : translations) translation_index.insert(key, position);
      }
      value_index.set_covered(get_count());
    }
    int32_t position = -1;
    (mode == 0 ? value_index : translation_index).find(key, position);
    if (position >= 0 && matches(position)) return position;
  }
  for (int32_t i = 0; i < get_count(); ++i) {
    if (matches(i)) return i;
  }
  return -1;
}

int32_t qnValuetable::find_row_by_key(qndocument& document, const qn_wstring& key) {
  const int first = document.get_key_match_mode() == 1 ? 1 : 0;
  const int32_t found = find_row(document, key, first);
  if (found >= 0) return found;
  const int32_t other = find_row(document, key, 1 - first);
  if (other >= 0) document.set_key_match_mode(static_cast<uint8_t>(1 - first));
  return other;
}

int32_t qnValuetable::build_choice_answers(qndocument& document, qn_answer_vector& answers, const qn_wstring& current,
                                           int32_t& ordinal) {
  int32_t result = -1;
  ordinal = -1;
  int32_t next = 0;
  for (int32_t i = 0; i < get_count(); ++i) {
    qnvariant* key = get_row_key(i);
    if (key == nullptr || !is_row_valid(document, i)) continue;
    qnstring text;
    qn_string_translation translation;
    value_texts(document, key, text, translation);
    if (text.value.equals(current) || translation.text.equals(current)) {
      result = i;
      ordinal = next;
    }
    qnQuestAnswer answer;
    answer.set(text.value, translation);
    if (auto* definition = qn_object_cast<qnvariabledefinition>(key, QN_CLASS_VARIABLE_DEFINITION)) {
      definition->read_aux_values(document, answer);
    }
    answers.push_back(std::move(answer));
    ++next;
  }
  return result;
}

int32_t qnValuetable::build_table_answers(qndocument& document, qn_answer_table& table, const qn_wstring& current,
                                          int32_t& ordinal) {
  table.clear();
  qntable_variables* variables = document.get_variables();
  for (int32_t i = 0; i < variables->get_count(); ++i) {
    qnQuestAnswer header;
    if (qnvariable* variable = variables->get_variable(i)) {
      qnstring text;
      qn_string_translation translation;
      variable->get_question_text(document, text, translation);
      header.set(text.value, translation);
    }
    table.columns().push_back(header);
  }
  int32_t result = -1;
  ordinal = -1;
  int32_t next = 0;
  for (int32_t i = 0; i < get_count(); ++i) {
    if (get_row_key(i) == nullptr || !is_row_valid(document, i)) continue;
    qnstring text;
    qn_string_translation translation;
    value_texts(document, get_row_key(i), text, translation);
    if (text.value.equals(current) || translation.text.equals(current)) {
      result = i;
      ordinal = next;
    }
    qn_answer_vector row;
    qnlist* values = get_row_values(i);
    for (int32_t v = 0; values != nullptr && v < values->get_count(); ++v) {
      qnQuestAnswer cell;
      qnvariant* value = qn_record_cast(values->get_item(v));
      if (value != nullptr) {
        value_texts(document, value, text, translation);
        cell.set(text.value, translation);
      }
      row.push_back(cell);
    }
    table.add_row(std::move(row));
    ++next;
  }
  return result;
}

int32_t qnValuetable::fill_question(qndocument& document, qnQuestAnswItem& question, const qn_wstring& group,
                                    bool table_form) {
  const qn_wstring question_text(question.get_question_text(false));
  qn_wstring answer_value(question.get_current_answer().get_value());
  qnvariable* first = document.get_variable(0);
  qn_wstring first_name;
  qnstring current;
  qnstring first_question;
  qn_string_translation first_translation;
  int32_t display_mode = 0;
  if (first != nullptr) {
    first_name = first->get_name_text();
    qn_string_translation ignored;
    first->get_text(document, current, ignored, nullptr);
    first->get_question_text(document, first_question, first_translation);
    display_mode = first->get_disp()->value;
  }
  if (first_question.value.empty()) first_question.value.assign(u"???");
  if (first_translation.text.empty()) first_translation.text.assign(u"???");
  const bool trusted = question_text.equals(first_question.value) && question.get_kind() == (table_form ? 6 : 2);
  if (answer_value.empty()) answer_value = current.value;
  int32_t ordinal = -1;
  qn_answer_vector answers;
  qn_answer_table table;
  int32_t row = table_form ? build_table_answers(document, table, answer_value, ordinal)
                           : build_choice_answers(document, answers, answer_value, ordinal);
  if (!trusted || row < 0) {
    row = first_valid_row(document);
    ordinal = 0;
  }
  document.get_variables()->assign_line(document, get_row(row));
  if (table_form) {
    question.init_table_choice(first_question.value.c_str(), std::move(table), ordinal, first_translation);
  } else {
    question.init_choice(first_question.value.c_str(), std::move(answers), ordinal, first_translation);
  }
  question.set_name(group.c_str(), first_name.c_str());
  question.set_display_mode(display_mode);
  question.set_answer(answer_value.c_str(), false);
  current_row = row;
  return row;
}

qn_object* qnValuetable::clone() const { return new qnValuetable(*this); }

}  // namespace qnlab
