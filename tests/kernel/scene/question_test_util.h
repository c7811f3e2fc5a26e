// Builders of answers, choices and tables for the question tests.
#pragma once

#include <string>
#include <vector>

#include "export_options_test_util.h"
#include "kernel/scene/qn_quest_answ_item.h"

namespace qn_test {

inline qnlab::qn_string_translation translation(const char* key, const char16_t* text) {
  qnlab::qn_string_translation out;
  out.key.assign(key);
  out.text.assign(text);
  return out;
}

// An answer with a value, a display text and one picture in list 1.
inline qnQuestAnswer answer(const char16_t* value, const char16_t* display, const char16_t* picture = u"") {
  qnQuestAnswer out;
  out.set(qn_wstring(value), translation("", display));
  if (*picture != 0) out.add_to_list(1, qn_wstring(picture));
  return out;
}

inline std::string value_of(const qnQuestAnswItem& item) { return ascii_of(item.get_answer_text(false)); }
inline std::string display_of(const qnQuestAnswItem& item) { return ascii_of(item.get_answer_text(true)); }

inline std::string list_entry(const qnQuestAnswer& answer, int list, int index) {
  qn_string_list entries;
  answer.get_list(list, entries);
  const qn_wstring* entry = entries.at(index);
  return entry != nullptr ? ascii_of(*entry) : "<none>";
}

}  // namespace qn_test
