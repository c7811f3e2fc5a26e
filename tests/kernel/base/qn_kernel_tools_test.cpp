#include "kernel/base/qn_kernel_tools.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(QnKernelTools, GivesTheLocalDateAndTimeInRange) {
  std::uint16_t year = 0;
  std::uint8_t month = 0, day = 0, weekday = 0;
  ASSERT_TRUE(qn_kernel_tools::qn_get_local_date(&year, &month, &day, &weekday));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(year, local.tm_year + 1900);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_GE(weekday, 1);  // 1 is Sunday
  EXPECT_LE(weekday, 7);

  std::uint8_t hour = 99, minute = 99, second = 99;
  std::uint16_t millisecond = 9999;
  ASSERT_TRUE(qn_kernel_tools::qn_get_local_time(&hour, &minute, &second, &millisecond));
  EXPECT_LE(hour, 23);
  EXPECT_LE(minute, 59);
  EXPECT_LE(second, 59);
  EXPECT_LE(millisecond, 999);

  // Every output may be null.
  EXPECT_TRUE(qn_kernel_tools::qn_get_local_date(nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(qn_kernel_tools::qn_get_local_time(nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
