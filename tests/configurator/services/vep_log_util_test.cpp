#include "configurator/services/vep_log_util.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/child_end.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool XmllintAccepts(const fs::path& path) {
  const std::string command = "xmllint --noout '" + path.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

class VepLogUtil : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.empty());
    CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::LEVEL_DEBUG);
  }
  void TearDown() override { CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::LEVEL_NONE); }
  const qn_test::scoped_tmpdir tmp_;
  const fs::path folder_ = tmp_.path();
};

// Counts what reaches an appender.
class Recorder : public CVepLogUtilBase {
 public:
  explicit Recorder(std::wstring name) : CVepLogUtilBase(std::move(name)) {}
  void Write(const std::wstring& text, int level) override { records += std::to_wstring(level) + L":" + text + L";"; }
  std::wstring records;
};

TEST_F(VepLogUtil, MinimumLevelFiltersRecords) {
  Recorder recorder(L"r");
  CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::LEVEL_NONE);
  recorder.Fatal(L"dropped");
  EXPECT_EQ(recorder.records, L"");

  CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::LEVEL_WARNING);
  recorder.Debug(L"d");
  recorder.Info(L"i");
  recorder.Warning(L"w");
  recorder.Error(L"e");
  recorder.Fatal(L"f");
  recorder.Info(static_cast<const wchar_t*>(nullptr));
  recorder.Error(L"");
  EXPECT_EQ(recorder.records, L"4:w;8:e;16:f;");
}

TEST_F(VepLogUtil, ParsesAndNamesLevels) {
  const std::pair<const wchar_t*, int> cases[] = {{L"Warning", 4}, {L"INFO", 2},      {L"error", 8}, {L"Fatal", 16},
                                                  {L"debug", 1},   {L"WARNING ", 32}, {L"", 32}};
  for (const auto& [text, level] : cases) EXPECT_EQ(CVepLogUtilBase::ParseLevel(text), level) << text;
  EXPECT_EQ(CVepLogUtilBase::LevelToName(16), L"FATAL");
  EXPECT_EQ(CVepLogUtilBase::LevelToName(3), L"NONE");
}

TEST_F(VepLogUtil, GroupsRefuseDuplicateNamesAnywhereBelowThem) {
  CVepLogUtilGroup root(L"root");
  std::unique_ptr<CVepLogUtilBase> inner = std::make_unique<CVepLogUtilGroup>(L"inner");
  auto* innerGroup = static_cast<CVepLogUtilGroup*>(inner.get());
  ASSERT_TRUE(root.AddChild(inner));
  EXPECT_EQ(inner, nullptr);

  std::unique_ptr<CVepLogUtilBase> viewer = std::make_unique<Recorder>(L"Viewerlog");
  ASSERT_TRUE(innerGroup->AddChild(viewer));
  std::unique_ptr<CVepLogUtilBase> duplicate = std::make_unique<Recorder>(L"viewerlog");
  EXPECT_FALSE(root.AddChild(duplicate));
  EXPECT_NE(duplicate, nullptr);  // refused: the caller keeps it
  std::unique_ptr<CVepLogUtilBase> unnamed = std::make_unique<Recorder>(L"");
  EXPECT_FALSE(root.AddChild(unnamed));

  EXPECT_EQ(root.FindChild(L"VIEWERLOG")->GetName(), L"Viewerlog");
  EXPECT_EQ(root.FindChild(L""), nullptr);

  root.Warning(L"to all");
  EXPECT_EQ(static_cast<Recorder*>(root.FindChild(L"viewerlog"))->records, L"4:to all;");
}

TEST_F(VepLogUtil, XmlLogIsAWellFormedDocumentAfterClose) {
  const fs::path path = folder_ / "log.xml";
  {
    std::ofstream old(path);
    old << "old content";
  }
  CVepLogUtilXMLFile log(L"Viewerlog");
  ASSERT_TRUE(log.Open(path.wstring(), false));
  log.Info(L"Start perform SM_ASSEMBLER");
  log.Warning(L"a < b & \"c\"");
  log.Debug(L"20 \u00B0C, 5 \u00B5m, 10 \u20AC \U0001F529");
  EXPECT_TRUE(log.Close(false));

  const std::string text = ReadFile(path);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VepSoftLog>\n", 0), 0u);
  EXPECT_EQ(text.find("old content"), std::string::npos);
  EXPECT_NE(text.find("desc=\"Start perform SM_ASSEMBLER\"/>"), std::string::npos);
  EXPECT_NE(text.find("desc=\"a &#60; b &#38; &#34;c&#34;\""), std::string::npos);
  EXPECT_NE(text.find("desc=\"20 C, 5 m, 10 \xE2\x82\xAC \xF0\x9F\x94\xA9\""), std::string::npos);
  EXPECT_TRUE(text.ends_with("</VepSoftLog>\n"));
  EXPECT_TRUE(XmllintAccepts(path));
}

TEST_F(VepLogUtil, AppendWritesNoHeaderAndNoFooter) {
  const fs::path path = folder_ / "log.xml";
  {
    std::ofstream old(path);
    old << "<VepSoftLog>\n";
  }
  CVepLogUtilXMLFile log(L"x");
  ASSERT_TRUE(log.Open(path.wstring(), true));
  log.Info(L"more");
  EXPECT_FALSE(log.Close(false));  // an appended log closes only when forced
  EXPECT_TRUE(log.Close(true));
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.rfind("<VepSoftLog>\n<INFO", 0), 0u);
  EXPECT_EQ(text.find("</VepSoftLog>"), std::string::npos);
}

// Characters 0 to 31 and 127 to 183 are dropped, each as a whole character; the rest is kept as UTF-8.
TEST_F(VepLogUtil, RecordsDropControlCharactersAndTheSignsUpToTheMiddleDot) {
  const struct {
    const wchar_t* text;
    const char* desc;
  } cases[] = {
      {L"a\tb\u007Fc", "abc"},
      {L"20 \u00B0C \u00B5m \u00A0\u00A9\u00B7", "20 C m "},
      {L"\u00B8\u00E4\u0100\u20AC", "\xC2\xB8\xC3\xA4\xC4\x80\xE2\x82\xAC"},  // from 184 on nothing is dropped
      {L"\u0080\u009F\u00B0", nullptr},                                       // nothing left: no desc
  };
  const fs::path path = folder_ / "log.xml";
  CVepLogUtilXMLFile log(L"x");
  ASSERT_TRUE(log.Open(path.wstring(), false));
  for (const auto& c : cases) log.Info(c.text);
  log.Close(false);
  std::istringstream lines(ReadFile(path));
  std::vector<std::string> records;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("<INFO", 0) == 0) records.push_back(line);
  ASSERT_EQ(records.size(), std::size(cases));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto desc = records[i].find(" desc=\"");
    if (cases[i].desc == nullptr) {
      EXPECT_EQ(desc, std::string::npos) << records[i];
    } else {
      ASSERT_NE(desc, std::string::npos) << records[i];
      EXPECT_EQ(records[i].substr(desc + 7), std::string(cases[i].desc) + "\"/>") << i;
    }
  }
  EXPECT_TRUE(XmllintAccepts(path));
}

TEST_F(VepLogUtil, RecordWithOnlyControlCharactersHasNoDescription) {
  const fs::path path = folder_ / "log.xml";
  CVepLogUtilXMLFile log(L"x");
  ASSERT_TRUE(log.Open(path.wstring(), false));
  log.Error(L"\t\t");
  log.Close(false);
  const std::string text = ReadFile(path);
  const auto record = text.find("<ERROR");
  ASSERT_NE(record, std::string::npos);
  EXPECT_EQ(text.find("desc", record), std::string::npos);
}

TEST_F(VepLogUtil, OpeningAnUnwritablePathFailsAndDropsRecords) {
  CVepLogUtilXMLFile log(L"x");
  EXPECT_FALSE(log.Open(L"", false));
  EXPECT_FALSE(log.Open((folder_ / "missing" / "log.xml").wstring(), false));
  log.Info(L"dropped");
  EXPECT_FALSE(log.Close(true));
}

TEST_F(VepLogUtil, RootLogFileIsCompleteWhenTheProgramEnds) {
  const fs::path path = folder_ / "root.xml";
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::unique_ptr<CVepLogUtilBase> appender = std::make_unique<CVepLogUtilXMLFile>(L"Viewerlog");
    auto* file = static_cast<CVepLogUtilXMLFile*>(appender.get());
    GetRootLogger()->AddChild(appender);
    file->Open(path.wstring(), false);
    GetRootLogger()->Info(L"last words");
    std::exit(0);  // no Close: the root's files are closed at exit
  }
  int status = 0;
  ASSERT_TRUE(qn_test::ended_within(child, std::chrono::minutes(1), status)) << "the child did not end within a minute";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(ReadFile(path).ends_with("</VepSoftLog>\n"));
  EXPECT_TRUE(XmllintAccepts(path));
}

}  // namespace
