// Fuzzes the start-options reader: arbitrary bytes as the file, read into an edition's request (with its
// assembler), whose jobs and model entries are then walked.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "configurator/output/gui_start_options_parser.h"
#include "configurator/request/qn_gui_external_start.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/start-options-fuzz-" +
           std::to_string(getpid()) + ".xml";
  }();
  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  qnGUIExternalStart request;
  CGUIStartOptionsParser::ReadInto(file, request);
  std::remove(file.c_str());
  BatchGenEntryList& jobs = request.GetTarvikJobs();
  for (int i = 0; i < jobs.size(); ++i) jobs.GetAt(i)->IsProjection();
  for (const CVepAssemblerModelEntry& entry : request.GetAssembler()->GetModelEntries()) {
    entry.GetAnswersText(true);
    entry.GetAnswersText(false);
  }
  return 0;
}
