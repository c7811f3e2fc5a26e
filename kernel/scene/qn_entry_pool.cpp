#include "kernel/scene/qn_entry_pool.h"

#include <new>

namespace qnlab {

qn_entry_pool::~qn_entry_pool() {
  for (std::byte* block : blocks_) ::operator delete(block);
}

void* qn_entry_pool::take(std::size_t size) {
  const std::size_t slot = slot_of(size == 0 ? 1 : size);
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

void qn_entry_pool::give(void* storage, std::size_t size) noexcept {
  const std::size_t slot = slot_of(size == 0 ? 1 : size);
  const std::lock_guard lock(mutex_);
  auto* item = static_cast<free_item*>(storage);
  item->next = nullptr;
  free_list& list = free_[slot];
  (list.tail != nullptr ? list.tail->next : list.head) = item;
  list.tail = item;
}

std::size_t qn_entry_pool::block_count() const {
  const std::lock_guard lock(mutex_);
  return blocks_.size();
}

}  // namespace qnlab
