#include "kernel/base/qn_sorted_string_vector.h"

#include <gtest/gtest.h>

namespace {

TEST(QnSortedStringVector, KeepsKeysSortedAndFindsTheNewestEqualKey) {
  qn_sorted_string_vector index;
  index.insert(qn_wstring(u"b"), 20);
  index.insert(qn_wstring(u"a"), 10);
  index.insert(qn_wstring(u"c"), 30);
  std::int32_t value = 0;
  EXPECT_EQ(index.find(qn_wstring(u"a"), value), 0);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(index.find(qn_wstring(u"b"), value), 1);
  EXPECT_EQ(value, 20);
  EXPECT_EQ(index.find(qn_wstring(u"c"), value), 2);
  EXPECT_EQ(value, 30);
  EXPECT_EQ(index.find(qn_wstring(u"d"), value), -1);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(index.find(qn_wstring(u"bb"), value), -1);
  EXPECT_EQ(index.find(qn_wstring(), value), -1);

  index.insert(qn_wstring(u"b"), 21);
  EXPECT_EQ(index.find(qn_wstring(u"b"), value), 1);
  EXPECT_EQ(value, 21);
  EXPECT_EQ(index.find(qn_wstring(u"c"), value), 3);
}

TEST(QnSortedStringVector, OrdersByUnsignedCodeUnits) {
  qn_sorted_string_vector index;
  index.insert(qn_wstring(u"\xE9"), 1);
  index.insert(qn_wstring(u"z"), 2);
  index.insert(qn_wstring(), 3);
  std::int32_t value = 0;
  EXPECT_EQ(index.find(qn_wstring(), value), 0);
  EXPECT_EQ(index.find(qn_wstring(u"z"), value), 1);
  EXPECT_EQ(index.find(qn_wstring(u"\xE9"), value), 2);
  EXPECT_EQ(value, 1);
}

}  // namespace
