// Storage for objects that come and go by the thousand: kept per size class in large blocks for the next
// objects of that size instead of going back to the C heap.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace qnlab {

// False under AddressSanitizer: storage kept for reuse would hide a use after delete from it, so the users
// of the scene's storage pools go straight to the heap there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool qn_keep_freed_storage = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool qn_keep_freed_storage = false;
#else
inline constexpr bool qn_keep_freed_storage = true;
#endif
#else
inline constexpr bool qn_keep_freed_storage = true;
#endif

// Freed one by one, the entries of a large scene let the C heap shrink back to the system at the end of
// every copy, and the next copy faulted every page in again. The blocks are never given back while the pool
// lives; it holds at most what its users held at once. Thread-safe.
class qn_entry_pool {
 public:
  static constexpr std::size_t k_step = alignof(std::max_align_t);
  // Larger requests are not taken: callers go to the heap for them.
  static constexpr std::size_t k_largest = 1024;
  static constexpr std::size_t k_block = 1024 * 1024;

  qn_entry_pool() = default;
  qn_entry_pool(const qn_entry_pool&) = delete;
  qn_entry_pool& operator=(const qn_entry_pool&) = delete;
  ~qn_entry_pool();

  // Storage of at least `size` bytes (1 to k_largest), aligned for any object.
  void* take(std::size_t size);
  // Storage from take with the same size; reused first in, first out, so a scene deleted front to back is
  // refilled front to back, in address order.
  void give(void* storage, std::size_t size) noexcept;

  std::size_t block_count() const;

 private:
  struct free_item {
    free_item* next;
  };
  struct free_list {
    free_item* head = nullptr;
    free_item* tail = nullptr;
  };
  static std::size_t slot_of(std::size_t size) { return (size + k_step - 1) / k_step; }

  mutable std::mutex mutex_;
  std::array<free_list, k_largest / k_step + 1> free_{};
  std::vector<std::byte*> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace qnlab
