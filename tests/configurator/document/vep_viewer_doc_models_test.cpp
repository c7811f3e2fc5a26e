// The edition's document on the demo catalogue beside the programs, with the demo models run by our
// kernel library: selecting an article loads its model, answer changes go through the library and back
// to the views, saved configurations reopen with the same answers in either language, the bill gets the
// configured article with its picture and is written in every format, and the customer program receives
// the article with its answers in German.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "configurator/bom/bom.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/request/gui_external_start.h"
#include "platform/text_codec.h"
#include "tests/configurator/document/demo_document_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using VepViewerDocModels = qn_test::demo_document;

}  // namespace

TEST_F(VepViewerDocModels, SelectingAnArticleLoadsItsModelAndAnswerChangesGoThroughTheLibrary) {
  doc->SelectProductgroup(Group(11), true);
  EXPECT_EQ(doc->GetCurrentArticleNumber(), L"W-1020");
  EXPECT_EQ(doc->GetModelName(), L"shaft_plain");
  EXPECT_EQ(doc->GetAnswersText(), L"0|1|1|1||20|500|");
  ASSERT_FALSE(config.updates.empty());
  EXPECT_EQ(config.updates.back().hint, CVepViewer_Doc::HintReload);
  EXPECT_NE(doc->GetScene(), 0);

  // A length the model takes: pushed, read back, and the views told which question and what text.
  const int length = Question(u"L");
  ASSERT_GT(length, 0);
  config.updates.clear();
  EXPECT_TRUE(doc->SetAnswer(L"650", 0, length));
  ASSERT_EQ(config.updates.size(), 1u);
  EXPECT_EQ(config.updates[0].hint, CVepViewer_Doc::HintChanged);
  ASSERT_TRUE(config.updates[0].record.has_value());
  EXPECT_EQ(config.updates[0].record->m_first, length);
  EXPECT_EQ(config.updates[0].record->m_text, L"650");
  EXPECT_EQ(doc->GetAnswersText(), L"0|1|1|1||20|650|");
  EXPECT_EQ(app.waiting, 0);
  // The same answer again changes nothing and tells nobody.
  EXPECT_FALSE(doc->SetAnswer(L"650", 0, length));
  EXPECT_EQ(config.updates.size(), 1u);

  // A choice: the flange's face, answered by its value; the library's list shows the new display text.
  doc->SelectProductgroup(Group(21), true);
  EXPECT_EQ(doc->GetCurrentArticleNumber(), L"F-3050");
  const int face = Question(u"FACE");
  ASSERT_GT(face, 0);
  EXPECT_TRUE(doc->SetAnswer(L"FF", 1, face));
  EXPECT_EQ(doc->GetAnswersText(), L"0|1|1|1||50|16|==|Sealing face|Flat face|");
}

// Saved and reopened in the same language, a configuration gives back the same answers text, German
// display texts included (written in the Windows code page).
TEST_F(VepViewerDocModels, ASavedConfigurationReopensWithTheSameAnswersInEitherLanguage) {
  struct Case {
    int language;
    const char* file;
    const char* bytes;  // what the file holds of the face's display text
  };
  // "Glatte Dichtfläche" in code page 1252.
  static constexpr char kGermanFace[] =
      "Glatte Dichtfl\xE4"
      "che";
  for (const Case& c : {Case{100, "english", "Flat face"}, Case{106, "german", kGermanFace}}) {
    SCOPED_TRACE(c.file);
    app.helper.SetLanguage(c.language);
    Open();
    doc->SelectProductgroup(Group(21), true);
    ASSERT_TRUE(doc->SetAnswer(L"FF", 1, Question(u"FACE")));
    ASSERT_TRUE(doc->SetAnswer(L"80", 0, Question(u"DN")));
    const std::wstring saved = doc->GetAnswersText();
    app.ui.paths = {Path(c.file)};
    doc->SaveConfiguration();
    const std::string file = qn_test::read_bytes(tmp.path() / (std::string(c.file) + ".vco"));
    EXPECT_EQ(file.rfind("21, ", 0), 0u) << file;
    EXPECT_NE(file.find(c.bytes), std::string::npos) << file;

    Open();
    app.ui.answers = {CVepDocumentUi::IdYes};
    app.ui.paths = {Path(c.file) + L".vco"};
    doc->OnOpenConfiguration();
    ASSERT_NE(doc->GetCurrentProductgroup(), nullptr);
    EXPECT_EQ(doc->GetCurrentProductgroup()->GetPgId(), 21);
    EXPECT_EQ(doc->GetAnswersText(), saved);
    ASSERT_FALSE(config.updates.empty());
    EXPECT_EQ(config.updates.back().hint, CVepViewer_Doc::HintReload);
  }
}

TEST_F(VepViewerDocModels, TheBillGetsTheConfiguredArticleWithItsPictureAndIsWrittenInEveryFormat) {
  app.helper.GetDataContainer()->SetBomFromCatalogue(1);
  ASSERT_TRUE(app.helper.LoadPricesXml());
  doc->SelectProductgroup(Group(11), true);
  ASSERT_TRUE(doc->SetAnswer(L"650", 0, Question(u"L")));
  doc->AddToBom(2);
  ASSERT_EQ(doc->GetBom()->GetEntries().size(), 1u);
  const CBOMEntry& entry = doc->GetBom()->GetEntries()[0];
  EXPECT_EQ(entry.articleData.GetOrderNumber(), L"W-1020");
  EXPECT_EQ(entry.articleData.GetDescriptionEnglish(), L"Plain shaft 20 mm");
  EXPECT_EQ(entry.assignedGroup, 11);
  EXPECT_EQ(entry.quantity, 2);
  EXPECT_EQ(entry.length, L"650");
  // A shaft is weighed and priced per metre of its configured length: 2 x 0.65 m at 2.47 kg/m and 18.40 EUR/m.
  EXPECT_NEAR(entry.GetWeight(1, false, true), 3.211, 1e-9);
  EXPECT_NEAR(entry.GetPrice(1, false, true), 23.92, 1e-4);
  EXPECT_EQ(entry.modparameters, doc->GetAnswersText());
  // The configuration's picture stays with the document; an article entry itself carries none.
  ASSERT_EQ(doc->GetTemporaryPictures().size(), 1u);
  EXPECT_EQ(qn_test::read_bytes(fs::path(doc->GetTemporaryPictures()[0])).substr(1, 3), "PNG");
  EXPECT_EQ(entry.GetPreviewFile(), L"");

  app.ui.paths = {Path("bill.xml"), Path("bill"), Path("order")};
  doc->OnListSaveAs();
  doc->OnExportBomAsText();
  doc->OnExportVaroletBom();
  for (const char* name : {"bill.xml", "bill.txt", "order.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(qn_test::read_bytes(tmp.path() / name).find("W-1020"), std::string::npos);
  }

  // The vepxml file opens into a new document and appends to it: the same entry twice as many times.
  Open();
  app.ui.paths = {Path("bill.xml"), Path("bill.xml")};
  doc->OpenList();
  doc->AppendList();
  ASSERT_EQ(doc->GetBom()->GetEntries().size(), 1u);
  EXPECT_EQ(doc->GetBom()->GetEntries()[0].quantity, 4);
  EXPECT_EQ(doc->GetBom()->GetEntries()[0].length, L"650");
}

// The start request's bill file is written at each addition; one that cannot be written is said with its
// path and the reason, in the window and on standard error, and the entry stays in the bill.
TEST_F(VepViewerDocModels, ABillFileOfTheStartRequestThatCannotBeWrittenIsSaid) {
  std::ofstream(tmp.path() / "afile") << "a file, no folder";
  const fs::path file = tmp.path() / "afile" / "bill.xml";
  app.helper.GetExternalStart()->SetBomFile(file.wstring());
  doc->SelectProductgroup(Group(11), true);
  app.ui.messages.clear();
  testing::internal::CaptureStderr();
  doc->AddToBom(1);
  const std::string errors = testing::internal::GetCapturedStderr();
  app.helper.GetExternalStart()->SetBomFile(L"");
  EXPECT_EQ(doc->GetBom()->GetEntries().size(), 1u);
  const std::string said = "The bill " + file.string() + " could not be written: " + std::strerror(ENOTDIR);
  ASSERT_EQ(app.ui.messages.size(), 1u) << errors;
  EXPECT_EQ(platform::wide_to_utf8(app.ui.messages[0]), said);
  EXPECT_NE(errors.find(said), std::string::npos) << errors;
}

TEST_F(VepViewerDocModels, ABillLineNamesNoMeasureBesideTheConfiguredOnes) {
  // The catalogue's dimension text stands beside the configured measures on every bill line: each number
  // it names must be one the configuration holds, also after the customer changed a measure.
  app.helper.GetDataContainer()->SetBomFromCatalogue(1);
  const struct {
    int group;
    const wchar_t* article;
    const char16_t* question;
    const wchar_t* value;
  } cases[] = {{11, L"W-1025", u"L", L"600"},
               {12, L"W-2030", u"D2", L"20"},
               {22, L"B-4040", u"T", L"8"},
               {31, L"S-5010", u"L", L"70"}};
  const std::wregex number(L"[0-9]+(\\.[0-9]+)?");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    doc->GetBom()->Clear();
    doc->SelectProductgroup(Group(c.group), true);
    doc->SelectArticle(c.article, true);
    ASSERT_TRUE(doc->SetAnswer(c.value, 0, Question(c.question)));
    doc->AddToBom(1);
    ASSERT_EQ(doc->GetBom()->GetEntries().size(), 1u);
    const CBOMEntry& entry = doc->GetBom()->GetEntries()[0];
    EXPECT_EQ(entry.articleData.GetOrderNumber(), c.article);
    // The answers text holds the answers' values between "|".
    const std::wstring answers = L"|" + doc->GetAnswersText();
    EXPECT_NE(answers.find(L"|" + std::wstring(c.value) + L"|"), std::wstring::npos) << platform::wide_to_utf8(answers);
    const std::wstring dimensions = entry.articleData.GetDimensions();
    EXPECT_FALSE(dimensions.empty());
    for (std::wsregex_iterator it(dimensions.begin(), dimensions.end(), number), end; it != end; ++it) {
      const std::wstring measure = it->str();
      EXPECT_NE(answers.find(L"|" + measure + L"|"), std::wstring::npos)
          << platform::wide_to_utf8(dimensions) << " names " << platform::wide_to_utf8(measure) << " beside "
          << platform::wide_to_utf8(answers);
    }
  }
  EXPECT_EQ(doc->GetBom()->GetEntries()[0].length, L"70");
}

TEST_F(VepViewerDocModels, TheCustomerProgramReceivesTheArticleAndItsAnswersInGerman) {
  // The program may be writing its report beside the file meanwhile: the walk stops at no error.
  auto parameterFiles = [&] {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::recursive_directory_iterator item(tmp.path(), error), end; !error && item != end; item.increment(error)) {
      if (item->path().filename().string().rfind("Lumo.Products.Parameters.", 0) == 0 &&
          item->path().extension() == ".xml") {
        found.push_back(item->path());
      }
    }
    return found;
  };
  // Without an article there is nothing to hand over.
  doc->SelectProductgroup(Group(2), false);
  doc->OnLumoProducts();
  EXPECT_TRUE(parameterFiles().empty());

  doc->SelectProductgroup(Group(21), true);
  ASSERT_TRUE(doc->SetAnswer(L"FF", 1, Question(u"FACE")));
  const std::wstring answers = doc->GetAnswersText();
  doc->OnLumoProducts();
  // The document keeps its own language.
  EXPECT_EQ(doc->GetAnswersText(), answers);

  const std::vector<fs::path> files = parameterFiles();
  ASSERT_EQ(files.size(), 1u);
  const fs::path& parameters = files[0];
  const fs::path report = parameters.string() + ".report";
  for (int i = 0; i < 500 && !fs::exists(report); ++i) std::this_thread::sleep_for(20ms);
  const std::string text = qn_test::read_bytes(report);
  EXPECT_EQ(text.rfind("arguments: 1\nfile: " + parameters.string() + "\n", 0), 0u) << text;
  EXPECT_NE(text.find("<ArticleID>DM F-3050</ArticleID>"), std::string::npos) << text;
  // The questions after the internal parameters, German texts and display answers.
  EXPECT_NE(text.find("<Variants>Nennweite.50|Druckstufe.16|==.==|Dichtfl\u00e4che.Dichtfl\u00e4che|"
                      "Form.Glatte Dichtfl\u00e4che</Variants>"),
            std::string::npos)
      << text;
}
