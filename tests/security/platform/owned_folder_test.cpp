// Folders of one process in the private temporary folder: removed with their object, swept at a later start
// once their process has gone, kept while it (or a program it started) still runs, never through a link.
#include "platform/owned_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "platform/run_program.h"
#include "platform/temp_folder.h"
#include "support/child_end.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
  // Its folder's line, or what came before it went or a minute passed.
  const std::string text = qn_test::first_line_until(report[0], qn_test::child_clock::now() + std::chrono::minutes(1));
  close(report[0]);
  int status = 0;
  if (!keepRunning) qn_test::ended_within(pid, std::chrono::minutes(1), status);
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

// An end by a signal comes while a thread of the process still makes files in a folder (a library writing its file
// there by name, the moment after the folder was made): the folder goes all the same, with what the thread made
// meanwhile, and the thread can make nothing there afterwards.
TEST(OwnedFolder, AFolderAThreadStillFillsGoesAtAnEndBySignal) {
  qn_test::scoped_tmpdir tmp;
  platform::owned_folder folder("write-");
  const fs::path path = folder.path();
  ASSERT_FALSE(path.empty());
  // A burst of files, as a library writes its file and its notes; it stops where the folder has gone.
  std::atomic<int> made{0};
  std::thread filling([&] {
    for (int n = 0; n < 5000; ++n) {
      const int fd =
          open((path / ("part-" + std::to_string(n) + ".stp")).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) break;
      close(fd);
      ++made;
    }
  });
  while (made < 100) std::this_thread::yield();
  platform::remove_owned_folders();
  const bool gone = !fs::exists(fs::symlink_status(path));
  filling.join();
  EXPECT_TRUE(gone) << "left: " << (fs::exists(path) ? std::distance(fs::directory_iterator(path), {}) : 0)
                    << " entries of " << made << " made";
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

// A folder removed only while empty (where the one writer keeps the old content of a file it writes in place) has no
// lock file; it goes with its object and at an end by a signal when nothing is left in it, and stays with what is
// left in it otherwise (a copy of old content that could not be put back).
TEST(OwnedFolder, AFolderRemovedOnlyWhileEmptyStaysWithWhatIsLeftInIt) {
  qn_test::scoped_tmpdir tmp;
  const struct {
    const char* name;
    bool left;  // a file is left in it
    bool by_signal;
  } cases[] = {{"empty, its object's end", false, false},
               {"empty, an end by a signal", false, true},
               {"a file left, its object's end", true, false},
               {"a file left, an end by a signal", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path path;
    {
      platform::owned_folder folder("", platform::owned_folder::removal::when_empty);
      path = folder.path();
      ASSERT_FALSE(path.empty());
      EXPECT_TRUE(fs::is_empty(path)) << "a lock file or more";
      if (c.left) std::ofstream(path / ".qnold-abcdefgh") << "the old content";
      if (c.by_signal) {
        platform::remove_owned_folders();
        EXPECT_EQ(fs::exists(path), c.left);
      }
    }
    EXPECT_EQ(fs::exists(path), c.left);
    if (c.left) {
      EXPECT_EQ(Read(path / ".qnold-abcdefgh"), "the old content");
    }
    EXPECT_EQ(platform::sweep_abandoned_folders(), 0);
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
}

}  // namespace
