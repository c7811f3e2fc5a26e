// Texts of numbers as the documents write them (qn_format_number), kept per thread for the numbers
// formatted last: an evaluation writes the answer of every number question, and a table of many
// questions asks few distinct numbers.
#pragma once

#include "kernel/base/qn_wstring.h"

namespace qnlab {

// The text qn_format_number gives for number, from the kept texts when the same number (bit for bit)
// was formatted lately.
void qn_kept_number_text(double number, qn_wstring& out);

}  // namespace qnlab
