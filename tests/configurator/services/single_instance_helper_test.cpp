#include "configurator/services/single_instance_helper.h"

#include <sys/stat.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/program_path.h"
#include "platform/run_program.h"
#include "single_instance_support.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Run as a separate process of the same program file by the tests below.
TEST(SingleInstancePeer, SendsItsCommandLine) {
  const char* line = std::getenv("QN_SEND_COMMAND_LINE");
  if (line == nullptr) GTEST_SKIP() << "only run by SingleInstance tests";
  CSingleInstanceHelper helper;
  ASSERT_TRUE(helper.FindRunningInstance());
  ASSERT_TRUE(helper.SendCommandLine(std::wstring(line, line + std::strlen(line)) + L" \u00E4"));
}

TEST_F(SingleInstance, SecondProcessHandsItsCommandLineToTheFirst) {
  CSingleInstanceHelper first;
  EXPECT_FALSE(first.FindRunningInstance());
  Received received;
  ASSERT_TRUE(first.StartListening([&](const std::wstring& line) { received.Add(line); }));
  EXPECT_EQ(fs::path(first.GetSocketPath()).parent_path(), runtime_);
  struct stat info {};
  ASSERT_EQ(stat(first.GetSocketPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);

  CSingleInstanceHelper another;
  EXPECT_FALSE(another.StartListening(nullptr));  // one listener per program file and user

  setenv("QN_SEND_COMMAND_LINE", "-l=7 -f=\"/data/My Start.xml\"", 1);
  const auto run = platform::run_program(platform::program_path().string(),
                                         {"--gtest_filter=SingleInstancePeer.SendsItsCommandLine"}, 30s);
  unsetenv("QN_SEND_COMMAND_LINE");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(received.WaitFor(1), std::vector<std::wstring>{L"-l=7 -f=\"/data/My Start.xml\""});

  first.StopListening();
  EXPECT_FALSE(fs::exists(first.GetSocketPath()));
  EXPECT_FALSE(another.FindRunningInstance());
}

TEST_F(SingleInstance, ProcessOfAnotherProgramFileIsRefused) {
  CSingleInstanceHelper first;
  Received received;
  ASSERT_TRUE(first.StartListening([&](const std::wstring& line) { received.Add(line); }));
  const fs::path peer = platform::program_folder() / "single_instance_peer";
  const auto run = platform::run_program(peer.string(), {first.GetSocketPath(), "-f=/evil.xml"}, 30s);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 1);  // connected, but not taken
  // The receiver decides before it closes the connection, so nothing can still be on its way.
  EXPECT_TRUE(received.WaitFor(1, 0s).empty());
}

TEST_F(SingleInstance, OverlongCommandLinesAreNotSent) {
  CSingleInstanceHelper first;
  Received received;
  ASSERT_TRUE(first.StartListening([&](const std::wstring& line) { received.Add(line); }));
  EXPECT_FALSE(first.SendCommandLine(std::wstring(CSingleInstanceHelper::kMaxCommandLine + 1, L'x')));
  EXPECT_TRUE(first.SendCommandLine(std::wstring(CSingleInstanceHelper::kMaxCommandLine, L'x')));
  EXPECT_EQ(received.WaitFor(1).size(), 1u);
}

// A first copy with a modal dialog open is not found and takes no line, so the second copy starts by
// itself; it cannot listen while the first does, and the first is found again once the dialog is closed.
TEST_F(SingleInstance, CopyWithAModalDialogOpenIsNotFound) {
  CSingleInstanceHelper first;
  Received received;
  ASSERT_TRUE(first.StartListening([&](const std::wstring& line) { received.Add(line); }));
  first.SetAvailable(false);
  CSingleInstanceHelper second;
  EXPECT_FALSE(second.FindRunningInstance());
  EXPECT_FALSE(second.SendCommandLine(L"-l=7"));
  EXPECT_FALSE(second.StartListening(nullptr));
  EXPECT_TRUE(fs::exists(first.GetSocketPath())) << "the second copy leaves the first one's socket alone";

  first.SetAvailable(true);
  EXPECT_TRUE(second.FindRunningInstance());
  EXPECT_TRUE(second.SendCommandLine(L"-l=8"));
  EXPECT_EQ(received.WaitFor(1), std::vector<std::wstring>{L"-l=8"});
}

// A copy of the program at another path (a second installation) does not find the first copy: a real
// process started from a link to this program in another folder finds nothing and hands nothing over.
TEST_F(SingleInstance, CopyOfAnotherInstallationIsNotFound) {
  CSingleInstanceHelper first;
  Received received;
  ASSERT_TRUE(first.StartListening([&](const std::wstring& line) { received.Add(line); }));
  TestFolder folder;
  const fs::path other = folder.path() / "other installation" / platform::program_path().filename();
  fs::create_directories(other.parent_path());
  std::error_code linked;
  fs::create_hard_link(platform::program_path(), other, linked);
  if (linked) fs::copy_file(platform::program_path(), other);

  setenv("QN_SEND_COMMAND_LINE", "-l=7", 1);
  const auto run =
      platform::run_program(other.string(), {"--gtest_filter=SingleInstancePeer.SendsItsCommandLine"}, 60s);
  unsetenv("QN_SEND_COMMAND_LINE");
  ASSERT_TRUE(run.finished);
  EXPECT_NE(run.exit_code, 0) << "the other installation found this copy";
  EXPECT_TRUE(received.WaitFor(1, 0s).empty());

  CSingleInstanceHelper otherCopy(other);
  EXPECT_NE(otherCopy.GetSocketPath(), first.GetSocketPath());
  EXPECT_FALSE(otherCopy.FindRunningInstance());
  EXPECT_TRUE(otherCopy.StartListening(nullptr)) << "each installation has a copy of its own";
}

TEST_F(SingleInstance, StaleSocketOfAnEndedCopyIsReplaced) {
  CSingleInstanceHelper probe;
  std::ofstream(probe.GetSocketPath()) << "";  // left behind
  CSingleInstanceHelper first;
  EXPECT_TRUE(first.StartListening(nullptr));
  EXPECT_TRUE(probe.FindRunningInstance());
}

}  // namespace
