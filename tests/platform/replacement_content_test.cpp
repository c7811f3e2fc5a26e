// What a file read back from its start holds against the bytes written, as the one writer judges a write it cannot
// trust the size of.
#include "platform/replacement_content.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;
using platform::replacement::compare_read_back;

// The read back of `standing` against `written`: what was seen and what a failure says. A source whose reads never
// end (/dev/zero stands for a server's virtual file) has its answer once more was read than was written.
TEST(ReadBack, SaysWhatTheFileHoldsAndStopsPastTheBytesWritten) {
  const qn_test::scoped_tmpdir tmp;
  const std::string written(100000, '\0');
  const fs::path wanted = tmp.path() / "written";
  std::ofstream(wanted, std::ios::binary) << written;
  const struct {
    const char* name;
    std::string file;  // empty: /dev/zero
    bool same;
    const char* said;
  } cases[] = {
      {"the bytes written", written, true, ""},
      {"a part of them", written.substr(0, 4096), false, "the file system kept 4096 of the 100000 bytes written"},
      {"other bytes", std::string(100000, 'x'), false, "which differ from the 100000 bytes written from byte 0 on"},
      {"reads that never end", "", false, "the file holds the 100000 bytes written and more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path standing = "/dev/zero";
    if (!c.file.empty()) {
      standing = tmp.path() / "standing";
      std::ofstream(standing, std::ios::binary | std::ios::trunc) << c.file;
    }
    const int reading = open(standing.c_str(), O_RDONLY | O_CLOEXEC);
    const int content = open(wanted.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    ASSERT_GE(content, 0);
    const auto began = std::chrono::steady_clock::now();
    const platform::replacement::read_back back = compare_read_back(reading, content, written.size());
    close(content);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    EXPECT_TRUE(back.read);
    EXPECT_EQ(back.same(), c.same);
    if (!c.same) {
      EXPECT_NE(back.said().find(c.said), std::string::npos) << back.said();
    }
  }
}

}  // namespace
