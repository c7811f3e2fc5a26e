// The variables table of a kernel document.
#include "kernel/document/qntable_variables.h"

#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qnvariable.h"

namespace qnlab {

qntable_variables::~qntable_variables() = default;

qnvariable* qntable_variables::get_variable(int32_t index) const {
  return qn_object_cast<qnvariable>(get_item(index), QN_CLASS_VARIABLE);
}

qnvariable* qntable_variables::find_by_name(const qn_named_object& name_object, int32_t* position) {
  return find_by_text(name_object.get_text(), position);
}

// The position is written on a miss too, as a negative number, so a caller can test either the
// pointer or the index. The formula parser builds its link from this index.
qnvariable* qntable_variables::find_by_text(const qn_wstring& text, int32_t* position) {
  const int32_t found = qn_named_list::find_indexed(*this, text, get_index_off() == 0);
  if (position != nullptr) *position = found;
  return found >= 0 ? get_variable(found) : nullptr;
}

void qntable_variables::make_default_name(qnvariable& entry) const {
  // An entry that already has a name keeps it, even if another variable in the table has the same
  // one.
  if (!entry.get_name_text().empty()) return;
  // The lookup is not a const method, so the callback that tests whether a candidate is taken
  // needs a non-const pointer.
  auto* self = const_cast<qntable_variables*>(this);
  qn_named_list::make_default_name(
      *this, u"v", 2147483647, [&](const qn_wstring& candidate) { return self->find_by_text(candidate) != nullptr; },
      [&](const qn_wstring& name_text) { entry.get_name_object()->set_value(name_text.c_str(), true); });
}

void qntable_variables::make_unique_name(qnvariable& entry) const {
  auto* self = const_cast<qntable_variables*>(this);
  // The current name goes in as a copy, so the base text stays intact when the second callback
  // overwrites the entry's name.
  qn_named_list::make_unique_name(
      *this, qn_wstring(entry.get_name_text()), u"v", 2147483647,
      [&](const qn_wstring& candidate) { return self->find_by_text(candidate) != nullptr; },
      [&](const qn_wstring& name_text) { entry.get_name_object()->set_value(name_text.c_str(), true); });
}

int32_t qntable_variables::add(qnvariable& entry) {
  // Renaming comes first because the appended clone takes its name from the entry; the caller's
  // own object may therefore come back renamed.
  make_unique_name(entry);
  return set_item(-1, &entry, false);
}

qn_object* qntable_variables::clone() const { return new qntable_variables(*this); }

}  // namespace qnlab
