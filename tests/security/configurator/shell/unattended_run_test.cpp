// ORU_CAD run without a display on start files whose names meet something planted: the log file a link to
// a file of the user's or a FIFO, the target of a job an existing folder. The jobs still run, nothing is
// written through the link or beside the folder, and each output line tells what happened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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

// A link at the log's name is replaced by the log, never followed; a FIFO nobody reads is refused with the reason.
// The jobs run either way.
TEST_F(UnattendedRunPlanted, ALogFileThatIsALinkIsReplacedAFifoRefusedAndTheJobsRun) {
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
  }
  EXPECT_EQ(read_all(precious), "keep me\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work / "log_link.txt")));
  EXPECT_NE(read_all(work / "log_link.txt").find("<VepSoftLog>"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(work / "log_fifo"));

  // The FIFO's refusal names the file and the reason.
  const program_run run = Run(StartFile("log_fifo", "shaft.stl"));
  EXPECT_NE(run.err.find("log_fifo could not be written: No such device or address"), std::string::npos) << run.err;
}

// The kernel library would add the format's extension to a target without one and write the file beside
// the folder, while the run reported the folder as written. The failure says why.
TEST_F(UnattendedRunPlanted, AJobWhoseTargetIsAFolderFails) {
  fs::create_directory(work / "existing_folder");
  const program_run run = Run(StartFile("", "existing_folder"));
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("failed:  existing_folder (STL)"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("written:"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("The STL file existing_folder could not be written: Is a directory"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(work / "existing_folder.stl"));
  EXPECT_TRUE(fs::is_empty(work / "existing_folder"));
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A copy of the program folder whose article file has one ill-formed UTF-8 sequence in a description: the
// run ends with exit code 2 and a line naming the file, the line and column and the parser's reason.
class UnattendedRunCatalogue : public qn_test::oru_cad_fixture {};

TEST_F(UnattendedRunCatalogue, AFileThatIsNotWellFormedIsNamedWithItsPlaceAndReason) {
  const fs::path built = program_folder;
  program_folder = tmp.path() / "programs" / "bin";
  fs::create_directories(program_folder);
  // The programs find their libraries beside their folder.
  fs::create_directory_symlink(built.parent_path() / "lib", program_folder.parent_path() / "lib");
  for (const auto& entry : fs::directory_iterator(built)) {
    const std::string name = entry.path().filename().string();
    if (name == "ORU_CAD" || name == "XML")
      fs::copy(entry.path(), program_folder / name, fs::copy_options::recursive);
    else
      fs::create_symlink(entry.path(), program_folder / name);
  }
  const fs::path articles = program_folder / "XML" / "Vep_XML_Artikel.xml";
  std::string text = qn_test::read_all(articles);
  const std::size_t at = text.find("\"Plain shaft 20 mm\"");
  ASSERT_NE(at, std::string::npos);
  text.insert(at + 7, "\xff\xfe ");
  std::ofstream(articles, std::ios::binary | std::ios::trunc) << text;
  // The line and column (the demo file is ASCII up to there) of the bad byte.
  const std::size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
  const std::size_t column = at + 7 - text.rfind('\n', at);

  const qn_test::program_run run = RunStartText(qn_test::shaft_start_file(""), 120);
  EXPECT_EQ(run.exit_code, 2) << run.err;
  const std::string said = "ORU_CAD: the catalogue files cannot be read: " + articles.string() + ":" +
                           std::to_string(line) + ":" + std::to_string(column) + ": ";
  EXPECT_EQ(run.err.rfind(said, 0), 0u) << run.err;
  EXPECT_NE(run.err.find("-byte sequence (byte 0xFF)"), std::string::npos) << "the parser's reason: " << run.err;
}

}  // namespace
