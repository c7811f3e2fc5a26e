// Null-safe C-text helpers, character classes and narrow splitting.
#include "kernel/base/qn_text_helpers.h"

#include <cstring>

#include "kernel/base/qn_astring.h"

int qn_wcslen(const char16_t* text) {
  int n = 0;
  while (text != nullptr && text[n] != 0) ++n;
  return n;
}

void qn_wcscpy(char16_t* target, std::size_t target_size, const char16_t* source) {
  if (target == nullptr || target_size == 0) return;
  std::size_t n = 0;
  if (source != nullptr) {
    for (; n + 1 < target_size && source[n] != 0; ++n) target[n] = source[n];
  }
  target[n] = 0;
}

bool qn_is_digit(char c) { return c >= '0' && c <= '9'; }

bool qn_is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int qn_split_string(const char* text, const char* delimiters, qn_astring* parts, int max_count) {
  if (delimiters == nullptr || *delimiters == '\0') return -1;
  if (text == nullptr || *text == '\0' || parts == nullptr || max_count <= 0) return 0;
  int index = 0;
  bool after_delimiter = false;
  for (const char* p = text; *p != '\0' && index < max_count; ++p) {
    after_delimiter = std::strchr(delimiters, *p) != nullptr;
    if (after_delimiter) {
      ++index;
    } else {
      const char piece[2] = {*p, '\0'};
      parts[index].append(piece);
    }
  }
  return after_delimiter ? index : index + 1;
}
