#include "kernel/base/qn_kernel_version.h"

#include <gtest/gtest.h>

TEST(KernelVersion, NumbersOfTheVersionText) {
  int major = 0, minor = 0, build = 0, revision = 0;
  EXPECT_EQ(qn_get_kernel_version(major, minor, build, revision), 4);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 8);
  EXPECT_EQ(build, 19);
  EXPECT_EQ(revision, 9);
  int a = 0, b = 0, c = 0;
  qn_get_kernel_version3(a, b, c);
  EXPECT_EQ(a * 10000 + b * 100 + c, 20819);
}
