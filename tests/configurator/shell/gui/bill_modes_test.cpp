// The bill in each of its modes as a user meets it on a desktop without the programs that open files: every
// hand-over that cannot show its file, and every file that cannot be written, is said in a message box and on
// standard error; and the toolbar of one mode, saved and read again, never takes another mode's buttons away.
#include <wx/msgdlg.h>

#include <cstring>
#include <functional>

#include "configurator/bom/bom.h"
#include "configurator/bom/ui/bom_qna_dlg.h"
#include "configurator/bom/ui/ext_bom_dlg.h"
#include "configurator/bom/ui/stueckliste_dlg.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/shell_ids.h"
#include "support/scoped_env.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

using namespace shell_ids;

namespace {

class BillModesTest : public ShellWindowsTest {
 protected:
  void SetUp() override {
    ShellWindowsTest::SetUp();
    // The desktop's opener and mail hand-over find no program, as on a desktop without a browser.
    const fs::path bin = tmp_.path() / "bin";
    fs::create_directories(bin);
    for (const char* tool : {"xdg-open", "xdg-email"}) {
      std::ofstream(bin / tool) << "#!/bin/sh\nexit 3\n";
      fs::permissions(bin / tool, fs::perms::owner_all);
    }
    setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
    // A user without a documents folder.
    setenv("HOME", (tmp_.path() / "home").c_str(), 1);
    fs::create_directories(tmp_.path() / "home");
    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("XDG_DATA_HOME", (tmp_.path() / "share").c_str(), 1);
    // The report engine answers its own dialogs; no print server answers.
    setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
    setenv("QNLAB_REPORT_EXPORT_PATH", (tmp_.path() / "exports").c_str(), 1);
    fs::create_directories(tmp_.path() / "exports");
    unsetenv("QNLAB_REPORT_PRINT_TO");
    setenv("CUPS_SERVER", "127.0.0.1:9", 1);
    dialogs_.answer = [this](wxDialog* shown) { return Answer(shown); };
  }

  // Message boxes are kept and closed (Cancel where they offer it, so that a Retry loop ends); a bill dialog
  // runs `inside_` once it shows and is then closed.
  int Answer(wxDialog* shown) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) {
      messages_.push_back(box->GetMessage().utf8_string());
      return (box->GetMessageDialogStyle() & wxCANCEL) ? int(wxID_CANCEL) : int(wxID_OK);
    }
    const bool bill =
        dynamic_cast<CStuecklisteDlg*>(shown) || dynamic_cast<CExtBOMDlg*>(shown) || dynamic_cast<CBOMQnADlg*>(shown);
    if (!bill) return int(wxID_CANCEL);
    shown->CallAfter([this, shown] {
      if (inside_) inside_(shown);
      shown->EndModal(wxID_OK);
    });
    return int(wxID_NONE);
  }

  // Opens the bill of the mode as the toolbar's button does and acts in its dialog.
  void InBill(int mode, std::function<void(wxDialog*)> inside) {
    Config()->SetBom(mode);
    inside_ = std::move(inside);
    wxCommandEvent show(wxEVT_MENU, ID_SHOW_BOM);
    show.SetEventObject(Frame());
    Frame()->ProcessWindowEvent(show);
    inside_ = nullptr;
  }

  static void Run(wxDialog* dialog, wxEventType type, int id) {
    wxCommandEvent event(type, id);
    event.SetEventObject(dialog->FindWindow(id) ? dialog->FindWindow(id) : dialog);
    dialog->GetEventHandler()->ProcessEvent(event);
  }

  std::vector<std::string> messages_;
  std::function<void(wxDialog*)> inside_;
  qn_test::scoped_env env_{"PATH",
                           "HOME",
                           "XDG_DOCUMENTS_DIR",
                           "XDG_DATA_HOME",
                           "QNLAB_REPORT_NO_DIALOGS",
                           "QNLAB_REPORT_EXPORT_PATH",
                           "QNLAB_REPORT_PRINT_TO",
                           "CUPS_SERVER"};
};

struct HandOver {
  const char* name;
  int mode;
  std::function<void(wxDialog*)> act;
  std::string said;  // a part of what the box and standard error say
};

TEST_F(BillModesTest, EveryHandOverOfEachModeSaysWhyNothingShows) {
  ASSERT_TRUE(Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())}));
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(L"W-1020");
  entry.quantity = 1;
  Frame()->GetActiveDocument()->GetBom()->GetEntries().push_back(entry);
  Helper()->GetSettings()->SetCustomerEMail(L"buyer@example.com");
  const std::string exports = (tmp_.path() / "exports").string();
  const std::string page = (tmp_.path() / "share" / "Quantrel" / "Templates" / "Order" / "Bestellung.html").string();
  const std::string noViewer = "xdg-open found no program to open it";
  const std::vector<HandOver> handOvers = {
      {"simple bill, print", 1, [](wxDialog* d) { Run(d, wxEVT_BUTTON, CStuecklisteDlg::IdPrint); },
       "No print server answers at 127.0.0.1"},
      {"extended bill, print", 2, [](wxDialog* d) { Run(d, wxEVT_MENU, CExtBOMDlg::CmdPrint); },
       "No print server answers at 127.0.0.1"},
      {"extended bill, PDF opened afterwards", 2, [](wxDialog* d) { Run(d, wxEVT_MENU, CExtBOMDlg::CmdPdf); },
       exports + "/Bill_of_materials.pdf was written, but cannot be opened: " + noViewer},
      {"extended bill, Excel opened afterwards", 2, [](wxDialog* d) { Run(d, wxEVT_MENU, CExtBOMDlg::CmdXls); },
       exports + "/Bill_of_materials.xlsx was written, but cannot be opened: " + noViewer},
      {"extended bill, in the system editor", 2, [](wxDialog* d) { Run(d, wxEVT_MENU, CExtBOMDlg::CmdEditor); },
       "tmpBOM.txt: " + noViewer},
      // Without a documents folder the order page lies below the user's data folder, not in the desktop's
      // templates folder ~/Templates.
      {"order request, fax", 4, [](wxDialog* d) { Run(d, wxEVT_BUTTON, CBOMQnADlg::IdFax); },
       page + " was written, but cannot be opened: " + noViewer},
      {"order request, e-mail", 4, [](wxDialog* d) { Run(d, wxEVT_BUTTON, CBOMQnADlg::IdEMail); },
       "Couldn't send message!"},
  };
  for (const HandOver& handOver : handOvers) {
    SCOPED_TRACE(handOver.name);
    messages_.clear();
    testing::internal::CaptureStderr();
    InBill(handOver.mode, handOver.act);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(messages_.size(), 1u) << errors;
    EXPECT_NE(messages_[0].find(handOver.said), std::string::npos) << messages_[0];
    EXPECT_NE(errors.find(handOver.said), std::string::npos) << errors;
  }
  EXPECT_FALSE(fs::exists(tmp_.path() / "home" / "Templates"));
  // The page names its language as browsers read it ("en"), not by the program's number for it.
  EXPECT_NE(ReadText(page).find("<html lang=\"en\">"), std::string::npos);
  EXPECT_EQ(ReadText(page).find("lang=\"100\""), std::string::npos);
}

// The working copy below a regular file, so that no write can make it (root included): the fax and the mail
// say which page could not be written and why, and hand nothing on.
TEST_F(BillModesTest, AnOrderPageThatCannotBeWrittenIsSaidAndNotHandedOn) {
  std::ofstream(tmp_.path() / "afile") << "a file, no folder";
  setenv("XDG_DATA_HOME", (tmp_.path() / "afile").c_str(), 1);
  ASSERT_TRUE(Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())}));
  Helper()->GetSettings()->SetCustomerEMail(L"buyer@example.com");
  const std::string said = "The order page " +
                           (tmp_.path() / "afile" / "Quantrel" / "Templates" / "Order" / "Bestellung.html").string() +
                           " could not be written: " + std::strerror(ENOTDIR);
  for (const int button : {int(CBOMQnADlg::IdFax), int(CBOMQnADlg::IdEMail)}) {
    SCOPED_TRACE(button);
    messages_.clear();
    testing::internal::CaptureStderr();
    InBill(4, [button](wxDialog* d) { Run(d, wxEVT_BUTTON, button); });
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(messages_.size(), 1u) << errors;
    EXPECT_NE(messages_[0].find(said), std::string::npos) << messages_[0];
    EXPECT_NE(errors.find(said), std::string::npos) << errors;
  }
}

// Modes 2, 4 and 2 again over the settings file, as three sessions of a user whose catalogue changes its bill
// mode: the order request has no add-to-bill button, and the toolbar it saved never takes that button away
// from the extended bill's mode, whose own toolbar comes back as that mode saved it.
TEST_F(BillModesTest, EachModeKeepsItsOwnToolbar) {
  ASSERT_TRUE(Start());
  const auto has = [](CVepMainFrame* frame, int id) {
    return frame->GetStandardToolbar()->GetToolPos(id) != wxNOT_FOUND;
  };
  ASSERT_EQ(Config()->GetBom(), 2);
  ASSERT_TRUE(has(Frame(), ID_ADD_TO_BOM));
  const std::vector<int> extended = Frame()->GetToolbarLayout();
  Frame()->SaveLayout();

  struct Session {
    int mode;
    bool addButton;
  };
  for (const Session session : {Session{4, false}, Session{2, true}, Session{4, false}}) {
    SCOPED_TRACE(session.mode);
    Config()->SetBom(session.mode);
    CVepMainFrame* frame = NewFrame();
    frame->UpdateCommandBarTexts();
    EXPECT_EQ(has(frame, ID_ADD_TO_BOM), session.addButton);
    EXPECT_TRUE(has(frame, ID_SHOW_BOM));
    if (session.mode == 2) {
      EXPECT_EQ(frame->GetToolbarLayout(), extended);
    }
    frame->SaveLayout();
    frame->DestroyWithoutClosing();
  }
}

}  // namespace
