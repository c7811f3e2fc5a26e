// Fills message formats that come from data (catalogue texts such as "Text_ExtParamsError2") without
// handing them to printf: a format from data must never decide what is read from the argument list.
#pragma once

#include <string>
#include <variant>
#include <vector>

class CVepSafeFormat {
 public:
  using Value = std::variant<std::wstring, long long, double>;

  // "%s" and "%d" take the next value in order (a number for "%s" is written in decimal, a text for "%d"
  // as it is); the floating placeholders "%f", "%.Nf" (N up to 20) and "%g" take the next value too and
  // write a number in "C" form ("." as decimal point, whatever the locale). "%%" becomes "%". Every other
  // "%", and a placeholder for which no value is left, stays as written. Values left over are ignored.
  static std::wstring Format(const std::wstring& format, const std::vector<Value>& values);
};
