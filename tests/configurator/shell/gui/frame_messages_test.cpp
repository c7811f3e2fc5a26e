// What the configurator's window says and names as a user reads it: a message box shows its whole title, the
// status bar keeps no older failure after a later command, every file dialog names PDF files by one text, and
// a copy that a signal ends takes no further command line, also while a file chooser keeps it from ending.
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cstring>
#include <utility>

#include "configurator/document/vep_viewer_doc.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/single_instance_helper.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/views/output2d.h"
#include "support/shown_message_box.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

using namespace shell_ids;

namespace {

class FrameMessagesTest : public ShellWindowsTest {
 protected:
  bool StartOnArticle() {
    return Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())});
  }
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(Frame());
    Frame()->ProcessWindowEvent(event);
  }
  std::string Status() { return Frame()->GetStatusBar()->GetStatusText(0).utf8_string(); }
};

// "Delete the list?" under the application's long title: the box is wide enough for the whole title.
TEST_F(FrameMessagesTest, AMessageBoxIsAsWideAsItsTitle) {
  ASSERT_TRUE(StartOnArticle());
  qn_test::shown_message_box shown;
  dialogs_.answer = [&](wxDialog* dialog) {
    if (!dynamic_cast<wxMessageDialog*>(dialog)) return int(wxID_CANCEL);
    g_timeout_add(50, qn_test::measure_and_answer_box, &shown);
    return int(wxID_NONE);
  };
  Frame()->GetActiveDocument()->DeleteList();
  ASSERT_EQ(shown.title, ToNarrow(Helper()->GetApplicationTitle()));
  EXPECT_GE(shown.width, shown.least);
  qn_test::save_shot(Frame(), "shell", "delete_list_box.png");
}

// An export that failed is said in the status bar; the next command starts from "Ready".
TEST_F(FrameMessagesTest, TheStatusBarKeepsNoOlderFailureAfterALaterCommand) {
  ASSERT_TRUE(StartOnArticle());
  unsetenv("QNLAB_API_NO_DIALOGS");
  std::ofstream(tmp_.path() / "afile") << "a file, no folder";
  const fs::path chosen = tmp_.path() / "afile" / "shaft.stl";
  dialogs_.answer = [&](wxDialog* shown) {
    if (auto* save = dynamic_cast<wxFileDialog*>(shown)) save->SetPath(wxString::FromUTF8(chosen.string()));
    return int(wxID_OK);
  };
  Config()->SetBomEnabled(false);
  Helper()->GetSettings()->SetFormat3D(L"STL");
  app_->GetQnHelper()->GetApi()->qnApiExports_SetValue(L"STL", L"TARGETFILE_ASK", L"true");
  Command(ID_CAD3D);
  EXPECT_NE(Status().find(chosen.string() + " could not be written"), std::string::npos) << Status();
  Command(ID_TOGGLE_ARTICLE_LIST);
  EXPECT_EQ(Status(), "Ready");
  Command(ID_TOGGLE_ARTICLE_LIST);
}

// The kernel library's save dialog of a 2D export in the "Pdf" format names the type as the configurator's
// own PDF dialogs do, by the catalogue's text.
TEST_F(FrameMessagesTest, EveryFileDialogNamesPdfFilesByTheCataloguesText) {
  ASSERT_TRUE(StartOnArticle());
  unsetenv("QNLAB_API_NO_DIALOGS");
  Config()->SetBomEnabled(false);
  Config()->SetPreview2DMode(0);  // the 2D export goes through its dialog
  Helper()->GetSettings()->SetFormat2D(L"Pdf");
  app_->GetQnHelper()->GetApi()->qnApiExports_SetValue(L"Pdf", L"TARGETFILE_ASK", L"true");
  std::vector<std::string> wildcards;
  dialogs_.answer = [&](wxDialog* shown) {
    if (auto* output = dynamic_cast<Output2D*>(shown)) {
      output->OnProject();
      output->OnExport2D();
      return int(wxID_OK);
    }
    if (auto* save = dynamic_cast<wxFileDialog*>(shown)) wildcards.push_back(save->GetWildcard().utf8_string());
    return int(wxID_CANCEL);
  };
  Frame()->ExportCAD2D();
  ASSERT_EQ(wildcards.size(), 1u);
  const std::string named = Text(L"Text_Filemask_PDF").empty() ? "PDF files" : ToNarrow(Text(L"Text_Filemask_PDF"));
  EXPECT_EQ(wildcards[0].rfind(named + " (*.pdf)|*.pdf", 0), 0u) << wildcards[0];
  EXPECT_EQ(wildcards[0].find("Pdf (*.pdf)"), std::string::npos) << wildcards[0];
}

// The end a signal asks for removes the single-instance socket at once, while a file chooser is still open
// (a dialog of the toolkit's own can keep the program from ending until the grace is over, and a program
// ended where it stands removes nothing): no second copy hands its command line to a copy that is ending.
TEST_F(FrameMessagesTest, ASignalsEndTakesTheSocketAwayWhileAFileChooserIsOpen) {
  ASSERT_TRUE(Start({}, true));
  const fs::path socket = CSingleInstanceHelper().GetSocketPath();
  ASSERT_TRUE(fs::exists(fs::symlink_status(socket)));
  bool presentDuringChooser = false;
  bool goneAfterEndAsked = false;
  bool asked = false;
  dialogs_.answer = [&](wxDialog* shown) {
    auto* chooser = dynamic_cast<wxFileDialog*>(shown);
    if (!chooser) return int(wxID_CANCEL);
    // The chooser passes the hooks once for our dialog and once for the toolkit's inside it.
    if (std::exchange(asked, true)) return int(wxID_NONE);
    chooser->CallAfter([&, chooser] {
      presentDuringChooser = fs::exists(fs::symlink_status(socket));
      app_->EndOnSignal();
      goneAfterEndAsked = !fs::exists(fs::symlink_status(socket));
      if (chooser->IsModal()) chooser->EndModal(wxID_CANCEL);
    });
    return int(wxID_NONE);
  };
  std::wstring path;
  app_->AskOpenFile(L"Lists (*.xml)|*.xml|", path);
  EXPECT_TRUE(presentDuringChooser);
  EXPECT_TRUE(goneAfterEndAsked);
}

}  // namespace
