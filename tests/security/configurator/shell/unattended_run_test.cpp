// ORU_CAD run without a display on start files whose names meet something planted: the log file a link to
// a file of the user's or a FIFO, the target of a job an existing folder. The jobs still run, nothing is
// written through the link or beside the folder, and each output line tells what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The demo shaft as one STL job, with a log file line when `logFile` is not empty.
std::string StartFile(const std::string& logFile, const std::string& target) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StartOptions>\n  <guilanguage value=\"100\"/>\n"
      "  <starttype value=\"3\"/>\n  <action value=\"create\"/>\n";
  if (!logFile.empty()) text += "  <logging file=\"" + logFile + "\" level=\"all\"/>\n";
  text +=
      "  <article name=\"W-1020\">\n    <paramlist order=\"true\">\n"
      "      <param name=\"D\" value=\"20\" label=\"Diameter\"/>\n"
      "      <param name=\"L\" value=\"750\" label=\"Length\"/>\n    </paramlist>\n  </article>\n"
      "  <tarviklist>\n    <tarvik value=\"STL\"><setting id=\"TARGETFILE\" value=\"" +
      target + "\"/></tarvik>\n  </tarviklist>\n</StartOptions>\n";
  return text;
}

class UnattendedRunPlanted : public testing::Test {
 protected:
  void SetUp() override {
    work = tmp.path() / "run";
    fs::create_directories(work / "config");
  }

  // ORU_CAD on the start file in the work folder, without a display; killed after 60 s, so a run that
  // blocks fails instead of stopping the suite.
  ProgramRun Run(const std::string& startText) {
    const fs::path start = tmp.path() / "start.xml";
    std::ofstream(start) << startText;
    const std::string program = std::string(QN_BINARY_DIR) + "/bin/ORU_CAD";
    const std::string argument = "-f=" + start.string();
    const fs::path out = tmp.path() / "stdout.txt";
    const fs::path err = tmp.path() / "stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
      const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (outFd < 0 || errFd < 0 || chdir(work.c_str()) != 0) _exit(126);
      dup2(outFd, 1);
      dup2(errFd, 2);
      alarm(60);
      execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  qn_test::scoped_tmpdir tmp;
  fs::path work;
};

TEST_F(UnattendedRunPlanted, ALogFileThatIsALinkOrAFifoIsRefusedAndTheJobsRun) {
  const fs::path precious = work / "precious.txt";
  std::ofstream(precious) << "keep me\n";
  fs::create_symlink("precious.txt", work / "log_link.txt");
  ASSERT_EQ(mkfifo((work / "log_fifo").c_str(), 0600), 0);

  for (const char* log : {"log_link.txt", "log_fifo"}) {
    SCOPED_TRACE(log);
    fs::remove(work / "shaft.stl");
    const ProgramRun run = Run(StartFile(log, "shaft.stl"));
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("written: shaft.stl (STL)"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(work / "shaft.stl"));
    EXPECT_NE(run.err.find(std::string("cannot be opened as a regular file")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(log), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadAll(precious), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(work / "log_link.txt"));

  // A log file that is a plain file is still written.
  const ProgramRun run = Run(StartFile("viewer_log.xml", "shaft.stl"));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(ReadAll(work / "viewer_log.xml").find("<VepSoftLog>"), std::string::npos);
}

// The kernel library would add the format's extension to a target without one and write the file beside
// the folder, while the run reported the folder as written.
TEST_F(UnattendedRunPlanted, AJobWhoseTargetIsAFolderFails) {
  fs::create_directory(work / "existing_folder");
  const ProgramRun run = Run(StartFile("", "existing_folder"));
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("failed:  existing_folder (STL)"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("written:"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(work / "existing_folder.stl"));
  EXPECT_TRUE(fs::is_empty(work / "existing_folder"));
}

}  // namespace
