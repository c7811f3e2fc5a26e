// The keyed store behind the in-memory lists: index access in any order, after changes, and pointer stability.
#include "configurator/catalogue/records/stl_record_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

TEST(RecordMapTest, IndexAccessMatchesKeyOrderInAnyOrderOfCalls) {
  CSTLRecordMap<int, int> store;
  std::vector<int> keys;
  for (int key = 0; key < 200; ++key) {
    store.Add(key * 3, key);
    keys.push_back(key * 3);
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(-2, 201);
  for (int round = 0; round < 2000; ++round) {
    const int index = pick(random);
    const int* value = store.At(index);
    if (index < 0 || index >= 200) {
      EXPECT_EQ(value, nullptr) << index;
    } else {
      ASSERT_NE(value, nullptr) << index;
      EXPECT_EQ(*value, index) << index;
    }
  }
}

TEST(RecordMapTest, IndexAccessFollowsAddsAndRemovalsBetweenCalls) {
  CSTLRecordMap<std::wstring, int> store;
  store.Add(L"b", 2);
  store.Add(L"d", 4);
  ASSERT_EQ(*store.At(1), 4);
  store.Add(L"a", 1);
  EXPECT_EQ(*store.At(1), 2);
  store.Remove(L"a");
  EXPECT_EQ(*store.At(1), 4);
  store.Clear();
  EXPECT_EQ(store.At(0), nullptr);
}

TEST(RecordMapTest, StoredRecordStaysAtItsAddressWhileOthersComeAndGo) {
  CSTLRecordMap<int, std::wstring> store;
  store.Add(5, L"five");
  std::wstring* five = store.Find(5);
  for (int key = 0; key < 100; ++key) store.Add(key + 10, L"x");
  store.Remove(10);
  EXPECT_EQ(store.Find(5), five);
  EXPECT_EQ(*five, L"five");
}

TEST(RecordMapTest, FirstRecordUnderAKeyStaysAndUpdateKeepsTheKey) {
  CSTLRecordMap<int, std::wstring> store;
  EXPECT_TRUE(store.Add(1, L"first"));
  EXPECT_FALSE(store.Add(1, L"second"));
  EXPECT_EQ(*store.Find(1), L"first");
  EXPECT_FALSE(store.Update(2, L"other"));
  EXPECT_TRUE(store.Update(1, L"changed"));
  EXPECT_EQ(*store.Find(1), L"changed");
  EXPECT_EQ(store.Count(), 1);
}

// A hash that puts many keys on one place, so that lookups probe past others and removals move entries back.
struct CrowdingHash {
  std::size_t operator()(int key) const { return static_cast<std::size_t>(key % 7); }
};

TEST(RecordMapTest, HashIndexFindsWhatTheTreeHoldsThroughAddsRemovalsClearsAndCopies) {
  using Store = CSTLRecordMap<int, int, std::less<>, CrowdingHash>;
  Store store;
  std::map<int, int> expected;
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, 300);
  auto agree = [&](Store& checked, int round) {
    ASSERT_EQ(checked.Count(), static_cast<int>(expected.size())) << round;
    for (int key = 0; key <= 300; ++key) {
      const int* found = checked.Find(key);
      const auto it = expected.find(key);
      if (it == expected.end()) {
        ASSERT_EQ(found, nullptr) << key << " round " << round;
      } else {
        ASSERT_NE(found, nullptr) << key << " round " << round;
        ASSERT_EQ(*found, it->second) << key;
      }
    }
  };
  for (int round = 0; round < 3000; ++round) {
    const int key = pick(random);
    if (round % 3 == 2) {
      EXPECT_EQ(store.Remove(key), expected.erase(key) == 1);
    } else {
      EXPECT_EQ(store.Add(key, round), expected.try_emplace(key, round).second);
    }
    if (round % 500 == 499) agree(store, round);
  }
  Store copy = store;
  agree(copy, -1);
  store.Clear();
  expected.clear();
  agree(store, -2);
  agree(copy = store, -3);
}
