// A "create" request's output jobs decide how ORU_CAD ends: one job that cannot be written fails the whole
// request (exit code 1), its line says so, and the jobs beside it are still written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/oru_cad_run.h"

namespace {

namespace fs = std::filesystem;

using OruCadJobs = qn_test::oru_cad_fixture;

TEST_F(OruCadJobs, AJobThatCannotBeWrittenFailsTheRequest) {
  struct Case {
    const char* name;
    std::string job;
    const char* failedLine;
  };
  const Case cases[] = {
      {"target in a missing folder", qn_test::start_job("STL", "no_such_folder/shaft.stl"),
       "failed:  no_such_folder/shaft.stl (STL)\n"},
      {"unknown driver", qn_test::start_job("NO_SUCH_DRIVER", "shaft.nsd"), "failed:  shaft.nsd (NO_SUCH_DRIVER)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work / "shaft.obj");
    // The writable job comes last, so a failure cannot stop the jobs after it.
    const qn_test::program_run run =
        RunStartText(qn_test::shaft_start_file(c.job + qn_test::start_job("obj", "shaft.obj")));
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(c.failedLine), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("written: shaft.obj (obj)\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(work / "shaft.obj"));
    EXPECT_FALSE(fs::exists(work / "no_such_folder"));
  }
}

// The same request with only the writable job succeeds: the failure above comes from the failed job alone.
TEST_F(OruCadJobs, ARequestWhoseJobsAreAllWrittenSucceeds) {
  const qn_test::program_run run = RunStartText(qn_test::shaft_start_file(qn_test::start_job("OBJ", "shaft.obj")));
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "written: shaft.obj (OBJ)\n");
  EXPECT_NE(qn_test::read_all(work / "shaft.obj").find("\nv "), std::string::npos);
}

}  // namespace
