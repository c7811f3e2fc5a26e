#include "kernel/base/qn_memory_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

TEST(QnMemoryMeter, ReadsSixtyFourBitFiguresAndStartsNearZero) {
  std::uint64_t physical = 0, page_file = 0, virtual_space = 0;
  qn_memory_meter::snapshot(&physical, &page_file, &virtual_space);
  EXPECT_GT(physical, 0u);
  EXPECT_GT(virtual_space, 0u);
  qn_memory_meter::snapshot(nullptr, nullptr, nullptr);

  const qn_memory_meter meter;
  // Other processes move the figure too; right after construction it stays small.
  EXPECT_LT(std::abs(meter.used_kb()), 256.0 * 1024.0);
}

}  // namespace
