// Helpers of the export option tests: set key/value pairs and read the written values back as plain text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kernel/base/qn_string_list.h"
#include "kernel/base/qn_wstring.h"

namespace qn_test {

using option_pairs = std::vector<std::pair<std::u16string, std::u16string>>;
using value_texts = std::vector<std::string>;

// Option texts in these tests are ASCII; anything else shows as '?' so a failure still reads clearly.
inline std::string ascii_of(const qn_wstring& text) {
  std::string out;
  for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) out += *p < 128 ? static_cast<char>(*p) : '?';
  return out;
}

template <class Options>
void set_all(Options& options, const option_pairs& pairs) {
  for (const auto& [key, value] : pairs) options.set_option(qn_wstring(key.c_str()), qn_wstring(value.c_str()));
}

template <class Options>
value_texts values_of(const Options& options) {
  qn_string_list list;
  options.get_values(list);
  value_texts out;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) out.push_back(ascii_of(*list.at(i)));
  return out;
}

template <class Options>
value_texts values_after(const option_pairs& pairs) {
  Options options;
  set_all(options, pairs);
  return values_of(options);
}

}  // namespace qn_test
