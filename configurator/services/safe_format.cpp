#include "configurator/services/safe_format.h"

#include <charconv>
#include <cstddef>
#include <cwctype>

namespace {

// How a placeholder writes a number: fixed with a precision, or shortest-general as "%g" does.
struct NumberStyle {
  bool general = false;
  int precision = 6;
};

std::wstring NumberText(double value, NumberStyle style) {
  char buffer[512];
  const auto result =
      style.general ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6)
                    : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, style.precision);
  if (result.ec != std::errc()) return L"?";
  return std::wstring(buffer, result.ptr);
}

std::wstring ValueText(const CVepSafeFormat::Value& value, NumberStyle style) {
  if (const auto* text = std::get_if<std::wstring>(&value)) return *text;
  if (const auto* number = std::get_if<double>(&value)) return NumberText(*number, style);
  return std::to_wstring(std::get<long long>(value));
}

// The length of a floating placeholder after its "%" ("f", "g", ".2f"), 0 when there is none; the style
// it asks for.
std::size_t FloatingPlaceholder(const std::wstring& format, std::size_t at, NumberStyle& style) {
  if (at >= format.size()) return 0;
  if (format[at] == L'f') {
    style = {};
    return 1;
  }
  if (format[at] == L'g') {
    style = {true, 6};
    return 1;
  }
  if (format[at] != L'.') return 0;
  std::size_t end = at + 1;
  int precision = 0;
  while (end < format.size() && std::iswdigit(format[end]) && end - at <= 2) {
    precision = precision * 10 + (format[end] - L'0');
    ++end;
  }
  if (end == at + 1 || end >= format.size() || format[end] != L'f' || precision > 20) return 0;
  style = {false, precision};
  return end - at + 1;
}

}  // namespace

std::wstring CVepSafeFormat::Format(const std::wstring& format, const std::vector<Value>& values) {
  std::wstring result;
  result.reserve(format.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const wchar_t c = format[i];
    if (c != L'%' || i + 1 >= format.size()) {
      result += c;
      continue;
    }
    const wchar_t kind = format[i + 1];
    NumberStyle style;
    std::size_t floating = 0;
    if (kind == L'%') {
      result += L'%';
      ++i;
    } else if ((kind == L's' || kind == L'd') && next < values.size()) {
      result += ValueText(values[next++], style);
      ++i;
    } else if ((floating = FloatingPlaceholder(format, i + 1, style)) != 0 && next < values.size()) {
      result += ValueText(values[next++], style);
      i += floating;
    } else {
      result += c;
    }
  }
  return result;
}
