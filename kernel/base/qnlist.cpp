// Ordered list of owned kernel objects.
#include "kernel/base/qnlist.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kernel/base/qn_document_interface.h"
#include "kernel/base/qn_link_table.h"

namespace qnlab {

qnlist::qnlist(const qnlist& source) : qn_object() {
  copy_name_from(source);
  assign(source);
}

qnlist::~qnlist() { reset(); }

qnlist& qnlist::assign(const qnlist& source) {
  if (&source == this) {
    return *this;
  }
  watch.changed();
  reset();
  copy_name_from(source);
  index_off = source.index_off;
  if (!reserve(source.count)) {
    return *this;
  }
  for (int32_t i = 0; i < source.count; ++i) {
    const qn_object* item = source.items[i];
    if (item == nullptr) {
      continue;
    }
    qn_object* copy = item->clone();
    if (copy != nullptr) {
      copy->name = item->name;
    }
    items[i] = copy;
  }
  count = source.count;
  return *this;
}

int32_t qnlist::assign_ptr(const qnlist* source) {
  if (source != nullptr) {
    assign(*source);
  }
  return count;
}

void qnlist::delete_items_from(int32_t first) {
  for (int32_t i = first; i < count; ++i) {
    delete items[i];
    items[i] = nullptr;
  }
}

bool qnlist::reallocate(int32_t new_capacity) {
  auto* array = new (std::nothrow) qn_object*[static_cast<size_t>(new_capacity)];
  if (array == nullptr) {
    return false;
  }
  const int32_t kept = std::min(count, new_capacity);
  if (kept > 0) {
    std::memcpy(array, items, static_cast<size_t>(kept) * sizeof(qn_object*));
  }
  std::fill(array + kept, array + new_capacity, nullptr);
  delete[] items;
  items = array;
  capacity = new_capacity;
  count = kept;
  return true;
}

bool qnlist::reserve(int32_t n) {
  if (n <= 0) {
    reset();
    return true;
  }
  if (n < count) {
    watch.changed();
    delete_items_from(n);
    count = n;
    // Shrinking is best effort: a list that cannot get a smaller array keeps its larger one.
    reallocate(n);
    return true;
  }
  if (n < capacity) {
    return true;
  }
  return n == capacity || reallocate(n);
}

qn_object* qnlist::detach_item(int32_t index) {
  if (index < 0 || index >= count) {
    return nullptr;
  }
  watch.changed();
  qn_object* item = items[index];
  items[index] = nullptr;
  return item;
}

int32_t qnlist::set_item(int32_t index, qn_object* object, bool take_ownership) {
  if (index < 0) {
    index = count;
  }
  if (index < count && items[index] == object) {
    // The list already owns this very object: storing a clone over it would leak it.
    return index;
  }
  qn_object* stored = object;
  if (object != nullptr && !take_ownership) {
    stored = object->clone();
    if (stored == nullptr) {
      return -1;
    }
  }
  if (index >= count) {
    if (index >= capacity) {
      // Appending one by one grows geometrically so that a reader that does not know its
      // item count in advance still fills a list in linear time.
      int32_t wanted = index + 1;
      if (index == count && capacity > 0 && capacity <= INT32_MAX / 2) {
        wanted = std::max(wanted, capacity * 2);
      }
      if (!reallocate(wanted)) {
        if (stored != object) {
          delete stored;
        }
        return -1;
      }
    }
    count = index + 1;
  } else {
    watch.changed();
    delete items[index];
  }
  items[index] = stored;
  return index;
}

void qnlist::remove_at(qn_result& result, int32_t index) {
  if (index < 0 || index >= count) {
    result.code = -7;
    return;
  }
  watch.changed();
  delete items[index];
  std::memmove(items + index, items + index + 1, static_cast<size_t>(count - index - 1) * sizeof(qn_object*));
  // The last position now repeats the moved last item; it must be emptied before the array
  // shrinks, or shrinking would delete that item a second time.
  items[count - 1] = nullptr;
  --count;
  if (count == 0) {
    reset();
  } else {
    reallocate(count);
  }
}

bool qnlist::can_remove(qn_document_interface* document, int32_t table, int32_t index) const {
  return index >= 0 && index < count && document != nullptr && !document->check_object_links(table, index);
}

void qnlist::remove_from_document(qn_result& result, qn_document_interface* document, int32_t table, int32_t index) {
  if (index < 0 || index >= count) {
    result.code = -7;
    return;
  }
  if (document == nullptr) {
    result.code = -2;
    return;
  }
  qn_link_table* links = document->get_link_table();
  if (document->check_object_links(table, index) || (links != nullptr && !links->is_unused(document, table, index))) {
    result.code = -59;
    return;
  }
  if (qn_object* item = items[index]) {
    qn_result ignored;
    item->release_links(ignored, document);
  }
  // Releasing links may have changed this list when it is itself a table of the document.
  remove_at(result, index);
  if (result.code == 1 && links != nullptr) {
    links->on_object_removed(table, index);
  }
}

qn_result qnlist::remove_checked(qn_document_interface* document, int32_t table, int32_t index) {
  qn_result result;
  remove_from_document(result, document, table, index);
  return result;
}

int32_t qnlist::append_list(const qnlist* other) {
  if (other == nullptr || other->count <= 0) {
    return 0;
  }
  const int32_t other_count = other->count;
  if (count > INT32_MAX - other_count || !reserve(count + other_count)) {
    return 0;
  }
  int32_t appended = 0;
  for (int32_t i = 0; i < other_count; ++i) {
    if (set_item(-1, other->items[i], false) >= 0) {
      ++appended;
    }
  }
  return appended;
}

qn_object* qnlist::clone() const { return new qnlist(*this); }

void qnlist::reset() {
  if (count > 0) watch.changed();
  delete_items_from(0);
  delete[] items;
  items = nullptr;
  count = 0;
  capacity = 0;
  name_index.clear();
}

bool qnlist::is_empty() const {
  if (items == nullptr || count <= 0) {
    return true;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (items[i] != nullptr && !items[i]->is_empty()) {
      return false;
    }
  }
  return true;
}

bool qnlist::uses_item(qn_document_interface* document, int32_t table, int32_t index) const {
  for (int32_t i = 0; i < count; ++i) {
    if (items[i] != nullptr && items[i]->uses_item(document, table, index)) {
      return true;
    }
  }
  return false;
}

void qnlist::release_links(qn_result& result, qn_document_interface* document) {
  for (int32_t i = 0; i < count; ++i) {
    if (items[i] != nullptr) {
      qn_result ignored;
      items[i]->release_links(ignored, document);
    }
  }
  result.set_ok();
}

bool qnlist::on_item_removed(qn_document_interface* document, int32_t link_index) {
  bool all = true;
  for (int32_t i = 0; i < count; ++i) {
    if (items[i] != nullptr && !items[i]->on_item_removed(document, link_index)) {
      all = false;
    }
  }
  return all;
}

}  // namespace qnlab
