// Shared immutable text: one allocation holds the count, the length and the bytes.
#include "kernel/scene/qn_shared_text.h"

#include <cstring>
#include <new>

namespace qnlab {

qnSharedText::qnSharedText(std::string_view text) {
  if (text.empty()) return;
  void* storage = ::operator new(sizeof(block) + text.size() + 1);
  block_ = new (storage) block{{1}, text.size()};
  std::memcpy(block_->text(), text.data(), text.size());
  block_->text()[text.size()] = '\0';
}

qnSharedText& qnSharedText::operator=(const qnSharedText& other) noexcept {
  // Held first, so that giving up the old buffer cannot free the one being taken.
  block* taken = other.block_;
  if (taken != nullptr) taken->holders.fetch_add(1, std::memory_order_relaxed);
  release();
  block_ = taken;
  return *this;
}

qnSharedText& qnSharedText::operator=(qnSharedText&& other) noexcept {
  if (&other == this) return *this;
  release();
  block_ = std::exchange(other.block_, nullptr);
  return *this;
}

void qnSharedText::release() noexcept {
  block* old = std::exchange(block_, nullptr);
  // The holder that lets go last must see every write the others made before letting go.
  if (old == nullptr || old->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  old->~block();
  ::operator delete(old);
}

}  // namespace qnlab
