// The engine's export dialog as the user meets it: the folder field shows the folder the export goes to once
// the dialog is drawn, in each language and for long paths, paths with blanks and letters beyond ASCII; OK
// stands only while that field names a folder, and the folder returned is the one the field shows.
#include "outside/report_engine/report_ui.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "support/modal_answer.h"
#include "support/scoped_tmpdir.h"
#include "support/wx_gui.h"

namespace {

namespace fs = std::filesystem;

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new qn_test::wx_environment);

const int kEnglish = 1, kGerman = 0, kFrench = 18;

wxString Wx(const fs::path& path) { return wxString::FromUTF8(path.string()); }

// The one text field the dialog shows; null (a failure) when it shows none or more.
wxTextCtrl* FolderField(wxDialog& dialog) {
  std::vector<wxTextCtrl*> fields;
  qn_test::shown_text_fields(dialog, fields);
  EXPECT_EQ(fields.size(), 1u);
  return fields.size() == 1 ? fields[0] : nullptr;
}

bool OkStands(wxDialog& dialog) {
  dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  return dialog.FindWindow(wxID_OK)->IsEnabled();
}

// A press as the user's: a button that does not stand takes none.
void Press(wxWindow& button) {
  if (!button.IsEnabled()) return;
  wxCommandEvent press(wxEVT_BUTTON, button.GetId());
  press.SetEventObject(&button);
  button.GetEventHandler()->ProcessEvent(press);
}

wxButton* ButtonLabelled(wxDialog& dialog, const wxString& label) {
  for (wxWindow* child : dialog.GetChildren())
    if (auto* button = dynamic_cast<wxButton*>(child); button != nullptr && button->GetLabel() == label) return button;
  return nullptr;
}

// The toolkit's folder chooser told the folder as the user's clicks tell it, then accepted.
void Choose(wxDirDialog& chooser, const fs::path& folder) {
  GtkFileChooser* gtk = GTK_FILE_CHOOSER(chooser.GetHandle());
  gtk_file_chooser_set_current_folder(gtk, folder.c_str());
  EXPECT_TRUE(qn_test::pump_until([&] {
    char* current = gtk_file_chooser_get_filename(gtk);
    const bool there = current != nullptr && folder == current;
    g_free(current);
    return there;
  }));
  gtk_dialog_response(GTK_DIALOG(chooser.GetHandle()), GTK_RESPONSE_ACCEPT);
}

class ExportDialog : public ::testing::Test {
 protected:
  // The export dialog over `folder` in `language`, answered by `answer`; false when it came back with Cancel.
  bool Show(int language, std::wstring& folder, const std::function<void(wxDialog&)>& answer) {
    report_engine::ReportJob job(language);
    bool show = false;
    qn_test::modal_answer<wxDialog> answering([](wxDialog&) { return true; },
                                              [&](wxDialog& dialog) {
                                                EXPECT_EQ(dialog.GetTitle(),
                                                          report_engine::EngineText(language, "export"));
                                                answer(dialog);
                                                // An answer that failed half-way leaves no dialog waiting.
                                                if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
                                              });
    const bool ok = report_engine::ShowExportDialog(job, 0, folder, show, L"Bill_of_materials.pdf");
    EXPECT_TRUE(answering.answered());
    return ok;
  }

  qn_test::scoped_tmpdir tmp_;
};

TEST_F(ExportDialog, ItsFieldShowsTheFolderTheExportGoesToInEveryLanguage) {
  // Each longer than the 32 characters at which a field filled by the toolkit's folder picker stayed empty.
  const struct {
    int language;
    fs::path folder;
  } cases[] = {
      {kEnglish, tmp_.path() / "home" / "a user whose home folder has a long name"},
      {kGerman, tmp_.path() / "x" / "St\u00fcckliste Ordner" / "f\u00fcr die Kundschaft"},
      {kFrench, tmp_.path() / "Nomenclature \u00e0 envoyer" / "d\u00e9j\u00e0 pr\u00eate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.string());
    fs::create_directories(c.folder);
    std::wstring folder = Wx(c.folder).ToStdWstring();
    wxString shown;
    bool okStood = false;
    const bool ok = Show(c.language, folder, [&](wxDialog& dialog) {
      wxTextCtrl* field = FolderField(dialog);
      if (field == nullptr) return;
      shown = field->GetValue();
      okStood = OkStands(dialog);
      Press(*dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(shown.utf8_string(), c.folder.string());
    EXPECT_TRUE(okStood);
    EXPECT_TRUE(ok);
    EXPECT_EQ(platform::wide_to_utf8(folder), c.folder.string());
  }
}

TEST_F(ExportDialog, OkStandsOnlyWhileTheFieldNamesAFolderAndTheExportGoesToTheOneShown) {
  const fs::path offered = tmp_.path() / "offered folder with a long name, as a home folder";
  const fs::path typed = tmp_.path() / "St\u00fcckliste Ordner" / "the one typed into the field";
  fs::create_directories(offered);
  fs::create_directories(typed);
  std::ofstream(tmp_.path() / "a file") << "no folder";
  const struct {
    const char* name;
    wxString text;
    bool stands;
  } cases[] = {
      {"empty", "", false},
      {"missing", Wx(tmp_.path() / "missing"), false},
      {"a file", Wx(tmp_.path() / "a file"), false},
      {"relative", ".", false},
      {"the folder typed", Wx(typed), true},
  };
  std::wstring folder = Wx(offered).ToStdWstring();
  const bool ok = Show(kGerman, folder, [&](wxDialog& dialog) {
    wxTextCtrl* field = FolderField(dialog);
    if (field == nullptr) return;
    for (const auto& c : cases) {
      field->SetValue(c.text);
      EXPECT_EQ(OkStands(dialog), c.stands) << c.name;
    }
    Press(*dialog.FindWindow(wxID_OK));
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(platform::wide_to_utf8(folder), typed.string());
}

TEST_F(ExportDialog, TheFolderChosenThroughBrowseIsTheOneShownAndUsed) {
  const fs::path offered = tmp_.path() / "offered folder with a long name, as a home folder";
  const fs::path chosen = tmp_.path() / "Dossier choisi pour la nomenclature";
  fs::create_directories(offered);
  fs::create_directories(chosen);
  std::wstring folder = Wx(offered).ToStdWstring();
  wxString shown;
  const bool ok = Show(kFrench, folder, [&](wxDialog& dialog) {
    qn_test::modal_answer<wxDirDialog> choosing([](wxDirDialog&) { return true; },
                                                [&](wxDirDialog& chooser) { Choose(chooser, chosen); });
    wxButton* browse = ButtonLabelled(dialog, report_engine::EngineText(kFrench, "browse"));
    ASSERT_NE(browse, nullptr);
    Press(*browse);
    EXPECT_TRUE(choosing.answered());
    if (wxTextCtrl* field = FolderField(dialog)) shown = field->GetValue();
    Press(*dialog.FindWindow(wxID_OK));
  });
  EXPECT_EQ(shown.utf8_string(), chosen.string());
  EXPECT_TRUE(ok);
  EXPECT_EQ(platform::wide_to_utf8(folder), chosen.string());
}

}  // namespace
