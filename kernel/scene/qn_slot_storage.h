// Storage for the slot arrays of large scene lists, kept on each thread for the next array of that size.
#pragma once

#include <array>
#include <cstddef>
#include <new>

namespace qnlab {

// A copy of a large scene takes slot arrays of hundreds of kilobytes for its lists and gives them back when it
// is destroyed. The C heap maps arrays that large afresh and unmaps them again, so every page of them was
// faulted in anew by the next copy. Arrays of k_smallest bytes up to k_largest are kept instead, the last
// k_kept of them, for the next array of the same rounded size. One per thread: not thread-safe.
class qn_slot_storage {
 public:
  static constexpr std::size_t k_smallest = 128 * 1024;
  static constexpr std::size_t k_largest = 16 * 1024 * 1024;
  static constexpr std::size_t k_kept = 4;

  qn_slot_storage() = default;
  qn_slot_storage(const qn_slot_storage&) = delete;
  qn_slot_storage& operator=(const qn_slot_storage&) = delete;
  ~qn_slot_storage();

  // Storage of at least `bytes` bytes, aligned as operator new aligns.
  void* take(std::size_t bytes);
  // Storage from take (of any qn_slot_storage, or operator new) with the same size.
  void give(void* storage, std::size_t bytes) noexcept;
  std::size_t kept_count() const;

  // take and give with the calling thread's own storage. Arrays go straight to the heap under
  // AddressSanitizer, so that a use after delete is still caught, and at the very end of the thread, once
  // its storage is gone; their sizes are rounded all the same, so any storage may keep them later.
  static void* take_on_thread(std::size_t bytes);
  static void give_on_thread(void* storage, std::size_t bytes) noexcept;

 private:
  // Sizes that are kept round up to whole steps, so that arrays of nearly the same size meet.
  static constexpr std::size_t k_step = 64 * 1024;
  // The calling thread's own; null where arrays go straight to the heap.
  static qn_slot_storage* for_thread();
  static bool is_kept_size(std::size_t bytes) { return bytes >= k_smallest && bytes <= k_largest; }
  static std::size_t rounded(std::size_t bytes) { return (bytes + k_step - 1) / k_step * k_step; }

  struct kept_array {
    void* storage = nullptr;
    std::size_t bytes = 0;
  };
  std::array<kept_array, k_kept> kept_{};
  // The place whose array goes back to the heap when an array is given and every place is taken; the
  // places take their turns.
  std::size_t next_out_ = 0;
};

// Allocator of the scene lists' slot vectors: small arrays come from the heap as usual, large ones through
// the thread's slot storage.
template <typename T>
struct qn_slot_allocator {
  using value_type = T;

  qn_slot_allocator() noexcept = default;
  template <typename U>
  qn_slot_allocator(const qn_slot_allocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    return static_cast<T*>(bytes < qn_slot_storage::k_smallest ? ::operator new(bytes)
                                                               : qn_slot_storage::take_on_thread(bytes));
  }
  void deallocate(T* array, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < qn_slot_storage::k_smallest) {
      ::operator delete(array);
    } else {
      qn_slot_storage::give_on_thread(array, bytes);
    }
  }

  template <typename U>
  bool operator==(const qn_slot_allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace qnlab
