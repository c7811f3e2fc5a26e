// Text that copies of scene objects carry unchanged, such as a product's identifier or a part's file name:
// a copy shares the one buffer instead of allocating its own, and the last holder frees it.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>
#include <utility>

namespace qnlab {

// Never changed in place: setting other text gives the holder a buffer of its own. The text may hold any
// bytes, NUL included; c_str ends at the first NUL, view does not. Copies may live on different threads.
class qnSharedText {
 public:
  qnSharedText() noexcept = default;
  explicit qnSharedText(std::string_view text);
  qnSharedText(const qnSharedText& other) noexcept : block_(other.block_) { hold(); }
  qnSharedText(qnSharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  qnSharedText& operator=(const qnSharedText& other) noexcept;
  qnSharedText& operator=(qnSharedText&& other) noexcept;
  ~qnSharedText() { release(); }

  const char* c_str() const noexcept { return block_ != nullptr ? block_->text() : ""; }
  std::string_view view() const noexcept {
    return block_ != nullptr ? std::string_view(block_->text(), block_->size) : std::string_view();
  }
  bool empty() const noexcept { return block_ == nullptr; }

 private:
  // The count and length, with the bytes and a closing NUL right behind them in the same allocation.
  struct block {
    std::atomic<std::size_t> holders;
    std::size_t size;
    char* text() noexcept { return reinterpret_cast<char*>(this + 1); }
  };

  void hold() noexcept {
    if (block_ != nullptr) block_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  void release() noexcept;

  // Null for the empty text.
  block* block_ = nullptr;
};

}  // namespace qnlab
