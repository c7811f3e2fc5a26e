// ORU_CAD run without a display on start files whose names meet something planted: the log file a link to
// a file of the user's or a FIFO, the target of a job an existing folder. The jobs still run, nothing is
// written through the link or beside the folder, and each output line tells what happened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/oru_cad_run.h"

namespace {

namespace fs = std::filesystem;

using qn_test::program_run;
using qn_test::read_all;

// The demo shaft as one STL job, with a log file line when `logFile` is not empty.
std::string StartFile(const std::string& logFile, const std::string& target) {
  return qn_test::shaft_start_file(qn_test::start_job("STL", target), logFile);
}

// Killed after 60 s: a run that blocks on a planted FIFO fails instead of stopping the suite.
class UnattendedRunPlanted : public qn_test::oru_cad_fixture {
 protected:
  program_run Run(const std::string& startText) { return RunStartText(startText, 60); }
};

TEST_F(UnattendedRunPlanted, ALogFileThatIsALinkOrAFifoIsRefusedAndTheJobsRun) {
  const fs::path precious = work / "precious.txt";
  std::ofstream(precious) << "keep me\n";
  fs::create_symlink("precious.txt", work / "log_link.txt");
  ASSERT_EQ(mkfifo((work / "log_fifo").c_str(), 0600), 0);

  for (const char* log : {"log_link.txt", "log_fifo"}) {
    SCOPED_TRACE(log);
    fs::remove(work / "shaft.stl");
    const program_run run = Run(StartFile(log, "shaft.stl"));
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("written: shaft.stl (STL)"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(work / "shaft.stl"));
    EXPECT_NE(run.err.find(std::string("cannot be opened as a regular file")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(log), std::string::npos) << run.err;
  }
  EXPECT_EQ(read_all(precious), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(work / "log_link.txt"));

  // A log file that is a plain file is still written.
  const program_run run = Run(StartFile("viewer_log.xml", "shaft.stl"));
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(read_all(work / "viewer_log.xml").find("<VepSoftLog>"), std::string::npos);
}

// The kernel library would add the format's extension to a target without one and write the file beside
// the folder, while the run reported the folder as written.
TEST_F(UnattendedRunPlanted, AJobWhoseTargetIsAFolderFails) {
  fs::create_directory(work / "existing_folder");
  const program_run run = Run(StartFile("", "existing_folder"));
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("failed:  existing_folder (STL)"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("written:"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(work / "existing_folder.stl"));
  EXPECT_TRUE(fs::is_empty(work / "existing_folder"));
}

}  // namespace
