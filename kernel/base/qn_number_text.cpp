// Locale-independent number text: std::to_chars for printing and strtod_l / strtol_l with a "C"
// locale object for reading, so no thread ever switches the process locale.
#include "kernel/base/qn_number_text.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

locale_t c_locale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

double read_double(const char* text) {
  const locale_t loc = c_locale();
  return loc != nullptr ? strtod_l(text, nullptr, loc) : strtod(text, nullptr);
}

long read_long(const char* text) {
  const locale_t loc = c_locale();
  return loc != nullptr ? strtol_l(text, nullptr, 10, loc) : strtol(text, nullptr, 10);
}

template <typename C>
std::size_t text_length(const C* text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

template <typename C>
void trim_zeros(C* text) {
  if (text == nullptr) return;
  std::size_t n = text_length(text);
  if (std::find_if(text, text + n, [](C c) { return c == '.' || c == ','; }) == text + n) return;
  const std::size_t full = n;
  while (n > 0 && text[n - 1] == '0') --n;
  if (n < full && n > 0 && (text[n - 1] == '.' || text[n - 1] == ',')) --n;
  text[n] = 0;
}

// Writes the number text into out (room for limit characters plus the terminator); returns its length.
std::size_t format_number(double value, int decimals, char* out, std::size_t limit) {
  decimals = std::clamp(decimals, 8, 32);
  // Fixed-point text of the largest double with 32 decimals: sign, 309 digits, ".", 32 digits.
  char fixed[400];
  auto r = std::to_chars(fixed, fixed + sizeof fixed - 1, value, std::chars_format::fixed, decimals);
  *r.ptr = '\0';
  trim_zeros(fixed);
  std::size_t n = std::strlen(fixed);
  if (r.ec == std::errc() && n <= limit) {
    std::memcpy(out, fixed, n + 1);
    return n;
  }
  // Too long for the buffer: the shortest exponent form that reads back as the same value.
  r = std::to_chars(out, out + limit, value, std::chars_format::scientific);
  n = r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - out) : 0;
  out[n] = '\0';
  return n;
}

// Plain decimal text such as "-12.375", read without strtod: with at most 15 significant digits and 22
// decimals both the digits and the power of ten are exact doubles, so their one division is rounded
// exactly as strtod rounds the text. Other texts (leading blanks, exponents, hexadecimal, "inf", longer
// numbers) are left to strtod: false. Answers and text results are read as numbers at every evaluation.
template <typename C>
bool read_plain_decimal(const C* text, double& out) {
  static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const C* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t digits = 0;
  int significant = 0;
  int decimals = 0;
  int seen = 0;
  bool point = false;
  for (;; ++p) {
    const C c = *p;
    if (c >= '0' && c <= '9') {
      ++seen;
      if (point) ++decimals;
      if (digits == 0 && c == '0') continue;
      if (++significant > 15) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (seen == 0 || decimals > 22 || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X') return false;
  const double value = static_cast<double>(digits) / powers_of_ten[decimals];
  out = negative ? -value : value;
  return true;
}

// Wide text keeps only its leading ASCII part for reading: no character beyond it continues a number.
std::string ascii_prefix(const char16_t* text) {
  std::string narrow;
  for (; *text != 0 && *text < 0x80; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

std::int32_t saturate(long v) { return static_cast<std::int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

const char* qn_double_to_text(double value, int decimals, char (&buffer)[qn_number_text_size]) {
  format_number(value, decimals, buffer, qn_number_text_size - 1);
  return buffer;
}

const char16_t* qn_double_to_wtext(double value, int decimals, char16_t (&buffer)[qn_number_wtext_size]) {
  char narrow[qn_number_text_size];
  const std::size_t n = format_number(value, decimals, narrow, qn_number_text_size - 1);
  std::copy(narrow, narrow + n + 1, buffer);
  return buffer;
}

double qn_text_to_double(const char* text) {
  if (text == nullptr || *text == '\0') return 0.0;
  double value = 0.0;
  return read_plain_decimal(text, value) ? value : read_double(text);
}

double qn_wtext_to_double(const char16_t* text) {
  if (text == nullptr || *text == 0) return 0.0;
  double value = 0.0;
  return read_plain_decimal(text, value) ? value : qn_text_to_double(ascii_prefix(text).c_str());
}

std::int32_t qn_text_to_int(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  return saturate(read_long(text));
}

std::int32_t qn_wtext_to_int(const char16_t* text) {
  if (text == nullptr || *text == 0) return 0;
  return qn_text_to_int(ascii_prefix(text).c_str());
}

void qn_trim_zeros(char* text) { trim_zeros(text); }

void qn_trim_wzeros(char16_t* text) { trim_zeros(text); }
