// Report of an assembly that contains itself.
#include "kernel/scene/qn_geom_walk_guard.h"

#include <cstdio>
#include <string>

namespace qnlab {

void qn_report_assembly_cycle(std::string_view walk, std::string_view identifier) {
  const std::string line = "ERROR: assembly " + std::string(identifier) + " contains itself; " + std::string(walk) +
                           " does not go deeper there\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace qnlab
