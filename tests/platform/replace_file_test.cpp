#include "platform/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/replacement_file.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

class ReplaceFile : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.empty()); }
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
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

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A replaced file keeps the permission bits its user gave it, whatever the umask; a new file gets the mode asked
// for; a writer's own private file gets its private mode whatever stood there. At umask 077 a program's usual mode
// (0666 less the umask) is 0600, as a private one is: only the caller says which it is.
TEST_F(ReplaceFile, AReplacedFileKeepsItsModeANewOneGetsTheOneAskedFor) {
  const struct {
    const char* name;
    mode_t old_mode;  // 0: no old file
    mode_t mask;
    mode_t asked;  // 0: the program's usual mode
    bool keep_private;
    mode_t expected;
  } cases[] = {
      {"private-old.stp", 0600, 022, 0644, false, 0600},
      {"open-old.stp", 0664, 022, 0644, false, 0664},
      {"new.stp", 0, 022, 0640, false, 0640},
      {"private-asked.ini", 0644, 022, 0600, true, 0600},
      {"opened-up-at-077.stp", 0640, 077, 0, false, 0640},
      {"opened-up-at-066.stp", 0644, 066, 0, false, 0644},
      {"new-at-077.stp", 0, 077, 0, false, 0600},
      {"private-asked-at-077.ini", 0644, 077, 0600, true, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = folder_ / c.name;
    if (c.old_mode != 0) {
      std::ofstream(target) << "old";
      ASSERT_EQ(chmod(target.c_str(), c.old_mode), 0);
    }
    const mode_t before = umask(c.mask);
    const bool written =
        c.keep_private ? platform::replace_file(target, "new", platform::private_mode{c.asked})
                       : platform::replace_file(target, "new", c.asked != 0 ? c.asked : platform::new_file_mode());
    umask(before);
    ASSERT_TRUE(written);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(ModeOf(target), c.expected);
  }
}

// A FIFO, a device or a socket at the target is written into, as a shell's redirection does, never replaced;
// a FIFO nobody reads is an error at once.
TEST_F(ReplaceFile, ANodeAtTheTargetIsWrittenIntoNotReplaced) {
  const fs::path pipe = folder_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  {
    const auto start = std::chrono::steady_clock::now();
    platform::replacement_file file(pipe, 0644);
    EXPECT_FALSE(file.ok());
    EXPECT_EQ(file.error(), ENXIO);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string received;
  {
    platform::replacement_file file(pipe, 0644);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(file.streams());
    EXPECT_TRUE(file.write("through the pipe"));
    EXPECT_TRUE(file.commit());
  }
  char bytes[64] = {};
  const ssize_t count = read(reader, bytes, sizeof bytes);
  close(reader);
  EXPECT_EQ(std::string(bytes, count > 0 ? count : 0), "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));

  // The null device, also written by a library that writes by name.
  {
    platform::replacement_file file("/dev/null", 0644);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(file.streams());
    const std::string path = file.library_path();
    ASSERT_FALSE(path.empty());
    std::ofstream(path) << "by a library";
    EXPECT_TRUE(file.commit());
  }
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
}

// A library that writes only by name gets a name in a folder of the user's private temporary folder, where no
// other user reaches; what it leaves under the target's name is committed, the rest goes with the folder.
TEST_F(ReplaceFile, ALibraryWritesByNameInTheUsersPrivateFolder) {
  const fs::path target = folder_ / "part.stp";
  const fs::path own = folder_ / ("qnlab-" + std::to_string(geteuid()));
  std::ofstream(target) << "old";
  {
    platform::replacement_file file(target, 0644);
    const std::string path = file.library_path();
    ASSERT_EQ(path.rfind(own.string() + "/", 0), 0u) << path;
    std::ofstream(path) << "ISO-10303-21;";
    std::ofstream(file.library_path("scratch.log")) << "the library's own notes";
    EXPECT_EQ(Read(target), "old");
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(Read(target), "ISO-10303-21;");
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"part.stp", own.filename().string()}));  // no leftovers
  EXPECT_EQ(Names(own), std::set<std::string>{});
  {
    platform::replacement_file file(target, 0644);
    (void)file.library_path();
    EXPECT_FALSE(file.commit()) << "a library that wrote nothing";
    EXPECT_EQ(file.error(), ENOENT);
  }
  EXPECT_EQ(Read(target), "ISO-10303-21;");
}

TEST_F(ReplaceFile, AWriteThatKeepsAnExistingTargetRefusesToReplaceIt) {
  const fs::path target = folder_ / "item.qn3";
  platform::replacement_file first(target, 0644, platform::replacement_file::existing::keep);
  platform::replacement_file second(target, 0644, platform::replacement_file::existing::keep);
  EXPECT_TRUE(first.write("first"));
  EXPECT_TRUE(second.write("second"));
  EXPECT_TRUE(first.commit());
  EXPECT_FALSE(second.commit());
  EXPECT_EQ(second.error(), EEXIST);
  EXPECT_EQ(Read(target), "first");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// Writes in progress give nothing a name beside their targets where the file system has unnamed files, and what a
// signal's end removes leaves the targets as they were.
TEST_F(ReplaceFile, WritesInProgressLeaveNothingWhenRemovedForASignal) {
  const fs::path target = folder_ / "drawing.pdf";
  std::ofstream(target) << "old";
  const fs::path shared = folder_ / "shared";
  fs::create_directory(shared);
  platform::replacement_file writing(target, 0644);
  platform::replacement_file by_name(shared / "part.stl", 0644);
  ASSERT_TRUE(writing.write(std::string(300000, 'x')));
  std::ofstream(by_name.library_path()) << "solid";
  EXPECT_EQ(Names(shared), std::set<std::string>{});
  platform::remove_writes_in_progress();
  EXPECT_EQ(Names(shared), std::set<std::string>{});
  EXPECT_EQ(Read(target), "old");
}

}  // namespace
