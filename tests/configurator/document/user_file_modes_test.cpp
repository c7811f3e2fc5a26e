// Files the user asks for (configurations, bill files, the bill's PDF and workbook, the order page, price
// lists, the drawing generator's layout file) get the mode the user's umask gives: under umask 077 nobody
// else may read a bill with customers and prices, under 022 everybody may, as with any file the user saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "configurator/bom/bom.h"
#include "configurator/bom/bom_filter.h"
#include "configurator/bom/bom_io_util.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/simple_price_io.h"
#include "configurator/catalogue/records/stl_article_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "formats/layout/tarvik_lite_interface.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

namespace fs = std::filesystem;

// Runs one table of writers twice, under umask 077 and then 022, and compares the permission bits
// of each new file with what the mask leaves. The document, its single bill entry and the
// environment are set up once, and the writers reach them by reference. Each round has its own
// folder, because a file that already exists keeps its mode when it is written again. The mask
// belongs to the whole process, so a scope object puts the old one back at the end of a round,
// even when an assertion leaves the test early.
class UmaskScope {
 public:
  // umask returns the old mask while setting the new one, so a single call does both.
  explicit UmaskScope(mode_t mask) : previous_(umask(mask)) {}
  ~UmaskScope() { umask(previous_); }

 private:
  mode_t previous_;
};

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  // The mask 07777 drops the file type and keeps the permission, set-id and sticky bits. A failed
  // stat gives 0, which matches neither expected mode, so it shows up as a failure.
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(UserFileModes, FilesTheUserAsksForFollowTheUmask) {
  qn_test::scoped_tmpdir tmp;
  qn_test::scoped_env env{"QNLAB_REPORT_NO_DIALOGS", "QNLAB_REPORT_EXPORT_PATH", "PATH"};
  fs::create_directories(tmp.path() / "data");
  // The written PDF is not shown: an xdg-open that does nothing.
  fs::create_directories(tmp.path() / "bin");
  // The temporary stream closes at the end of the statement, so the script is complete before
  // anything can run it.
  std::ofstream(tmp.path() / "bin" / "xdg-open") << "#!/bin/sh\nexit 0\n";
  // A newly written file has no execute permission, and without it the script could not be
  // started.
  fs::permissions(tmp.path() / "bin" / "xdg-open", fs::perms::owner_all);
  // PATH holds this folder alone, so no installed xdg-open can be found. The script still runs,
  // since it names its shell by full path and exit is built into the shell.
  setenv("PATH", (tmp.path() / "bin").c_str(), 1);
  setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
  qn_test::test_app app{tmp.path() / "data", qn_test::kRecorderWide.c_str()};
  ASSERT_TRUE(app.helper.LoadDataContainer());
  CVepViewer_Doc doc(app);
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(L"W-1020");
  doc.GetBom()->GetEntries().push_back(entry);
  CGUIConfig* config = app.helper.GetDataContainer()->GetGUIConfig();
  // The two PrintBom writers below need a template; without one PrintBom returns false before the
  // report engine is asked.
  config->SetBomTemplateOffline(L"bom_project.xml");
  config->SetBomTemplateOfflineImplementation(2);

  // Each writer writes its file into the folder and names it.
  const struct {
    const char* name;
    std::function<fs::path(const fs::path&)> write;
  } writers[] = {
      {"saved configuration",
       [&](const fs::path& folder) {
         std::wstring path = (folder / "shaft.vco").wstring();
         EXPECT_TRUE(doc.WriteConfigurationFile(3, L"20|500|", path));
         // The file is looked for under path as it stands after the call, not under the name first
         // passed in.
         return fs::path(path);
       }},
      {"bill file",
       [&](const fs::path& folder) {
         EXPECT_TRUE(doc.GetBomIO()->Save("vepxml", (folder / "bill.xml").wstring()));
         return folder / "bill.xml";
       }},
      {"bill as text",
       [&](const fs::path& folder) {
         EXPECT_TRUE(doc.GetBomIO()->Save("ascii", (folder / "bill.txt").wstring()));
         return folder / "bill.txt";
       }},
      {"order file",
       [&](const fs::path& folder) {
         EXPECT_TRUE(doc.GetBomIO()->Save("varolet", (folder / "order.dat").wstring()));
         return folder / "order.dat";
       }},
      {"bill PDF",
       [&](const fs::path& folder) {
         // Set inside the writer because the folder changes with each round. The caller passes no
         // file name here, only the format; the file appears as BOM.pdf.
         setenv("QNLAB_REPORT_EXPORT_PATH", folder.c_str(), 1);
         EXPECT_TRUE(doc.PrintBom(L"PDF"));
         return folder / "BOM.pdf";
       }},
      {"bill workbook",
       [&](const fs::path& folder) {
         setenv("QNLAB_REPORT_EXPORT_PATH", folder.c_str(), 1);
         EXPECT_TRUE(doc.PrintBom(L"XLS"));
         return folder / "BOM.xlsx";
       }},
      {"order page",
       [&](const fs::path& folder) {
         CBOMFilter page;
         std::ofstream(folder / "order.html") << "<p><% = Date %></p>";
         EXPECT_TRUE(page.Load((folder / "order.html").string(), true));
         // The template written above already has a mode that follows the umask. Were it left in
         // place, Save could overwrite it and the check would measure the test's own file, so Save
         // has to create the file anew.
         fs::remove(folder / "order.html");
         EXPECT_TRUE(page.Save((folder / "order.html").string(), true));
         return folder / "order.html";
       }},
      {"price list",
       [&](const fs::path& folder) {
         CSTLArticleList articles;
         CArticle article;
         article.SetArtikelNr(L"W-1020");
         // The list gets one article with one price, so the writer has a row to work from.
         CArticleAttribute price(20, L"W-1020", L"12.50", 6);
         article.AddAttribute(&price, true);
         articles.Add(&article);
         CSimplePriceIO prices;
         prices.SetCurrency("EUR");
         prices.SetReleaseDate("2027-01-01");
         prices.SetArticleList(&articles);
         EXPECT_TRUE(prices.WriteFile((folder / "prices.csv").string()));
         return folder / "prices.csv";
       }},
      {"drawing layout",
       [&](const fs::path& folder) {
         CTarvikLiteInterface layout;
         EXPECT_TRUE(layout.WriteXml((folder / "drawing.xml").string()));
         return folder / "drawing.xml";
       }},
  };
  for (const auto& [mask, shown] : {std::pair<mode_t, const char*>{077, "077"}, {022, "022"}}) {
    const fs::path folder = tmp.path() / (std::string("umask ") + shown);
    // Made before the mask changes, so the folder's own mode does not depend on the round.
    fs::create_directories(folder);
    const UmaskScope scope(mask);
    for (const auto& writer : writers) {
      // Names the writer and the mask in a failure message, since all writers share the same two
      // checks below.
      SCOPED_TRACE(std::string(writer.name) + " under umask " + shown);
      const fs::path written = writer.write(folder);
      ASSERT_TRUE(fs::exists(written));
      // 0666 without the bits of 077 is 0600, and without those of 022 it is 0644. The comparison
      // is exact, so a file that is too private fails just as one that is too open, and so does a
      // stray execute bit.
      EXPECT_EQ(ModeOf(written), 0666 & ~mask);
    }
  }
}

}  // namespace
