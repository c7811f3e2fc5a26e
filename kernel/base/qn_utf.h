// Conversion between the kernel's wide text (UTF-16 in char16_t) and its narrow text (UTF-8).
// The cursor routines convert as far as input and output allow; the whole-text helpers build on them.
#pragma once

#include <cstddef>
#include <memory>

enum qn_utf_result : int {
  qn_utf_ok = 0,                // conversion complete
  qn_utf_source_exhausted = 1,  // the input ends inside a character
  qn_utf_target_exhausted = 2,  // the output space ran out
  qn_utf_source_illegal = 3,    // unpaired surrogate (UTF-16) or ill-formed sequence (UTF-8)
};

enum qn_utf_mode : int {
  qn_utf_strict = 0,   // illegal input stops the conversion with qn_utf_source_illegal
  qn_utf_lenient = 1,  // unpaired surrogates and each maximal subpart of an ill-formed UTF-8 sequence become U+FFFD
};

// Both advance the cursors past what was converted. A character that does not fit the remaining
// output is not written partially; the cursors then stand before it.
qn_utf_result qn_utf16_to_utf8(const char16_t** source, const char16_t* source_end, char** target, char* target_end,
                               qn_utf_mode mode);
qn_utf_result qn_utf8_to_utf16(const char** source, const char* source_end, char16_t** target, char16_t* target_end,
                               qn_utf_mode mode);

// Whether the bytes (length 1 to 4) form exactly one well-formed UTF-8 sequence: no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool qn_is_legal_utf8(const char* bytes, int length);

// Whole-text conversions. Null or empty input gives an empty text; null only when memory runs out.
// The results end with two zero units.
// Strict: an unpaired surrogate ends the text at that point.
std::unique_ptr<char[]> qn_wide_to_utf8(const char16_t* text);
// Each maximal subpart of an ill-formed or incomplete sequence becomes one U+FFFD; the rest is kept.
std::unique_ptr<char16_t[]> qn_utf8_to_wide(const char* text);
