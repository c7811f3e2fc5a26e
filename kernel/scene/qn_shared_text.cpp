// Shared immutable text: short texts in the object, longer ones in one allocation with their count.
#include "kernel/scene/qn_shared_text.h"

#include <cstring>
#include <new>

namespace qnlab {

qnSharedText::qnSharedText(std::string_view text) : size_(text.size()) {
  char* bytes = inline_;
  if (shared()) {
    block_ = new (::operator new(sizeof(block) + text.size() + 1)) block{{1}};
    bytes = block_->text();
  }
  if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
}

qnSharedText::qnSharedText(const qnSharedText& other) noexcept {
  take_bytes(other);
  if (shared()) block_->holders.fetch_add(1, std::memory_order_relaxed);
}

qnSharedText::qnSharedText(qnSharedText&& other) noexcept {
  take_bytes(other);
  other.size_ = 0;
  other.inline_[0] = '\0';
}

qnSharedText& qnSharedText::operator=(const qnSharedText& other) noexcept {
  if (&other == this) return *this;
  // Held first, so that giving up the old text cannot free a buffer both hold.
  if (other.shared()) other.block_->holders.fetch_add(1, std::memory_order_relaxed);
  release();
  take_bytes(other);
  return *this;
}

qnSharedText& qnSharedText::operator=(qnSharedText&& other) noexcept {
  if (&other == this) return *this;
  release();
  take_bytes(other);
  other.size_ = 0;
  other.inline_[0] = '\0';
  return *this;
}

void qnSharedText::take_bytes(const qnSharedText& other) noexcept {
  size_ = other.size_;
  // The whole store, whichever form it holds: one copy of fixed size beats looking at the length.
  std::memcpy(inline_, other.inline_, sizeof inline_);
}

void qnSharedText::release() noexcept {
  if (shared()) drop_block();
  size_ = 0;
  inline_[0] = '\0';
}

void qnSharedText::drop_block() noexcept {
  // The holder that lets go last must see every write the others made before letting go.
  if (block_->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  block_->~block();
  ::operator delete(block_);
}

}  // namespace qnlab
