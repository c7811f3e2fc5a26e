#include "platform/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scoped_tmpdir.h"

namespace {

std::filesystem::path expected_user_folder(const std::filesystem::path& tmp) {
  return tmp / ("qnlab-" + std::to_string(geteuid()));
}

mode_t mode_of(const std::filesystem::path& path) {
  struct stat status;
  EXPECT_EQ(lstat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

}  // namespace

TEST(TempFolder, SystemFolderIsTmpdirWhenAbsoluteElseTmp) {
  qn_test::scoped_tmpdir tmp;
  EXPECT_EQ(platform::system_temp_folder(), tmp.path());
  setenv("TMPDIR", "relative/folder", 1);
  EXPECT_EQ(platform::system_temp_folder(), "/tmp");
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(platform::system_temp_folder(), "/tmp");
}

TEST(TempFolder, UserFolderIsCreatedPrivateAndReused) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path folder = platform::user_temp_folder();
  EXPECT_EQ(folder, expected_user_folder(tmp.path()));
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(platform::user_temp_folder(), folder);
}

TEST(TempFolder, UserFolderOpenToOthersIsNarrowed) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path folder = expected_user_folder(tmp.path());
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  chmod(folder.c_str(), 0777);
  EXPECT_EQ(platform::user_temp_folder(), folder);
  EXPECT_EQ(mode_of(folder), 0700u);
}

// The private folders are the program's own, not files the user asked for: a umask that takes the owner's bits
// (0222, 0477) makes them 0700 all the same, and one an earlier run left 0500 gets its mode back, so that no write
// fails there now or later.
TEST(TempFolder, UserFoldersAreMadeUsableWhateverTheUmask) {
  for (const mode_t mask : {mode_t{0222}, mode_t{0477}, mode_t{0777}}) {
    SCOPED_TRACE(mask);
    qn_test::scoped_tmpdir tmp;
    const mode_t before = umask(mask);
    const std::filesystem::path folder = platform::user_temp_folder();
    const std::filesystem::path own = platform::make_private_folder("write-");
    umask(before);
    EXPECT_EQ(folder, expected_user_folder(tmp.path()));
    EXPECT_EQ(mode_of(folder), 0700u);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(mode_of(own), 0700u);
  }
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path left = expected_user_folder(tmp.path());
  ASSERT_EQ(mkdir(left.c_str(), 0500), 0);
  chmod(left.c_str(), 0500);
  EXPECT_EQ(platform::user_temp_folder(), left);
  EXPECT_EQ(mode_of(left), 0700u);
}

TEST(TempFolder, PlantedLinkOrFileIsRefused) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path folder = expected_user_folder(tmp.path());
  const std::filesystem::path elsewhere = tmp.path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);

  std::filesystem::create_directory_symlink(elsewhere, folder);
  EXPECT_TRUE(platform::user_temp_folder().empty());

  std::filesystem::remove(folder);
  {
    FILE* file = fopen(folder.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fclose(file);
  }
  EXPECT_TRUE(platform::user_temp_folder().empty());
}

TEST(TempFolder, FolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path folder = expected_user_folder(tmp.path());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  EXPECT_TRUE(platform::user_temp_folder().empty());
}

TEST(TempFolder, PrivateFileIsCreatedWithOwnerOnlyAccessAndLinksAreRefused) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path file = tmp.path() / "record.bin";
  int fd = platform::open_private_file(file, O_RDWR | O_CREAT);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  close(fd);
  EXPECT_EQ(mode_of(file), 0600u);

  const std::filesystem::path link = tmp.path() / "link.bin";
  std::filesystem::create_symlink(file, link);
  EXPECT_EQ(platform::open_private_file(link, O_RDWR | O_CREAT), -1);
  EXPECT_EQ(platform::open_private_file(tmp.path(), O_RDONLY), -1);
  EXPECT_EQ(platform::open_private_file(tmp.path() / "missing", O_RDONLY), -1);
}
