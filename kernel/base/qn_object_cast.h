// A kernel object as one of its classes, found by the class id before any dynamic_cast.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "kernel/base/qn_object.h"

namespace qnlab {

// Whether item's class is exactly T, told by the address of its type record: one comparison, never the
// type names (a false answer only means "ask dynamic_cast").
template <class T>
bool qn_is_exactly(const qn_object& item) {
  return &typeid(item) == &typeid(T);
}

// item as T, where class_id is the id T itself answers. Only T, and classes derived from T that keep its
// id, answer that id, so an item answering it is a T and needs no dynamic_cast; any other item is asked
// through dynamic_cast as before.
// An item of exactly T's class is told without the virtual call.
template <class T>
T* qn_object_cast(qn_object* item, uint8_t class_id) {
  if (item == nullptr) return nullptr;
  if (qn_is_exactly<T>(*item) || item->get_class_id() == class_id) return static_cast<T*>(item);
  return dynamic_cast<T*>(item);
}

template <class T>
const T* qn_object_cast(const qn_object* item, uint8_t class_id) {
  if (item == nullptr) return nullptr;
  if (qn_is_exactly<T>(*item) || item->get_class_id() == class_id) return static_cast<const T*>(item);
  return dynamic_cast<const T*>(item);
}

// item as T for classes that answer a class id they share with others (the document's tables are all
// lists): the exact class is compared first, so the usual case needs no dynamic_cast; any other item is
// asked through dynamic_cast, so results are those of dynamic_cast.
template <class T>
T* qn_exact_cast(qn_object* item) {
  if (item == nullptr) return nullptr;
  return qn_is_exactly<T>(*item) ? static_cast<T*>(item) : dynamic_cast<T*>(item);
}

}  // namespace qnlab
