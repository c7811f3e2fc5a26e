// Translatable text. The destructor lives here so that the class has one home in the kernel library.
#include "kernel/base/qn_string_translation.h"

namespace qnlab {

qn_string_translation::~qn_string_translation() = default;

}  // namespace qnlab
