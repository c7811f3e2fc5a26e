#include "kernel/base/qnlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "kernel/base/qnlong.h"
#include "kernel/base/qnstring.h"

using namespace qnlab;

namespace {

// Counts live instances, so that a lost or doubly deleted item shows in the count (and under
// AddressSanitizer as a leak or a double free).
struct counted : qnlong {
  static inline int alive = 0;
  explicit counted(int32_t v = 0) : qnlong(v) { ++alive; }
  counted(const counted& other) : qnlong(other) { ++alive; }
  ~counted() override { --alive; }
  qn_object* clone() const override { return new counted(*this); }
};

class QnList : public ::testing::Test {
 protected:
  void SetUp() override { counted::alive = 0; }
  void TearDown() override { EXPECT_EQ(counted::alive, 0) << "items leaked or deleted twice"; }

  // A list holding counted values 0 .. n-1.
  static void fill(qnlist& list, int n) {
    for (int i = 0; i < n; ++i) {
      list.set_item(-1, new counted(i), true);
    }
  }

  static int32_t value_at(const qnlist& list, int32_t index) {
    return static_cast<const qnlong*>(list.get_item(index))->value;
  }
};

}  // namespace

TEST_F(QnList, SetItemBeyondTheEndFillsWithNullAndStoresAClone) {
  qnlist list;
  counted x(7);
  EXPECT_EQ(list.set_item(5, &x, false), 5);
  EXPECT_EQ(list.get_count(), 6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(list.get_item(i), nullptr);
  }
  ASSERT_NE(list.get_item(5), nullptr);
  EXPECT_NE(list.get_item(5), &x);
  EXPECT_EQ(value_at(list, 5), 7);
  EXPECT_EQ(list.get_item(6), nullptr);
  EXPECT_EQ(list.get_item(-1), nullptr);
}

TEST_F(QnList, StoringTheObjectAlreadyThereNeitherDeletesNorClones) {
  qnlist list;
  auto* x = new counted(3);
  list.set_item(0, x, true);
  for (bool take : {true, false}) {
    EXPECT_EQ(list.set_item(0, x, take), 0);
    EXPECT_EQ(list.get_item(0), x);
    EXPECT_EQ(counted::alive, 1);
  }
}

TEST_F(QnList, OverwritingDeletesTheOldItem) {
  qnlist list;
  fill(list, 2);
  list.set_item(1, new counted(9), true);
  EXPECT_EQ(counted::alive, 2);
  list.set_item(0, nullptr, false);
  EXPECT_EQ(counted::alive, 1);
  EXPECT_EQ(list.get_count(), 2);
}

TEST_F(QnList, ReserveTruncatesGrowsAndResets) {
  qnlist list;
  fill(list, 5);
  EXPECT_TRUE(list.reserve(2));
  EXPECT_EQ(list.get_count(), 2);
  EXPECT_EQ(counted::alive, 2);
  EXPECT_EQ(value_at(list, 1), 1);

  EXPECT_TRUE(list.reserve(10));
  EXPECT_EQ(list.get_count(), 2);
  EXPECT_EQ(list.get_capacity(), 10);
  EXPECT_TRUE(list.reserve(4)) << "below the capacity and above the count: unchanged";
  EXPECT_EQ(list.get_capacity(), 10);

  EXPECT_TRUE(list.reserve(0));
  EXPECT_EQ(list.get_count(), 0);
  EXPECT_EQ(list.get_capacity(), 0);
}

TEST_F(QnList, RemoveAtKeepsTheMovedLastItem) {
  // Every position of a list of four, in turn: the items behind move down, none is lost or freed twice.
  for (int removed = 0; removed < 4; ++removed) {
    qnlist list;
    fill(list, 4);
    qn_result result;
    list.remove_at(result, removed);
    EXPECT_EQ(result.code, 1);
    ASSERT_EQ(list.get_count(), 3);
    int expected = 0;
    for (int i = 0; i < 3; ++i, ++expected) {
      if (expected == removed) {
        ++expected;
      }
      EXPECT_EQ(value_at(list, i), expected) << "removed " << removed;
    }
    EXPECT_EQ(counted::alive, 3);
  }
}

TEST_F(QnList, RemoveAtOfTheOnlyItemLeavesNoArray) {
  qnlist list;
  fill(list, 1);
  qn_result result;
  list.remove_at(result, 0);
  EXPECT_EQ(list.get_count(), 0);
  EXPECT_EQ(list.get_capacity(), 0);
  EXPECT_TRUE(list.is_empty());
}

TEST_F(QnList, RemoveAtOutsideGivesMinus7) {
  qnlist list;
  fill(list, 2);
  for (int index : {-1, 2, 100}) {
    qn_result result;
    list.remove_at(result, index);
    EXPECT_EQ(result.code, -7) << index;
  }
  EXPECT_EQ(list.get_count(), 2);
}

TEST_F(QnList, AppendingGrowsGeometrically) {
  // A reader that appends item by item must not copy the whole array for every item.
  qnlist list;
  std::set<int32_t> capacities;
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(list.set_item(-1, new counted(i), true), i);
    capacities.insert(list.get_capacity());
  }
  EXPECT_LT(capacities.size(), 40u);
  EXPECT_GE(list.get_capacity(), list.get_count());
}

TEST_F(QnList, CopyAndAssignAreDeep) {
  qnlist source;
  source.name.assign("vars");
  fill(source, 3);
  source.set_item(4, new counted(4), true);  // position 3 stays null
  source.get_item(0)->name.assign("first");
  source.set_index_off(1);

  qnlist copy(source);
  EXPECT_STREQ(copy.name.c_str(), "vars");
  ASSERT_EQ(copy.get_count(), 5);
  EXPECT_EQ(copy.get_item(3), nullptr);
  EXPECT_NE(copy.get_item(0), source.get_item(0));
  EXPECT_STREQ(copy.get_item(0)->name.c_str(), "first");
  EXPECT_EQ(value_at(copy, 4), 4);
  EXPECT_EQ(copy.get_index_off(), 1);

  qnlist target;
  fill(target, 2);
  target = source;
  EXPECT_EQ(target.get_count(), 5);
  const qnlist& itself = target;
  target = itself;
  EXPECT_EQ(target.get_count(), 5);
  EXPECT_EQ(counted::alive, 12);

  std::unique_ptr<qn_object> clone(source.clone());
  EXPECT_EQ(clone->get_class_id(), QN_CLASS_LIST);
  EXPECT_EQ(static_cast<qnlist*>(clone.get())->get_count(), 5);
}

TEST_F(QnList, AppendListAddsClonesOfEveryPosition) {
  qnlist list;
  fill(list, 2);
  qnlist other;
  fill(other, 2);
  other.set_item(3, new counted(3), true);
  EXPECT_EQ(list.append_list(&other), 4);
  EXPECT_EQ(list.get_count(), 6);
  EXPECT_EQ(list.get_item(4), nullptr);
  EXPECT_EQ(value_at(list, 5), 3);
  EXPECT_EQ(list.append_list(nullptr), 0);
}

TEST_F(QnList, IsEmptyWhenEveryItemIsEmpty) {
  qnlist list;
  EXPECT_TRUE(list.is_empty());
  list.set_item(-1, new counted(0), true);
  list.set_item(2, new qnstring(), true);
  EXPECT_TRUE(list.is_empty());
  list.set_item(-1, new counted(1), true);
  EXPECT_FALSE(list.is_empty());
  list.reset();
  EXPECT_EQ(list.get_count(), 0);
}
