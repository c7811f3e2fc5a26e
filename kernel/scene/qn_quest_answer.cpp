// One answer of a configuration question, the answers of a choice and the answer table of a table choice.
#include "kernel/scene/qn_quest_answer.h"

#include <atomic>

namespace {

// Stores the answers of questions and finds them by index or by exact text. Copies of an answer
// vector share one block of answers; anything that writes goes through own, which first separates
// the writer from the other copies. Tables are built from such vectors, so copying a row is cheap
// too. Lookups by index end in at or row_at, which give null outside the range.
bool list_index_valid(int index) { return index >= 0 && index < qnQuestAnswer::list_count; }

}  // namespace

qnQuestAnswer& qnQuestAnswer::operator=(const qnQuestAnswer& other) {
  if (this != &other) {
    m_value = other.m_value;
    m_translation = other.m_translation;
    m_lists = other.m_lists;
  }
  return *this;
}

void qnQuestAnswer::clear() {
  m_value.clear();
  m_translation = qnlab::qn_string_translation();
  clear_lists();
}

void qnQuestAnswer::clear_lists() {
  for (qn_string_list& list : m_lists) list.clear();
}

bool qnQuestAnswer::lists_empty() const {
  for (const qn_string_list& list : m_lists) {
    if (!list.empty()) return false;
  }
  return true;
}

const qn_wstring& qnQuestAnswer::get_text(bool display) const { return display ? m_translation.text : m_value; }

void qnQuestAnswer::set(const qn_wstring& value, const qnlab::qn_string_translation& translation) {
  m_value = value;
  m_translation = translation;
}

bool qnQuestAnswer::get_list(int index, qn_string_list& list) const {
  if (!list_index_valid(index)) {
    list.clear();
    return false;
  }
  list = m_lists[static_cast<std::size_t>(index)];
  return true;
}

void qnQuestAnswer::add_to_list(int index, const qn_wstring& text) {
  if (list_index_valid(index)) m_lists[static_cast<std::size_t>(index)].add(text);
}

bool qn_answer_vector::get(int index, qnQuestAnswer& out) const {
  out.clear();
  const qnQuestAnswer* answer = at(index);
  if (answer == nullptr) return false;
  out = *answer;
  return true;
}

const qnQuestAnswer* qn_answer_vector::at(int index) const {
  // Size is 0 when no vector is allocated, so the range test also protects the dereference.
  return index >= 0 && index < size() ? &(*m_answers)[static_cast<std::size_t>(index)] : nullptr;
}

int qn_answer_vector::find(const qn_wstring& text, bool display) const {
  for (int i = 0; i < size(); ++i) {
    if ((*m_answers)[static_cast<std::size_t>(i)].get_text(display).equals(text)) return i;
  }
  return -1;
}

// On return this object is the sole holder of the vector, so writes show in no other copy.
// Pointers taken from at earlier may still refer to the old shared vector.
std::vector<qnQuestAnswer>& qn_answer_vector::own() {
  if (!m_answers) {
    m_answers = std::make_shared<std::vector<qnQuestAnswer>>();
  } else if (m_answers.use_count() > 1) {
    // If two copies share three answers and one appends, it gets its own vector of four while the
    // other keeps three.
    m_answers = std::make_shared<std::vector<qnQuestAnswer>>(*m_answers);
  } else {
    // The last other copy may have gone on another thread: its reads come before these writes.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *m_answers;
}

bool qn_answer_table::get_row(int index, qn_answer_vector& out) const {
  out.clear();
  const qn_answer_vector* row = row_at(index);
  if (row == nullptr) return false;
  // Shares the row's cells; a later write to out separates it and leaves the table unchanged.
  out = *row;
  return true;
}

const qn_answer_vector* qn_answer_table::row_at(int index) const {
  return index >= 0 && index < row_count() ? &m_rows[static_cast<std::size_t>(index)] : nullptr;
}

int qn_answer_table::find_row(const qn_wstring& text, bool display) const {
  // Lives outside the loop so that the comparison can bind to it or to a key by reference, without
  // copying a text for each row.
  const qn_wstring empty;
  for (int i = 0; i < row_count(); ++i) {
    const qnQuestAnswer* key = m_rows[static_cast<std::size_t>(i)].at(0);
    if ((key != nullptr ? key->get_text(display) : empty).equals(text)) return i;
  }
  return -1;
}

// Releases only this table's share of the cells; rows copied out earlier keep theirs.
void qn_answer_table::clear() {
  m_columns.clear();
  m_rows.clear();
}
