#include "kernel/base/qn_named_mutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Whether another thread can take the mutex of that name right now.
bool free_for_other_thread(const char16_t* name) {
  bool taken = false;
  std::thread([&] {
    qn_mutex_holder other(name);
    taken = other.wait(0);
  }).join();
  return taken;
}

}  // namespace

TEST(NamedMutex, WaitReleaseAndOwnership) {
  qn_named_mutex mutex(qn_wstring(u"qn_test_mutex"));
  ASSERT_TRUE(mutex.valid());
  EXPECT_FALSE(mutex.release()) << "not owned yet";
  ASSERT_TRUE(mutex.wait(-1));
  EXPECT_TRUE(mutex.owned());
  EXPECT_TRUE(mutex.wait(-1)) << "a second wait releases first, so the object holds the mutex once";
  EXPECT_TRUE(mutex.release());
  EXPECT_FALSE(mutex.owned());
  EXPECT_TRUE(free_for_other_thread(u"qn_test_mutex"));
  EXPECT_FALSE(mutex.release());
}

TEST(NamedMutex, ScopedLockHoldsUntilItEnds) {
  qn_mutex_holder holder(u"qn_test_mutex");
  {
    qn_mutex_lock lock(&holder, -1);
    ASSERT_TRUE(lock.locked());
    EXPECT_FALSE(free_for_other_thread(u"qn_test_mutex"));
  }
  EXPECT_TRUE(free_for_other_thread(u"qn_test_mutex"));
  qn_mutex_lock none(nullptr, -1);
  EXPECT_FALSE(none.locked());
}

TEST(NamedMutex, HoldersWithoutNameArePrivate) {
  qn_mutex_holder first;
  qn_mutex_holder second;
  ASSERT_NE(first.mutex(), nullptr);
  EXPECT_EQ(first.mutex()->name().length(), 36) << "named by a GUID text";
  EXPECT_FALSE(first.mutex()->name().equals(second.mutex()->name()));
  qn_mutex_lock lock(&first, -1);
  ASSERT_TRUE(lock.locked());
  bool taken = false;
  std::thread([&] {
    qn_mutex_lock other(&second, 0);
    taken = other.locked();
  }).join();
  EXPECT_TRUE(taken);
  std::thread([&] { taken = first.wait(10); }).join();
  EXPECT_FALSE(taken) << "the same private holder excludes other threads";
}
