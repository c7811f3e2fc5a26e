// Vubra32's window ended by SIGTERM (a logout, a service stop): the program closes as when its window is
// closed, so the profile is written, and then ends by the signal, so whoever waits for it sees what the signal
// alone would have given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

const fs::path kVubra = fs::path(QN_BINARY_DIR) / "bin" / "Ext" / "Vubra32";

bool WaitFor(const fs::path& file, std::chrono::seconds limit) {
  const auto until = steady_clock::now() + limit;
  while (!fs::exists(file) && steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(file);
}

TEST(VubraWindow, SigtermClosesTheWindowAsAUserWouldThenEndsByTheSignal) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "the window needs a display (Xvfb)";
  qn_test::scoped_tmpdir tmp;
  std::ofstream(tmp.path() / "line.dxf")
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
  std::ofstream(tmp.path() / "list.txt") << "line.dxf;one line\n";
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (!entry.starts_with("XDG_CONFIG_HOME=") && !entry.starts_with("XDG_DATA_HOME=") &&
        !entry.starts_with("ASAN_OPTIONS="))
      env_text.push_back(entry);
  }
  env_text.push_back("XDG_CONFIG_HOME=" + (tmp.path() / "config").string());
  env_text.push_back("XDG_DATA_HOME=" + (tmp.path() / "data").string());
  // The toolkit's caches live until the process ends; they are not ours to free.
  env_text.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = kVubra.string();
  std::string list = "list.txt";
  char* argv[] = {program.data(), list.data(), nullptr};
  const fs::path err = tmp.path() / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, tmp.path().c_str());
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  // The desktop entry is registered once the program handles the signal; the window comes right after.
  const bool started =
      WaitFor(tmp.path() / "data" / "applications" / "Vubra.Document.desktop", std::chrono::seconds(60));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGTERM);
  const auto until = steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "still running 30 s after SIGTERM";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::stringstream said;
  said << std::ifstream(err).rdbuf();
  ASSERT_TRUE(started) << said.str();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status << ": " << said.str();
  std::stringstream profile;
  profile << std::ifstream(tmp.path() / "config" / "Quantrel" / "Vubra32.ini").rdbuf();
  EXPECT_NE(profile.str().find("list.txt"), std::string::npos)
      << "the profile written as at a close: " << profile.str();
}

}  // namespace
