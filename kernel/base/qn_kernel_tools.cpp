// Date and time of the kernel tools.
#include "kernel/base/qn_kernel_tools.h"

#include <ctime>

namespace {

template <typename T>
void put(T* out, int value) {
  if (out != nullptr) *out = static_cast<T>(value);
}

// The local time now with its milliseconds; false when it cannot be read.
bool local_now(std::tm& local, int& millisecond) {
  std::timespec now{};
  if (std::timespec_get(&now, TIME_UTC) == 0) return false;
  millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return localtime_r(&now.tv_sec, &local) != nullptr;
}

}  // namespace

qn_kernel_tools::~qn_kernel_tools() = default;

bool qn_kernel_tools::qn_get_local_date(std::uint16_t* year, std::uint8_t* month, std::uint8_t* day,
                                        std::uint8_t* weekday) {
  std::tm local{};
  int millisecond = 0;
  const bool ok = local_now(local, millisecond);
  put(year, ok ? local.tm_year + 1900 : 2001);
  put(month, ok ? local.tm_mon + 1 : 1);
  put(day, ok ? local.tm_mday : 1);
  put(weekday, ok ? local.tm_wday + 1 : 0);
  return ok;
}

bool qn_kernel_tools::qn_get_local_time(std::uint8_t* hour, std::uint8_t* minute, std::uint8_t* second,
                                        std::uint16_t* millisecond) {
  std::tm local{};
  int ms = 0;
  const bool ok = local_now(local, ms);
  put(hour, ok ? local.tm_hour : 0);
  put(minute, ok ? local.tm_min : 0);
  // A leap second (60) is shown as 59, the range the callers expect.
  put(second, ok ? (local.tm_sec > 59 ? 59 : local.tm_sec) : 0);
  put(millisecond, ok ? ms : 0);
  return ok;
}
