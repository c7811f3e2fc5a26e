// Where a failed write says the copy of the old content stays: "... (the old content is kept in <path>)".
#pragma once

#include <filesystem>
#include <string>

namespace qn_test {

// The copy a message names, or empty where it names none.
inline std::filesystem::path KeptCopyNamed(const std::string& said) {
  static const std::string kKept = "the old content is kept in ";
  const std::size_t at = said.find(kKept);
  if (at == std::string::npos) return {};
  const std::size_t from = at + kKept.size();
  return said.substr(from, said.find_first_of(")\n", from) - from);
}

}  // namespace qn_test
