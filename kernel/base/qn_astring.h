// The kernel's narrow value string: object names, XML tags and attribute texts, and the UTF-8 form of
// wide text. Copied by value; the cached hash tells most unequal strings apart without their text.
#pragma once

#include <cstdint>

#include "kernel/base/qn_string_storage.h"

class qn_astring : public qn_string_storage<char> {
 public:
  qn_astring() = default;
  explicit qn_astring(const char* text);
  qn_astring(const qn_astring& other);
  qn_astring& operator=(const qn_astring& other);
  ~qn_astring() override = default;

  // Null or an empty text clears.
  void assign(const char* text);
  void assign_string(const qn_astring& other);
  // The UTF-8 form of the wide text; null or an empty text leaves the string empty.
  void assign_wide(const char16_t* text);
  void assign_char(std::int8_t value);
  void assign_int(std::int32_t value);
  // Number text with the default decimals.
  void assign_double(double value);

  void append_string(const qn_astring& other);
  // The text may be this string's own buffer.
  void append(const char* text);
  void append_int(std::int32_t value);
  // Takes the text when empty, else appends "." and the text: dotted object paths such as "a.b.c".
  void append_dotted(const char* text);

  bool equals_string(const qn_astring& other) const;
  bool equals(const char* text) const;
  // With first_part set and a "." in either text, only the parts before the first "." are compared.
  // A null or empty text equals exactly an empty string.
  bool equals_dotted(const char* text, bool first_part) const;
  bool equals(const qn_astring& other, bool first_part) const;

  // 0 when empty.
  std::int32_t to_int() const;
  double to_double() const;
};
