// Start requests applied by the edition's document while it is made, against our kernel library and the
// demo catalogue beside the programs: what the document selects, which answers the library keeps, and
// what the request reports back when the library kept another value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "configurator/catalogue/records/productgroup.h"
#include "configurator/document/document_host.h"
#include "configurator/document/quantrel_viewer_oru_doc.h"
#include "configurator/gui_helper/qn_gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_assembler.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/output/gui_start_options_parser.h"
#include "configurator/request/gui_external_start.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/text_codec.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

// The application of a windowed start, reading its start file into the edition's request; the batch run
// is only counted.
class StartApp : public CVepDocumentApp {
 public:
  StartApp() : helper(false), qn(&api) { helper.SetStartOptionsReader(CGUIStartOptionsParser::ReadInto); }
  CGUIHelper* GetGUIHelper() override { return &helper; }
  qnHelper* GetQnHelper() override { return &qn; }
  std::wstring GetStartOptionsFile() override { return startFile; }
  void RunBatchGeneration() override { ++batchRuns; }

  qnGUIHelper helper;
  qnlab::qnApi api;
  qnHelper qn;
  std::wstring startFile;
  int batchRuns = 0;
};

class DocumentStart : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (tmp.path() / "config").c_str(), 1);
    ASSERT_TRUE(app.helper.LoadCatalogue()) << "no demo catalogue beside the program";
  }

  // The edition's document made with a start file of these elements.
  CQuantrelViewer_ORUDoc& Start(const std::string& elements) {
    const fs::path file = tmp.path() / "start.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StartOptions><guilanguage value=\"100\"/>"
                        << elements << "</StartOptions>\n";
    app.startFile = file.wstring();
    doc = std::make_unique<CQuantrelViewer_ORUDoc>(app);
    return *doc;
  }
  CGUIExternalStart& Request() { return *app.helper.GetExternalStart(); }
  std::wstring LibraryAnswers() { return app.qn.GetAnswersText(doc->GetAssembly()); }
  // The question of the document's list whose plain text is the name; null when none.
  const qnQuestAnswItem* Question(const char16_t* name) {
    for (int index = 0; index < doc->GetQuestionCount(); ++index) {
      const qnQuestAnswItem* item = doc->GetCurrentList().item_at(index);
      if (std::u16string(item->get_question_text(false).c_str()) == name) return item;
    }
    return nullptr;
  }
  static std::wstring Wide(const qn_wstring& text) { return platform::utf16_to_wide(text.c_str()); }

  qn_test::scoped_tmpdir tmp;
  StartApp app;
  std::unique_ptr<CQuantrelViewer_ORUDoc> doc;
};

constexpr const char* kShaft = R"(<starttype value="3"/><article name="W-1020")";

TEST_F(DocumentStart, ArticleStartLoadsTheArticleWithTheRequestedAnswers) {
  Start(std::string(kShaft) +
        R"(><paramlist order="true"><param name="D" value="20"/><param name="L" value="750"/></paramlist></article>)");
  EXPECT_EQ(doc->GetCurrentArticleNumber(), L"W-1020");
  EXPECT_EQ(doc->GetModelName(), L"shaft_plain");
  EXPECT_NE(LibraryAnswers().find(L"20|750|"), std::wstring::npos) << LibraryAnswers();
  EXPECT_FALSE(Request().HasParamErrors());
  EXPECT_EQ(Request().GetParamErrorText(), L"");
  // The checked answers are the document's list now.
  ASSERT_NE(Question(u"L"), nullptr);
  EXPECT_EQ(Wide(Question(u"L")->get_answer_text(false)), L"750");
  EXPECT_EQ(app.batchRuns, 0);
}

// The article's group becomes current as when the article is picked from its group, so that the
// configuration view shows its questions; an article the catalogue lacks selects neither.
TEST_F(DocumentStart, ArticleStartMakesTheGroupThatPlacesTheArticleCurrent) {
  struct Case {
    const char* article;
    int group;  // -1: none
  };
  for (const Case& c : {Case{"W-1020", 11}, Case{"W-1025", 11}, Case{"F-3050", 21}, Case{"X-0", -1}}) {
    Start(std::string(R"(<starttype value="3"/><article name=")") + c.article + R"("/>)");
    CProductgroup* group = doc->GetCurrentProductgroup();
    EXPECT_EQ(group != nullptr ? group->GetPgId() : -1, c.group) << c.article;
    EXPECT_EQ(doc->GetCurrentArticleNumber(), c.group == -1 ? L"" : platform::utf8_to_wide(c.article));
  }
}

// A length beyond the model's range is kept as another value: the request names the diameter that was
// kept and the length that was not, in the GUI language with the entry's language in brackets.
TEST_F(DocumentStart, AValueTheLibraryChangedIsReportedInBothLanguages) {
  struct Case {
    const char* language;
    const wchar_t* kept;
    const wchar_t* failed;
  };
  const Case cases[] = {
      {"", L"Diameter (Diameter) = 20 (20)\n", L"LengthLength (Length) =  (999999)\n"},
      {R"( nlang="106")", L"Diameter (Durchmesser) = 20 (20)\n", L"LengthLength (L\u00e4nge) =  (999999)\n"},
  };
  for (const Case& c : cases) {
    Start(std::string(kShaft) + c.language +
          R"(><paramlist order="true"><param name="D" value="20" label="Diameter"/>)"
          R"(<param name="L" value="999999" label="Length"/></paramlist></article>)");
    const std::wstring text = Request().GetParamErrorText();
    EXPECT_TRUE(Request().HasParamErrors()) << c.language;
    EXPECT_EQ(text.rfind(L"Some parameters of the start options could not be applied.", 0), 0u) << text;
    EXPECT_NE(text.find(c.kept), std::wstring::npos) << text;
    EXPECT_NE(text.find(c.failed), std::wstring::npos) << text;
    // The assembly is back in the GUI language.
    ASSERT_NE(Question(u"L"), nullptr);
    EXPECT_EQ(Wide(Question(u"L")->get_question_text(true)), L"Length") << c.language;
  }
}

TEST_F(DocumentStart, ProductGroupStartConfiguresItsFirstArticle) {
  // Ordered answers are checked; answers by name are set question by question, here named in the
  // entry's language, which the assembly takes with its country code.
  struct Case {
    const char* paramlist;
    const wchar_t* answers;
  };
  const Case cases[] = {
      {R"(<group name="11"><paramlist order="true"><param name="D" value="20"/><param name="L" value="900"/>)",
       L"20|900|"},
      {R"(<group name="11" nlang="106"><paramlist><param name="L&#228;nge" value="1200"/>)", L"20|1200|"},
  };
  for (const Case& c : cases) {
    Start(std::string(R"(<starttype value="4"/>)") + c.paramlist + "</paramlist></group>");
    EXPECT_EQ(doc->GetCurrentArticleNumber(), L"W-1020");
    EXPECT_NE(LibraryAnswers().find(c.answers), std::wstring::npos) << LibraryAnswers();
    EXPECT_FALSE(Request().HasParamErrors());
    ASSERT_NE(Question(u"L"), nullptr);
    EXPECT_EQ(Wide(Question(u"L")->get_question_text(true)), L"Length");
  }
}

TEST_F(DocumentStart, RequestsThatSelectNothingLeaveTheDocumentAndTheRequestAlone) {
  struct Case {
    const char* name;
    std::string elements;
    int batchRuns;
  };
  const Case cases[] = {
      {"unknown article",
       R"(<starttype value="3"/><article name="NO-SUCH"><paramlist><param name="L" value="1"/></paramlist></article>)",
       0},
      {"article without parameters", std::string(kShaft) + "/>", 0},
      {"start type 5", R"(<starttype value="5"/><article name="W-1020"/>)", 0},
      {"create", std::string(R"(<action value="create"/>)") + kShaft + "/>", 1},
  };
  for (const Case& c : cases) {
    app.batchRuns = 0;
    Start(c.elements);
    EXPECT_EQ(app.batchRuns, c.batchRuns) << c.name;
    EXPECT_FALSE(Request().HasParamErrors()) << c.name;
    EXPECT_EQ(Request().GetParamErrorText(), L"") << c.name;
    if (c.name == std::string("article without parameters")) {
      EXPECT_EQ(doc->GetCurrentArticleNumber(), L"W-1020");
    } else {
      EXPECT_EQ(doc->GetCurrentArticleNumber(), L"") << c.name;
      EXPECT_EQ(doc->GetQuestionCount(), 0) << c.name;
    }
  }
}

// The request's models are built in an assembly of the assembler's own, only from below the catalogue's
// CAD folder.
TEST_F(DocumentStart, ModelStartBuildsTheRequestedModelsFromTheCatalogue) {
  Start(
      R"(<starttype value="1"/>)"
      R"(<part model="shaft_plain"><paramlist order="true"><param value="25"/><param value="600"/></paramlist></part>)"
      R"(<part model="../../outside"/><part model="/etc/passwd"/>)");
  auto* assembler = dynamic_cast<qnAssembler*>(Request().GetAssembler());
  ASSERT_NE(assembler, nullptr);
  ASSERT_EQ(assembler->GetModelEntries().size(), 1u);
  EXPECT_NE(app.qn.GetAnswersText(assembler->GetAssembly()).find(L"25|600|"), std::wstring::npos)
      << app.qn.GetAnswersText(assembler->GetAssembly());
  EXPECT_EQ(doc->GetQuestionCount(), doc->GetInitialList().size());
}

}  // namespace
