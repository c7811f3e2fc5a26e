// Scene entries and the base of every typed scene list.
#include "kernel/scene/qn_geom_scene_entry.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

namespace qnlab {

namespace {

// Under AddressSanitizer every entry goes straight to the heap, so that a use after delete is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool k_pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool k_pooled = false;
#else
constexpr bool k_pooled = true;
#endif
#else
constexpr bool k_pooled = true;
#endif

// Storage of deleted entries, kept per size for the next entries. Freed one by one, the entries of a large
// scene let the C heap shrink back to the system at the end of every copy, and the next copy faulted every
// page in again: most of the time of copying a scene of ten thousand parts. Large blocks keep the entries
// packed together and leave the small heap chunks the entries hold (texts) mostly next to each other, so
// those still merge when freed. The blocks are never given back; the pool holds at most what the largest scene held at
// once.
class entry_pool {
 public:
  static constexpr std::size_t k_step = alignof(std::max_align_t);
  static constexpr std::size_t k_largest = 1024;
  static constexpr std::size_t k_block = 1024 * 1024;

  void* take(std::size_t size) {
    const std::size_t slot = (size + k_step - 1) / k_step;
    const std::lock_guard lock(mutex_);
    if (free_list& list = free_[slot]; list.head != nullptr) {
      free_item* item = list.head;
      list.head = item->next;
      if (list.head == nullptr) list.tail = nullptr;
      return item;
    }
    const std::size_t bytes = slot * k_step;
    if (left_ < bytes) {
      blocks_.push_back(static_cast<std::byte*>(::operator new(k_block)));
      next_ = blocks_.back();
      left_ = k_block;
    }
    void* storage = next_;
    next_ += bytes;
    left_ -= bytes;
    return storage;
  }

  void give(void* storage, std::size_t size) noexcept {
    const std::size_t slot = (size + k_step - 1) / k_step;
    const std::lock_guard lock(mutex_);
    auto* item = static_cast<free_item*>(storage);
    item->next = nullptr;
    free_list& list = free_[slot];
    (list.tail != nullptr ? list.tail->next : list.head) = item;
    list.tail = item;
  }

 private:
  struct free_item {
    free_item* next;
  };
  // First in, first out: a scene deleted front to back is refilled front to back, in address order.
  struct free_list {
    free_item* head = nullptr;
    free_item* tail = nullptr;
  };
  std::mutex mutex_;
  std::array<free_list, k_largest / k_step + 1> free_{};
  std::vector<std::byte*> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

// Never destroyed: entries held by static objects may be deleted after every static of this library is gone.
entry_pool& pool() {
  static entry_pool* const instance = new entry_pool;
  return *instance;
}

}  // namespace

void* qnGeomSceneEntry::operator new(std::size_t size) {
  if (!k_pooled || size > entry_pool::k_largest) return ::operator new(size);
  return pool().take(size);
}

void qnGeomSceneEntry::operator delete(void* storage, std::size_t size) noexcept {
  if (storage == nullptr) return;
  if (!k_pooled || size > entry_pool::k_largest) {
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
