/*
 * Puts qnSharedText through copying, assigning and moving, then reads the text back by view() and
 * c_str(). The first test runs one sequence over four lengths, so the same steps meet both ways of
 * keeping a text. The second feeds it embedded NULs, where the two readers must differ.
 */
#include "kernel/scene/qn_shared_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

using namespace qnlab;

// Short texts are kept in the object, longer ones shared by the copies; both behave as values.
TEST(SharedText, CopiesKeepTheirTextWhateverHappensToTheOriginal) {
  // Lengths 12, k_inline, k_inline + 1 and 206: the middle pair straddles the point where sharing
  // begins.
  const std::string texts[] = {"parts/a.step", std::string(qnSharedText::k_inline, 'x'),
                               std::string(qnSharedText::k_inline + 1, 'y'), "parts/" + std::string(200, 'z')};
  for (const std::string& text : texts) {
    // Held by pointer so that reset() can destroy it while the copies live on; a copy that merely
    // pointed into it would then dangle.
    auto original = std::make_unique<qnSharedText>(text);
    qnSharedText copy(*original);
    qnSharedText assigned(std::string_view("old text, given up for the copy's own: long enough to be shared"));
    assigned = copy;
    if (text.size() > qnSharedText::k_inline) {
      EXPECT_EQ(copy.c_str(), original->c_str()) << "one buffer";
    }
    original.reset();
    EXPECT_EQ(copy.view(), text);
    EXPECT_EQ(assigned.view(), text);
    // Other text replaces the text of one holder only.
    copy = qnSharedText("b.step");
    EXPECT_STREQ(copy.c_str(), "b.step");
    EXPECT_EQ(assigned.view(), text);
    // A holder given its own text again keeps it.
    qnSharedText& same = assigned;
    assigned = same;
    assigned = std::move(same);
    EXPECT_EQ(assigned.view(), text);
    qnSharedText moved(std::move(assigned));
    EXPECT_EQ(moved.view(), text);
    EXPECT_TRUE(assigned.empty());
    EXPECT_STREQ(assigned.c_str(), "");
    copy = std::move(moved);
    EXPECT_EQ(copy.view(), text);
    EXPECT_TRUE(moved.empty());
  }
}

TEST(SharedText, KeepsEveryByteAndEndsTheCStringAtTheFirstNul) {
  // The lengths 5 and 3 are spelled out because a string built from the bare literal would stop at
  // its first NUL.
  for (const std::string& bytes : {std::string("ab\0cd", 5), std::string("ab\0", 3) + std::string(100, 'c')}) {
    const qnSharedText text(bytes);
    EXPECT_EQ(text.view(), bytes);
    EXPECT_STREQ(text.c_str(), "ab");
  }
  const qnSharedText empty{std::string_view()};
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.view(), "");
  EXPECT_STREQ(empty.c_str(), "");
}
