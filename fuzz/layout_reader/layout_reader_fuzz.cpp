// Fuzzes the drawing generator's layout reader: arbitrary bytes as a layout template, read and, when
// taken, written again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "configurator/output/tarvik_lite_interface.h"
#include "configurator/output/tarvik_lite_reader.h"
#include "configurator/services/vep_log_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::LEVEL_NONE);
    return true;
  }();
  (void)quiet;
  CTarvikLiteInterface layout;
  CTarvikLiteReader reader;
  if (reader.ReadBuffer(&layout, std::string(reinterpret_cast<const char*>(data), size))) {
    std::ostringstream out;
    layout.WriteControlFile(out);
  }
  return 0;
}
