// Fuzzes the report engine's project reader: arbitrary bytes as a project; a project that reads has its
// lines expanded and its page measured as a job lays it out (its header lines broken to the page's width).
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "outside/report_engine/core/report_job.h"
#include "outside/report_engine/core/report_project.h"

namespace {

// Measuring texts fills cairo's and fontconfig's font caches, kept until the process ends: they are let go
// then, so that the leak check sees only the engine's memory.
const int kFontCachesReleased = std::atexit([] {
  cairo_debug_reset_static_data();
  FcFini();
});

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  report_engine::ReportProject project;
  std::string error;
  if (!report_engine::ReadProjectMemory(reinterpret_cast<const char*>(data), size, project, error)) return 0;
  report_engine::Layout layout;
  layout.project = project;
  for (const auto& line : project.header)
    report_engine::ExpandVariables(line.text, [](const std::wstring& name) { return name + name; });
  report_engine::ReportJob::BodyHeight(layout, 1);
  report_engine::ReportJob::VisibleColumns(layout);
  return 0;
}
