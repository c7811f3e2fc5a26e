/*
 * Checks how a start-options document is turned into the values of a request. Each test writes
 * short XML texts to a temporary file, parses them into the fixture's request and reads the
 * outcome from the request, its job list or the model entries of its assembler. One request serves
 * several parses in a row, which works because a parse resets it before filling it. A parse that
 * fails midway still leaves behind what it had read.
 */
#include "configurator/output/gui_start_options_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "configurator/request/gui_external_start.h"
#include "support/request_with_assembler.h"
#include "support/scoped_tmpdir.h"

namespace {

// The request lives as long as the test, while each Read builds a new parser, so no parser state
// passes from one document to the next.
class StartOptionsParserTest : public testing::Test {
 protected:
  // Writes the text as the start-options file and reads it into the request.
  bool Read(const std::string& xml) {
    const std::string path = (tmp.path() / "start.xml").string();
    // The stream is a temporary that closes at the end of this statement, so the text is complete
    // before the parser opens the file. Each Read overwrites the file of the one before.
    std::ofstream(path, std::ios::binary) << xml;
    return CGUIStartOptionsParser(request).Parse(path);
  }
  const std::vector<CVepAssemblerModelEntry>& Entries() { return request.GetAssembler()->GetModelEntries(); }

  qn_test::scoped_tmpdir tmp;
  qn_test::RequestWithAssembler request;
};

// The values set first all differ from the defaults, so the ones found afterwards can only come
// from the parse.
TEST_F(StartOptionsParserTest, EmptyRootResetsTheRequest) {
  request.SetStartType(3);
  request.SetAction(1);
  request.SetBomClear(false);
  request.SetGuiLanguage(7);
  ASSERT_TRUE(Read("<StartOptions/>"));
  EXPECT_EQ(request.GetStartType(), 0);
  EXPECT_EQ(request.GetAction(), 0);
  EXPECT_EQ(request.GetGuiLanguage(), -1);
  EXPECT_TRUE(request.GetBomClear());
}

TEST_F(StartOptionsParserTest, RequestValuesConvertAsWritten) {
  struct Case {
    const char* xml;
    int startType;
    int action;
    bool bomClear;
  };
  // Numbers are read from their leading digits: "3abc" gives 3 and "abc" gives 0. Actions match in
  // any letter case but not with a trailing blank, so "create " gives 0. For bomclear "TRUE"
  // counts, while "True", "yes" and "1" turn it off; without the element it stays on.
  const Case cases[] = {
      {"<r><starttype value='3'/></r>", 3, 0, true},    {"<r><StartType VALUE='7'/></r>", 0, 0, true},
      {"<r><starttype value='abc'/></r>", 0, 0, true},  {"<r><starttype value='3abc'/></r>", 3, 0, true},
      {"<r><starttype value='5'/></r>", 5, 0, true},    {"<r><action value='CREATE'/></r>", 0, 1, true},
      {"<r><action value='create '/></r>", 0, 0, true}, {"<r><action value='write_qna'/></r>", 0, 3, true},
      {"<r><bomclear value='TRUE'/></r>", 0, 0, true},  {"<r><bomclear value='True'/></r>", 0, 0, false},
      {"<r><bomclear value='yes'/></r>", 0, 0, false},  {"<r><bomclear value='1'/></r>", 0, 0, false},
  };
  for (const Case& c : cases) {
    // Values that are not understood are no error: the parse still succeeds and the field gets its
    // fallback.
    ASSERT_TRUE(Read(c.xml)) << c.xml;
    EXPECT_EQ(request.GetStartType(), c.startType) << c.xml;
    EXPECT_EQ(request.GetAction(), c.action) << c.xml;
    EXPECT_EQ(request.GetBomClear(), c.bomClear) << c.xml;
  }
}

// The part without a model yields no entry, while the one nested in an assembly does, which makes
// three. For a.qnd the translation comes before the paramlist and is lost; for b.qnd the rotation
// comes after it and stays. A parameter counts even when it follows a paramlist that is already
// closed, and axes that are not given are 0.
TEST_F(StartOptionsParserTest, ModelEntriesFollowTheEndTags) {
  ASSERT_TRUE(Read(R"(<r>
    <Part Model="a.qnd" nlang="7"><translate x="10" y="20" z="30"/><paramlist/><param name="W" value="1"/></Part>
    <part model="b.qnd"><paramlist/><rotate y="5"/></part>
    <part><param value="lost"/></part>
    <assembly><part model="c.qnd"/></assembly>
  </r>)"));
  ASSERT_EQ(Entries().size(), 3u);
  EXPECT_EQ(Entries()[0].GetModelName(), L"a.qnd");
  EXPECT_EQ(Entries()[0].GetLanguage().GetLanguageCode(), 7);
  EXPECT_TRUE(Entries()[0].GetTransforms().empty()) << "a paramlist empties the transformations before it";
  ASSERT_EQ(Entries()[0].GetParams().size(), 1u);
  ASSERT_EQ(Entries()[1].GetTransforms().size(), 1u);
  const CVepAssemblerTransform& rotate = Entries()[1].GetTransforms()[0];
  EXPECT_EQ(rotate.Kind, CVepAssemblerTransform::Rotate);
  EXPECT_DOUBLE_EQ(rotate.X, 0.0);
  EXPECT_DOUBLE_EQ(rotate.Y, 5.0);
  EXPECT_DOUBLE_EQ(rotate.Z, 0.0);
  EXPECT_EQ(Entries()[2].GetModelName(), L"c.qnd");
}

// The article drops the entries of a and b and leaves a single one with an empty model name, which
// holds the article's own parameters.
TEST_F(StartOptionsParserTest, ArticleDiscardsEarlierEntriesAndKeepsItsOwn) {
  ASSERT_TRUE(Read(R"(<r><part model="a"/><part model="b"/>
    <article name="SH-100" nlang="1031"><paramlist/><param name="Length" value="250" label="L"/></article></r>)"));
  EXPECT_EQ(request.GetArticleNumber(), L"SH-100");
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].GetModelName(), L"");
  ASSERT_EQ(Entries()[0].GetParams().size(), 1u);
  EXPECT_EQ(Entries()[0].GetParams()[0].Label, L"L");
}

// Without the order flag the first parameter gets -1 and the next ones count from 0. With it all
// get -1. The switch stays on for the third part, which therefore also gets -1 twice, although its
// own entry is not marked as ordered.
TEST_F(StartOptionsParserTest, ParameterPositionsFollowTheOrderFlag) {
  ASSERT_TRUE(Read(R"(<r>
    <part model="a"><paramlist><param value="1"/><param value="2"/><param value="3"/></paramlist></part>
    <part model="b"><paramlist order="True"><param value="1"/><param value="2"/></paramlist></part>
    <part model="c"><paramlist><param value="1"/><param value="2"/></paramlist></part>
  </r>)"));
  ASSERT_EQ(Entries().size(), 3u);
  const auto positions = [](const CVepAssemblerModelEntry& entry) {
    std::vector<int> result;
    for (const CVepAssemblerParam& p : entry.GetParams()) result.push_back(p.Position);
    return result;
  };
  EXPECT_EQ(positions(Entries()[0]), (std::vector<int>{-1, 0, 1}));
  EXPECT_FALSE(Entries()[0].GetOrdered());
  EXPECT_EQ(positions(Entries()[1]), (std::vector<int>{-1, -1}));
  EXPECT_TRUE(Entries()[1].GetOrdered());
  EXPECT_EQ(positions(Entries()[2]), (std::vector<int>{-1, -1})) << "the reader's flag keeps its value";
  EXPECT_FALSE(Entries()[2].GetOrdered());
}

// A setting without a value is kept with an empty one. The logging element inside the second job
// clears its driver and the setting X, so only Y, read after it, remains.
TEST_F(StartOptionsParserTest, JobsCollectTheirSettingsAndLoggingEmptiesTheJob) {
  ASSERT_TRUE(Read(R"(<r><tarviklist><tarvik value="dxf2d"><setting id="TARGETFILE" value="/o/a.dxf"/>
      <setting id="PROJECTION"/></tarvik>
    <tarvik value="STL"><setting id="X" value="1"/><logging file="run.log" level="INFO"/><setting id="Y" value="2"/>
    </tarvik></tarviklist></r>)"));
  BatchGenEntryList& jobs = request.GetTarvikJobs();
  ASSERT_EQ(jobs.size(), 2);
  EXPECT_EQ(jobs.GetAt(0)->GetDriver(), L"dxf2d");
  ASSERT_EQ(jobs.GetAt(0)->GetParamCount(), 2);
  EXPECT_EQ(jobs.GetAt(0)->GetParamAt(1)->GetValue(), L"");
  EXPECT_EQ(jobs.GetAt(1)->GetDriver(), L"");
  ASSERT_EQ(jobs.GetAt(1)->GetParamCount(), 1);
  EXPECT_EQ(jobs.GetAt(1)->GetParamAt(0)->GetName(), L"Y");
  EXPECT_EQ(request.GetLoggingFile(), L"run.log");
  EXPECT_EQ(request.GetLoggingLevel(), L"INFO");
}

TEST_F(StartOptionsParserTest, BrokenMissingAndHostileFilesFailButKeepWhatWasRead) {
  // The element left open makes the parse fail, but the start type and the group number before it
  // are already in the request.
  EXPECT_FALSE(Read("<r><starttype value='4'/><group name='12'><param value='x'/></group><unclosed>"));
  EXPECT_EQ(request.GetStartType(), 4);
  EXPECT_EQ(request.GetProductGroupId(), 12);

  EXPECT_FALSE(CGUIStartOptionsParser(request).Parse((tmp.path() / "missing.xml").string()));
  // Set to a value other than the default, so that a reset by the empty path would be noticed.
  request.SetStartType(2);
  EXPECT_FALSE(CGUIStartOptionsParser(request).Parse(""));
  EXPECT_EQ(request.GetStartType(), 2) << "an empty path leaves the request alone";

  const std::string outside = (tmp.path() / "secret.txt").string();
  std::ofstream(outside) << "secret";
  // The entity refers to a file outside the document; the parse fails and the file's text does not
  // get into the article number.
  EXPECT_FALSE(Read("<!DOCTYPE r [<!ENTITY x SYSTEM 'file://" + outside + "'>]><r><article name='&x;'/></r>"));
  EXPECT_EQ(request.GetArticleNumber().find(L"secret"), std::wstring::npos);
  // Nested entity declarations are enough to fail, although the root element never uses them.
  EXPECT_FALSE(Read("<!DOCTYPE r [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;'>]><r/>"));
}

}  // namespace
