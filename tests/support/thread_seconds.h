// Processor time of the calling thread: bounds on the work a test does, which a busy machine does not
// stretch the way it stretches wall time.
#pragma once

#include <ctime>

namespace qn_test {

inline double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace qn_test
