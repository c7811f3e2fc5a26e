// DXF texts for the tests: group lists written out as code and value lines; reading them, and the
// stroke font the tests draw texts with.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_stroke_font.h"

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

// The drawing a text holds; a failure of the test when it does not read.
inline dxf_drawing read_drawing(const std::string& text) {
  dxf_drawing drawing;
  const dxf_read_result result = read_dxf_text(text, drawing);
  EXPECT_TRUE(result.ok) << result.error;
  return drawing;
}

inline const dxf_stroke_font& font() {
  static const dxf_stroke_font loaded = [] {
    dxf_stroke_font f;
    EXPECT_TRUE(f.load(dxf_stroke_font::system_file()));
    return f;
  }();
  return loaded;
}

}  // namespace qndxf::test
