// Fuzzes the drawing generator's layout reader: arbitrary bytes as a layout template, read and, when
// taken, written again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "formats/layout/tarvik_lite_interface.h"
#include "formats/layout/tarvik_lite_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTarvikLiteInterface layout;
  CTarvikLiteReader reader;
  if (reader.ReadBuffer(&layout, std::string(reinterpret_cast<const char*>(data), size))) {
    std::ostringstream out;
    layout.WriteControlFile(out);
  }
  return 0;
}
