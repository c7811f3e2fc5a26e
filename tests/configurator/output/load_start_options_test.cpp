// The GUI helper's start-options loader with the reader the program hands it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "configurator/gui_helper/gui_helper.h"
#include "configurator/output/gui_start_options_parser.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/vep_log_util.h"
#include "support/scoped_tmpdir.h"

namespace {

// The level mask belongs to the whole process, not to the helper. It is saved before and put back
// after each test, so a level read from one file does not reach later tests.
class LoadStartOptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    levelMask = CVepLogUtilBase::GetLevelMask();
    helper.SetStartOptionsReader(CGUIStartOptionsParser::ReadInto);
  }
  void TearDown() override {
    CVepLogUtilBase::SetLevelMask(levelMask);
    // Closed here because the temporary folder goes away only after TearDown; a helper that opened
    // no log may have none.
    if (CVepLogUtilXMLFile* log = helper.GetViewerLog()) log->Close(true);
  }
  std::wstring Write(const char* name, const std::string& xml) {
    const std::filesystem::path path = tmp.path() / name;
    std::ofstream(path, std::ios::binary) << xml;
    return path.wstring();
  }

  // Declared before the helper, which is given its path, and so destroyed after it.
  qn_test::scoped_tmpdir tmp;
  CGUIHelper helper{tmp.path()};
  int levelMask = 0;
};

TEST_F(LoadStartOptionsTest, ReadFileSetsLanguageLogAndLevel) {
  const std::string log = (tmp.path() / "start.log").string();
  // Content from before, to show that loading starts the log afresh instead of appending.
  std::ofstream(log) << "old content";
  ASSERT_TRUE(helper.LoadStartOptions(Write(
      "a.xml", "<r><guilanguage value='106'/><logging file='" + log + "' level='ERROR'/><starttype value='3'/></r>")));
  EXPECT_TRUE(helper.HasStartOptions());
  EXPECT_EQ(helper.GetLanguage(), 106);
  EXPECT_EQ(helper.GetExternalStart()->GetStartType(), 3);
  EXPECT_EQ(CVepLogUtilBase::GetLevelMask(), CVepLogUtilBase::ParseLevel(L"error"));
  // The log is closed before it is read back, so that all its text is in the file.
  helper.GetViewerLog()->Close(true);
  std::stringstream written;
  written << std::ifstream(log).rdbuf();
  EXPECT_EQ(written.str().find("old content"), std::string::npos);
  EXPECT_NE(written.str().find("<VepSoftLog>"), std::string::npos);
}

TEST_F(LoadStartOptionsTest, MissingFileKeepsTheEarlierResultAndBrokenFileClearsIt) {
  const std::string missing = (tmp.path() / "missing.xml").string();
  EXPECT_FALSE(helper.LoadStartOptions((tmp.path() / "missing.xml").wstring()));
  // Each failure names the file and why, for the window's box and the batch's line.
  EXPECT_EQ(helper.GetStartOptionsError(), missing + ": No such file or directory");
  ASSERT_TRUE(helper.LoadStartOptions(Write("a.xml", "<r><starttype value='4'/></r>")));
  EXPECT_EQ(helper.GetStartOptionsError(), "");
  // Returns true although the file is missing, because the options loaded before are still held.
  // The same call returned false above, when there were none.
  EXPECT_TRUE(helper.LoadStartOptions((tmp.path() / "missing.xml").wstring()));
  EXPECT_EQ(helper.GetExternalStart()->GetStartType(), 4) << "a missing file changes nothing";
  EXPECT_EQ(helper.GetStartOptionsError(), missing + ": No such file or directory");
  helper.LoadStartOptions(tmp.path().wstring());
  EXPECT_EQ(helper.GetStartOptionsError(), tmp.path().string() + ": not a file");
  const int mask = CVepLogUtilBase::GetLevelMask();
  // Lacks the closing root tag. The start type is still taken over, but the level is not applied.
  const std::wstring broken = Write("b.xml", "<r><starttype value='2'/><logging level='debug'/>");
  EXPECT_FALSE(helper.LoadStartOptions(broken));
  EXPECT_FALSE(helper.HasStartOptions());
  EXPECT_EQ(helper.GetExternalStart()->GetStartType(), 2) << "what was read before the break stays";
  EXPECT_EQ(CVepLogUtilBase::GetLevelMask(), mask) << "a broken file sets up no log";
  const std::string reason = helper.GetStartOptionsError();
  EXPECT_EQ(reason.rfind((tmp.path() / "b.xml").string() + ":1:", 0), 0u) << reason;
}

TEST_F(LoadStartOptionsTest, WithoutAReaderAFileCountsAsUnreadable) {
  // Unlike the fixture's helper, this one gets no reader, so even a well-formed file fails.
  CGUIHelper bare(tmp.path());
  EXPECT_FALSE(bare.LoadStartOptions(Write("a.xml", "<r/>")));
  EXPECT_FALSE(bare.HasStartOptions());
}

}  // namespace
