// Wide kernel string and its text operations.
#include "kernel/base/qn_wstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_identifier_report.h"
#include "kernel/base/qn_string_list.h"
#include "kernel/base/qn_text_helpers.h"
#include "kernel/base/qn_utf.h"
#include "platform/text_codec.h"

namespace {

// Narrow ASCII text (numbers, dates) as wide text.
std::u16string widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool is_identifier_char(char16_t c, bool first) {
  const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
  return first ? letter : letter || (c >= u'0' && c <= u'9');
}

template <typename Map>
void map_units(char16_t* text, int n, Map map) {
  for (int i = 0; i < n; ++i) {
    const wint_t mapped = map(static_cast<wint_t>(text[i]));
    if (mapped <= 0xFFFF) text[i] = static_cast<char16_t>(mapped);
  }
}

// Appends UTF-32 text as UTF-16 up to limit code units, never splitting a surrogate pair; false when
// something was left out. A value that is no character (a surrogate, above U+10FFFF) becomes U+FFFD.
bool append_utf32(std::u16string& out, const wchar_t* text, std::size_t n, std::size_t limit) {
  for (std::size_t i = 0; i < n; ++i) {
    char16_t units[2];
    const std::size_t count = platform::encode_utf16(static_cast<char32_t>(text[i]), units);
    if (out.size() + count > limit) return false;
    out.append(units, count);
  }
  return true;
}

}  // namespace

qn_wstring::qn_wstring(const qn_wstring& other) : qn_string_storage<char16_t>(other) {}

qn_wstring::qn_wstring(const qn_wstring* other) {
  if (other != nullptr) assign_string(*other);
}

qn_wstring::qn_wstring(const char16_t* text) { assign(text); }

qn_wstring::qn_wstring(const char* utf8_text) { assign_narrow(utf8_text); }

qn_wstring::qn_wstring(double value) { assign_double(value); }

qn_wstring::qn_wstring(int value) { assign_int(value); }

qn_wstring::qn_wstring(bool value) { assign_bool(value); }

qn_wstring::qn_wstring(std::uint32_t value, int radix) { assign_unsigned(value, radix); }

qn_wstring& qn_wstring::operator=(const qn_wstring& other) {
  assign_string(other);
  return *this;
}

char16_t qn_wstring::char_at(int index) const { return index >= 0 && index < length() ? c_str()[index] : u'\0'; }

void qn_wstring::assign(const char16_t* text) { set_text(text, qn_wcslen(text), 2); }

void qn_wstring::assign_string(const qn_wstring& other) { set_string(other); }

void qn_wstring::assign_narrow(const char* text) {
  clear();
  if (text == nullptr || *text == '\0') return;
  const std::unique_ptr<char16_t[]> wide = qn_utf8_to_wide(text);
  if (wide) assign(wide.get());
}

void qn_wstring::assign_bool(bool flag) { assign(flag ? u"1" : u"0"); }

void qn_wstring::assign_int(std::int32_t value) { assign(widen(std::to_string(value)).c_str()); }

void qn_wstring::assign_unsigned(std::uint32_t value, int radix) {
  if (radix < 2 || radix > 36) {
    clear();
    return;
  }
  std::u16string digits;
  do {
    digits.insert(digits.begin(), u"0123456789abcdefghijklmnopqrstuvwxyz"[value % radix]);
    value /= radix;
  } while (value != 0);
  assign(digits.c_str());
}

void qn_wstring::assign_double(double value, int decimals) {
  char16_t buffer[qn_number_wtext_size];
  assign(qn_double_to_wtext(value, decimals, buffer));
}

void qn_wstring::append_string(const qn_wstring& other) { append_text(other.c_str(), other.length()); }

void qn_wstring::append(const char16_t* text) { append_text(text, qn_wcslen(text)); }

qn_wstring& qn_wstring::operator+=(const qn_wstring& other) {
  append_string(other);
  return *this;
}

void qn_wstring::append_char(char16_t unit) { append_text(&unit, 1); }

void qn_wstring::append_int(std::int32_t value) { append(widen(std::to_string(value)).c_str()); }

void qn_wstring::substr(qn_wstring& out, int start, int count) const {
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  if (empty() || count == 0 || start >= length()) {
    out.assign(nullptr);
    return;
  }
  if (count > length() - start) count = length() - start;
  const std::u16string piece(c_str() + start, static_cast<std::size_t>(count));
  out.assign(piece.c_str());
}

bool qn_wstring::equals(const qn_wstring& other) const { return same_as(other); }

bool qn_wstring::equals_text(const char16_t* text) const { return same_as(qn_wstring(text)); }

int qn_wstring::compare(const qn_wstring& other) const {
  if (empty() || other.empty()) return empty() == other.empty() ? 0 : (empty() ? -1 : 1);
  const char16_t* a = c_str();
  const char16_t* b = other.c_str();
  const int n = length() < other.length() ? length() : other.length();
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return length() == other.length() ? 0 : (length() < other.length() ? -1 : 1);
}

int qn_wstring::compare_text(const char16_t* text) const { return compare(qn_wstring(text)); }

bool qn_wstring::format(qn_wstring& out, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const bool fits = vformat(out, format, args);
  va_end(args);
  return fits;
}

bool qn_wstring::vformat(qn_wstring& out, const wchar_t* format, va_list args) {
  out.clear();
  if (format == nullptr) return true;
  wchar_t* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_wmemstream(&text, &size);
  if (stream == nullptr) return false;
  const int written = std::vfwprintf(stream, format, args);
  std::fclose(stream);
  std::u16string result;
  const bool fits = append_utf32(result, text, size, format_limit);
  std::free(text);
  out.assign(result.c_str());
  return fits && written >= 0;
}

std::int32_t qn_wstring::to_long(std::int32_t default_value) const {
  return empty() ? default_value : qn_wtext_to_int(c_str());
}

bool qn_wstring::to_bool(bool default_value) const { return empty() ? default_value : to_long(0) != 0; }

double qn_wstring::to_double(double default_value) const {
  return empty() ? default_value : qn_wtext_to_double(c_str());
}

void qn_wstring::make_upper() {
  if (empty() || data() == nullptr) return;
  map_units(data(), length(), [](wint_t c) { return std::towupper(c); });
  rehash();
}

void qn_wstring::make_lower() {
  if (empty() || data() == nullptr) return;
  map_units(data(), length(), [](wint_t c) { return std::towlower(c); });
  rehash();
}

int qn_wstring::find_char(char16_t unit, int start) const {
  for (int i = start < 0 ? 0 : start; i < length(); ++i) {
    if (c_str()[i] == unit) return i;
  }
  return -1;
}

int qn_wstring::rfind_char(char16_t unit) const {
  for (int i = length() - 1; i >= 0; --i) {
    if (c_str()[i] == unit) return i;
  }
  return -1;
}

int qn_wstring::replace_char(char16_t unit, char16_t replacement) {
  int count = 0;
  for (int i = 0; i < length(); ++i) {
    if (data()[i] == unit) {
      data()[i] = replacement;
      ++count;
    }
  }
  if (count > 0) rehash();
  return count;
}

bool qn_wstring::make_identifier() {
  if (empty()) {
    clear();
    return false;
  }
  const qn_wstring before(*this);
  std::u16string copy = u"u";
  copy += c_str();
  const bool prefix = !is_identifier_char(copy[1], true);
  bool replaced = false;
  if (prefix && !(copy[1] >= u'0' && copy[1] <= u'9')) {
    copy[1] = u'_';
    replaced = true;
  }
  for (std::size_t i = 2; i < copy.size(); ++i) {
    if (!is_identifier_char(copy[i], false)) {
      copy[i] = u'_';
      replaced = true;
    }
  }
  assign(copy.c_str() + (prefix ? 0 : 1));
  if (!prefix && !replaced) return true;
  qn_report_identifier_correction(before, *this);
  return false;
}

bool qn_wstring::set_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return false;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  assign(widen(text).c_str());
  return true;
}

const char* qn_wstring::to_narrow(qn_astring& out) const {
  out.assign_wide(c_str());
  return out.c_str();
}

int qn_wstring::split(char16_t separator, qn_string_list& list) const {
  const char16_t separators[] = {separator, u'\0'};
  if (separator == u'\0') {
    list.clear();
    if (!empty()) list.add(*this);
    return list.size();
  }
  return split_any(separators, list);
}

int qn_wstring::split_any(const char16_t* separators, qn_string_list& list) const {
  list.clear();
  if (empty() || qn_wcslen(separators) == 0) return 0;
  const std::u16string_view set(separators);
  const char16_t* text = c_str();
  int start = 0;
  for (int i = 0; i <= length(); ++i) {
    if (i < length() && set.find(text[i]) == std::u16string_view::npos) continue;
    if (i == length() && start == length()) break;  // a final empty piece is dropped
    const std::u16string piece(text + start, static_cast<std::size_t>(i - start));
    list.add(qn_wstring(piece.c_str()));
    start = i + 1;
  }
  return list.size();
}
