// The document's bill-of-materials list commands: what each bill mode lets them do, the files they write
// and read, the names they complete, and the messages they show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "configurator/bom/bom.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "platform/temp_folder.h"
#include "platform/text_codec.h"
#include "qn_test_paths.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

namespace fs = std::filesystem;

class VepViewerDocLists : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp.path() / "data");
    ASSERT_TRUE(app.helper.LoadDataContainer());
    doc = std::make_unique<CVepViewer_Doc>(app);
  }
  void SetMode(int mode) { app.helper.GetDataContainer()->SetBomFromCatalogue(mode); }
  void AddEntry(const wchar_t* orderNumber) {
    CBOMEntry entry;
    entry.articleData.SetOrderNumber(orderNumber);
    doc->GetBom()->GetEntries().push_back(entry);
  }
  std::wstring Path(const char* name) const { return (tmp.path() / name).wstring(); }
  // The list that "Open in editor" wrote, wherever it lies below the temporary folder; empty for none.
  fs::path ListForTheEditor() const {
    for (const auto& entry : fs::recursive_directory_iterator(tmp.path()))
      if (entry.path().filename() == "tmpBOM.txt") return entry.path();
    return {};
  }

  qn_test::scoped_tmpdir tmp;
  qn_test::test_app app{tmp.path() / "data", qn_test::kRecorderWide.c_str()};
  std::unique_ptr<CVepViewer_Doc> doc;
};

}  // namespace

TEST_F(VepViewerDocLists, TheBillModeDecidesWhatOpenAndSaveDo) {
  SetMode(0);
  app.ui.paths = {Path("x")};
  doc->SaveList();
  doc->SaveListAs();
  doc->OpenList();
  EXPECT_TRUE(app.ui.filters.empty());
  EXPECT_TRUE(app.ui.messages.empty());
  // Append, clear and the text file do not ask the mode.
  doc->AppendList();
  EXPECT_EQ(app.ui.filters.size(), 1u);

  // Mode 4: the bill is a saved configuration.
  SetMode(4);
  app.ui.filters.clear();
  doc->SaveList();
  doc->SaveListAs();
  ASSERT_EQ(app.ui.filters.size(), 2u);
  EXPECT_EQ(app.ui.filters[0], L" (*.vco)|*.vco|");
  app.ui.messages.clear();
  doc->OpenList();
  ASSERT_EQ(app.ui.messages.size(), 1u);  // the question before a configuration is opened

  SetMode(1);
  app.ui.filters.clear();
  doc->SaveListAs();
  ASSERT_EQ(app.ui.filters.size(), 1u);
  EXPECT_EQ(app.ui.filters[0], L" (*.xml)|*.xml|");
}

TEST_F(VepViewerDocLists, SavesOpensAndAppendsBillFiles) {
  SetMode(1);
  AddEntry(L"W-1020");
  app.ui.paths = {Path("list"), Path("copy.bom")};
  doc->SaveList();
  EXPECT_TRUE(fs::exists(Path("list.xml")));
  EXPECT_EQ(doc->GetPathName(), Path("list.xml"));
  EXPECT_TRUE(app.ui.messages.empty());
  // Save As asks every time, keeps the document's path and says where it wrote.
  doc->SaveListAs();
  EXPECT_TRUE(fs::exists(Path("copy.bom")));
  EXPECT_EQ(doc->GetPathName(), Path("list.xml"));
  ASSERT_EQ(app.ui.messages.size(), 1u);
  EXPECT_EQ(app.ui.messages[0], L"\n" + Path("copy.bom"));
  // A later Save writes to the document's file again, without a dialog.
  AddEntry(L"W-1030");
  fs::remove(Path("list.xml"));
  doc->SaveList();
  EXPECT_TRUE(fs::exists(Path("list.xml")));
  EXPECT_TRUE(app.ui.paths.empty());

  // Opening over a bill with entries asks first; No keeps the bill.
  app.ui.answers = {CVepDocumentUi::IdNo};
  app.ui.paths = {Path("copy.bom")};
  doc->OpenList();
  EXPECT_EQ(doc->GetBom()->GetEntries().size(), 2u);
  app.ui.answers = {CVepDocumentUi::IdYes};
  doc->OpenList();
  ASSERT_EQ(doc->GetBom()->GetEntries().size(), 1u);
  EXPECT_EQ(doc->GetBom()->GetEntries()[0].articleData.GetOrderNumber(), L"W-1020");
  app.ui.paths = {Path("list.xml")};
  doc->AppendList();
  // The appended W-1020 merges with the one there.
  EXPECT_EQ(doc->GetBom()->GetEntries().size(), 2u);

  // Files that cannot be read leave the bill and say so.
  app.ui.messages.clear();
  app.ui.answers = {CVepDocumentUi::IdYes};
  app.ui.paths = {Path("missing.xml"), Path("missing.xml")};
  doc->OpenList();
  doc->AppendList();
  // The appended W-1020 merges with the one there.
  EXPECT_EQ(doc->GetBom()->GetEntries().size(), 2u);
  EXPECT_EQ(app.ui.messages.size(), 3u);  // the question, then one failure each
}

// What a closing program offers to save: entries changed since the bill was last saved or opened as a bill
// file; never an empty bill, a bill that is a saved configuration, or no bill.
TEST_F(VepViewerDocLists, KnowsWhetherTheBillHasUnsavedEntries) {
  SetMode(2);
  EXPECT_FALSE(doc->HasUnsavedBom()) << "empty";
  AddEntry(L"W-1020");
  EXPECT_TRUE(doc->HasUnsavedBom()) << "added";
  app.ui.paths = {Path("list")};
  doc->SaveList();
  ASSERT_TRUE(fs::exists(Path("list.xml")));
  EXPECT_FALSE(doc->HasUnsavedBom()) << "saved";
  doc->GetBom()->GetEntries()[0].quantity = 5;
  EXPECT_TRUE(doc->HasUnsavedBom()) << "quantity changed";
  doc->SaveList();
  EXPECT_FALSE(doc->HasUnsavedBom()) << "saved again to its file";
  // A text export is no save of the bill.
  AddEntry(L"W-1030");
  app.ui.paths = {Path("list.txt")};
  doc->OnExportBomAsText();
  EXPECT_TRUE(doc->HasUnsavedBom()) << "exported as text";
  // Opening a bill file makes what was opened the saved state; appending does not.
  app.ui.answers = {CVepDocumentUi::IdYes};
  app.ui.paths = {Path("list.xml")};
  doc->OpenList();
  EXPECT_FALSE(doc->HasUnsavedBom()) << "opened";
  app.ui.paths = {Path("list.xml")};
  doc->AppendList();
  EXPECT_TRUE(doc->HasUnsavedBom()) << "appended";
  for (int mode : {0, 4}) {
    SetMode(mode);
    EXPECT_FALSE(doc->HasUnsavedBom()) << "mode " << mode;
  }
}

TEST_F(VepViewerDocLists, ClearsOnlyWhenTheUserAgrees) {
  AddEntry(L"W-1");
  doc->DeleteList();
  EXPECT_EQ(doc->GetBom()->GetEntries().size(), 1u);
  app.ui.answers = {CVepDocumentUi::IdYes};
  doc->DeleteList();
  EXPECT_TRUE(doc->GetBom()->GetEntries().empty());
}

TEST_F(VepViewerDocLists, WritesTextAndOrderFilesWithTheirExtensions) {
  AddEntry(L"W-2");
  // An empty name is refused and the dialog comes again.
  app.ui.paths = {L"", Path("bom")};
  doc->OnExportBomAsText();
  EXPECT_TRUE(fs::exists(Path("bom.txt")));
  ASSERT_EQ(app.ui.messages.size(), 2u);
  EXPECT_EQ(app.ui.messages[1], Path("bom.txt"));
  app.ui.paths = {Path("order")};
  doc->OnExportVaroletBom();
  EXPECT_TRUE(fs::exists(Path("order.dat")));
  // Without a template the report engine is not asked.
  EXPECT_FALSE(doc->PrintBom(L"PRINT"));
  EXPECT_EQ(app.waiting, 0);
}

TEST_F(VepViewerDocLists, AListThatNoProgramShowsIsSaidWithWhereItLies) {
  qn_test::scoped_env env{"XDG_DOCUMENTS_DIR", "PATH"};
  setenv("XDG_DOCUMENTS_DIR", tmp.path().c_str(), 1);
  AddEntry(L"W-2");
  // An xdg-open that shows the file, none at all, and one that finds no program for it.
  const struct {
    const char* folder;
    const char* program;
    std::string reason;
  } cases[] = {{"shows", "#!/bin/sh\nexit 0\n", ""},
               {"none", nullptr, "xdg-open cannot be started"},
               {"refuses", "#!/bin/sh\nexit 4\n", "the program xdg-open chose could not open it"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path bin = tmp.path() / c.folder;
    fs::create_directories(bin);
    if (c.program != nullptr) {
      std::ofstream(bin / "xdg-open") << c.program;
      fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    setenv("PATH", bin.c_str(), 1);
    app.ui.messages.clear();
    testing::internal::CaptureStderr();
    doc->ShowListAsText();
    const std::string error = testing::internal::GetCapturedStderr();
    const fs::path list = ListForTheEditor();
    ASSERT_FALSE(list.empty());
    if (c.reason.empty()) {
      EXPECT_TRUE(app.ui.messages.empty());
      EXPECT_EQ(error, "");
      continue;
    }
    ASSERT_EQ(app.ui.messages.size(), 1u);
    const std::wstring said = L"\n" + list.wstring() + L": " + std::wstring(c.reason.begin(), c.reason.end());
    EXPECT_EQ(app.ui.messages[0].rfind(said, 0), 0u) << platform::wide_to_utf8(app.ui.messages[0]);
    EXPECT_NE(error.find(list.string() + ": " + c.reason), std::string::npos) << error;
  }
}

TEST_F(VepViewerDocLists, TheListForTheEditorLiesInThePrivateTemporaryFolderAndGoesWithTheDocument) {
  qn_test::scoped_env env{"XDG_DOCUMENTS_DIR", "HOME", "PATH"};
  const fs::path home = tmp.path() / "home";
  const fs::path bin = tmp.path() / "bin";
  for (const fs::path& folder : {home / "Documents", bin}) fs::create_directories(folder);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  setenv("PATH", bin.c_str(), 1);
  AddEntry(L"W-2");
  doc->ShowListAsText();
  const fs::path list = ListForTheEditor();
  ASSERT_FALSE(list.empty());
  // Inside a folder of the document's own in the private folder, which nobody else can enter.
  EXPECT_EQ(list.parent_path().parent_path(), platform::user_temp_folder());
  EXPECT_EQ(fs::status(list.parent_path()).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  EXPECT_TRUE(fs::is_empty(home / "Documents"));
  // The editor may still be reading it: the list stays while the document lives.
  doc->ShowListAsText();
  EXPECT_TRUE(fs::exists(list));
  doc.reset();
  EXPECT_FALSE(fs::exists(list.parent_path()));
}

namespace {

// The demo catalogue's files in a data folder of its own, with an empty CAD folder for the models.
class VepViewerDocDemoCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data / "CAD");
    fs::copy(fs::path(QN_SOURCE_DIR) / "demo" / "catalogue" / "XML", data / "XML", fs::copy_options::recursive);
    ASSERT_TRUE(app.helper.LoadCatalogue());
    app.helper.SetLanguage(100);
    doc = std::make_unique<CVepViewer_Doc>(app);
    doc->AddView(&config);
    doc->AddView(&article);
    qn_test::StubCalls();
  }
  std::string Cad(const char* model) const { return (tmp.path() / "data" / "CAD" / model).string(); }
  CProductgroup* Group(int id) { return app.helper.GetDataContainer()->GetProductgroupList()->FindByPgId(id); }

  qn_test::scoped_tmpdir tmp;
  qn_test::test_app app{tmp.path() / "data", qn_test::kRecorderWide.c_str()};
  std::unique_ptr<CVepViewer_Doc> doc;
  qn_test::recording_view config{CVepDocumentView::ConfigView};
  qn_test::recording_view article{CVepDocumentView::ArticleView};
};

}  // namespace

TEST_F(VepViewerDocDemoCatalogue, AGroupWithPlacementsSelectsItsFirstArticleAndLoadsItsModel) {
  doc->SelectProductgroup(Group(11), true);
  EXPECT_EQ(doc->GetCurrentArticleNumber(), L"W-1020");
  EXPECT_NE(qn_test::StubCalls().find("AddProduct(1," + Cad("shaft_plain") + ",D=20|L=500|);"), std::string::npos);
  // The old group's questions go first; the view is filled with the new article's at the end, not left
  // empty after the article came.
  EXPECT_EQ(app.frame.calls, "ShowArticleList1;RefreshConfigView;");
  EXPECT_EQ(article.calls, "PageManager1;ShowProductGroup;");
  EXPECT_EQ(config.calls, "ClearQuestions;");

  // A group without placements and without a model of its own selects no article.
  app.frame.calls.clear();
  doc->SelectProductgroup(Group(2), false);
  EXPECT_EQ(doc->GetCurrentArticleNumber(), L"");
  EXPECT_EQ(doc->GetCurrentProductgroup(), Group(2));
  EXPECT_EQ(app.frame.calls, "ShowArticleList1;");
  EXPECT_EQ(qn_test::StubCalls().find("AddProduct"), std::string::npos);
}

TEST_F(VepViewerDocDemoCatalogue, EntryPicturesTakeTheEntrysArticleModelElseTheGroupsAndSkipTheRest) {
  auto entry = [&](int group, const wchar_t* orderNumber, const wchar_t* preview, const wchar_t* reference) {
    CBOMEntry made;
    made.assignedGroup = group;
    made.articleData.SetOrderNumber(orderNumber);
    made.SetPreviewFile(preview);
    made.referencegroup = reference;
    made.modparameters = L"25|600|";
    doc->GetBom()->GetEntries().push_back(made);
  };
  entry(11, L"W-1020", L"/pictures/kept.png", L"");
  entry(11, L"W-1020", L"", L"5");
  entry(11, L"W-1025", L"", L"");
  entry(12, L"X-unknown", L"", L"");
  entry(999, L"W-1020", L"", L"");
  doc->CreateBomPreviewImages();
  // The stand-in gives no scene, so no picture is written; every temporary assembly is destroyed.
  EXPECT_EQ(qn_test::StubCalls(), "Create();SetApiLanguage(eng,);SetLanguage(1,eng,);AddProduct(1," +
                                      Cad("shaft_plain") +
                                      ",D=25|L=500|);SetAnswers(1,25|600|);Destroy(1);"
                                      "Create();SetApiLanguage(eng,);SetLanguage(1,eng,);AddProduct(1," +
                                      Cad("shaft_stepped") + ",);SetAnswers(1,25|600|);Destroy(1);");
  EXPECT_EQ(doc->GetBom()->GetEntries()[0].GetPreviewFile(), L"/pictures/kept.png");
  EXPECT_EQ(doc->GetBom()->GetEntries()[2].GetPreviewFile(), L"");
}
