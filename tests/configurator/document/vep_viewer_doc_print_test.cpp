// The document prints its bill through the report engine with the catalogue's template below the
// program's "Templates" folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "configurator/bom/bom.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/services/vep_settings.h"
#include "support/font_caches.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

namespace fs = std::filesystem;

// Of the four cases only the last prints: it has a template name, implementation 2 and a name that
// stays inside the templates folder. Each of the others breaks exactly one of these conditions.
TEST(VepViewerDocPrint, PrintsOnlyWithATemplateOfImplementationTwo) {
  qn_test::scoped_tmpdir tmp;
  qn_test::scoped_env env{"QNLAB_REPORT_NO_DIALOGS", "QNLAB_REPORT_PRINT_TO"};
  fs::create_directories(tmp.path() / "data");
  fs::create_directories(tmp.path() / "pages");
  setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
  // The path is a temporary that ends with this statement; setenv copies the text, so the variable
  // stays valid.
  setenv("QNLAB_REPORT_PRINT_TO", (tmp.path() / "pages").c_str(), 1);
  qn_test::test_app app{tmp.path() / "data", qn_test::kRecorderWide.c_str()};
  ASSERT_TRUE(app.helper.LoadDataContainer());
  CVepViewer_Doc doc(app);
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(L"W-1020");
  entry.quantity = 2;
  // The entry goes straight into the bill's list, so no article has to be selected and no model
  // loaded before printing.
  doc.GetBom()->GetEntries().push_back(entry);
  CGUIConfig* config = app.helper.GetDataContainer()->GetGUIConfig();

  const struct {
    const wchar_t* name;
    int implementation;
    bool printed;
  } cases[] = {{L"", 2, false},
               {L"bom_project.xml", 1, false},
               {L"../bom_project.xml", 2, false},
               {L"bom_project.xml", 2, true}};
  // The printing case has to stay last: page-1.png is not removed between rounds, so a refused
  // case after it would still find the page.
  for (const auto& c : cases) {
    config->SetBomTemplateOffline(c.name);
    config->SetBomTemplateOfflineImplementation(c.implementation);
    EXPECT_EQ(doc.PrintBom(L"PRINT"), c.printed) << c.name << " " << c.implementation;
    EXPECT_EQ(fs::exists(tmp.path() / "pages" / "page-1.png"), c.printed);
  }
}

TEST(VepViewerDocPrint, TheExportFolderComesFromTheUserSettingsAndGoesBackOnlyAfterAWrittenExport) {
  qn_test::scoped_tmpdir tmp;
  qn_test::scoped_env env{"QNLAB_REPORT_NO_DIALOGS", "QNLAB_REPORT_EXPORT_PATH", "PATH", "HOME"};
  fs::create_directories(tmp.path() / "data");
  fs::create_directories(tmp.path() / "bin");
  fs::create_directories(tmp.path() / "home");
  // The file is not shown: an xdg-open that does nothing.
  std::ofstream(tmp.path() / "bin" / "xdg-open") << "#!/bin/sh\nexit 0\n";
  // A file made by a stream has no execute permission, so the script could not be started without
  // this.
  fs::permissions(tmp.path() / "bin" / "xdg-open", fs::perms::owner_all);
  // The search path is replaced, not extended, so a lookup by name finds only the script above;
  // the script names its shell by full path and still runs.
  setenv("PATH", (tmp.path() / "bin").c_str(), 1);
  setenv("HOME", (tmp.path() / "home").c_str(), 1);
  setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
  // With the variable unset, the first export has only the settings to take its folder from.
  unsetenv("QNLAB_REPORT_EXPORT_PATH");
  qn_test::test_app app{tmp.path() / "data", qn_test::kRecorderWide.c_str()};
  ASSERT_TRUE(app.helper.LoadDataContainer());
  CVepSettings* settings = app.helper.CreateSettings();
  CVepViewer_Doc doc(app);
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(L"W-1020");
  doc.GetBom()->GetEntries().push_back(entry);
  CGUIConfig* config = app.helper.GetDataContainer()->GetGUIConfig();
  config->SetBomTemplateOffline(L"bom_project.xml");
  config->SetBomTemplateOfflineImplementation(2);

  // A folder kept from an earlier run is where the export goes and what the settings keep.
  const fs::path earlier = tmp.path() / "earlier";
  fs::create_directories(earlier);
  settings->SetBomExportPath(earlier.wstring());
  ASSERT_TRUE(doc.PrintBom(L"PDF"));
  EXPECT_TRUE(fs::exists(earlier / "BOM.pdf"));
  EXPECT_EQ(settings->GetBomExportPath(), earlier.wstring());
  // The user picks a folder that is gone: nothing written, the settings keep the folder that worked; then
  // one that works.
  const fs::path later = tmp.path() / "later";
  fs::create_directories(later);
  // Each pair holds the folder picked and the folder the settings must hold afterwards. Equal
  // halves also mean that the export succeeds: "gone" against "earlier" expects false, "later"
  // against "later" expects true.
  const std::pair<fs::path, fs::path> picks[] = {{tmp.path() / "gone", earlier}, {later, later}};
  for (const auto& [picked, kept] : picks) {
    setenv("QNLAB_REPORT_EXPORT_PATH", picked.c_str(), 1);
    // Standard error is captured and dropped, because the pick of the missing folder is meant to
    // fail; only the result and the settings are checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(doc.PrintBom(L"XLS"), picked == kept) << picked;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings->GetBomExportPath(), kept.wstring());
  }
  EXPECT_TRUE(fs::exists(later / "BOM.xlsx"));
}

}  // namespace
