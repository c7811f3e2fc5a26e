// Typed access to the common items of kernel records.
#include "kernel/document/qn_record_slots.h"

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnlist.h"
#include "kernel/base/qnlong.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qnformula.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"

namespace qnlab {

namespace {

// The item named key when the record has one, else a new one in the slot records of that layout
// keep it in.
template <class T>
T* item_or_slot(qnvariant& record, const qn_field_name& key, int32_t slot, uint8_t class_id) {
  if (const qn_object* item = qn_named_item(record, key)) {
    return qn_object_cast<T>(const_cast<qn_object*>(item), class_id);
  }
  return qn_object_cast<T>(record.get_slot(slot, key.text, class_id), class_id);
}

}  // namespace

qn_field_name::qn_field_name(const char* name_text) : text(name_text) {
  const qn_astring name(name_text);
  length = name.length();
  hash = name.hash();
}

const qn_object* qn_named_item(const qnvariant& record, const qn_field_name& key, int slot) {
  const auto length = static_cast<std::size_t>(key.length);
  const qnlist& items = record.get_items();
  // A slot below the table's size is read without growing it. Its position was that of the first item
  // of the name when it was found (or the field was added), so an item there that still has the name is
  // the one the slot's getter gives.
  if (slot >= 0 && slot < record.get_slot_count()) {
    const qn_object* cached = items.get_item(const_cast<qnvariant&>(record).slot_index(slot));
    if (qnvariant::has_hashed_name(cached, key.text, length, key.hash)) return cached;
  }
  const int32_t position = record.find_by_hashed_name(key.text, length, key.hash);
  return position >= 0 ? items.get_item(position) : nullptr;
}

const qnvariant* qn_record_cast(const qn_object* item) {
  if (item == nullptr) return nullptr;
  switch (item->get_class_id()) {
    case QN_CLASS_VARIANT:
    case QN_CLASS_VARIABLE:
    case QN_CLASS_FORMULA:
    case QN_CLASS_VARIABLE_DEFINITION:
    case QN_CLASS_EXTERNAL_DOC:
      return static_cast<const qnvariant*>(item);
    default:
      return dynamic_cast<const qnvariant*>(item);
  }
}

qnvariant* qn_record_cast(qn_object* item) {
  return const_cast<qnvariant*>(qn_record_cast(static_cast<const qn_object*>(item)));
}

qnlong* get_id_slot(qnvariant& record) {
  if (auto* formula = qn_object_cast<qnformula>(&record, QN_CLASS_FORMULA)) return formula->get_id();
  static const qn_field_name id("id");
  return item_or_slot<qnlong>(record, id, 1, QN_CLASS_LONG);
}

qn_named_object* get_name_slot(qnvariant& record) {
  static const qn_field_name nam("nam");
  return item_or_slot<qn_named_object>(record, nam, 0, QN_CLASS_NAMED_OBJECT);
}

qndata* get_dat_slot(qnvariant& record) {
  // Value-table cells and plain records are no variables: told by their exact class, not by a failing
  // dynamic_cast (every cell of every line assigned asks for its value).
  if (!qn_is_exactly<qnvariabledefinition>(record) && !qn_is_exactly<qnvariant>(record)) {
    if (auto* variable = qn_object_cast<qnvariable>(&record, QN_CLASS_VARIABLE)) return variable->get_dat();
  }
  static const qn_field_name dat("dat");
  return item_or_slot<qndata>(record, dat, 1, QN_CLASS_DATA);
}

qnlist* get_dat_list_slot(qnvariant& record) {
  static const qn_field_name dat("dat");
  return item_or_slot<qnlist>(record, dat, 1, QN_CLASS_LIST);
}

}  // namespace qnlab
