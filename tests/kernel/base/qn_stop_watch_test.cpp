#include "kernel/base/qn_stop_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

TEST(QnStopWatch, MeasuresAndRestarts) {
  qn_stop_watch watch;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::int64_t ms = watch.elapsed_ms();
  EXPECT_GE(ms, 30);
  EXPECT_LT(ms, 5000);
  const double seconds = watch.elapsed_seconds();
  EXPECT_GE(seconds, 0.030);
  // Whole milliseconds: the seconds carry at most three decimals.
  EXPECT_NEAR(seconds * 1000, std::round(seconds * 1000), 1e-6);
  ASSERT_TRUE(watch.restart());
  EXPECT_LT(watch.elapsed_ms(), ms);
}

}  // namespace
