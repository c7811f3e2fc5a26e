// A "create" request's output jobs decide how ORU_CAD ends: one job that cannot be written fails the whole
// request (exit code 1), its line says so, and the jobs beside it are still written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/oru_cad_run.h"

namespace {

namespace fs = std::filesystem;

using OruCadJobs = qn_test::oru_cad_fixture;

// The reason goes to standard error, the job's line stays as it is.
TEST_F(OruCadJobs, AJobThatCannotBeWrittenFailsTheRequest) {
  struct Case {
    const char* name;
    std::string job;
    const char* failedLine;
    const char* reason;
  };
  std::ofstream(work / "afile") << "a file, no folder";
  fs::create_directory(work / "afolder.stp");
  const Case cases[] = {
      {"target in a missing folder", qn_test::start_job("STL", "no_such_folder/shaft.stl"),
       "failed:  no_such_folder/shaft.stl (STL)\n",
       "The STL file no_such_folder/shaft.stl could not be written: No such file or directory\n"},
      {"target below a file", qn_test::start_job("STEP", "afile/shaft.stp"), "failed:  afile/shaft.stp (STEP)\n",
       "The STEP file afile/shaft.stp could not be written: Not a directory\n"},
      {"target that is a folder", qn_test::start_job("STEP", "afolder.stp"), "failed:  afolder.stp (STEP)\n",
       "The STEP file afolder.stp could not be written: Is a directory\n"},
      {"unknown driver", qn_test::start_job("NO_SUCH_DRIVER", "shaft.nsd"), "failed:  shaft.nsd (NO_SUCH_DRIVER)\n",
       "The NO_SUCH_DRIVER file shaft.nsd could not be written.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work / "shaft.obj");
    // The writable job comes last, so a failure cannot stop the jobs after it.
    const qn_test::program_run run =
        RunStartText(qn_test::shaft_start_file(c.job + qn_test::start_job("obj", "shaft.obj")));
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(c.failedLine), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("written: shaft.obj (obj)\n"), std::string::npos) << run.out;
    // The failed job is the whole failure: no parameter error is reported beside it.
    EXPECT_EQ(run.out.find("parameter error"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(work / "shaft.obj"));
    EXPECT_FALSE(fs::exists(work / "no_such_folder"));
  }
}

// Two views projected from one target name are written as two files, each named by its view; when they
// fail, their lines name those files too, whether the views failed themselves (a driver the library
// lacks, a missing folder) or the request never ran its jobs (an article the catalogue lacks).
TEST_F(OruCadJobs, FailedViewsAreNamedByTheFilesTheyWouldHaveWritten) {
  const auto views = [](const std::string& driver, const std::string& target) {
    std::string jobs;
    for (const auto& [view, hidden] : {std::pair{"front", "false"}, std::pair{"top", "true"}})
      jobs += "    <tarvik value=\"" + driver + "\"><setting id=\"TARGETFILE\" value=\"" + target +
              "\"/><setting id=\"PROJECTION\" value=\"true\"/><setting id=\"VIEW_DIRECTION\" value=\"" + view +
              "\"/><setting id=\"HIDDENLINE\" value=\"" + hidden + "\"/></tarvik>\n";
    return jobs;
  };
  const auto unknownArticle = [](std::string text) {
    const std::string known = "name=\"W-1020\"";
    text.replace(text.find(known), known.size(), "name=\"NO-SUCH-ARTICLE\"");
    return text;
  };
  struct Case {
    const char* name;
    std::string start;
    std::vector<std::string> failedLines;
  };
  const Case cases[] = {
      {"driver the library lacks",
       qn_test::shaft_start_file(views("NO_SUCH_DRIVER", "shaft.dxf")),
       {"failed:  shaft_front.dxf (NO_SUCH_DRIVER)\n", "failed:  shaft_phl_top.dxf (NO_SUCH_DRIVER)\n"}},
      {"missing folder",
       qn_test::shaft_start_file(views("DXF2D", "no_such_folder/shaft.dxf")),
       {"failed:  no_such_folder/shaft_front.dxf (DXF2D)\n", "failed:  no_such_folder/shaft_phl_top.dxf (DXF2D)\n"}},
      {"article the catalogue lacks",
       unknownArticle(qn_test::shaft_start_file(views("DXF2D", "shaft.dxf"))),
       {"failed:  shaft_front.dxf (DXF2D)\n", "failed:  shaft_phl_top.dxf (DXF2D)\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qn_test::program_run run = RunStartText(c.start);
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    for (const std::string& line : c.failedLines) EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("shaft.dxf"), std::string::npos) << run.out;
  }
}

// A target named without extension is written with the format's, and the job's line names that file, whether it
// was written or could not be.
TEST_F(OruCadJobs, AJobsLineNamesTheFileTheLibraryWrote) {
  const qn_test::program_run run = RunStartText(qn_test::shaft_start_file(
      qn_test::start_job("STEP", "shaft") + qn_test::start_job("STEP", "no_such_folder/shaft")));
  EXPECT_EQ(run.out.rfind("written: shaft.stp (STEP)\nfailed:  no_such_folder/shaft.stp (STEP)\n", 0), 0u)
      << run.out << run.err;
  EXPECT_TRUE(fs::is_regular_file(work / "shaft.stp"));
  EXPECT_FALSE(fs::exists(work / "shaft"));
  EXPECT_NE(run.err.find("The STEP file no_such_folder/shaft.stp could not be written: No such file or directory"),
            std::string::npos)
      << run.err;
}

// The same request with only the writable job succeeds: the failure above comes from the failed job alone.
TEST_F(OruCadJobs, ARequestWhoseJobsAreAllWrittenSucceeds) {
  const qn_test::program_run run = RunStartText(qn_test::shaft_start_file(qn_test::start_job("OBJ", "shaft.obj")));
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "written: shaft.obj (OBJ)\n");
  EXPECT_NE(qn_test::read_all(work / "shaft.obj").find("\nv "), std::string::npos);
}

}  // namespace
