// Typed access to the common items of kernel records.
#include "kernel/document/qn_record_slots.h"

#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnlist.h"
#include "kernel/base/qnlong.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qnformula.h"
#include "kernel/document/qnvariable.h"

namespace qnlab {

namespace {

// The item named key when the record has one, else a new one in the slot records of that layout
// keep it in.
template <class T>
T* item_or_slot(qnvariant& record, const char* key, int32_t slot, uint8_t class_id) {
  const int32_t position = record.find_by_name(key);
  if (position >= 0) return qn_object_cast<T>(record.get_items().get_item(position), class_id);
  return qn_object_cast<T>(record.get_slot(slot, key, class_id), class_id);
}

}  // namespace

qnlong* get_id_slot(qnvariant& record) {
  if (auto* formula = qn_object_cast<qnformula>(&record, QN_CLASS_FORMULA)) return formula->get_id();
  return item_or_slot<qnlong>(record, "id", 1, QN_CLASS_LONG);
}

qn_named_object* get_name_slot(qnvariant& record) {
  return item_or_slot<qn_named_object>(record, "nam", 0, QN_CLASS_NAMED_OBJECT);
}

qndata* get_dat_slot(qnvariant& record) {
  if (auto* variable = qn_object_cast<qnvariable>(&record, QN_CLASS_VARIABLE)) return variable->get_dat();
  return item_or_slot<qndata>(record, "dat", 1, QN_CLASS_DATA);
}

qnlist* get_dat_list_slot(qnvariant& record) { return item_or_slot<qnlist>(record, "dat", 1, QN_CLASS_LIST); }

}  // namespace qnlab
