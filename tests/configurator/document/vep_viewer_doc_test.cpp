// The configuration document against the recording stand-in of the kernel library: what the model load,
// an answer change, the detail level and an answers text hand the library, what the views are told, and
// the saved configuration file.
#include "configurator/document/vep_viewer_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

// Binary mode keeps line ends and code page bytes as they are on disk. A file that cannot be
// opened reads as an empty string, so a comparison with expected content fails without an
// exception.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text is on disk before the next read. A failed write is not reported here.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

qnlab::qn_string_translation Translated(const char16_t* text) {
  qnlab::qn_string_translation translation;
  translation.text = qn_wstring(text);
  return translation;
}

// A value question whose texts read the same in every language.
qnQuestAnswItem ValueItem(const char16_t* question, const char16_t* value) {
  qnQuestAnswItem item;
  item.init_value(question, qn_wstring(value), {}, Translated(question), Translated(value), false);
  return item;
}

// The members are built in the order they are declared: the application needs the folder, and the
// document needs the application.
class VepViewerDocStub : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(tmp.path() / "data" / "CAD");
    // Language 106 is what appears as "ger" in the recorded library calls.
    app.helper.SetLanguage(106);
    doc.AddView(&config);
    doc.AddView(&article);
  }
  // Returns the calls recorded since the last reading and starts afresh. Tests also call it just
  // to drop what their preparation recorded, so that the next comparison can be exact.
  std::string Calls() { return qn_test::StubCalls(); }
  // Hands the document a list of value questions through the library, as a model would give it.
  void Questions(std::initializer_list<std::pair<const char16_t*, const char16_t*>> items) {
    qnQuestAnswList list;
    for (const auto& [question, value] : items) list.add(ValueItem(question, value));
    // A failed assertion leaves only this helper; the calling test goes on with whatever list the
    // document has.
    ASSERT_TRUE(doc.SetQuestAnswList(&list));
  }

  qn_test::scoped_tmpdir tmp;
  qn_test::test_app app{tmp.path() / "data", qn_test::kRecorderWide.c_str()};
  CVepViewer_Doc doc{app};
  qn_test::recording_view config{CVepDocumentView::ConfigView};
  qn_test::recording_view article{CVepDocumentView::ArticleView};
};

}  // namespace

TEST_F(VepViewerDocStub, LoadsAModelBelowTheCatalogueCadFolderAndNotifiesTheViews) {
  // This number is the first argument of the assembly calls compared below.
  EXPECT_EQ(doc.GetAssembly(), 1);
  Calls();
  ASSERT_TRUE(doc.LoadModel(L"sub/Shaft", L"D=20|", true));
  const std::string file = (tmp.path() / "data" / "CAD" / "sub" / "Shaft").string();
  // The order is part of the check: the assembly is cleared and given its language, twice, before
  // the product is added, and the question list is pushed last.
  EXPECT_EQ(Calls(),
            "Clear(1);SetApiLanguage(ger,);SetLanguage(1,ger,);Clear(1);SetApiLanguage(ger,);SetLanguage(1,ger,);"
            "AddProduct(1," +
                file + ",D=20|);SetQuestAnswList(1);");
  EXPECT_EQ(doc.GetModelName(), L"sub/Shaft");
  EXPECT_EQ(doc.GetQuestionCount(), 3);
  ASSERT_EQ(config.updates.size(), 1u);
  EXPECT_EQ(config.updates[0].hint, 0);
  // A model load sends a record with question 0 and an empty text, while applying an answers text
  // sends the same hint 0 with no record at all.
  ASSERT_TRUE(config.updates[0].record);
  EXPECT_EQ(config.updates[0].record->m_first, 0);
  EXPECT_EQ(config.updates[0].record->m_text, L"");
  EXPECT_EQ(article.updates.size(), 1u);

  // An empty name clears the assembly and keeps the names; a name that leaves the CAD folder loads nothing.
  EXPECT_FALSE(doc.LoadModel(L"", L"x", true));
  EXPECT_EQ(Calls(), "Clear(1);SetApiLanguage(ger,);SetLanguage(1,ger,);");
  EXPECT_EQ(doc.GetModelName(), L"sub/Shaft");
  EXPECT_EQ(doc.GetSelectionName(), L"D=20|");
  // Backslashes count as separators too: "a\..\..\b" goes down one folder and up two, which ends
  // beside the CAD folder.
  for (const wchar_t* outside : {L"../secret", L"/etc/passwd", L"a\\..\\..\\b"}) {
    EXPECT_FALSE(doc.LoadModel(outside, L"", true)) << outside;
    EXPECT_EQ(Calls().find("AddProduct"), std::string::npos) << outside;
  }
  // Still the one update of the successful load, so none of the refused names told the views
  // anything.
  EXPECT_EQ(config.updates.size(), 1u);
}

TEST_F(VepViewerDocStub, AnAnswerChangeIsPushedReadBackAndAnnouncedOnlyWhenItChanges) {
  // With false as the last argument the load tells the views nothing, which is why the list of
  // updates is still empty further down.
  ASSERT_TRUE(doc.LoadModel(L"shaft", L"", false));
  Calls();
  EXPECT_FALSE(doc.SetAnswer(L"12.5", 0, 0));
  EXPECT_EQ(Calls(), "");
  EXPECT_TRUE(config.updates.empty());

  // The display form carries the answers' display texts.
  EXPECT_EQ(doc.GetAnswersText(), L"12.5|Messing||");
  // The answer is given by its value "steel"; the answers text then shows its German display text
  // "Stahl", while the views receive the value.
  EXPECT_TRUE(doc.SetAnswer(L"steel", 0, 1));
  EXPECT_EQ(Calls(), "SetQuestAnswList(1);");
  EXPECT_EQ(doc.GetAnswersText(), L"12.5|Stahl||");
  ASSERT_EQ(config.updates.size(), 1u);
  EXPECT_EQ(config.updates[0].hint, 1);
  EXPECT_EQ(config.updates[0].record->m_first, 1);
  EXPECT_EQ(config.updates[0].record->m_text, L"steel");
  EXPECT_EQ(app.waiting, 0);
  // The library's list is the document's list now.
  EXPECT_EQ(doc.GetKernelQuestAnswList()->item_at(1)->get_answer_index(), 0);
  // The model has three questions, so index 7 is refused.
  EXPECT_FALSE(doc.SetAnswer(L"x", 0, 7));
}

TEST_F(VepViewerDocStub, DetailLevelAnswersEveryDetailsQuestionAndPushesTheList) {
  // Case does not matter in the question's name but the leading blank does: level 3 reaches
  // "DETAILS" and leaves " details" at 1.
  Questions({{u" details", u"1"}, {u"DETAILS", u"1"}, {u"Length", u"1"}});
  Calls();
  // Level 0 is stored, yet nothing is pushed to the library.
  doc.SetDetailLevel(0, true);
  EXPECT_EQ(doc.GetDetailLevel(), 0);
  EXPECT_EQ(Calls(), "");
  doc.SetDetailLevel(3, true);
  EXPECT_EQ(Calls(), "SetQuestAnswList(1);");
  EXPECT_EQ(app.frame.calls, "RefreshPreviews;");
  // The list pushed is the document's; it is not read back here.
  EXPECT_EQ(doc.GetAnswersText(), L"1|3|1|");
  // This list has three questions and gives 0, while the loaded shaft, also with three, gives 3;
  // the result is not the list's length.
  EXPECT_EQ(doc.IsInternalParametersOn(), 0);
}

TEST_F(VepViewerDocStub, AnswersTextIsTheTrimmedDisplayFormAndAppliesToTheAssembly) {
  Questions({{u"a", u" 10"}, {u"b", u"blue"}, {u"c", u"2.5"}});
  EXPECT_EQ(doc.GetAnswersText(), L"10|blue|2.5|");
  Calls();

  // The last argument decides only whether the views are told; the library gets the text and then
  // the list either way.
  EXPECT_TRUE(doc.ApplyAnswersText(L"10|red|2.5|", false));
  EXPECT_EQ(Calls(), "SetAnswers(1,10|red|2.5|);SetQuestAnswList(1);");
  EXPECT_TRUE(config.updates.empty());
  // A text with fewer answers than the list has questions is accepted.
  EXPECT_TRUE(doc.ApplyAnswersText(L"10|", true));
  ASSERT_EQ(config.updates.size(), 1u);
  EXPECT_EQ(config.updates[0].hint, 0);
  EXPECT_FALSE(config.updates[0].record);
  EXPECT_EQ(app.waiting, 0);
}

TEST_F(VepViewerDocStub, ConfigurationFilesKeepTheirLineAndCodePage) {
  std::wstring path = (tmp.path() / "cfg").wstring();
  // The path is changed by the call: "cfg" has no extension and comes back as "cfg.vco", the name
  // the following lines read. A path that has an extension, such as "old.vco.bak" below, is kept.
  EXPECT_TRUE(doc.WriteConfigurationFile(-7, L"10|gr\u00fcn|2,5|", path));
  EXPECT_EQ(std::filesystem::path(path).filename(), "cfg.vco");
  // Only the first comma separates the group from the answers, so the one in "2,5" survives the
  // way back. The \xFC is the single byte of the u umlaut in code page 1252.
  EXPECT_EQ(ReadFile(path), "-7, 10|gr\xFCn|2,5|\n");
  int id = 0;
  std::wstring answers;
  ASSERT_TRUE(CVepViewer_Doc::ReadConfigurationFile(path, id, answers));
  EXPECT_EQ(id, -7);
  EXPECT_EQ(answers, L"10|gr\u00fcn|2,5|");

  std::wstring backup = (tmp.path() / "old.vco.bak").wstring();
  EXPECT_TRUE(doc.WriteConfigurationFile(3, L"a|", backup));
  EXPECT_EQ(std::filesystem::path(backup).filename(), "old.vco.bak");
  // No question, no file: an existing file stays as it was.
  EXPECT_FALSE(doc.WriteConfigurationFile(3, L"", backup));
  EXPECT_EQ(ReadFile(backup), "3, a|\n");
  // An empty path is refused as well.
  std::wstring none;
  EXPECT_FALSE(doc.WriteConfigurationFile(3, L"a|", none));

  // The id and answers variables are shared by all rounds, so a refused text must actively reset
  // them to -1 and empty: "abc, 1|" follows a case that left 4 and "x|". The number with eleven
  // digits is refused because it does not fit an int.
  struct Case {
    const char* text;
    bool ok;
    int id;
    std::wstring answers;
  } cases[] = {
      {"12, 1|gr\xC3\xBCn|\r\n", true, 12, L"1|gr\u00fcn|"},  // UTF-8 from elsewhere, line end stripped
      {"12,1|\nsecond line", true, 12, L"1|"},
      {"+4,   x|", true, 4, L"x|"},
      {"abc, 1|", false, -1, L""},
      {"12 1|", false, -1, L""},
      {"99999999999, 1|", false, -1, L""},
      {"", false, -1, L""},
  };
  const std::filesystem::path file = tmp.path() / "read.vco";
  for (const Case& c : cases) {
    WriteFile(file, c.text);
    EXPECT_EQ(CVepViewer_Doc::ReadConfigurationFile(file.wstring(), id, answers), c.ok) << c.text;
    EXPECT_EQ(id, c.id) << c.text;
    EXPECT_EQ(answers, c.answers) << c.text;
  }
  // With its prefix and line end the file has 1048580 bytes, four more than a mebibyte, and is
  // refused although its line is well formed.
  WriteFile(file, "1, " + std::string(1024 * 1024, 'x') + "\n");
  EXPECT_FALSE(CVepViewer_Doc::ReadConfigurationFile(file.wstring(), id, answers));
  EXPECT_FALSE(CVepViewer_Doc::ReadConfigurationFile((tmp.path() / "missing.vco").wstring(), id, answers));
}

TEST_F(VepViewerDocStub, OpeningAConfigurationAppliesItsAnswersUnlessTheFileCannotBeRead) {
  const std::filesystem::path file = tmp.path() / "saved.vco";
  WriteFile(file, "42, 13|steel||\n");
  Calls();
  // Answering no ends the command before a file is asked for, so the prepared path is still there
  // afterwards.
  app.ui.answers = {CVepDocumentUi::IdNo};
  app.ui.paths = {file.wstring()};
  doc.OnOpenConfiguration();
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(app.ui.paths.size(), 1u);

  // Each opening uses up one answer and one path: the first run meets the missing file and changes
  // nothing, the second reads the saved one.
  app.ui.answers = {CVepDocumentUi::IdYes, CVepDocumentUi::IdYes};
  app.ui.paths = {(tmp.path() / "missing.vco").wstring(), file.wstring()};
  doc.OnOpenConfiguration();
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(app.frame.calls, "");

  // The catalogue knows no group 42: the answers go to the loaded model, the tree keeps its selection.
  doc.OnOpenConfiguration();
  EXPECT_EQ(Calls(), "SetAnswers(1,13|steel||);SetQuestAnswList(1);");
  EXPECT_EQ(app.frame.calls, "RefreshConfigView;RefreshPreviews;ShowHelpPicture;");
  EXPECT_EQ(app.ui.filters.back(), L" (*.vco)|*.vco|");
  // One update over all three attempts, so the declined and the unreadable one told the views
  // nothing.
  ASSERT_EQ(config.updates.size(), 1u);
  EXPECT_EQ(config.updates[0].hint, 0);
}

TEST_F(VepViewerDocStub, FindsTheLastViewOfAKindAndTheInternalParameters) {
  qn_test::recording_view second{CVepDocumentView::ConfigView};
  doc.AddView(&second);
  // SetUp already added a view of this kind; the one added later is found.
  EXPECT_EQ(doc.FindConfigView(), &second);
  EXPECT_EQ(doc.FindArticleView(), &article);
  doc.RemoveView(&article);
  EXPECT_EQ(doc.FindArticleView(), nullptr);
  ASSERT_TRUE(doc.LoadModel(L"shaft", L"", false));
  EXPECT_EQ(doc.IsInternalParametersOn(), 3);
  qnQuestAnswItem item;
  // Valid indexes run from 0 to 2 for the three questions; the index just past the end and a
  // negative one return false.
  EXPECT_TRUE(doc.GetQuestion(2, item));
  EXPECT_FALSE(doc.GetQuestion(3, item));
  EXPECT_FALSE(doc.GetQuestion(-1, item));
}
