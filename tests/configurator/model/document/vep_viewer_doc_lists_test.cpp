// The document's bill-of-materials list commands: what each bill mode lets them do, the files they write
// and read, the names they complete, and the messages they show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "configurator/bom/bom.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/model/document/vep_viewer_doc.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/model/document/document_fixture.h"
#include "tests/configurator/model/kernel_client/stub_library.h"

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
