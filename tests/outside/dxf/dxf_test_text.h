// DXF texts for the tests: group lists written out as code and value lines.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

namespace qndxf::test {

inline std::string groups(std::initializer_list<std::pair<int, std::string>> list) {
  std::string text;
  for (const auto& [code, value] : list) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

// A file of one ENTITIES section, with an optional header, tables and blocks in front.
inline std::string entities_file(const std::string& body, const std::string& before = {}) {
  return before + groups({{0, "SECTION"}, {2, "ENTITIES"}}) + body + groups({{0, "ENDSEC"}, {0, "EOF"}});
}

inline std::string section(const std::string& name, const std::string& body) {
  return groups({{0, "SECTION"}, {2, name}}) + body + groups({{0, "ENDSEC"}});
}

inline std::string block(const std::string& name, const std::string& body, double base_x = 0, double base_y = 0) {
  return groups({{0, "BLOCK"},
                 {8, "0"},
                 {2, name},
                 {70, "0"},
                 {10, std::to_string(base_x)},
                 {20, std::to_string(base_y)},
                 {30, "0"}}) +
         body + groups({{0, "ENDBLK"}, {8, "0"}});
}

}  // namespace qndxf::test
