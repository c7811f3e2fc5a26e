#include "kernel/base/qn_object_cast.h"

#include <gtest/gtest.h>

#include "kernel/base/qnlong.h"
#include "kernel/base/qnstring.h"
#include "kernel/base/qntext.h"

using namespace qnlab;

// The class id and the exact class only shorten the common case: an item of a derived class with an id of its own is
// still found as its base, and an unrelated item is not taken for one.
TEST(QnObjectCast, AnswersWhatDynamicCastAnswers) {
  qnstring plain;
  qntext derived;
  qnlong unrelated;
  struct row {
    qn_object* item;
    const qnstring* expected;
  } rows[] = {{&plain, &plain}, {&derived, &derived}, {&unrelated, nullptr}, {nullptr, nullptr}};
  for (const row& r : rows) {
    EXPECT_EQ(qn_object_cast<qnstring>(r.item, QN_CLASS_STRING), r.expected);
    EXPECT_EQ(qn_object_cast<qnstring>(static_cast<const qn_object*>(r.item), QN_CLASS_STRING), r.expected);
    EXPECT_EQ(qn_exact_cast<qnstring>(r.item), r.expected);
  }
}
