// The scene entries' storage pool: reuse order, size classes, block growth and use from several threads.
// Under AddressSanitizer the entries themselves bypass the pool, so the pool is exercised here directly.
#include "kernel/scene/qn_entry_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace qnlab;

TEST(EntryPool, GivenStorageIsTakenAgainFirstInFirstOutWithinItsSizeClass) {
  qn_entry_pool pool;
  void* a = pool.take(40);
  void* b = pool.take(48);  // same class as 40: sizes round up to the alignment step
  void* c = pool.take(64);
  pool.give(a, 40);
  pool.give(b, 48);
  pool.give(c, 64);
  EXPECT_EQ(pool.take(33), a);  // 33..48 share a class
  EXPECT_EQ(pool.take(64), c);  // another class keeps its own list
  EXPECT_EQ(pool.take(48), b);
  void* fresh = pool.take(48);
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh, b);
  EXPECT_NE(fresh, c);
}

TEST(EntryPool, StorageIsAlignedDistinctAndGrowsByBlocks) {
  qn_entry_pool pool;
  const std::size_t sizes[] = {1, 16, 17, 200, qn_entry_pool::k_largest};
  std::vector<std::pair<unsigned char*, std::size_t>> taken;
  // More than one block's worth, so storage crosses into new blocks.
  while (taken.size() < 6000) {
    const std::size_t size = sizes[taken.size() % std::size(sizes)];
    auto* p = static_cast<unsigned char*>(pool.take(size));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    std::memset(p, static_cast<int>(taken.size() & 0xff), size);
    taken.emplace_back(p, size);
  }
  EXPECT_GT(pool.block_count(), 1u);
  // No two pieces overlap: every piece still holds its own pattern.
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const auto [p, size] = taken[i];
    for (std::size_t k = 0; k < size; ++k) ASSERT_EQ(p[k], i & 0xff) << "piece " << i;
  }
  const std::size_t blocks = pool.block_count();
  for (const auto& [p, size] : taken) pool.give(p, size);
  // The same demand again is met from what was given back.
  for (std::size_t i = 0; i < taken.size(); ++i) pool.take(sizes[i % std::size(sizes)]);
  EXPECT_EQ(pool.block_count(), blocks);
}

TEST(EntryPool, ThreadsNeverHoldTheSameStorage) {
  qn_entry_pool pool;
  constexpr int k_threads = 4;
  constexpr int k_rounds = 2000;
  std::vector<std::vector<void*>> held(k_threads);
  std::vector<std::thread> threads;
  for (int t = 0; t < k_threads; ++t) {
    threads.emplace_back([&pool, &held, t] {
      std::vector<void*> mine;
      for (int round = 0; round < k_rounds; ++round) {
        mine.push_back(pool.take(72));
        if (round % 3 == 2) {  // give some back so that the threads reuse each other's storage
          pool.give(mine.front(), 72);
          mine.erase(mine.begin());
        }
      }
      held[t] = std::move(mine);
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<void*> all;
  std::size_t count = 0;
  for (const auto& mine : held) {
    all.insert(mine.begin(), mine.end());
    count += mine.size();
  }
  EXPECT_EQ(all.size(), count);
}
