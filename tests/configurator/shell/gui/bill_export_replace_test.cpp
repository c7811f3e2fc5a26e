// The bill's PDF through the report engine's export dialog, which picks a folder, into a folder that already
// holds a file of its name: the user is asked first, as a save dialog asks. No goes back to the export
// dialog (here cancelled) and keeps the file; Yes replaces it; a new file is written without a question.
// A folder whose name has letters beyond ASCII is asked about and replaced into the same way.
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <utility>

#include "configurator/document/vep_viewer_doc.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

class BillExportReplaceTest : public ShellWindowsTest {
 protected:
  // Starts on the demo's article with the export dialog answering `folder`, where a written file goes to an
  // opener that takes it.
  void StartExportingInto(const fs::path& folder) {
    ASSERT_TRUE(Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())}));
    fs::create_directories(folder);
    const fs::path tools = tmp_.path() / "tools";
    fs::create_directories(tools);
    std::ofstream(tools / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(tools / "xdg-open", fs::perms::owner_all);
    setenv("PATH", (tools.string() + ":" + path_).c_str(), 1);
    setenv("QNLAB_REPORT_EXPORT_PATH", folder.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QNLAB_REPORT_EXPORT_PATH");
    setenv("PATH", path_.c_str(), 1);
    ShellWindowsTest::TearDown();
  }

  const std::string path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
};

TEST_F(BillExportReplaceTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  const fs::path folder = tmp_.path() / "exports";
  ASSERT_NO_FATAL_FAILURE(StartExportingInto(folder));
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
}

TEST_F(BillExportReplaceTest, ABillExportedAgainIntoAFolderNamedBeyondAsciiIsReplacedAfterTheQuestion) {
  const fs::path folder = tmp_.path() / "St\u00fcckliste Ordner" / "f\u00fcr die Kundschaft";
  ASSERT_NO_FATAL_FAILURE(StartExportingInto(folder));

  const struct {
    const wchar_t* mode;
    const char* file;
    const char* start;  // of what the export writes
  } cases[] = {
      {L"PDF", "Bill_of_materials.pdf", "%PDF-"},
      {L"XLS", "Bill_of_materials.xlsx", "PK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = folder / c.file;
    std::vector<std::string> asked;
    dialogs_.answer = [&](wxDialog* shown) {
      if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) {
        asked.push_back(box->GetMessage().utf8_string());
        return int(wxID_YES);
      }
      return int(wxID_OK);
    };
    Frame()->GetActiveDocument()->PrintBom(c.mode);
    EXPECT_EQ(asked, std::vector<std::string>{});
    ASSERT_EQ(ReadText(file).rfind(c.start, 0), 0u);
    // The first export's file, marked, so that its replacement shows.
    std::ofstream(file, std::ios::app) << "the first export";
    Frame()->GetActiveDocument()->PrintBom(c.mode);
    EXPECT_EQ(asked, std::vector<std::string>{file.string() + " already exists.\nDo you want to replace it?"});
    const std::string written = ReadText(file);
    EXPECT_EQ(written.rfind(c.start, 0), 0u);
    EXPECT_EQ(written.find("the first export"), std::string::npos);
  }
}

}  // namespace
