// Stateless holder of the kernel's date, time, language and country functions. Some callers create an
// instance around the calls; it carries nothing they rely on.
#pragma once

#include <cstdint>

class qn_kernel_tools {
 public:
  virtual ~qn_kernel_tools();

  // The current local date: month 1-12, day 1-31, weekday 1 (Sunday) to 7. Each output may be null.
  // When the time cannot be converted: 2001-01-01, weekday 0, and false.
  static bool qn_get_local_date(std::uint16_t* year, std::uint8_t* month, std::uint8_t* day,
                                std::uint8_t* weekday);
  // The current local time: hour 0-23, minute and second 0-59, millisecond 0-999. Each output may be
  // null. All 0 and false when the time cannot be converted.
  static bool qn_get_local_time(std::uint8_t* hour, std::uint8_t* minute, std::uint8_t* second,
                                std::uint16_t* millisecond);
};
