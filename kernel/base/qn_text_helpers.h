// Small text helpers of the kernel: null-safe wide C-text functions, character class tests and the
// splitting of narrow text into parts.
#pragma once

#include <cstddef>

class qn_astring;

// Length of a wide C text; 0 for null or an empty text.
int qn_wcslen(const char16_t* text);

// Copies the source into a target of target_size code units (terminator included). The target always
// ends up terminated when it has room for anything; a source that does not fit is cut.
void qn_wcscpy(char16_t* target, std::size_t target_size, const char16_t* source);

// "0" to "9" and A to Z / a to z; the character is taken as a signed 8-bit value, so nothing above
// 127 qualifies.
bool qn_is_digit(char c);
bool qn_is_alpha(char c);

// Splits the text at any of the delimiters into at most max_count parts, appending each character to
// the part at the running index (the caller passes empty strings). Adjacent delimiters give empty
// parts and a trailing delimiter adds none. Returns the number of parts, 0 for an empty text and -1
// when the delimiters are null or empty.
int qn_split_string(const char* text, const char* delimiters, qn_astring* parts, int max_count);
