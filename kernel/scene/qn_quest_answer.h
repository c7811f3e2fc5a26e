// One answer of a configuration question (its value, display text and four lists of texts that carry pictures and
// files), the vector of answers of a choice, and the answer table of a table choice. The kernel library fills and
// reads these in place inside question items.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/base/qn_string_list.h"
#include "kernel/base/qn_string_translation.h"
#include "kernel/base/qn_wstring.h"

// The texts of an answer by list index: 0 detail text of an error line, 1 answer pictures, 2 pictures of a
// graphical selection, 3 answer files.
using qn_answer_lists = std::array<qn_string_list, 4>;

class qnQuestAnswer {
 public:
  static constexpr int list_count = 4;

  qnQuestAnswer() = default;
  qnQuestAnswer(const qnQuestAnswer& other) = default;
  qnQuestAnswer& operator=(const qnQuestAnswer& other);

  void init_lists() { clear_lists(); }
  // Empties value, translation and the four lists.
  void clear();
  void clear_lists();
  bool lists_empty() const;

  // The display text when display is true, else the value.
  const qn_wstring& get_text(bool display) const;
  const qn_wstring& get_value() const { return m_value; }
  const qnlab::qn_string_translation& get_translation() const { return m_translation; }
  // Replaces value and translation; the lists stay as they are.
  void set(const qn_wstring& value, const qnlab::qn_string_translation& translation);

  void get_lists(qn_answer_lists& lists) const { lists = m_lists; }
  void set_lists(const qn_answer_lists& lists) { m_lists = lists; }
  // An index outside 0..3 gives false and an empty list; it never reaches past the four lists.
  bool get_list(int index, qn_string_list& list) const;
  // An index outside 0..3 is ignored.
  void add_to_list(int index, const qn_wstring& text);

 private:
  qn_wstring m_value;
  qnlab::qn_string_translation m_translation;
  qn_answer_lists m_lists;
};

// The choices of a choice question, held by value. Copies share the answers until one of them changes:
// the document copies whole question lists after every answer change, and the answers of a choice are
// read far more often than written, so copying them one by one (four allocations each) was most of a
// list copy's cost.
class qn_answer_vector {
 public:
  int size() const { return m_answers ? static_cast<int>(m_answers->size()) : 0; }
  bool empty() const { return size() == 0; }
  // Clears out, then copies the answer at the index into it; false for an index outside the vector.
  bool get(int index, qnQuestAnswer& out) const;
  // Null for an index outside the vector. Valid until this vector changes or goes.
  const qnQuestAnswer* at(int index) const;
  // Index of the first answer whose display text (display true) or value equals the text exactly, else -1.
  int find(const qn_wstring& text, bool display) const;
  void push_back(const qnQuestAnswer& answer) { own().push_back(answer); }
  void reserve(int count) { own().reserve(static_cast<std::size_t>(count > 0 ? count : 0)); }
  void clear() { m_answers.reset(); }

 private:
  // The answers for writing: a vector of this one's own, copied first while other copies share it.
  std::vector<qnQuestAnswer>& own();

  std::shared_ptr<std::vector<qnQuestAnswer>> m_answers;
};

// The choices of a table question: one answer per column holding its title, and rows of cells whose first cell
// is the row's key.
class qn_answer_table {
 public:
  qn_answer_vector& columns() { return m_columns; }
  const qn_answer_vector& columns() const { return m_columns; }
  int row_count() const { return static_cast<int>(m_rows.size()); }
  // Clears out, then copies the row at the index into it; false for an index outside the table.
  bool get_row(int index, qn_answer_vector& out) const;
  const qn_answer_vector* row_at(int index) const;
  void add_row(const qn_answer_vector& row) { m_rows.push_back(row); }
  // Index of the first row whose first cell (display text or value) equals the text; a row without cells
  // compares as an empty text. -1 when none matches.
  int find_row(const qn_wstring& text, bool display) const;
  void clear();

 private:
  qn_answer_vector m_columns;
  std::vector<qn_answer_vector> m_rows;
};
