// A start request's answers against the recording stand-in of the kernel library, whose assembly 1 holds
// "Length" 12.5 (German "Länge"), "Material" brass (German "Werkstoff", "Messing") and a heading, and
// keeps that list whatever it is sent.
#include "configurator/request/qn_start_answers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/output/gui_start_options_parser.h"
#include "configurator/request/qn_gui_external_start.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

constexpr int kAssembly = 1;  // the recorder's assembly

class StartAnswers : public testing::Test {
 protected:
  StartAnswers() : api(qn_test::kRecorderWide.c_str()), helper(&api) {}

  // The first model entry of an article start whose ordered parameter list is `params`.
  CVepAssemblerModelEntry Entry(const std::string& params) {
    const std::filesystem::path file = tmp.path() / "start.xml";
    std::ofstream(file) << "<StartOptions><starttype value=\"3\"/><article name=\"W-1\"><paramlist order=\"true\">"
                        << params << "</paramlist></article></StartOptions>";
    EXPECT_TRUE(CGUIStartOptionsParser::ReadInto(file.string(), request));
    return request.GetAssembler()->GetModelEntries().front();
  }

  const qnQuestAnswList& Current() { return *api.qnApiAssembly_GetQuestAnswList(kAssembly); }

  qn_test::scoped_tmpdir tmp;
  qnlab::qnApi api;
  qnHelper helper;
  qnGUIExternalStart request;
};

// The first parameter names the start question by its name, else by its value as a current answer; the
// answers before it go along as they stand.
TEST_F(StartAnswers, TheFirstParameterChoosesTheStartQuestion) {
  struct Case {
    const char* params;
    int first;
    const char* sent;
  };
  const Case cases[] = {
      // Named "Material" with the value of the other question's answer: the name decides.
      {R"(<param name="Material" value="12.5"/>)", 1, "12.5|12.5||"},
      // No name: the value is looked up among the current answers.
      {R"(<param value="12.5"/><param value="steel"/>)", 0, "12.5|steel||"},
      {R"(<param value="brass"/>)", 1, "12.5|brass||"},
      // A name or a value no question has, and no parameters: after the first question.
      {R"(<param name="Width" value="12.5"/>)", 1, "12.5|12.5||"},
      {R"(<param value="bronze"/>)", 1, "12.5|bronze||"},
      {"", 1, "12.5||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    qnStartAnswers answers(helper, kAssembly, Entry(c.params));
    qn_test::StubCalls();
    EXPECT_TRUE(answers.Apply(Current()));
    EXPECT_EQ(answers.GetFirstQuestion(), c.first);
    EXPECT_EQ(answers.GetSentText(), std::wstring(c.sent, c.sent + std::char_traits<char>::length(c.sent)));
    EXPECT_NE(qn_test::StubCalls().find(std::string("SetAnswers(1,") + c.sent + ");"), std::string::npos);
  }
}

// The library keeps 12.5 and brass: the count of kept answers decides the error and its text.
TEST_F(StartAnswers, TheCheckNamesWhatWasAppliedAndWhatNot) {
  const std::wstring errorTemplate = L"Applied:\n%sNot applied:\n%s";
  struct Case {
    const char* params;
    const std::wstring& errorTemplate;
    int errors;
    const wchar_t* text;
  };
  const std::wstring none;
  const Case cases[] = {
      {R"(<param value="12.5" label="L"/><param value="brass" label="M"/>)", errorTemplate, -1, L""},
      // The library wrote the choice in its own letter case: still kept.
      {R"(<param value="12.5" label="L"/><param value="BRASS" label="M"/>)", errorTemplate, -1, L""},
      // The second answer was not kept: the first is listed as applied, the second with its label and value.
      {R"(<param value="12.5" label="Length"/><param name="M" value="steel" label="Material"/>)", errorTemplate, 1,
       L"Applied:\nL\u00e4nge (L\u00e4nge) = 12.5 (12.5)\nNot applied:\nWerkstoffMaterial (Werkstoff) =  (steel)\n"},
      // Without a label the value alone; nothing applied before the first answer.
      {R"(<param value="12.5"/><param name="M" value="steel"/>)", errorTemplate, 1,
       L"Applied:\nL\u00e4nge (L\u00e4nge) = 12.5 (12.5)\nNot applied:\nWerkstoffsteel\n"},
      {R"(<param name="Length" value="13"/><param value="brass"/>)", errorTemplate, 0,
       L"Applied:\nNot applied:\nL\u00e4nge13\n"},
      // Without the catalogue's text: the article number and the parameters.
      {R"(<param value="12.5"/><param name="M" value="steel"/>)", none, 1, L"W-1\n\n / 12.5\nM / steel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    qnStartAnswers answers(helper, kAssembly, Entry(c.params));
    ASSERT_TRUE(answers.Apply(Current()));
    request.SetHasParamErrors(c.errors == -1);
    request.SetParamErrorText(L"left from before");
    answers.Check(request, c.errorTemplate, std::nullopt);
    EXPECT_EQ(answers.GetErrorCount(), c.errors);
    EXPECT_EQ(request.HasParamErrors(), c.errors != -1);
    EXPECT_EQ(request.GetParamErrorText(), c.text);
    EXPECT_EQ(answers.GetQuestionList().size(), 3);
  }
}

// A switched entry language is put back at the check, and only then.
TEST_F(StartAnswers, TheGuiLanguageComesBackAfterTheCheck) {
  qnStartAnswers answers(helper, kAssembly, Entry(R"(<param value="12.5"/><param value="brass"/>)"));
  ASSERT_TRUE(answers.Apply(Current()));
  qn_test::StubCalls();
  answers.Check(request, L"%s%s", 100);
  EXPECT_NE(qn_test::StubCalls().find("SetLanguage(1,eng,"), std::string::npos);
  answers.Check(request, L"%s%s", std::nullopt);
  EXPECT_EQ(qn_test::StubCalls().find("SetLanguage"), std::string::npos);
}

}  // namespace
