#include "platform/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(RunProgram, PassesArgumentsUnreadByAShell) {
  const fs::path out = fs::temp_directory_path() / "run_program_args.txt";
  // Each argument arrives as one word, quotes, blanks and semicolons included.
  const auto run = platform::run_program(
      "/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), "a b", "x;rm -rf /", "$(id)"}, 5s);
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0);
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_EQ(text.str(), "a b|x;rm -rf /|$(id)|");
  fs::remove(out);
}

TEST(RunProgram, ReportsExitCodesMissingProgramsAndLongRunners) {
  const auto failed = platform::run_program("/bin/sh", {"-c", "exit 3"}, 5s);
  EXPECT_TRUE(failed.finished);
  EXPECT_EQ(failed.exit_code, 3);

  EXPECT_FALSE(platform::run_program("/nonexistent/program", {}, 1s).started);

  const auto slow = platform::run_program("/bin/sleep", {"2"}, 50ms);
  EXPECT_TRUE(slow.started);
  EXPECT_FALSE(slow.finished);
}

TEST(RunProgram, DiscardedOutputStaysOffOurStandardOutputAndError) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const auto run =
      platform::run_program("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, 5s, platform::child_output::discarded);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 3);
}

TEST(RunProgram, ToEndWaitsAndTellsSignalsFromExitCodes) {
  const struct {
    const char* script;
    bool finished;
    int exit_code;
  } cases[] = {{"sleep 0.3; exit 4", true, 4}, {"exit 0", true, 0}, {"kill -9 $$", true, -1}};
  for (const auto& c : cases) {
    const auto run = platform::run_program_to_end("/bin/sh", {"-c", c.script});
    EXPECT_TRUE(run.started) << c.script;
    EXPECT_EQ(run.finished, c.finished) << c.script;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.script;
  }
  EXPECT_FALSE(platform::run_program_to_end("/nonexistent/program", {}).started);
}

}  // namespace
