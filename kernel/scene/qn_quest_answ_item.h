// One line of a configuration question list: a value to type (with an optional range), a choice among answers,
// a read-only text, a group or information heading, or a choice among the rows of a table. The kernel library
// reads and fills items in place, so the field order and the single virtual operation (the destructor) are fixed.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/base/qn_string_list.h"
#include "kernel/base/qn_string_translation.h"
#include "kernel/base/qn_wstring.h"
#include "kernel/scene/qn_quest_answer.h"

// Range bounds at or beyond these mean "no minimum" and "no maximum".
inline constexpr double qn_range_no_minimum = -1e59;
inline constexpr double qn_range_no_maximum = 1e59;

// A value outside minimum..maximum becomes the default, which is then itself limited to the range.
double qn_clamp_to_range(double value, double minimum, double default_value, double maximum);

class qnQuestAnswItem {
 public:
  enum kind_code : int32_t {
    kind_none = 0,
    kind_value = 1,
    kind_choice = 2,
    kind_text = 3,
    kind_group = 4,
    kind_info_heading = 5,
    kind_table_choice = 6,
  };

  // A new item is as after reset. Copies take every field; the document copies whole lists after each answer,
  // so copying and destruction go member by member instead of clearing first.
  qnQuestAnswItem() = default;
  qnQuestAnswItem(const qnQuestAnswItem& other) = default;
  // A growing list moves its items: copying them copied every question, with all the answers of its
  // choices, again at each growth.
  qnQuestAnswItem(qnQuestAnswItem&& other) noexcept = default;
  qnQuestAnswItem& operator=(const qnQuestAnswItem& other) { return assign(other); }
  virtual ~qnQuestAnswItem();

  // Copies every field of the other item (answers, rows and every answer list included).
  qnQuestAnswItem& assign(const qnQuestAnswItem& other);
  void reset();

  // Each initialiser starts from reset; a null question text leaves it empty. All return true.
  bool init_value(const char16_t* question_text, const qn_wstring& answer_value, const qn_answer_lists& answer_lists,
                  const qnlab::qn_string_translation& question_translation,
                  const qnlab::qn_string_translation& answer_translation, bool state_flag);
  bool init_text(const char16_t* question_text, const qn_wstring& answer_value, const qn_answer_lists& answer_lists,
                 const qnlab::qn_string_translation& question_translation,
                 const qnlab::qn_string_translation& answer_translation);
  bool init_group(const char16_t* question_text, const qn_wstring& answer_value, const qn_answer_lists& answer_lists,
                  const qnlab::qn_string_translation& question_translation,
                  const qnlab::qn_string_translation& answer_translation);
  bool init_info_heading(const char16_t* question_text, const qn_wstring& answer_value,
                         const qn_answer_lists& answer_lists, const qnlab::qn_string_translation& question_translation,
                         const qnlab::qn_string_translation& answer_translation);
  bool init_choice(const char16_t* question_text, const qn_answer_vector& answers, int32_t selected_index,
                   const qnlab::qn_string_translation& question_translation);
  bool init_table_choice(const char16_t* question_text, const qn_answer_table& table, int32_t selected_row,
                         const qnlab::qn_string_translation& question_translation);
  // The same, taking the answers over instead of copying them (a value table's rows are many).
  bool init_choice(const char16_t* question_text, qn_answer_vector&& answers, int32_t selected_index,
                   const qnlab::qn_string_translation& question_translation);
  bool init_table_choice(const char16_t* question_text, qn_answer_table&& table, int32_t selected_row,
                         const qnlab::qn_string_translation& question_translation);

  // Null leaves that part empty.
  bool set_name(const char16_t* group, const char16_t* name);
  // Splits at the last ".": 'a.b.c' is group 'a.b' and name 'c'.
  bool set_full_name(const qn_wstring& full_name);
  // Group, "." and name when with_group is set and there is a group, else the name; true when not empty.
  bool get_full_name(qn_wstring& out, bool with_group) const;
  const qn_wstring& get_group() const { return m_group; }
  const qn_wstring& get_name() const { return m_name; }

  const qn_wstring& get_question_text(bool translated) const;
  const qnlab::qn_string_translation& get_question_translation() const { return m_question_translation; }
  const qn_wstring& get_answer_text(bool display) const { return m_answer.get_text(display); }
  void get_answer_lists(qn_answer_lists& lists) const { m_answer.get_lists(lists); }
  const qnQuestAnswer& get_current_answer() const { return m_answer; }

  int32_t get_kind() const { return m_kind; }
  int get_answer_count() const { return answers().size(); }
  bool get_answer(int index, qnQuestAnswer& out) const { return answers().get(index, out); }
  int32_t get_answer_index() const { return m_answer_index; }
  const qn_answer_table& get_table() const { return table(); }
  int32_t get_table_row() const { return m_table_row; }

  void set_range(double minimum, double default_value, double maximum);
  void clear_range() { m_has_range = false; }
  bool has_range() const { return m_has_range; }
  // Always writes the three values; returns whether there is a range.
  bool get_range(double& minimum, double& default_value, double& maximum) const;
  // Always write the bound; true only with a range and a bound that is not the "none" sentinel.
  bool get_min(double& minimum) const;
  bool get_max(double& maximum) const;

  bool get_expanded() const { return m_expanded; }
  void set_expanded(bool expanded) { m_expanded = expanded; }
  bool get_state_flag() const { return m_state_flag; }
  void set_state_flag(bool state_flag) { m_state_flag = state_flag; }
  bool is_answer_only() const { return m_answer_only; }
  void set_answer_only(bool answer_only) { m_answer_only = answer_only; }
  int32_t get_display_mode() const { return m_display_mode; }
  void set_display_mode(int32_t mode) { m_display_mode = mode; }

  // Sets the current answer from a text (null counts as empty). False when a choice or table text matched
  // nothing (the first answer or row is then selected), and when a number for a ranged value is not a number.
  bool set_answer(const char16_t* text, bool display);

 private:
  void init_plain(int32_t kind, const char16_t* question_text, const qn_wstring& answer_value,
                  const qn_answer_lists& answer_lists, const qnlab::qn_string_translation& question_translation,
                  const qnlab::qn_string_translation& answer_translation);
  void begin_init(int32_t kind, const char16_t* question_text,
                  const qnlab::qn_string_translation& question_translation);
  bool set_value_answer(qn_wstring text);
  // The choices and the table, empty when there are none.
  const qn_answer_vector& answers() const;
  const qn_answer_table& table() const;
  void set_plain_answer(const qn_wstring& text);

  qn_wstring m_group;
  qn_wstring m_name;
  int32_t m_kind = kind_none;
  int32_t m_display_mode = 0;  // kept for the kernel library; the configurator only carries it
  qn_wstring m_question_text;
  qnlab::qn_string_translation m_question_translation;
  qnQuestAnswer m_answer;
  bool m_answer_only = false;  // only a remembered answer and its name, no question definition
  // Choices and table rows are shared by the copies of a question and never changed in place: a question list
  // is copied whole after every answer change, and its choices are most of what it holds.
  std::shared_ptr<const qn_answer_vector> m_answers;
  int32_t m_answer_index = 0;
  std::shared_ptr<const qn_answer_table> m_table;
  int32_t m_table_row = 0;
  bool m_has_range = false;
  double m_minimum = 0.0;
  double m_default = 0.0;
  double m_maximum = 0.0;
  bool m_expanded = false;
  bool m_state_flag = false;  // the value equals the default, so a rebuilt list gives the new default
  bool m_reserved = false;
};
