// The kernel's number text: doubles printed fixed-point with 8 to 32 decimals and trailing zeros
// removed, and numbers read as the C runtime does in the "C" locale. Nothing here touches the process
// locale, so number text is safe on several threads at once.
#pragma once

#include <cstdint>

inline constexpr int qn_number_text_size = 150;   // characters of a narrow number-text buffer
inline constexpr int qn_number_wtext_size = 156;  // code units of a wide number-text buffer
inline constexpr int qn_default_decimals = -1;    // any request below 8 gives 8

// Prints the value with the decimals clamped to 8..32, then trims trailing zeros (qn_trim_zeros).
// A value whose fixed-point text would not fit the buffer (magnitudes beyond about 1e140) is printed
// in the shortest exponent form that reads back exactly ("1.5e+200"), so the text stays bounded.
// Returns the buffer. The wide twin gives the same text as UTF-16.
const char* qn_double_to_text(double value, int decimals, char (&buffer)[qn_number_text_size]);
const char16_t* qn_double_to_wtext(double value, int decimals, char16_t (&buffer)[qn_number_wtext_size]);

// strtod in the "C" locale: leading white space, sign, decimal or hexadecimal, "inf" and "nan",
// overflow to infinity; reading stops at the first character that does not continue a number.
// 0 for null or empty text.
double qn_text_to_double(const char* text);
double qn_wtext_to_double(const char16_t* text);

// Decimal reading of a whole number (leading white space, optional sign, digits up to the first other
// character); 0 when no digits lead; values beyond the 32-bit range saturate.
std::int32_t qn_text_to_int(const char* text);
std::int32_t qn_wtext_to_int(const char16_t* text);

// Removes trailing "0" characters and then, when at least one went, a trailing "." or ",". Text
// without a decimal separator is left alone, so whole numbers such as "100" keep their zeros.
void qn_trim_zeros(char* text);
void qn_trim_wzeros(char16_t* text);
