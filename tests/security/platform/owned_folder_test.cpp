// Folders of one process in the private temporary folder: removed with their object, swept at a later start
// once their process has gone, kept while it (or a program it started) still runs, never through a link.
#include "platform/owned_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/run_program.h"
#include "platform/temp_folder.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

// A child process that makes a folder of its own and then either ends without removing it (as a crash or
// SIGKILL would leave it) or waits to be killed. Answers the folder and the child's id.
struct child_folder {
  fs::path path;
  pid_t pid = -1;
};

child_folder MakeInChild(bool keepRunning) {
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    auto* folder = new platform::owned_folder("document-");
    const std::string text = folder->path().string() + "\n";
    if (write(report[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(1);
    close(report[1]);
    if (keepRunning)
      for (;;) pause();
    _exit(0);
  }
  close(report[1]);
  std::string text;
  char c = 0;
  while (read(report[0], &c, 1) == 1 && c != '\n') text += c;
  close(report[0]);
  if (!keepRunning) waitpid(pid, nullptr, 0);
  return {text, keepRunning ? pid : -1};
}

void EndChild(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

TEST(OwnedFolder, IsPrivateBelowTheUsersFolderAndGoesWithItsObject) {
  qn_test::scoped_tmpdir tmp;
  fs::path path;
  {
    platform::owned_folder folder("document-");
    path = folder.path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.parent_path(), platform::user_temp_folder());
    EXPECT_EQ(path.filename().string().rfind("document-", 0), 0u);
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ofstream(path / "tmpBOM.txt") << "rows";
    fs::create_directories(path / "pictures");
    // The sweep of another start meanwhile leaves it: its process still runs.
    EXPECT_EQ(platform::sweep_abandoned_folders(), 0);
    EXPECT_TRUE(fs::exists(path / "tmpBOM.txt"));
  }
  EXPECT_FALSE(fs::exists(path));
  // Two folders of one prefix never share a name.
  platform::owned_folder first("print-"), second("print-");
  EXPECT_NE(first.path(), second.path());
}

TEST(OwnedFolder, SweepRemovesTheFoldersOfEndedProcessesOnly) {
  qn_test::scoped_tmpdir tmp;
  const fs::path users = platform::user_temp_folder();
  // Left by a process that ended without its own end.
  const child_folder ended = MakeInChild(false);
  ASSERT_FALSE(ended.path.empty());
  std::ofstream(ended.path / "row.png") << "picture";
  // Of a process that still runs.
  const child_folder running = MakeInChild(true);
  ASSERT_FALSE(running.path.empty());
  // A folder that is none of these: shared by every process, or being made (no lock file yet).
  fs::create_directories(users / "qnlab_tmp_folder");
  fs::create_directories(users / "document-making");
  // A link planted under a folder's name, to a folder with a lock file nobody holds: never followed.
  const fs::path victim = tmp.path() / "victim";
  fs::create_directories(victim);
  std::ofstream(victim / ".owner.lock") << "";
  std::ofstream(victim / "precious.txt") << "data";
  fs::create_directory_symlink(victim, users / "document-linked");
  // A folder whose lock file is a link.
  fs::create_directories(users / "document-lockLink");
  fs::create_symlink(victim / ".owner.lock", users / "document-lockLink" / ".owner.lock");

  EXPECT_EQ(platform::sweep_abandoned_folders(), 1);
  EXPECT_FALSE(fs::exists(ended.path));
  EXPECT_TRUE(fs::exists(running.path));
  for (const char* kept : {"qnlab_tmp_folder", "document-making", "document-lockLink"})
    EXPECT_TRUE(fs::exists(users / kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(users / "document-linked"));
  EXPECT_TRUE(fs::exists(victim / "precious.txt"));

  // Once the running process has gone, its folder goes at the next sweep.
  EndChild(running.pid);
  EXPECT_EQ(platform::sweep_abandoned_folders(), 1);
  EXPECT_FALSE(fs::exists(running.path));
}

TEST(OwnedFolder, AFolderStaysWhileAProgramStartedFromItRunsAndIsSweptAfter) {
  qn_test::scoped_tmpdir tmp;
  auto folder = std::make_unique<platform::owned_folder>("print-");
  const fs::path path = folder->path();
  ASSERT_FALSE(path.empty());
  std::ofstream(path / "DXFFiles.txt") << "list";
  ASSERT_TRUE(folder->start_holding(
      [] { return platform::run_program("sleep", {"1"}, std::chrono::milliseconds(0)).started; }));
  // The object goes (the program ends) while the started program may still read the list.
  folder.reset();
  EXPECT_TRUE(fs::exists(path / "DXFFiles.txt"));
  EXPECT_EQ(platform::sweep_abandoned_folders(), 0);
  EXPECT_TRUE(fs::exists(path));
  // Once it has ended, a later start sweeps it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fs::exists(path) && std::chrono::steady_clock::now() < until) {
    platform::sweep_abandoned_folders();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(fs::exists(path));

  // A folder whose started program has already ended goes with its object.
  platform::owned_folder* quick = new platform::owned_folder("print-");
  const fs::path quickPath = quick->path();
  ASSERT_TRUE(quick->start_holding([] { return platform::run_program_to_end("true", {}).started; }));
  delete quick;
  EXPECT_FALSE(fs::exists(quickPath));
}

TEST(OwnedFolder, RemovalAtAnEndBySignalLeavesFoldersThatStartedProgramsHold) {
  qn_test::scoped_tmpdir tmp;
  platform::owned_folder plain("document-"), held("print-");
  ASSERT_TRUE(
      held.start_holding([] { return platform::run_program("sleep", {"1"}, std::chrono::milliseconds(0)).started; }));
  platform::remove_owned_folders();
  EXPECT_FALSE(fs::exists(plain.path()));
  EXPECT_TRUE(fs::exists(held.path()));
}

}  // namespace
