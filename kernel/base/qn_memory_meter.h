// Measures how much available physical memory an operation consumed; records the figures when created.
// All figures are 64-bit byte counts.
#pragma once

#include <cstdint>

class qn_memory_meter {
 public:
  qn_memory_meter();
  virtual ~qn_memory_meter();

  // The current available physical memory, available commit space (what may still be committed
  // before the system's commit limit) and available virtual address space of this process. Each output
  // may be null; a figure that cannot be read is 0.
  static void snapshot(std::uint64_t* physical, std::uint64_t* page_file, std::uint64_t* virtual_space);
  // (available physical memory at creation - available now) / 1024: positive when memory was consumed,
  // negative when it was freed.
  double used_kb() const;

 private:
  std::uint64_t physical_ = 0;
  std::uint64_t page_file_ = 0;
  std::uint64_t virtual_ = 0;
};
