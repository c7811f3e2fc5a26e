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

class LoadStartOptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    levelMask = CVepLogUtilBase::GetLevelMask();
    helper.SetStartOptionsReader(CGUIStartOptionsParser::ReadInto);
  }
  void TearDown() override {
    CVepLogUtilBase::SetLevelMask(levelMask);
    if (CVepLogUtilXMLFile* log = helper.GetViewerLog()) log->Close(true);
  }
  std::wstring Write(const char* name, const std::string& xml) {
    const std::filesystem::path path = tmp.path() / name;
    std::ofstream(path, std::ios::binary) << xml;
    return path.wstring();
  }

  qn_test::scoped_tmpdir tmp;
  CGUIHelper helper{tmp.path()};
  int levelMask = 0;
};

TEST_F(LoadStartOptionsTest, ReadFileSetsLanguageLogAndLevel) {
  const std::string log = (tmp.path() / "start.log").string();
  std::ofstream(log) << "old content";
  ASSERT_TRUE(helper.LoadStartOptions(Write(
      "a.xml", "<r><guilanguage value='106'/><logging file='" + log + "' level='ERROR'/><starttype value='3'/></r>")));
  EXPECT_TRUE(helper.HasStartOptions());
  EXPECT_EQ(helper.GetLanguage(), 106);
  EXPECT_EQ(helper.GetExternalStart()->GetStartType(), 3);
  EXPECT_EQ(CVepLogUtilBase::GetLevelMask(), CVepLogUtilBase::ParseLevel(L"error"));
  helper.GetViewerLog()->Close(true);
  std::stringstream written;
  written << std::ifstream(log).rdbuf();
  EXPECT_EQ(written.str().find("old content"), std::string::npos);
  EXPECT_NE(written.str().find("<VepSoftLog>"), std::string::npos);
}

TEST_F(LoadStartOptionsTest, MissingFileKeepsTheEarlierResultAndBrokenFileClearsIt) {
  EXPECT_FALSE(helper.LoadStartOptions((tmp.path() / "missing.xml").wstring()));
  ASSERT_TRUE(helper.LoadStartOptions(Write("a.xml", "<r><starttype value='4'/></r>")));
  EXPECT_TRUE(helper.LoadStartOptions((tmp.path() / "missing.xml").wstring()));
  EXPECT_EQ(helper.GetExternalStart()->GetStartType(), 4) << "a missing file changes nothing";
  const int mask = CVepLogUtilBase::GetLevelMask();
  EXPECT_FALSE(helper.LoadStartOptions(Write("b.xml", "<r><starttype value='2'/><logging level='debug'/>")));
  EXPECT_FALSE(helper.HasStartOptions());
  EXPECT_EQ(helper.GetExternalStart()->GetStartType(), 2) << "what was read before the break stays";
  EXPECT_EQ(CVepLogUtilBase::GetLevelMask(), mask) << "a broken file sets up no log";
}

TEST_F(LoadStartOptionsTest, WithoutAReaderAFileCountsAsUnreadable) {
  CGUIHelper bare(tmp.path());
  EXPECT_FALSE(bare.LoadStartOptions(Write("a.xml", "<r/>")));
  EXPECT_FALSE(bare.HasStartOptions());
}

}  // namespace
