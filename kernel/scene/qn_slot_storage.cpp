// Kept slot arrays: a few per thread, freed with the thread.
#include "kernel/scene/qn_slot_storage.h"

#include "kernel/scene/qn_entry_pool.h"

namespace qnlab {
namespace {

constexpr bool k_kept_arrays = qn_keep_freed_storage;

// Trivially destructible, so still readable while the thread's other objects are destroyed: lists destroyed
// after the thread's storage then use the heap.
thread_local bool storage_gone = false;

// The destructor body runs before the member is destroyed, so storage_gone is already set while
// the kept arrays are being freed.
struct thread_storage {
  qn_slot_storage storage;
  ~thread_storage() { storage_gone = true; }
};

}  // namespace

qn_slot_storage::~qn_slot_storage() {
  for (const kept_array& kept : kept_) ::operator delete(kept.storage);
}

void* qn_slot_storage::take(std::size_t bytes) {
  if (!is_kept_size(bytes)) return ::operator new(bytes);
  // Sizes meet after rounding: 200000 bytes become 4 steps of 64 KiB, 262144, and match an array
  // kept under that size.
  const std::size_t size = rounded(bytes);
  for (kept_array& kept : kept_) {
    if (kept.storage != nullptr && kept.bytes == size) {
      void* storage = kept.storage;
      kept = {};
      return storage;
    }
  }
  // The whole rounded size is allocated, because give files the array under it and a later take
  // may use all of it.
  return ::operator new(size);
}

void qn_slot_storage::give(void* storage, std::size_t bytes) noexcept {
  if (storage == nullptr) return;
  if (!is_kept_size(bytes)) {
    ::operator delete(storage);
    return;
  }
  kept_array* place = nullptr;
  for (kept_array& kept : kept_) {
    if (kept.storage == nullptr) {
      place = &kept;
      break;
    }
  }
  // With every place taken, the array at next_out_ is freed and its place reused: 0, 1, 2, 3, then
  // 0 again.
  if (place == nullptr) {
    place = &kept_[next_out_];
    next_out_ = (next_out_ + 1) % k_kept;
    ::operator delete(place->storage);
  }
  *place = {storage, rounded(bytes)};
}

std::size_t qn_slot_storage::kept_count() const {
  std::size_t count = 0;
  for (const kept_array& kept : kept_) count += kept.storage != nullptr;
  return count;
}

void* qn_slot_storage::take_on_thread(std::size_t bytes) {
  if (!is_kept_size(bytes)) return ::operator new(bytes);
  if (qn_slot_storage* storage = for_thread()) return storage->take(bytes);
  return ::operator new(rounded(bytes));
}

// Storage taken on one thread may be given on another; it then joins the giver's arrays, so no
// lock is needed.
void qn_slot_storage::give_on_thread(void* storage, std::size_t bytes) noexcept {
  if (is_kept_size(bytes)) {
    if (qn_slot_storage* own = for_thread()) {
      own->give(storage, bytes);
      return;
    }
  }
  ::operator delete(storage);
}

qn_slot_storage* qn_slot_storage::for_thread() {
  // Tested before the thread_local below is reached, which by then would be a destroyed object.
  if (!k_kept_arrays || storage_gone) return nullptr;
  thread_local thread_storage storage;
  return &storage.storage;
}

}  // namespace qnlab
