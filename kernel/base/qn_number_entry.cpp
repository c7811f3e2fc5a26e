// Decimal comma repair.
#include "kernel/base/qn_number_entry.h"

#include <string>

#include "kernel/base/qn_wstring.h"

namespace {

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

void qn_fix_decimal_comma(qn_wstring& text) {
  const char16_t first = text.char_at(0);
  if (text.empty() || !(is_digit(first) || first == u',')) return;
  std::u16string copy = first == u',' ? u"0" : u"";
  copy += text.c_str();
  bool separator = false, replaced = false;
  for (char16_t& c : copy) {
    if (is_digit(c)) continue;
    if ((c != u'.' && c != u',') || separator) return;
    separator = true;
    if (c == u',') {
      c = u'.';
      replaced = true;
    }
  }
  if (replaced) text.assign(copy.c_str());
}
