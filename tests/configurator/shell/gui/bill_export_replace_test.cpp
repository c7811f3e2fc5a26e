// The bill's PDF through the report engine's export dialog, which picks a folder, into a folder that already
// holds a file of its name: the user is asked first, as a save dialog asks. No goes back to the export
// dialog (here cancelled) and keeps the file; Yes replaces it; a new file is written without a question.
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <utility>

#include "configurator/document/vep_viewer_doc.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

using BillExportReplaceTest = ShellWindowsTest;

TEST_F(BillExportReplaceTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  ASSERT_TRUE(Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())}));
  const fs::path folder = tmp_.path() / "exports";
  fs::create_directories(folder);
  // A written PDF goes to an opener that takes it.
  const fs::path tools = tmp_.path() / "tools";
  fs::create_directories(tools);
  std::ofstream(tools / "xdg-open") << "#!/bin/sh\nexit 0\n";
  fs::permissions(tools / "xdg-open", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
  setenv("QNLAB_REPORT_EXPORT_PATH", folder.c_str(), 1);
  const fs::path file = folder / "Bill_of_materials.pdf";
  const std::string question = file.string() + " already exists.\nDo you want to replace it?";

  const struct {
    const char* name;
    bool existing;
    int answer;  // to the question
    std::vector<std::string> asked;
    int exportDialogs;
    bool replaced;
  } cases[] = {
      {"No keeps the file", true, wxID_NO, {question}, 2, false},
      {"Yes replaces it", true, wxID_YES, {question}, 1, true},
      {"a new file needs no question", false, wxID_YES, {}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    if (c.existing) std::ofstream(file) << "the user's file";
    std::vector<std::string> asked;
    int exportDialogs = 0;
    dialogs_.answer = [&](wxDialog* shown) {
      if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) {
        asked.push_back(box->GetMessage().utf8_string());
        return c.answer;
      }
      // The engine's export dialog: OK the first time, Cancel when it comes again.
      if (shown->GetTitle() == "Export") return ++exportDialogs == 1 ? int(wxID_OK) : int(wxID_CANCEL);
      return int(wxID_OK);
    };
    Frame()->GetActiveDocument()->PrintBom(L"PDF");
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(exportDialogs, c.exportDialogs);
    EXPECT_EQ(ReadText(file).rfind("%PDF-", 0) == 0, c.replaced) << ReadText(file).substr(0, 20);
  }
  unsetenv("QNLAB_REPORT_EXPORT_PATH");
  setenv("PATH", path.c_str(), 1);
}

}  // namespace
