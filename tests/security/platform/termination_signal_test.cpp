// A process ended by a signal that asks it to end (SIGTERM, SIGHUP, Ctrl-C's SIGINT, SIGQUIT) leaves none of its
// folders, whether it ends through its own end, is
// stuck past the grace, or has no own end to go through; it still ends by the signal. Each case runs in a
// child process, since the handlers are the process's.
#include "platform/termination_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/owned_folder.h"
#include "platform/replace_file.h"
#include "support/child_end.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

enum class own_end {
  none,      // without windows: the signal ends the run where it stands
  taken,     // the request ends the program's loop, which then ends as by itself
  stuck,     // the request is not acted on (a dialog the program cannot close)
  ignoring,  // SIGHUP was ignored on purpose before the program started (nohup)
};

struct run {
  fs::path folder;
  pid_t pid = -1;
};

// A child that makes a folder, installs the handlers for its kind of end and then works until it is ended.
run StartChild(own_end end) {
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    // Whatever the test program was started with (nohup), as a program started by a session.
    signal(SIGHUP, end == own_end::ignoring ? SIG_IGN : SIG_DFL);
    for (const int other : {SIGTERM, SIGINT, SIGQUIT}) signal(other, SIG_DFL);
    // SIGQUIT's end writes no core file into the test's folder.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    static std::atomic<bool> asked{false};
    auto* folder = new platform::owned_folder("document-");
    platform::end_request request;
    if (end == own_end::taken) request = [](int) { asked = true; };
    if (end == own_end::stuck) request = [](int) {};
    platform::handle_termination_signals(request, std::chrono::milliseconds(300));
    const std::string text = folder->path().string() + "\n";
    if (write(report[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(1);
    close(report[1]);
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The program's own end: its objects go, then the process ends by the signal.
    delete folder;
    platform::end_by_termination_signal();
    _exit(0);
  }
  close(report[1]);
  // Its folder's line, or what came before it went or a minute passed.
  const std::string text = qn_test::first_line_until(report[0], qn_test::child_clock::now() + std::chrono::minutes(1));
  close(report[0]);
  return {text, pid};
}

// The child's wait status once it ended; -1 when it still ran after the limit (it is then killed).
int WaitForEnd(pid_t pid, std::chrono::milliseconds limit) {
  int status = 0;
  return qn_test::ended_within(pid, limit, status) ? status : -1;
}

TEST(TerminationSignal, EndsTheProcessBySignalWithoutLeavingItsFolders) {
  struct end_case {
    own_end end;
    int signal;
  };
  std::vector<end_case> cases;
  for (const own_end end : {own_end::none, own_end::taken, own_end::stuck})
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) cases.push_back({end, signal});
  for (const end_case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.end)) + " " + strsignal(c.signal));
    qn_test::scoped_tmpdir tmp;
    const run child = StartChild(c.end);
    ASSERT_FALSE(child.folder.empty());
    ASSERT_TRUE(fs::exists(child.folder));
    kill(child.pid, c.signal);
    const int status = WaitForEnd(child.pid, std::chrono::seconds(10));
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    EXPECT_FALSE(fs::exists(child.folder));
  }
}

TEST(TerminationSignal, ASignalIgnoredBeforeTheStartStaysIgnored) {
  qn_test::scoped_tmpdir tmp;
  const run child = StartChild(own_end::ignoring);
  ASSERT_FALSE(child.folder.empty());
  kill(child.pid, SIGHUP);
  EXPECT_EQ(WaitForEnd(child.pid, std::chrono::milliseconds(500)), -1) << "ended by an ignored SIGHUP";
  EXPECT_TRUE(fs::exists(child.folder));
}

// A byte in the signal pipe that no handler wrote (the pipe took the numbers of closed standard streams, and the
// program's own message went into it) ends nothing; a signal after it still ends the process by that signal.
TEST(TerminationSignal, AByteThatIsNoSignalEndsNothing) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    signal(SIGTERM, SIG_DFL);
    // Standard input, output and error closed: the signal pipe takes 0 and 1.
    for (const int number : {0, 1, 2}) close(number);
    platform::handle_termination_signals({}, std::chrono::milliseconds(0));
    // What the program says goes into the pipe, "I" (73) first: no number of a signal it handles.
    const std::string said = "Input read, written\n";
    if (write(1, said.data(), said.size()) != static_cast<ssize_t>(said.size())) _exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (write(report[1], "alive", 5) != 5) _exit(1);
    for (;;) pause();
  }
  close(report[1]);
  char alive[5] = {};
  const bool answered = read(report[0], alive, sizeof alive) == 5;
  close(report[0]);
  EXPECT_TRUE(answered) << "ended by what it wrote";
  kill(pid, SIGTERM);
  const int status = WaitForEnd(pid, std::chrono::seconds(10));
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// Whatever moment of a write the signal meets (making the private folder, filling it, renaming out of it), the
// end leaves nothing but the target: the folder is known to the end from before it exists.
TEST(TerminationSignal, AWriteMetAtAnyMomentLeavesNothingButTheTarget) {
  qn_test::scoped_tmpdir tmp;
  const fs::path folder = tmp.path() / "out";
  for (int run = 0; run < 24; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    fs::create_directories(folder);
    const pid_t pid = fork();
    if (pid == 0) {
      signal(SIGINT, SIG_DFL);
      platform::handle_termination_signals({}, std::chrono::milliseconds(0));
      const std::string content(200000, 'x');
      for (;;) platform::replace_file(folder / "part.stp", content, 0644);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 * run));
    kill(pid, run % 2 == 0 ? SIGINT : SIGTERM);
    const int status = WaitForEnd(pid, std::chrono::seconds(10));
    ASSERT_NE(status, -1) << "still running";
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename(), "part.stp") << "left beside the target";
    fs::remove_all(folder);
  }
}

}  // namespace
