// Kernel documents in the binary form on arbitrary bytes: signature, header, password, versions, tags
// and the tables must end in a clear result.
#include <cstddef>
#include <cstdint>

#include "fuzz/document_common/document_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return qn_fuzz::open_document_input(data, size, "qn3");
}
