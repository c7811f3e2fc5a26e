// Reading back what an evaluation left in a kernel document's variables.
#pragma once

#include <string>

#include "kernel/base/qn_astring.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"

namespace qn_test {

inline std::string utf8(const qn_wstring& text) {
  qn_astring narrow;
  return text.to_narrow(narrow);
}

// The variable's value as text; "(missing)" when the document has no such variable.
inline std::string variable_text(qnlab::qndocument& document, const char16_t* name) {
  qnlab::qnvariable* variable = document.get_variables()->find_by_text(qn_wstring(name));
  if (variable == nullptr) return "(missing)";
  qnlab::qnstring text;
  qnlab::qn_string_translation translation;
  variable->get_text(document, text, translation, nullptr);
  return utf8(text.value);
}

}  // namespace qn_test
