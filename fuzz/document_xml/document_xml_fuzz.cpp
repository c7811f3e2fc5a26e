// Kernel documents in the XML form (the form they are saved in) on arbitrary bytes: header checks,
// tables, records and their references must end in a clear result.
#include <cstddef>
#include <cstdint>

#include "fuzz/document_common/document_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return qn_fuzz::open_document_input(data, size, "qns");
}
