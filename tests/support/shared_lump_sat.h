// SAT text of many bodies that all refer to the lump of one block (40 x 30 x 20 from the origin), so that
// the file stays small while the bodies are many: the geometry bodies share, for the converter's tests and
// benchmark.
#pragma once

#include <BRepPrimAPI_MakeBox.hxx>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "outside/solid_modeller/sat_codec.h"

namespace qn_test {

// `count` body records pointing at the block's lump; the block's references move behind the bodies. With
// `transforms`, body i is placed by the i-th transform record (its fields after "transform $-1 -1"), which
// follow the block; `units` is the file's millimetres per model unit.
inline std::string bodies_sharing_one_lump(int count, const std::vector<std::string>& transforms = {},
                                           const std::string& units = "1") {
  const std::string one = sat::write_sat({BRepPrimAPI_MakeBox(40, 30, 20).Shape()}, "demo", 1.0).text;
  // Three header lines, the body record, then the block's records up to the end marker.
  std::size_t at = 0;
  for (int line = 0; line < 4; ++line) at = one.find('\n', at) + 1;
  const std::string block = one.substr(at, one.find("End-of-ACIS-data") - at);
  const int block_records = static_cast<int>(std::count(block.begin(), block.end(), '\n'));
  std::string text =
      "700 0 1 0\n4 demo 14 ACIS 7.0 Linux 24 Sun Dec 13 01:41:52 2026\n" + units + " 9.9999999999999995e-07 1e-10\n";
  const int first_transform = count + block_records;
  for (int i = 0; i < count; ++i) {
    const std::string transform =
        i < static_cast<int>(transforms.size()) ? "$" + std::to_string(first_transform + i) : "$-1";
    text += "body $-1 -1 $" + std::to_string(count) + " $-1 " + transform + " #\n";
  }
  text.reserve(text.size() + block.size() * 2);
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (block[i] != '$' || i + 1 >= block.size() || !std::isdigit(static_cast<unsigned char>(block[i + 1]))) {
      text += block[i];
      continue;
    }
    std::size_t end = i + 1;
    while (end < block.size() && std::isdigit(static_cast<unsigned char>(block[end]))) ++end;
    const int record = std::stoi(block.substr(i + 1, end - i - 1));
    text += "$" + std::to_string(record > 0 ? record + count - 1 : 0);
    i = end - 1;
  }
  for (const std::string& transform : transforms) text += "transform $-1 -1 " + transform + " #\n";
  return text + "End-of-ACIS-data\n";
}

}  // namespace qn_test
