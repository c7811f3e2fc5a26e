#include "kernel/scene/qn_shared_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

using namespace qnlab;

TEST(SharedText, CopiesShareOneBufferThatOutlivesTheOriginal) {
  auto original = std::make_unique<qnSharedText>("parts/a.step");
  qnSharedText copy(*original);
  qnSharedText assigned;
  assigned = copy;
  EXPECT_EQ(copy.c_str(), original->c_str());
  EXPECT_EQ(assigned.c_str(), original->c_str());
  original.reset();
  EXPECT_STREQ(copy.c_str(), "parts/a.step");
  // Other text replaces the buffer of one holder only.
  copy = qnSharedText("b.step");
  EXPECT_STREQ(copy.c_str(), "b.step");
  EXPECT_STREQ(assigned.c_str(), "parts/a.step");
  // A holder given its own buffer again keeps it.
  qnSharedText& same = assigned;
  assigned = same;
  assigned = std::move(same);
  EXPECT_STREQ(assigned.c_str(), "parts/a.step");
  qnSharedText moved(std::move(assigned));
  EXPECT_STREQ(moved.c_str(), "parts/a.step");
  EXPECT_TRUE(assigned.empty());
  EXPECT_STREQ(assigned.c_str(), "");
}

TEST(SharedText, KeepsEveryByteAndEndsTheCStringAtTheFirstNul) {
  const std::string bytes("ab\0cd", 5);
  const qnSharedText text(bytes);
  EXPECT_EQ(text.view(), bytes);
  EXPECT_STREQ(text.c_str(), "ab");
  const qnSharedText empty{std::string_view()};
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.view(), "");
  EXPECT_STREQ(empty.c_str(), "");
}
