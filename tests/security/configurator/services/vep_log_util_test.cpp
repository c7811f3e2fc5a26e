// The application's log files where something was planted under their name: a link to a file of the
// user's, a FIFO, a folder, a co-worker's file. None is followed, waited on, emptied or written into; a plain
// file of the user's is still written.
#include "configurator/services/vep_log_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogFilePlanted : public testing::Test {
 protected:
  void SetUp() override { CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::LEVEL_DEBUG); }
  void TearDown() override { CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::LEVEL_NONE); }
  qn_test::scoped_tmpdir tmp_;
};

// A link is replaced by the log, never followed; a FIFO nobody reads and a folder are refused at once.
TEST_F(LogFilePlanted, LinksAreReplacedFifosAndFoldersRefusedAtOnce) {
  const fs::path precious = tmp_.path() / "precious.txt";
  std::ofstream(precious) << "keep me\n";
  ASSERT_EQ(mkfifo((tmp_.path() / "log_fifo").c_str(), 0600), 0);
  fs::create_directory(tmp_.path() / "folder");

  for (const bool append : {false, true}) {
    for (const char* name : {"log_link.txt", "dangling.txt"}) {
      SCOPED_TRACE(std::string(name) + (append ? " to append" : " emptied"));
      fs::remove(tmp_.path() / name);
      fs::create_symlink(std::string(name) == "log_link.txt" ? precious : tmp_.path() / "nowhere.txt",
                         tmp_.path() / name);
      {
        CVepLogUtilFile log(L"planted");
        ASSERT_TRUE(log.Open((tmp_.path() / name).wstring(), append));
        log.Error(L"the user's own log");
      }
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tmp_.path() / name)));
      EXPECT_NE(ReadFile(tmp_.path() / name).find("the user's own log"), std::string::npos);
    }
    for (const char* name : {"log_fifo", "folder"}) {
      SCOPED_TRACE(std::string(name) + (append ? " to append" : " emptied"));
      CVepLogUtilXMLFile log(L"planted");
      const auto start = std::chrono::steady_clock::now();
      errno = 0;
      EXPECT_FALSE(log.Open((tmp_.path() / name).wstring(), append));
      EXPECT_NE(errno, 0) << "no reason left for the caller";
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_FALSE(log.IsOpen());
      log.Error(L"goes nowhere");
    }
  }
  EXPECT_EQ(ReadFile(precious), "keep me\n");
  EXPECT_FALSE(fs::exists(tmp_.path() / "nowhere.txt"));
  EXPECT_TRUE(fs::is_fifo(tmp_.path() / "log_fifo"));
}

TEST_F(LogFilePlanted, RegularFilesAreStillEmptiedOrAppendedTo) {
  const fs::path path = tmp_.path() / "viewer.log";
  std::ofstream(path) << "earlier run\n";
  {
    CVepLogUtilFile log(L"plain");
    ASSERT_TRUE(log.Open(path.wstring(), true));
    log.Info(L"appended");
  }
  const std::string appended = ReadFile(path);
  EXPECT_EQ(appended.rfind("earlier run\n", 0), 0u) << appended;
  EXPECT_NE(appended.find("appended"), std::string::npos) << appended;
  {
    CVepLogUtilXMLFile log(L"xml");
    ASSERT_TRUE(log.Open(path.wstring(), false));
    log.Error(L"fresh");
    EXPECT_TRUE(log.Close(true));
  }
  const std::string fresh = ReadFile(path);
  EXPECT_EQ(fresh.find("earlier run"), std::string::npos) << fresh;
  EXPECT_NE(fresh.find("<VepSoftLog>"), std::string::npos) << fresh;
  EXPECT_NE(fresh.find("fresh"), std::string::npos) << fresh;
  EXPECT_NE(fresh.find("</VepSoftLog>"), std::string::npos) << fresh;
}

// A co-worker makes the log's name first in a shared sticky folder, as a file of theirs everybody may write: the
// user's log does not go into it (they could read and change it), whether it is started anew or continued. It is
// refused, as the kernel's protected_regular rule refuses a shell's redirection there, and the file stays theirs.
TEST_F(LogFilePlanted, ACoWorkersFileInASharedFolderIsNotWrittenInto) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const fs::path shared = tmp_.path() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(tmp_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const mode_t mask = umask(022);
  for (const bool append : {false, true}) {
    SCOPED_TRACE(append ? "to append" : "emptied");
    const fs::path path = shared / "run.log";
    fs::remove(path);
    std::ofstream(path) << "the co-worker's own line\n";
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    {
      CVepLogUtilFile log(L"shared");
      EXPECT_FALSE(log.Open(path.wstring(), append)) << "the log was opened in the co-worker's file";
      log.Error(L"the user's secret");
    }
    struct stat status {};
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_mode & 07777, 0666u);
    EXPECT_EQ(ReadFile(path), "the co-worker's own line\n");
  }
  umask(mask);
}

}  // namespace
