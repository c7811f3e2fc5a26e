// Kept slot arrays of large scene lists. Under AddressSanitizer the lists bypass the thread's storage, so the
// storage is exercised here directly; an array reused for a larger request of its rounded size is written
// whole, which the sanitizer checks against the real allocation.
#include "kernel/scene/qn_slot_storage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace qnlab;

TEST(SlotStorage, KeepsLargeArraysForTheNextOfTheirRoundedSize) {
  qn_slot_storage storage;
  constexpr std::size_t large = qn_slot_storage::k_smallest + 1;
  void* array = storage.take(large);
  storage.give(array, large);
  EXPECT_EQ(storage.kept_count(), 1u);
  // Another size takes fresh storage and leaves the kept array alone.
  void* other = storage.take(2 * qn_slot_storage::k_smallest);
  EXPECT_NE(other, array);
  storage.give(other, 2 * qn_slot_storage::k_smallest);
  constexpr std::size_t nearly = qn_slot_storage::k_smallest + 60 * 1024;
  void* again = storage.take(nearly);
  ASSERT_EQ(again, array);
  std::memset(again, 1, nearly);
  EXPECT_EQ(storage.kept_count(), 1u);
  storage.give(again, nearly);
  // Small and huge arrays go back to the heap.
  for (const std::size_t bytes : {std::size_t{4096}, qn_slot_storage::k_largest + 1}) {
    storage.give(storage.take(bytes), bytes);
    EXPECT_EQ(storage.kept_count(), 2u) << bytes;
  }
}

TEST(SlotStorage, KeepsOnlyAFewArrays) {
  qn_slot_storage storage;
  constexpr std::size_t bytes = qn_slot_storage::k_smallest;
  std::vector<void*> arrays;
  for (std::size_t i = 0; i < qn_slot_storage::k_kept + 2; ++i) arrays.push_back(storage.take(bytes));
  for (void* array : arrays) storage.give(array, bytes);
  EXPECT_EQ(storage.kept_count(), qn_slot_storage::k_kept);
  // Storage given by one storage may be kept by another, and a thread's own serves lists of any size.
  qn_slot_storage other;
  void* array = storage.take(bytes);
  other.give(array, bytes);
  EXPECT_EQ(other.take(bytes), array);
  other.give(array, bytes);
  void* own = qn_slot_storage::take_on_thread(bytes + 1);
  std::memset(own, 1, bytes + 1);
  qn_slot_storage::give_on_thread(own, bytes + 1);
}
