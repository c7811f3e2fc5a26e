// Report of an assembly that contains itself, in the kernel log.
#include "kernel/scene/qn_geom_walk_guard.h"

#include <string>

#include "kernel/base/qn_log_control.h"

namespace qnlab {

void qn_report_assembly_cycle(std::string_view walk, std::string_view identifier) {
  const std::string line = "ERROR: assembly " + std::string(identifier) + " contains itself; " + std::string(walk) +
                           " does not go deeper there";
  qn_log_control log;
  log.qn_log_text(line.c_str());
}

}  // namespace qnlab
