// Print mode where no display server is: "-pt" jobs run without the toolkit's windows, to a file port and to
// a queue that cannot be reached, and end with their exit code instead of aborting in the toolkit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qn_test_paths.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kVubra = fs::path(QN_BINARY_DIR) / "bin" / "Ext" / "Vubra32";

struct ProgramRun {
  int exitCode = -1;  // -1: killed after the time limit or ended by a signal
  std::string err;
};

// Runs the print program in `folder` without DISPLAY and WAYLAND_DISPLAY; killed after 60 seconds.
ProgramRun RunWithoutDisplay(const std::vector<std::string>& arguments, const fs::path& folder) {
  qn_test::scoped_env env{"DISPLAY", "WAYLAND_DISPLAY", "ASAN_OPTIONS"};
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Cairo's and fontconfig's caches live until the process ends; they are not ours to free.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  std::vector<std::string> text{kVubra.string()};
  text.insert(text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const fs::path err = folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(err);
  std::ostringstream text_err;
  text_err << in.rdbuf();
  run.err = text_err.str();
  return run;
}

class VubraWithoutDisplay : public testing::Test {
 protected:
  void SetUp() override {
    // One line of a drawing, and a list naming it by a relative path.
    std::ofstream(tmp_.path() / "single_line.dxf")
        << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(tmp_.path() / "list.txt") << "single_line.dxf;one line\n";
    setenv("XDG_CONFIG_HOME", (tmp_.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp_.path() / "data").c_str(), 1);
  }
  qn_test::scoped_env env_{"XDG_CONFIG_HOME", "XDG_DATA_HOME"};
  qn_test::scoped_tmpdir tmp_;
};

TEST_F(VubraWithoutDisplay, PrintToAFilePortWritesThePdf) {
  const fs::path pdf = tmp_.path() / "out.pdf";
  const ProgramRun run = RunWithoutDisplay({"-pt", "list.txt", "printer", "driver", pdf.string()}, tmp_.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  EXPECT_EQ(run.err.find("Gtk"), std::string::npos) << run.err;
  // Print mode registers the document type too, without a window system.
  EXPECT_TRUE(fs::exists(tmp_.path() / "data" / "applications" / "Vubra.Document.desktop"));
  EXPECT_GT(fs::file_size(tmp_.path() / "data" / "icons" / "hicolor" / "32x32" / "apps" / "Vubra.Document.png"), 0u);
}

TEST_F(VubraWithoutDisplay, AQueueThatCannotBeReachedEndsWithExitCode2) {
  const ProgramRun run = RunWithoutDisplay({"-pt", "list.txt", "no_such_printer", "driver", "port"}, tmp_.path());
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("Could not start print job."), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Gtk"), std::string::npos) << run.err;
}

}  // namespace
