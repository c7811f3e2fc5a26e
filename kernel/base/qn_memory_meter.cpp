// Memory figures from /proc/meminfo, /proc/self/status and the address-space limit.
#include "kernel/base/qn_memory_meter.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace {

// The value in kB of a "Name:   123 kB" line of a /proc file, as bytes; -1 when it is missing.
std::int64_t proc_field_bytes(const char* file, const std::string& name) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == ':') {
      try {
        return std::stoll(line.substr(name.size() + 1)) * 1024;
      } catch (...) {
        return -1;
      }
    }
  }
  return -1;
}

std::uint64_t non_negative(std::int64_t v) { return v > 0 ? static_cast<std::uint64_t>(v) : 0; }

// A process may use the lower half of the 48-bit address space when no limit is set.
constexpr std::uint64_t user_address_space = std::uint64_t{1} << 47;

}  // namespace

qn_memory_meter::qn_memory_meter() { snapshot(&physical_, &page_file_, &virtual_); }

qn_memory_meter::~qn_memory_meter() = default;

void qn_memory_meter::snapshot(std::uint64_t* physical, std::uint64_t* page_file, std::uint64_t* virtual_space) {
  if (physical != nullptr) *physical = non_negative(proc_field_bytes("/proc/meminfo", "MemAvailable"));
  if (page_file != nullptr) {
    const std::int64_t limit = proc_field_bytes("/proc/meminfo", "CommitLimit");
    const std::int64_t committed = proc_field_bytes("/proc/meminfo", "Committed_AS");
    *page_file = limit < 0 || committed < 0 ? 0 : non_negative(limit - committed);
  }
  if (virtual_space != nullptr) {
    rlimit limit{};
    std::uint64_t total = user_address_space;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) total = limit.rlim_cur;
    const std::int64_t used = proc_field_bytes("/proc/self/status", "VmSize");
    *virtual_space = used < 0 ? 0 : non_negative(static_cast<std::int64_t>(total) - used);
  }
}

double qn_memory_meter::used_kb() const {
  std::uint64_t now = 0;
  snapshot(&now, nullptr, nullptr);
  return (static_cast<double>(physical_) - static_cast<double>(now)) / 1024.0;
}
