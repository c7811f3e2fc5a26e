// Text that copies of scene objects carry unchanged, such as a product's identifier or a part's file name.
// A short text lives in the object itself, so that copying it touches nothing beyond the two objects; a
// copy of a longer one shares its one buffer instead of allocating its own, and the last holder frees it.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

namespace qnlab {

// Never changed in place: setting other text gives the holder text of its own. The text may hold any bytes,
// NUL included; c_str ends at the first NUL, view does not. Copies may live on different threads.
class qnSharedText {
 public:
  // The longest text kept in the object; a GUID text (36 characters) fits.
  static constexpr std::size_t k_inline = 39;

  qnSharedText() noexcept { inline_[0] = '\0'; }
  explicit qnSharedText(std::string_view text);
  qnSharedText(const qnSharedText& other) noexcept;
  qnSharedText(qnSharedText&& other) noexcept;
  qnSharedText& operator=(const qnSharedText& other) noexcept;
  qnSharedText& operator=(qnSharedText&& other) noexcept;
  ~qnSharedText() {
    if (shared()) drop_block();
  }

  const char* c_str() const noexcept { return shared() ? block_->text() : inline_; }
  std::string_view view() const noexcept { return std::string_view(c_str(), size_); }
  bool empty() const noexcept { return size_ == 0; }

 private:
  // The count, with the bytes and a closing NUL right behind it in the same allocation.
  struct block {
    std::atomic<std::size_t> holders;
    char* text() noexcept { return reinterpret_cast<char*>(this + 1); }
  };

  bool shared() const noexcept { return size_ > k_inline; }
  // Takes the other's text as it stands, without counting a holder.
  void take_bytes(const qnSharedText& other) noexcept;
  // Gives up the text; empty afterwards.
  void release() noexcept;
  // Lets go of the shared buffer, freeing it when this was its last holder.
  void drop_block() noexcept;

  std::size_t size_ = 0;
  union {
    // With a closing NUL.
    char inline_[k_inline + 1];
    block* block_;
  };
};

}  // namespace qnlab
