// The document prints its bill through the report engine with the catalogue's template below the
// program's "Templates" folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "configurator/bom/bom.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/document/vep_viewer_doc.h"
#include "support/font_caches.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

namespace fs = std::filesystem;

TEST(VepViewerDocPrint, PrintsOnlyWithATemplateOfImplementationTwo) {
  qn_test::scoped_tmpdir tmp;
  qn_test::scoped_env env{"QNLAB_REPORT_NO_DIALOGS", "QNLAB_REPORT_PRINT_TO"};
  fs::create_directories(tmp.path() / "data");
  fs::create_directories(tmp.path() / "pages");
  setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
  setenv("QNLAB_REPORT_PRINT_TO", (tmp.path() / "pages").c_str(), 1);
  qn_test::test_app app{tmp.path() / "data", qn_test::kRecorderWide.c_str()};
  ASSERT_TRUE(app.helper.LoadDataContainer());
  CVepViewer_Doc doc(app);
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(L"W-1020");
  entry.quantity = 2;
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
  for (const auto& c : cases) {
    config->SetBomTemplateOffline(c.name);
    config->SetBomTemplateOfflineImplementation(c.implementation);
    EXPECT_EQ(doc.PrintBom(L"PRINT"), c.printed) << c.name << " " << c.implementation;
    EXPECT_EQ(fs::exists(tmp.path() / "pages" / "page-1.png"), c.printed);
  }
}

}  // namespace
