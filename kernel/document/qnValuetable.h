// The value table of a kernel document ("vals"): lines ("vlli" records) with one value per variable
// and a condition that decides whether the line is selectable. It becomes one choice question about
// the first variable; the chosen line's values go to the variables.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/base/qn_sorted_string_vector.h"
#include "kernel/base/qnlist.h"
#include "kernel/base/qnvariant.h"
#include "kernel/document/qnvariable.h"

class qnQuestAnswItem;
class qn_answer_table;
class qn_answer_vector;

namespace qnlab {

class qndata;
class qndocument;
class qnstring;

// One line: condition "vlco" (slot 0) and values "vlva" (slot 1).
class qnValuetableRow : public qnvariant {
 public:
  qnValuetableRow();
  qnValuetableRow(const qnValuetableRow& source) = default;
  ~qnValuetableRow() override;

  qnlist* get_values();
  // An empty condition is set to the number 1 first (always selectable).
  qndata* get_condition();

  qn_object* clone() const override;
};

class qnValuetable : public qnlist {
 public:
  qnValuetable() = default;
  qnValuetable(const qnValuetable& source);
  qnValuetable& operator=(const qnValuetable& source);
  ~qnValuetable() override;

  // Rows read from files are plain records with the same slots.
  qnvariant* get_row(int32_t position) const;
  qnlist* get_row_values(int32_t position) const;
  qnvariant* get_row_key(int32_t position) const;
  qndata* get_condition(int32_t position) const;

  // Cached per row until the document's variables change.
  bool is_row_valid(qndocument& document, int32_t position);
  int32_t first_valid_row(qndocument& document);
  // Mode 0 compares value texts, mode 1 translated texts; -1 when no row has the key.
  int32_t find_row(qndocument& document, const qn_wstring& key, int mode);
  // Tries the document's key-match mode first and switches it when only the other mode finds.
  int32_t find_row_by_key(qndocument& document, const qn_wstring& key);

  int32_t build_choice_answers(qndocument& document, qn_answer_vector& answers, const qn_wstring& current,
                               int32_t& ordinal);
  int32_t build_table_answers(qndocument& document, qn_answer_table& table, const qn_wstring& current,
                              int32_t& ordinal);
  // Makes the question (kind 6 in table form, else 2), assigns the chosen row to the variables and
  // returns its position.
  int32_t fill_question(qndocument& document, qnQuestAnswItem& question, const qn_wstring& group, bool table_form);

  void clear_validity() { validity.clear(); }
  const std::vector<uint8_t>& get_validity() const { return validity; }
  int32_t current_row = 0;

  qn_object* clone() const override;

 private:
  bool test_condition(qndocument& document, int32_t position);
  // The value text and translated text of a row's first value; false without one.
  bool key_texts(qndocument& document, int32_t position, qn_wstring& value, qn_wstring& translated);

  qn_sorted_string_vector translation_index;
  std::vector<uint8_t> validity;
  // The answers a row test puts aside, kept between tests so that their storage is reused.
  std::vector<qnvariable::answer_state> trial_answers;
  bool testing_row = false;
};

}  // namespace qnlab
