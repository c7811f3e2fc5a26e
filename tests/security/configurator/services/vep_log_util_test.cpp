// The application's log files where something was planted under their name: a link to a file of the
// user's, a FIFO, a folder. None is followed, waited on or emptied; a plain file is still written.
#include "configurator/services/vep_log_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(LogFilePlanted, LinksFifosAndFoldersAreRefusedAtOnce) {
  const fs::path precious = tmp_.path() / "precious.txt";
  std::ofstream(precious) << "keep me\n";
  fs::create_symlink(precious, tmp_.path() / "log_link.txt");
  fs::create_symlink(tmp_.path() / "nowhere.txt", tmp_.path() / "dangling.txt");
  ASSERT_EQ(mkfifo((tmp_.path() / "log_fifo").c_str(), 0600), 0);
  fs::create_directory(tmp_.path() / "folder");

  for (const char* name : {"log_link.txt", "dangling.txt", "log_fifo", "folder"}) {
    for (const bool append : {false, true}) {
      SCOPED_TRACE(std::string(name) + (append ? " to append" : " emptied"));
      CVepLogUtilXMLFile log(L"planted");
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(log.Open((tmp_.path() / name).wstring(), append));
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_FALSE(log.IsOpen());
      log.Error(L"goes nowhere");
    }
  }
  EXPECT_EQ(ReadFile(precious), "keep me\n");
  EXPECT_FALSE(fs::exists(tmp_.path() / "nowhere.txt"));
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

}  // namespace
