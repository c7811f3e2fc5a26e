// Runs the built ORU_CAD as scripts/run does without a display: in a work folder of a private temporary
// folder, with private user settings, its standard output and error caught. A run that blocks is killed
// after a time limit, so it fails instead of stopping the suite.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace qn_test {

struct program_run {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One output job of a start file: the driver and its target, as written.
inline std::string start_job(const std::string& driver, const std::string& target) {
  return "    <tarvik value=\"" + driver + "\"><setting id=\"TARGETFILE\" value=\"" + target + "\"/></tarvik>\n";
}

// The demo shaft W-1020 (diameter 20, length 750) by article number with "create" and the given jobs
// (start_job texts), with a log file line when `log_file` is not empty.
inline std::string shaft_start_file(const std::string& jobs, const std::string& log_file = "") {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StartOptions>\n  <guilanguage value=\"100\"/>\n"
      "  <starttype value=\"3\"/>\n  <action value=\"create\"/>\n";
  if (!log_file.empty()) text += "  <logging file=\"" + log_file + "\" level=\"all\"/>\n";
  text +=
      "  <article name=\"W-1020\">\n    <paramlist order=\"true\">\n"
      "      <param name=\"D\" value=\"20\" label=\"Diameter\"/>\n"
      "      <param name=\"L\" value=\"750\" label=\"Length\"/>\n    </paramlist>\n  </article>\n"
      "  <tarviklist>\n" +
      jobs + "  </tarviklist>\n</StartOptions>\n";
  return text;
}

// A private temporary folder with the work folder "run" (its user settings below "run/config").
class oru_cad_fixture : public testing::Test {
 protected:
  void SetUp() override {
    work = tmp.path() / "run";
    std::filesystem::create_directories(work / "config");
  }

  // ORU_CAD of the program folder with the arguments, in the work folder.
  program_run Start(const std::vector<std::string>& arguments, unsigned seconds = 300) {
    return StartProgram(program_folder / "ORU_CAD", arguments, {}, seconds);
  }

  // Another program, as ORU_CAD is started, with the descriptors `closed` (of 0, 1 and 2) closed before it starts.
  program_run StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::vector<int>& closed, unsigned seconds = 300) {
    const std::filesystem::path out = tmp.path() / "stdout.txt";
    const std::filesystem::path err = tmp.path() / "stderr.txt";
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
      alarm(seconds);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      for (const int number : closed) close(number);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    program_run run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.out = read_all(out);
    run.err = read_all(err);
    return run;
  }

  // ORU_CAD on a start file of this text, written beside the work folder.
  program_run RunStartText(const std::string& text, unsigned seconds = 300) {
    const std::filesystem::path start = tmp.path() / "start.xml";
    std::ofstream(start) << text;
    return Start({"-f=" + start.string()}, seconds);
  }

  qn_test::scoped_tmpdir tmp;
  std::filesystem::path work;
  // The built programs; a test may start a copy whose catalogue it changed.
  std::filesystem::path program_folder = std::filesystem::path(QN_BINARY_DIR) / "bin";
};

}  // namespace qn_test
