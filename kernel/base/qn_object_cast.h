// A kernel object as one of its classes, found by the class id before any dynamic_cast.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "kernel/base/qn_object.h"

namespace qnlab {

// item as T, where class_id is the id T itself answers. Only T, and classes derived from T that keep its
// id, answer that id, so an item answering it is a T and needs no dynamic_cast; any other item is asked
// through dynamic_cast as before.
template <class T>
T* qn_object_cast(qn_object* item, uint8_t class_id) {
  if (item == nullptr) return nullptr;
  return item->get_class_id() == class_id ? static_cast<T*>(item) : dynamic_cast<T*>(item);
}

template <class T>
const T* qn_object_cast(const qn_object* item, uint8_t class_id) {
  if (item == nullptr) return nullptr;
  return item->get_class_id() == class_id ? static_cast<const T*>(item) : dynamic_cast<const T*>(item);
}

// item as T for classes that answer a class id they share with others (the document's tables are all
// lists): the exact class is compared first, so the usual case needs no dynamic_cast; any other item is
// asked through dynamic_cast, so results are those of dynamic_cast.
template <class T>
T* qn_exact_cast(qn_object* item) {
  if (item == nullptr) return nullptr;
  return typeid(*item) == typeid(T) ? static_cast<T*>(item) : dynamic_cast<T*>(item);
}

}  // namespace qnlab
