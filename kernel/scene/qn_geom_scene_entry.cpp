// Scene entries and the base of every typed scene list.
#include "kernel/scene/qn_geom_scene_entry.h"

#include <new>

#include "kernel/scene/qn_entry_pool.h"

namespace qnlab {

namespace {

// Under AddressSanitizer every entry goes straight to the heap, so that a use after delete is still caught.
constexpr bool k_pooled = qn_keep_freed_storage;

// Never destroyed: entries held by static objects may be deleted after every static of this library is gone.
qn_entry_pool& pool() {
  static qn_entry_pool* const instance = new qn_entry_pool;
  return *instance;
}

}  // namespace

void* qnGeomSceneEntry::operator new(std::size_t size) {
  if (!k_pooled || size > qn_entry_pool::k_largest) return ::operator new(size);
  return pool().take(size);
}

void qnGeomSceneEntry::operator delete(void* storage, std::size_t size) noexcept {
  if (storage == nullptr) return;
  if (!k_pooled || size > qn_entry_pool::k_largest) {
    ::operator delete(storage, size);
    return;
  }
  pool().give(storage, size);
}

void qnGeomSceneEntry::write_xml(std::ostream&) {}
std::int32_t qnGeomSceneEntry::get_kind() const { return qn_kind_scene_entry; }

void qnGeomSceneEntriesList::write_xml(std::ostream&) {}
std::int32_t qnGeomSceneEntriesList::get_kind() const { return qn_kind_scene_entries_list; }

qnGeomSceneEntry* qnGeomSceneEntriesList::get_entry(std::int32_t index) const {
  return geom_cast<qnGeomSceneEntry>(get_item(index));
}

void qnGeomSceneEntriesList::assign(const qnGeomSceneEntriesList& other) {
  if (&other == this) return;
  clear(true);
  for (std::int32_t i = 0; i < other.size(); ++i) {
    const qnGeomSceneEntry* entry = other.get_entry(i);
    if (entry == nullptr) continue;
    qnGeomSceneEntry* copy = entry->clone(scene_);
    if (add(copy) < 0) delete copy;
  }
}

}  // namespace qnlab
