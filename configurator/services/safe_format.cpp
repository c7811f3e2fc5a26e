#include "configurator/services/safe_format.h"

#include <cstddef>

namespace {

std::wstring ValueText(const CVepSafeFormat::Value& value) {
  if (const auto* text = std::get_if<std::wstring>(&value)) return *text;
  return std::to_wstring(std::get<long long>(value));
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
    if (kind == L'%') {
      result += L'%';
      ++i;
    } else if ((kind == L's' || kind == L'd') && next < values.size()) {
      result += ValueText(values[next++]);
      ++i;
    } else {
      result += c;
    }
  }
  return result;
}
