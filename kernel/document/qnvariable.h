// Variable of a kernel document: a configuration question whose value is an answer given from
// outside or, without an answer, the solved value of its data item.
#pragma once

#include <cstdint>

#include "kernel/base/qn_string_translation.h"
#include "kernel/base/qnvariant.h"

namespace qnlab {

class qnbool;
class qndata;
class qndocument;
class qnfloat;
class qnformula;
class qn_named_object;
class qnlong;
class qnreference;
class qnstring;

class qnvariable : public qnvariant {
 public:
  qnvariable();
  qnvariable(const qnvariable& source);
  qnvariable& operator=(const qnvariable& source);
  ~qnvariable() override;

  qn_named_object* get_name_object();
  // The name item when it exists, without creating it.
  const qn_named_object* find_name() const;
  const qn_wstring& get_name_text() const;
  qnbool* get_pub();
  qndata* get_dat();
  qnreference* get_quest();
  qnstring* get_dsc();
  qnlong* get_disp();
  // An empty "query" is filled with a text reference equal to "quest" when that is set.
  qndata* get_query(qndocument& document);

  // Answers; ignored while locked.
  qn_result set_answer(qndocument& document, const qn_wstring& text, const qn_string_translation& translation,
                       bool as_text, bool* changed);
  qn_result set_answer_text(qndocument& document, const qn_wstring& text, const qn_string_translation& translation);
  qn_result set_answer_number(qndocument& document, const qnfloat& number);
  // clear_answer, then set_answer_number: unlocked and unassigned, the number as the answer.
  qn_result replace_answer_number(qndocument& document, const qnfloat& number);
  // Kept as text when asked or when it is a strict number ("12" stays the text 12), else read as a number.
  qn_result set_answer_from_text(qndocument& document, const qn_wstring& text, bool keep_as_text);
  // Unlocks, sets the answer from text, locks.
  qn_result solve(qndocument& document, const qn_wstring& text, bool keep_as_text);
  // Takes the solved value of the source record's "dat" item (a variable, or an assignment record)
  // in the source document as its answer; the assigned flag is set in any case.
  qn_result assign_from(qndocument& document, qnvariant& source, qndocument& source_document, bool keep_as_text);
  bool has_answer() const { return !answer_kind.empty(); }
  void clear_answer();
  bool is_locked() const { return locked != 0; }
  bool is_assigned() const { return assigned != 0; }
  void set_assigned(bool value) {
    if (assigned == (value ? 1 : 0)) return;
    assigned = value ? 1 : 0;
    touch();
  }
  // The answer alone, as a trial assignment changes it and takes it back.
  struct answer_state {
    qn_wstring kind;
    qn_wstring text;
    qn_string_translation translation;
  };
  void save_answer(answer_state& out) const {
    out.kind = answer_kind;
    out.text = answer_text;
    out.translation = answer_translation;
  }
  void restore_answer(const answer_state& state) {
    answer_kind = state.kind;
    answer_text = state.text;
    answer_translation = state.translation;
    number_answered = false;
    answer_read = 0;
    touch();
  }
  const qn_wstring& get_answer_kind() const { return answer_kind; }
  const qn_wstring& get_answer_text() const { return answer_text; }
  const qn_string_translation& get_answer_translation() const { return answer_translation; }
  // Taken anew, from one process-wide count, whenever the answer, its translation or the locked or
  // assigned flag may have changed: a variable that shows the same number has kept them.
  uint64_t get_answer_version() const { return answer_version; }

  // The value: a context value, the answer, nothing in a type 4 document, else the data's value.
  qn_result get_text(qndocument& document, qnstring& out, qn_string_translation& translation, qnformula* root);
  qn_result get_number(qndocument& document, qnfloat& out, qnformula* root);
  // A text value read as a number: whether it is a strict number text (qnfloat::is_number_text) and
  // the number qn_wtext_to_double reads from it.
  struct text_number {
    bool strict = false;
    double value = 0.0;
  };
  // The value as a formula node reads it, in one pass with the rules of is_volatile, is_text, get_text
  // and get_number (whose result codes a formula does not pass on): true when it is text, with text
  // and translation filled, else number is set; volatile_value tells is_volatile's answer.
  // When the text is the answer's, reading points to its reading as a number, else it is null.
  bool read_for_formula(qndocument& document, qnformula* root, uint8_t& volatile_value, double& number, qnstring& text,
                        qn_string_translation& translation, const text_number*& reading);
  bool is_text(qndocument& document, qnformula* root);
  bool is_volatile(qndocument& document, qnformula* root);
  bool get_question_text(qndocument& document, qnstring& out, qn_string_translation& translation);
  bool get_question_text(qndocument& document, qnstring& out);

  uint8_t get_class_id() const override { return QN_CLASS_VARIABLE; }
  qn_object* clone() const override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& text) override;

 private:
  void copy_answer_from(const qnvariable& source);
  bool answered_as_text() const { return answer_kind.length() == 1 && answer_kind.char_at_unchecked(0) == u'1'; }
  // The first item when it is the name item: the one a search of the record by name finds first, told
  // without the search.
  const qn_named_object* first_name_item() const;
  // The name's text through the slot table when it is known (no search of the items by name).
  const qn_wstring& name_for_evaluation();

  qn_wstring answer_kind;  // empty: no answer; "1" text; "0" number
  qn_wstring answer_text;
  qn_string_translation answer_translation;
  uint8_t locked = 0;
  uint8_t assigned = 0;
  uint64_t answer_version = next_answer_version();
  static uint64_t next_answer_version();
  void touch() { answer_version = next_answer_version(); }
  // Set while the answer is the one set_answer_number gave for answered_number: the same number again
  // leaves it as it is without formatting it again (lines and assignments set the same numbers at every
  // evaluation). Every other change of the answer clears it.
  bool number_answered = false;
  double answered_number = 0.0;
  // The answer text read as a number, made at the first formula read after a change: a formula reads a
  // text answer at every reference to the variable, and would scan and parse it each time. answer_read:
  // 0 nothing known, 1 the strict flag (found while answering), 2 the flag and the value. Every change
  // of answer_text sets it back.
  uint8_t answer_read = 0;
  text_number answer_reading;
  const text_number& read_answer_text();
};

// Copies a translation. Emptying a kernel string gives it a fresh buffer, so a part that is empty on
// both sides is left as it is: answers and values are copied at every evaluation.
void qn_copy_translation(qn_string_translation& to, const qn_string_translation& from);

// Asks a variable to solve itself in the document with the text object's value and drops the result.
void qn_call_resolve(qnvariable& variable, qndocument& document, const qnstring& text, bool keep_as_text);

}  // namespace qnlab
