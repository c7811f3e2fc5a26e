// A text together with the key under which it is translated; question and answer items hold their
// texts in this form.
#pragma once

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_wstring.h"

namespace qnlab {

class qn_string_translation {
 public:
  qn_string_translation() = default;
  qn_string_translation(const qn_string_translation& other) = default;
  qn_string_translation& operator=(const qn_string_translation& other) = default;
  virtual ~qn_string_translation();

  qn_astring key;
  qn_wstring text;
};

}  // namespace qnlab
