#include "kernel/base/qn_log_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <thread>

#include "log_test_support.h"

namespace {

// The thread id as the log writes it: eight digits in brackets.
std::string own_thread_tag() {
  char id[16];
  std::snprintf(id, sizeof id, "[%08d]", int(gettid()));
  return id;
}

}  // namespace

TEST(LogFile, EntryIsOneUtf8LineWithTimeStampAndThreadId) {
  const std::filesystem::path path = qn_test::log_path("entry.log");
  std::filesystem::remove(path);
  EXPECT_TRUE(qn_log_write(qn_wstring(path.c_str()),
                           "Gr\xC3\xBC\xC3\x9F"
                           "e \xE2\x82\xAC"));
  EXPECT_TRUE(qn_log_write(qn_wstring(path.c_str()), ""));
  const std::vector<std::string> lines = qn_test::file_lines(path);
  ASSERT_EQ(lines.size(), 2u);
  const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z");
  const std::string id = own_thread_tag();
  ASSERT_GT(lines[0].size(), 25u);
  EXPECT_TRUE(std::regex_match(lines[0].substr(0, 24), stamp)) << lines[0];
  EXPECT_EQ(lines[0].substr(24), " " + id +
                                     " Gr\xC3\xBC\xC3\x9F"
                                     "e \xE2\x82\xAC");
  EXPECT_EQ(lines[1].substr(24), " " + id) << "an empty text leaves out its separator";
  EXPECT_EQ(qn_test::file_text(path).back(), '\n');
}

TEST(LogFile, EmptyPathAndLinkedFileWriteNothing) {
  EXPECT_FALSE(qn_log_write(qn_wstring(), "x"));
  const std::filesystem::path target = qn_test::log_path("target.log");
  const std::filesystem::path link = qn_test::log_path("link.log");
  std::filesystem::remove(link);
  std::ofstream(target) << "kept\n";
  std::filesystem::create_symlink(target, link);
  qn_log_write(qn_wstring(link.c_str()), "x");
  EXPECT_EQ(qn_test::file_text(target), "kept\n");
}

TEST(LogFile, AsynchronousLinesAllArrive) {
  const std::filesystem::path path = qn_test::log_path("async.log");
  std::filesystem::remove(path);
  qn_async_log = true;
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(qn_log_write(qn_wstring(path.c_str()), "line"));
  qn_async_log = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (qn_test::file_lines(path).size() < 50 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::vector<std::string> lines = qn_test::file_lines(path);
  ASSERT_EQ(lines.size(), 50u);
  for (const std::string& line : lines) EXPECT_EQ(line.substr(line.size() - 5), " line");
}

TEST(LogFile, LinesGoToThePathEachOneNames) {
  const std::filesystem::path first = qn_test::log_path("first.log");
  const std::filesystem::path second = qn_test::log_path("second.log");
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  for (const char* text : {"one", "two", "three"}) {
    const std::filesystem::path& path = std::string(text) == "two" ? second : first;
    EXPECT_TRUE(qn_log_write(qn_wstring(path.c_str()), text));
  }
  const std::vector<std::string> in_first = qn_test::file_lines(first);
  const std::vector<std::string> in_second = qn_test::file_lines(second);
  ASSERT_EQ(in_first.size(), 2u);
  ASSERT_EQ(in_second.size(), 1u);
  EXPECT_EQ(in_first[0].substr(in_first[0].size() - 4), " one");
  EXPECT_EQ(in_second[0].substr(in_second[0].size() - 4), " two");
  EXPECT_EQ(in_first[1].substr(in_first[1].size() - 6), " three");
}

TEST(LogFile, TimeStampIsTheLocalTimeOfTheLine) {
  const std::filesystem::path path = qn_test::log_path("stamp.log");
  std::filesystem::remove(path);
  const auto local_text = [](std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(text);
  };
  // The system clock, as the line's stamp takes it: time() reads a coarse clock that may still show the last second
  // a few milliseconds into the next.
  const auto now = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
  const std::time_t before = now();
  EXPECT_TRUE(qn_log_write(qn_wstring(path.c_str()), "now"));
  const std::time_t after = now();
  const std::vector<std::string> lines = qn_test::file_lines(path);
  ASSERT_EQ(lines.size(), 1u);
  const std::string seconds = lines[0].substr(0, 19);
  bool within = false;
  for (std::time_t t = before; t <= after; ++t) within = within || seconds == local_text(t);
  EXPECT_TRUE(within) << lines[0];
  EXPECT_EQ(lines[0].substr(23, 1), "Z");
}
