// Narrow kernel string.
#include "kernel/base/qn_astring.h"

#include <cstring>
#include <string>

#include "kernel/base/qn_number_text.h"
#include "kernel/base/qn_utf.h"

namespace {

int length_of(const char* text) { return text != nullptr ? static_cast<int>(std::strlen(text)) : 0; }

// Length of the part before the first ".", or of the whole text.
std::size_t first_part_length(const char* text) { return std::strcspn(text, "."); }

}  // namespace

qn_astring::qn_astring(const char* text) { assign(text); }

qn_astring::qn_astring(const qn_astring& other) : qn_string_storage<char>(other) {}

qn_astring& qn_astring::operator=(const qn_astring& other) {
  assign_string(other);
  return *this;
}

void qn_astring::assign(const char* text) {
  const int n = length_of(text);
  if (n == 0) {
    clear();
    return;
  }
  set_text(text, n, 1);
}

void qn_astring::assign_string(const qn_astring& other) { set_string(other); }

void qn_astring::assign_wide(const char16_t* text) {
  clear();
  const std::unique_ptr<char[]> utf8 = qn_wide_to_utf8(text);
  if (utf8) assign(utf8.get());
}

void qn_astring::assign_char(std::int8_t value) { assign_int(value); }

void qn_astring::assign_int(std::int32_t value) { assign(std::to_string(value).c_str()); }

void qn_astring::assign_double(double value) {
  char buffer[qn_number_text_size];
  assign(qn_double_to_text(value, qn_default_decimals, buffer));
}

void qn_astring::append_string(const qn_astring& other) { append_text(other.c_str(), other.length()); }

void qn_astring::append(const char* text) { append_text(text, length_of(text)); }

void qn_astring::append_int(std::int32_t value) { append(std::to_string(value).c_str()); }

void qn_astring::append_dotted(const char* text) {
  if (empty()) {
    assign(text);
    return;
  }
  append(".");
  append(text);
}

bool qn_astring::equals_string(const qn_astring& other) const { return same_as(other); }

bool qn_astring::equals(const char* text) const {
  const qn_astring other(text);
  return same_as(other);
}

bool qn_astring::equals_dotted(const char* text, bool first_part) const {
  if (text == nullptr || *text == '\0') return empty();
  if (empty()) return false;
  const char* own = c_str();
  if (first_part && (std::strchr(own, '.') != nullptr || std::strchr(text, '.') != nullptr)) {
    const std::size_t a = first_part_length(own);
    return a == first_part_length(text) && std::memcmp(own, text, a) == 0;
  }
  return equals(text);
}

bool qn_astring::equals(const qn_astring& other, bool first_part) const {
  return first_part ? equals_dotted(other.c_str(), true) : equals_string(other);
}

std::int32_t qn_astring::to_int() const { return empty() ? 0 : qn_text_to_int(c_str()); }

double qn_astring::to_double() const { return empty() ? 0.0 : qn_text_to_double(c_str()); }
