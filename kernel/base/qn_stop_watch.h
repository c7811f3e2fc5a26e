// Measures elapsed time with the system's monotonic high-resolution clock; starts when created.
#pragma once

#include <cstdint>
#include <memory>

class qn_stop_watch {
 public:
  qn_stop_watch();
  qn_stop_watch(const qn_stop_watch&) = delete;
  qn_stop_watch& operator=(const qn_stop_watch&) = delete;
  virtual ~qn_stop_watch();

  // Takes a new start; false when there is no counter.
  bool restart();
  // Whole milliseconds since the start, cut towards 0; 0 when there is no counter.
  std::int64_t elapsed_ms();
  // elapsed_ms as seconds (1234 ms give 1.234).
  double elapsed_seconds();

 private:
  struct timing_block {
    std::int32_t has_counter = 0;
    std::int64_t frequency = 0;  // counts per second
    std::int64_t start = 0;
    std::int64_t latest = 0;
  };
  std::unique_ptr<timing_block> timing_;
};
