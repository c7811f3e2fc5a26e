// Name attribute of kernel records.
#include "kernel/base/qn_named_object.h"

namespace qnlab {

qn_named_object::qn_named_object(const char16_t* text) { set_value(text, true); }

void qn_named_object::set_value(const char16_t* text, bool make_identifier) {
  watch.changed();
  value.reset();
  value.value.assign(text);
  if (make_identifier) {
    value.value.make_identifier();
  }
}

qn_object* qn_named_object::clone() const {
  auto* copy = new qn_named_object();
  copy->copy_name_from(*this);
  copy->value.value = value.value;
  return copy;
}

}  // namespace qnlab
