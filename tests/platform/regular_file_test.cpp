#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/scoped_tmpdir.h"
#include "support/waiting_file.h"

namespace {

namespace fs = std::filesystem;
using platform::file_read;

class RegularFile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.empty());
    std::ofstream(folder_ / "ten.txt") << "0123456789";
    std::ofstream(folder_ / "empty.txt");
    fs::create_symlink(folder_ / "ten.txt", folder_ / "link.txt");
    fs::create_directory(folder_ / "folder");
    ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0600), 0);  // no writer: opening it for reading would wait
  }
  const qn_test::scoped_tmpdir tmp_;
  const fs::path folder_ = tmp_.path();
};

TEST_F(RegularFile, ReadsOnlyRegularFilesWithinTheLimit) {
  struct Case {
    const char* name;
    std::uint64_t limit;
    file_read outcome;
    const char* content;
  };
  const Case cases[] = {
      {"ten.txt", 10, file_read::read, "0123456789"},
      {"link.txt", 100, file_read::read, "0123456789"},  // a link is followed
      {"empty.txt", 10, file_read::read, ""},
      {"ten.txt", 9, file_read::too_large, ""},
      {"missing.txt", 10, file_read::missing, ""},
      {"missing/below.txt", 10, file_read::missing, ""},
      {"folder", 10, file_read::not_regular, ""},
      {"fifo", 10, file_read::not_regular, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "left over";
    EXPECT_EQ(platform::read_regular_file(folder_ / c.name, c.limit, text), c.outcome);
    EXPECT_EQ(text, c.content);
    std::vector<unsigned char> bytes{1, 2, 3};
    EXPECT_EQ(platform::read_regular_file(folder_ / c.name, c.limit, bytes), c.outcome);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.content);
    EXPECT_EQ(platform::is_readable_regular_file(folder_ / c.name),
              c.outcome == file_read::read || c.outcome == file_read::too_large);
  }
}

TEST_F(RegularFile, ADeviceIsRefusedBeforeAByteIsRead) {
  std::string bytes;
  EXPECT_EQ(platform::read_regular_file("/dev/zero", 1 << 20, bytes), file_read::not_regular);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(RegularFile, TheDescriptorNeverWaitsAndKnowsTheSize) {
  file_read outcome = file_read::unreadable;
  std::uint64_t size = 0;
  const int fd = platform::open_regular_file(folder_ / "ten.txt", outcome, size);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(outcome, file_read::read);
  EXPECT_EQ(size, 10u);
  EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  close(fd);
  EXPECT_EQ(platform::open_regular_file(folder_ / "fifo", outcome, size), -1);
  EXPECT_EQ(outcome, file_read::not_regular);
}

// A regular file whose data would have to be waited for (a kernel file, one of a FUSE or tracing file
// system) is not waited for: its reading fails at once, and the reason says why.
TEST_F(RegularFile, AFileWhoseReadingWaitsFailsAtOnceWithTheReason) {
  std::string why;
  const int result = qn_test::with_waiting_file(
      folder_ / "tracing",
      [](const fs::path& pipe) {
        std::string text;
        if (platform::read_regular_file(pipe, 1 << 20, text) != file_read::unreadable) return 1;
        file_read outcome = file_read::read;
        std::uint64_t size = 0;
        const int fd = platform::open_regular_file(pipe, outcome, size);
        if (fd < 0) return 2;
        int error = 0;
        outcome = platform::read_open_file(fd, size, 1 << 20, text, error);
        close(fd);
        if (outcome != file_read::unreadable ||
            platform::read_failure_reason(error) != "its reading would wait for data that may never come")
          return 3;
        return 0;
      },
      5, why);
  if (result == qn_test::kNoWaitingFile) GTEST_SKIP() << why;
  EXPECT_EQ(result, 0) << "1: not refused, 2: not opened, 3: another reason, -1: still reading after 5 s";
}

// A written file may replace a regular file or a link, but a folder or FIFO at the path is someone else's.
// Only a regular file is removed: the rest stays, and the answer tells that something is left there.
TEST_F(RegularFile, ReplacesAndRemovesOnlyWhatAProgramWrites) {
  const struct {
    const char* name;
    bool replaceable;
    bool removed;
  } cases[] = {
      {"ten.txt", true, true},   {"missing.txt", true, true}, {"folder", false, false},
      {"link.txt", true, false}, {"fifo", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder_ / c.name;
    EXPECT_EQ(platform::is_replaceable_file(path), c.replaceable);
    EXPECT_EQ(platform::remove_regular_file(path), c.removed);
    EXPECT_EQ(fs::exists(fs::symlink_status(path)), !c.removed);
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "folder")) << "an empty folder is not removed either";
}

// The first link on the way below a root is found, wherever it points; the root may be a link itself, and
// the search ends at the first part that does not exist.
TEST_F(RegularFile, FindsTheFirstLinkBelowARoot) {
  fs::create_directory_symlink(folder_ / "folder", folder_ / "linked");
  fs::create_directory_symlink(folder_, folder_ / "folder" / "root");
  const struct {
    fs::path root;
    const char* relative;
    fs::path link;
  } cases[] = {
      {folder_, "folder/missing/below.txt", {}},
      {folder_, "ten.txt", {}},
      {folder_, "link.txt", folder_ / "link.txt"},
      {folder_, "linked/root/ten.txt", folder_ / "linked"},
      {folder_, "folder/root/linked", folder_ / "folder" / "root"},
      {folder_, "missing/linked", {}},
      {folder_ / "folder" / "root", "ten.txt", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::first_link_below(c.root, c.relative), c.link) << c.relative;
}

}  // namespace
