// One line of a configuration question list.
#include "kernel/scene/qn_quest_answ_item.h"

#include <cmath>
#include <utility>

#include "kernel/base/qn_number_entry.h"

// Builds, copies and answers one question item. Each initialiser goes through begin_init, which
// resets the item and stores its kind; that kind later decides how set_answer treats a text. The
// current answer in m_answer is a copy of its own, kept beside the shared choices or table and the
// index or row that was selected. A ranged value also passes through the clamp below before it is
// stored.
double qn_clamp_to_range(double value, double minimum, double default_value, double maximum) {
  if (value < minimum || value > maximum) value = default_value;
  // These two limits matter only when the default itself lies outside the range: with 1..10 and
  // default 20, a value of 15 becomes 20 and then 10.
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

qnQuestAnswItem::~qnQuestAnswItem() = default;

// Gives an empty static vector when the item has no choices, so callers need no null test. The
// reference lasts only until the item is reset, initialised or assigned again.
const qn_answer_vector& qnQuestAnswItem::answers() const {
  static const qn_answer_vector none;
  return m_answers ? *m_answers : none;
}

const qn_answer_table& qnQuestAnswItem::table() const {
  static const qn_answer_table none;
  return m_table ? *m_table : none;
}

// Lists the fields by hand, while the copy constructor is defaulted: a new field forgotten here
// would survive construction but be lost on assignment, which list copies rely on.
qnQuestAnswItem& qnQuestAnswItem::assign(const qnQuestAnswItem& other) {
  if (this == &other) return *this;
  m_group = other.m_group;
  m_name = other.m_name;
  m_kind = other.m_kind;
  m_display_mode = other.m_display_mode;
  m_question_text = other.m_question_text;
  m_question_translation = other.m_question_translation;
  m_answer = other.m_answer;
  m_answer_only = other.m_answer_only;
  // Copies the pointer, not the choices. A later initialiser on either item puts a new vector in
  // its own pointer and leaves the other item's choices alone.
  m_answers = other.m_answers;
  m_answer_index = other.m_answer_index;
  m_table = other.m_table;
  m_table_row = other.m_table_row;
  m_has_range = other.m_has_range;
  m_minimum = other.m_minimum;
  m_default = other.m_default;
  m_maximum = other.m_maximum;
  m_expanded = other.m_expanded;
  m_state_flag = other.m_state_flag;
  m_reserved = other.m_reserved;
  return *this;
}

// Must give the same values as the member initialisers in the class, so a new field needs its
// entry in both places.
void qnQuestAnswItem::reset() {
  m_kind = kind_none;
  m_display_mode = 0;
  m_group.clear();
  m_name.clear();
  m_question_text.clear();
  m_question_translation = qnlab::qn_string_translation();
  m_answer.clear();
  m_answer_only = false;
  m_answers.reset();
  m_answer_index = 0;
  m_table.reset();
  m_table_row = 0;
  m_has_range = false;
  m_minimum = 0.0;
  m_default = 0.0;
  m_maximum = 0.0;
  m_expanded = false;
  m_state_flag = false;
  m_reserved = false;
}

// The reset runs before the arguments are read, so they must not refer to this item's own texts,
// which would already be blank. It also drops name, range and display mode, so callers set those
// after the initialiser.
void qnQuestAnswItem::begin_init(int32_t kind, const char16_t* question_text,
                                 const qnlab::qn_string_translation& question_translation) {
  reset();
  m_kind = kind;
  m_question_text.assign(question_text);
  m_question_translation = question_translation;
}

void qnQuestAnswItem::init_plain(int32_t kind, const char16_t* question_text, const qn_wstring& answer_value,
                                 const qn_answer_lists& answer_lists,
                                 const qnlab::qn_string_translation& question_translation,
                                 const qnlab::qn_string_translation& answer_translation) {
  begin_init(kind, question_text, question_translation);
  m_answer.set(answer_value, answer_translation);
  // Setting the value and translation does not touch the lists, so they are stored separately.
  m_answer.set_lists(answer_lists);
}

bool qnQuestAnswItem::init_value(const char16_t* question_text, const qn_wstring& answer_value,
                                 const qn_answer_lists& answer_lists,
                                 const qnlab::qn_string_translation& question_translation,
                                 const qnlab::qn_string_translation& answer_translation, bool state_flag) {
  init_plain(kind_value, question_text, answer_value, answer_lists, question_translation, answer_translation);
  // Has to follow init_plain, whose reset turns the flag off.
  m_state_flag = state_flag;
  return true;
}

bool qnQuestAnswItem::init_text(const char16_t* question_text, const qn_wstring& answer_value,
                                const qn_answer_lists& answer_lists,
                                const qnlab::qn_string_translation& question_translation,
                                const qnlab::qn_string_translation& answer_translation) {
  init_plain(kind_text, question_text, answer_value, answer_lists, question_translation, answer_translation);
  return true;
}

bool qnQuestAnswItem::init_group(const char16_t* question_text, const qn_wstring& answer_value,
                                 const qn_answer_lists& answer_lists,
                                 const qnlab::qn_string_translation& question_translation,
                                 const qnlab::qn_string_translation& answer_translation) {
  init_plain(kind_group, question_text, answer_value, answer_lists, question_translation, answer_translation);
  return true;
}

bool qnQuestAnswItem::init_info_heading(const char16_t* question_text, const qn_wstring& answer_value,
                                        const qn_answer_lists& answer_lists,
                                        const qnlab::qn_string_translation& question_translation,
                                        const qnlab::qn_string_translation& answer_translation) {
  init_plain(kind_info_heading, question_text, answer_value, answer_lists, question_translation, answer_translation);
  return true;
}

bool qnQuestAnswItem::init_choice(const char16_t* question_text, const qn_answer_vector& answers,
                                  int32_t selected_index, const qnlab::qn_string_translation& question_translation) {
  // The temporary shares its answers with the caller's vector until one of them is written to, so
  // this copy is cheap.
  return init_choice(question_text, qn_answer_vector(answers), selected_index, question_translation);
}

bool qnQuestAnswItem::init_choice(const char16_t* question_text, qn_answer_vector&& answers, int32_t selected_index,
                                  const qnlab::qn_string_translation& question_translation) {
  begin_init(kind_choice, question_text, question_translation);
  m_answer_index = selected_index;
  m_answers = std::make_shared<const qn_answer_vector>(std::move(answers));
  // Looks up the answer before the index is corrected. With three choices and index 5 the answer
  // stays blank from the reset and the index then becomes 0, so index 0 alone does not prove that
  // the first choice is the answer.
  if (const qnQuestAnswer* selected = m_answers->at(m_answer_index)) m_answer = *selected;
  // An index past the end selects nothing and becomes 0; a negative one is kept and selects nothing either.
  if (m_answer_index >= m_answers->size()) m_answer_index = 0;
  m_state_flag = false;
  return true;
}

bool qnQuestAnswItem::init_table_choice(const char16_t* question_text, const qn_answer_table& table,
                                        int32_t selected_row,
                                        const qnlab::qn_string_translation& question_translation) {
  // Copies the vector of rows, but each copied row still shares its cells with the caller's table.
  return init_table_choice(question_text, qn_answer_table(table), selected_row, question_translation);
}

bool qnQuestAnswItem::init_table_choice(const char16_t* question_text, qn_answer_table&& table, int32_t selected_row,
                                        const qnlab::qn_string_translation& question_translation) {
  begin_init(kind_table_choice, question_text, question_translation);
  m_table = std::make_shared<const qn_answer_table>(std::move(table));
  m_table_row = selected_row;
  // The answer is the first cell of the selected row; a row outside the table or without cells
  // leaves it blank.
  if (const qn_answer_vector* row = m_table->row_at(m_table_row)) {
    if (const qnQuestAnswer* key = row->at(0)) m_answer = *key;
  }
  // Corrected after the lookup, as for a choice: a row past the end becomes 0, a negative one is
  // kept.
  if (m_table_row >= m_table->row_count()) m_table_row = 0;
  return true;
}

bool qnQuestAnswItem::set_name(const char16_t* group, const char16_t* name) {
  m_group.assign(group);
  m_name.assign(name);
  return true;
}

bool qnQuestAnswItem::set_full_name(const qn_wstring& full_name) {
  // In 'a.b.c' the last dot is at 3, so the group is the first three characters and the name
  // starts at 4.
  const int dot = full_name.rfind_char(u'.');
  if (dot < 0) {
    // Without this, a group from an earlier name would stay attached to the new one.
    m_group.clear();
    m_name = full_name;
  } else {
    full_name.left(m_group, dot);
    full_name.right_from(m_name, dot + 1);
  }
  return true;
}

// The dot is written only after a non-empty group, so '.x', split by set_full_name into an empty
// group and 'x', comes back as 'x'.
bool qnQuestAnswItem::get_full_name(qn_wstring& out, bool with_group) const {
  out.clear();
  if (with_group && !m_group.empty()) {
    out.append_string(m_group);
    out.append(u".");
  }
  out.append_string(m_name);
  return !out.empty();
}

// There is no fallback: an empty translation is returned as empty, even when the question text is
// not.
const qn_wstring& qnQuestAnswItem::get_question_text(bool translated) const {
  return translated ? m_question_translation.text : m_question_text;
}

// Neither checks the order of the bounds nor touches the current answer; the range takes effect at
// the next set_answer.
void qnQuestAnswItem::set_range(double minimum, double default_value, double maximum) {
  m_minimum = minimum;
  m_default = default_value;
  m_maximum = maximum;
  m_has_range = true;
}

bool qnQuestAnswItem::get_range(double& minimum, double& default_value, double& maximum) const {
  minimum = m_minimum;
  default_value = m_default;
  maximum = m_maximum;
  // The values alone prove nothing, since clear_range only drops the flag and leaves the old
  // numbers.
  return m_has_range;
}

bool qnQuestAnswItem::get_min(double& minimum) const {
  minimum = m_minimum;
  // The comparison is strict, so a bound of exactly -1e59 counts as none: the range -1e59, 0, 100
  // gives false here and true in get_max.
  return m_has_range && m_minimum > qn_range_no_minimum;
}

bool qnQuestAnswItem::get_max(double& maximum) const {
  maximum = m_maximum;
  return m_has_range && m_maximum < qn_range_no_maximum;
}

// Uses one text as both value and translation, so both readings of the answer agree. The answer's
// lists are kept.
void qnQuestAnswItem::set_plain_answer(const qn_wstring& text) {
  qnlab::qn_string_translation translation;
  translation.text = text;
  m_answer.set(text, translation);
}

bool qnQuestAnswItem::set_value_answer(qn_wstring text) {
  // Done before the parse below, and also for a value without a range.
  qn_fix_decimal_comma(text);
  bool state_flag = false;
  if (m_has_range) {
    const double typed = text.to_double(0.0);
    // Every range comparison is false for NaN, so it would pass the clamp and be stored as "nan".
    if (std::isnan(typed)) return false;
    // Compares the typed number, not the clamped one: with 1..10 and default 5, typing 99 stores 5
    // but leaves the flag false. The tolerance absorbs rounding in the parsed number.
    state_flag = std::fabs(typed - m_default) < 1e-9;
    // A ranged answer is written anew from its number, so the typed spelling is not kept.
    text.assign_double(qn_clamp_to_range(typed, m_minimum, m_default, m_maximum));
  }
  // Nothing in the item has changed before this point, so a rejected text leaves the old answer
  // and flag in place.
  m_state_flag = state_flag;
  set_plain_answer(text);
  return true;
}

bool qnQuestAnswItem::set_answer(const char16_t* text, bool display) {
  const qn_wstring typed(text);
  switch (m_kind) {
    case kind_value:
      return set_value_answer(typed);
    case kind_choice: {
      const qn_answer_vector& choices = answers();
      int index = choices.find(typed, display);
      // A value match wins over a display match, even one at a lower index; display texts are
      // tried only when no value fits. With display set there is no second pass.
      if (index < 0 && !display) index = choices.find(typed, true);
      if (index < 0) {
        // Cleared first because an empty choice list has no first answer to copy, and the old one
        // would remain.
        m_answer.clear();
        m_answer_index = 0;
        if (const qnQuestAnswer* first = choices.at(0)) m_answer = *first;
        return false;
      }
      // The index came from find on this same vector, so the pointer cannot be null.
      const qnQuestAnswer& chosen = *choices.at(index);
      m_answer.set(chosen.get_value(), chosen.get_translation());
      m_answer_index = index;
      return true;
    }
    case kind_table_choice: {
      const qn_answer_table& rows = table();
      int row = rows.find_row(typed, display);
      if (row < 0 && !display) row = rows.find_row(typed, true);
      const bool found = row >= 0;
      m_table_row = found ? row : 0;
      // Row 0 stands in for no match, but it may be missing or have no cells; the answer is then
      // blank.
      m_answer.clear();
      if (const qn_answer_vector* cells = rows.row_at(m_table_row)) {
        if (const qnQuestAnswer* key = cells->at(0)) m_answer = *key;
      }
      return found;
    }
    // Takes the kinds without a case above, such as text and headings; range and state flag play
    // no part here.
    default: {
      qn_wstring plain(typed);
      qn_fix_decimal_comma(plain);
      set_plain_answer(plain);
      return true;
    }
  }
}
