// Report projects nested far deeper than any project is: refused at the bound every XML reader here keeps,
// in time and memory that do not grow with the depth (the reader's namespace bookkeeping would cost the
// square of it). A project within the bound still reads.
#include "outside/report_engine/core/report_project.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

std::string Nested(int depth) {
  std::string xml = "<reportProject>";
  for (int i = 0; i < depth; ++i) xml += "<a>";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  return xml + "</reportProject>";
}

TEST(ReportProjectNesting, DeepProjectsAreRefusedAtOnce) {
  for (const int depth : {256, 100'000}) {
    SCOPED_TRACE(depth);
    const std::string xml = Nested(depth);
    report_engine::ReportProject project;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(report_engine::ReadProjectMemory(xml.data(), xml.size(), project, error));
    EXPECT_NE(error.find("nested more than 256 levels"), std::string::npos) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  // 255 levels below the root make 256 in all.
  const std::string within = Nested(255);
  report_engine::ReportProject project;
  std::string error;
  EXPECT_TRUE(report_engine::ReadProjectMemory(within.data(), within.size(), project, error)) << error;
}

}  // namespace
