#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/replacement_file.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

class ReplaceFile : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.empty()); }
  static std::string Read(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  }
  const qn_test::scoped_tmpdir tmp_;
  const fs::path folder_ = tmp_.path();
};

TEST_F(ReplaceFile, WritesWithModeAndReplacesLinksNotTheirTargets) {
  const fs::path other = folder_ / "other.txt";
  std::ofstream(other) << "untouched";
  const fs::path target = folder_ / "settings.xml";
  fs::create_symlink(other, target);

  ASSERT_TRUE(platform::replace_file(target, "new", 0600));
  EXPECT_EQ(Read(target), "new");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(Read(other), "untouched");
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);  // no leftovers
}

TEST_F(ReplaceFile, FailsInAMissingFolder) {
  EXPECT_FALSE(platform::replace_file(folder_ / "missing" / "x.xml", "x", 0600));
}

// A failed write gives the errno of the step that failed, to the caller and in errno, so that the user can
// be told why; the places fail for root too.
TEST_F(ReplaceFile, AFailureGivesTheErrnoOfTheStepThatFailed) {
  std::ofstream(folder_ / "plain") << "a file";
  fs::create_directories(folder_ / "taken" / "inside");
  const struct {
    fs::path target;
    int error;
  } cases[] = {
      {folder_ / "missing" / "x.xml", ENOENT}, {folder_ / "plain" / "x.xml", ENOTDIR}, {folder_ / "taken", EISDIR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    int error = 0;
    errno = 0;
    EXPECT_FALSE(platform::replace_file(c.target, "x", 0600, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(errno, c.error);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);  // no leftovers
}

TEST_F(ReplaceFile, AFileWrittenInPiecesReplacesItsTargetOnlyWhenCommitted) {
  const fs::path target = folder_ / "drawing.pdf";
  std::ofstream(target) << "old";
  const std::string large(200000, 'x');  // more than is gathered before a write
  {
    platform::replacement_file file(target, 0640);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(file.write("head "));
    EXPECT_TRUE(file.write(large));
    EXPECT_TRUE(file.write(" tail"));
    EXPECT_EQ(Read(target), "old") << "the target changes only at the commit";
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(Read(target), "head " + large + " tail");
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  {
    platform::replacement_file dropped(target, 0640);
    EXPECT_TRUE(dropped.write("half a document"));
  }
  EXPECT_EQ(Read(target), "head " + large + " tail") << "a file dropped without a commit leaves the target";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // no leftovers
}

TEST_F(ReplaceFile, AFileInAMissingFolderFailsAtEveryStepWithItsReason) {
  platform::replacement_file file(folder_ / "missing" / "x.pdf", 0600);
  EXPECT_FALSE(file.ok());
  EXPECT_EQ(file.error(), ENOENT);
  EXPECT_FALSE(file.write("x"));
  EXPECT_FALSE(file.commit());
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

}  // namespace
