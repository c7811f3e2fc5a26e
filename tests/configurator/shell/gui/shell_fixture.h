// The windowed configurator started on a private copy of the demo catalogue laid out beside the programs,
// with private configuration and runtime folders and a hook that answers every modal dialog.
#pragma once

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/renderer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/gui_config.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_artikel_entry.h"
#include "configurator/catalogue/records/productgroup_artikel_entry_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/ui/eula_dlg.h"
#include "configurator/shell/vep_main_frame.h"
#include "configurator/shell/vep_viewer_app.h"
#include "kernel/base/qn_folders.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"
#include "support/wx_gui.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBin = fs::path(QN_BINARY_DIR) / "bin";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Answers every modal dialog: the handler decides (wxID_NONE lets the dialog run), the titles are kept.
class DialogAnswers : public wxModalDialogHook {
 public:
  std::function<int(wxDialog*)> answer = [](wxDialog*) { return wxID_OK; };
  std::vector<wxString> seen;
  int Enter(wxDialog* dialog) override {
    seen.push_back(dialog->GetTitle());
    return answer(dialog);
  }
  void Exit(wxDialog*) override {}
};

// wxWidgets keeps its GTK renderer for the whole process, and that renderer leaves the header texts to
// the generic renderer of the first wxWidgets run, which wxEntryCleanup deletes. These tests start
// wxWidgets once per test, so header buttons (list and bill columns) are drawn by the generic renderer of
// the current run; the rest stays native.
class HeadersOfThisRun : public wxDelegateRendererNative {
 public:
  HeadersOfThisRun() : wxDelegateRendererNative(wxRendererNative::GetDefault()) {}
  int DrawHeaderButton(wxWindow* win, wxDC& dc, const wxRect& rect, int flags, wxHeaderSortIconType sortArrow,
                       wxHeaderButtonParams* params) override {
    return wxRendererNative::GetGeneric().DrawHeaderButton(win, dc, rect, flags, sortArrow, params);
  }
  int DrawHeaderButtonContents(wxWindow* win, wxDC& dc, const wxRect& rect, int flags, wxHeaderSortIconType sortArrow,
                               wxHeaderButtonParams* params) override {
    return wxRendererNative::GetGeneric().DrawHeaderButtonContents(win, dc, rect, flags, sortArrow, params);
  }
};

class ShellWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    data_ = tmp_.path() / "data";
    fs::create_directories(data_);
    for (const char* folder : {"XML", "Previews", "CAD"})
      fs::copy(kBin / folder, data_ / folder, fs::copy_options::recursive);
    setenv("XDG_CONFIG_HOME", (tmp_.path() / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", tmp_.path().c_str(), 1);
    setenv("QNLAB_API_NO_DIALOGS", "1", 1);
    // The kernel's temporary folder is kept per process; each test has its own.
    qn_forget_tmp_folder();
  }
  void TearDown() override {
    if (!app_) return;
    if (CVepMainFrame* frame = app_->GetFrame()) frame->Close(true);
    qn_test::pump_a_little(50);
    app_->OnExit();
    dialogs_.Unregister();
    wxEntryCleanup();
    qn_forget_tmp_folder();
  }

  // Changes a catalogue file of the copy (the general one unless named) before the start.
  void EditCatalogue(const std::string& pattern, const std::string& replacement,
                     const char* name = "Vep_XML_allgemein.xml") {
    const fs::path file = data_ / "XML" / name;
    const std::string text = std::regex_replace(ReadText(file), std::regex(pattern), replacement);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  // The disclaimer is agreed to by ticking its box and pressing OK inside the running dialog.
  void AgreeToTheDisclaimer() {
    dialogs_.answer = [](wxDialog* dialog) {
      auto* eula = dynamic_cast<CEULADlg*>(dialog);
      if (!eula) return int(wxID_OK);
      eula->CallAfter([eula] {
        eula->GetAgreeBox()->SetValue(true);
        wxCommandEvent agree(wxEVT_CHECKBOX, CEULADlg::IdAgree);
        agree.SetInt(1);
        eula->GetEventHandler()->ProcessEvent(agree);
        wxCommandEvent ok(wxEVT_BUTTON, CEULADlg::IdOk);
        eula->GetEventHandler()->ProcessEvent(ok);
      });
      return int(wxID_NONE);
    };
  }

  // With the hand-over on, the copy meets the copies of the named program file (its own when empty).
  bool Start(std::vector<std::wstring> arguments = {}, bool singleInstance = false, fs::path program = {}) {
    app_ = new CQuantrelViewer_ORUApp(std::move(arguments), data_);
    app_->SetSingleInstance(singleInstance, std::move(program));
    wxApp::SetInstance(app_);
    static int argc = 1;
    static char name[] = "configurator_shell_windows_test";
    static char* argv[] = {name, nullptr};
    platform::choose_settings_backend();
    if (!wxEntryStart(argc, argv)) {
      app_ = nullptr;  // wxWidgets deleted the application object it could not start
      ADD_FAILURE() << "wxWidgets did not start (no display at DISPLAY=" << (getenv("DISPLAY") ? getenv("DISPLAY") : "")
                    << "?)";
      return false;
    }
    delete wxRendererNative::Set(new HeadersOfThisRun);
    qn_test::fail_on_wx_asserts();
    dialogs_.Register();
    return app_->CallOnInit();
  }

  CVepMainFrame* Frame() { return app_->GetFrame(); }
  CGUIHelper* Helper() { return app_->GetGUIHelper(); }
  CGUIConfig* Config() { return Helper()->GetDataContainer()->GetGUIConfig(); }
  std::wstring Text(const wchar_t* key) { return Helper()->GetText(key); }
  bool HasTool(int id) { return Frame()->GetStandardToolbar()->GetToolPos(id) != wxNOT_FOUND; }
  fs::path SettingsFile() { return fs::path(ToNarrow(app_->GetSettingsFilePath())); }

  // A second frame over the same application, as a restart would make it (without document).
  CVepMainFrame* NewFrame() {
    auto* frame = new CMainFrame(app_->GetDocManager(), Helper(), app_->GetSettingsFilePath());
    EXPECT_TRUE(frame->CreateFrame(nullptr));
    return frame;
  }

  qn_test::scoped_tmpdir tmp_;
  fs::path data_;
  DialogAnswers dialogs_;
  CVepViewer_App* app_ = nullptr;
};

// The answer of the document's question with that caption; "?" when it has none.
inline std::wstring AnswerOf(CVepViewer_Doc* document, const std::wstring& caption) {
  qnQuestAnswItem item;
  for (int index = 0; document->GetQuestion(index, item); ++index)
    if (platform::utf16_to_wide(item.get_question_text(true).c_str()) == caption)
      return platform::utf16_to_wide(item.get_answer_text(true).c_str());
  return L"?";
}

// True when the group places the article in its current language.
inline bool PlacesArticle(CProductgroup* group, const std::wstring& article) {
  CProductgroupArtikelEntryList* list = group ? group->GetArtikelEntryList(group->GetLanguage()) : nullptr;
  for (int i = 0, n = list ? list->GetCount() : 0; i < n; ++i)
    if (list->GetAt(i) && list->GetAt(i)->GetArtikelNr() == article) return true;
  return false;
}

}  // namespace
