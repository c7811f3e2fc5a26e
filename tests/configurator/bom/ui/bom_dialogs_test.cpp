// The bill dialogs driven by direct events: the simple and the extended bill, the additional order data
// and the order request, over the demo catalogue with its models and the report engine beside the programs.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/prntbase.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "configurator/bom/bom.h"
#include "configurator/bom/ui/additional_bom_data.h"
#include "configurator/bom/ui/bom_display_record.h"
#include "configurator/bom/ui/bom_qna_dlg.h"
#include "configurator/bom/ui/bom_ui_host.h"
#include "configurator/bom/ui/ext_bom_dlg.h"
#include "configurator/bom/ui/stueckliste_dlg.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/services/vep_settings.h"
#include "configurator/views/view_host.h"
#include "platform/temp_folder.h"
#include "platform/text_codec.h"
#include "support/message_recorder.h"
#include "support/modal_answer.h"
#include "support/print_dialog_driver.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/views/gui_support.h"
// Last: it brings X11's macros.
#include "support/window_manager_frame.h"

namespace {

namespace fs = std::filesystem;

const testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new qn_test::WxEnvironment);

class RecordingFrame : public CVepViewFrame, public CBOMDialogFrame {
 public:
  CVepViewer_Doc* GetActiveDocument() override { return document; }
  void RefreshPreviews() override { calls += "RefreshPreviews;"; }
  void ShowHelpPicture(const std::wstring&) override { calls += "ShowHelpPicture;"; }
  void OnOptions(int page) override { calls += "OnOptions(" + std::to_string(page) + ");"; }
  void ShowArticleInfo(const std::wstring& number) override {
    calls += "Info(" + wxString(number).ToStdString() + ");";
  }
  void SelectProductgroup(CProductgroup*) override { calls += "SelectProductgroup;"; }
  void SearchArticles(CProductgroup*, const std::wstring& text,
                      const std::vector<CBOMReferenceRequest>& refs) override {
    calls += "Search(" + wxString(text).ToStdString() + "," + std::to_string(refs.size()) + ");";
  }
  CVepViewer_Doc* document = nullptr;
  std::string calls;
};

class Host : public CVepViewHost {
 public:
  explicit Host(qn_test::test_app& app) : App(app) {}
  CGUIHelper* GetGUIHelper() override { return &App.helper; }
  qnHelper* GetQnHelper() override { return &App.qn; }
  CVepViewFrame* GetMainFrame() override { return &frame; }
  RecordingFrame frame;

 private:
  qn_test::test_app& App;
};

// Answers the dialogs' questions and records their messages.
template <class Dialog>
class Scripted : public Dialog {
 public:
  using Dialog::Dialog;
  std::vector<wxString> messages;
  bool answer = true;
  bool orderDataOk = true;

 protected:
  void ShowMessage(const wxString& text) override { messages.push_back(text); }
  bool AskYesNo(const wxString& text) override {
    messages.push_back(text);
    return answer;
  }
};

class ScriptedExt : public Scripted<CExtBOMDlg> {
 public:
  using Scripted<CExtBOMDlg>::Scripted;

 protected:
  bool RunOrderData(std::wstring& orderNumber, std::wstring& remark) override {
    if (!orderDataOk) return false;
    orderNumber = L"PO-7";
    remark = L"line one\nline two";
    return true;
  }
};

void Click(wxWindow* dialog, int id) {
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(dialog->FindWindow(id));
  dialog->GetEventHandler()->ProcessEvent(event);
}

void Escape(wxWindow* dialog) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_ESCAPE;
  key.SetEventObject(dialog);
  dialog->GetEventHandler()->ProcessEvent(key);
  qn_test::Pump();
}

CBOMEntry Entry(const wchar_t* number, int quantity, int group = -1) {
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(number);
  entry.quantity = quantity;
  entry.assignedGroup = group;
  entry.useAdditionalPriceReal = true;
  return entry;
}

class BomDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data);
    for (const char* folder : {"XML", "Previews", "CAD"})
      fs::copy(fs::path(QN_BINARY_DIR) / "bin" / folder, data / folder, fs::copy_options::recursive);
    ASSERT_TRUE(app.helper.LoadCatalogue());
    app.helper.SetLanguage(100);
    doc = std::make_unique<CVepViewer_Doc>(app);
    host.frame.document = doc.get();
    setenv("HOME", tmp.path().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_DATA_HOME");
    setenv("QNLAB_REPORT_LOG", (tmp.path() / "report.log").c_str(), 1);
    setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
    fs::create_directories(tmp.path() / "pages");
    setenv("QNLAB_REPORT_PRINT_TO", (tmp.path() / "pages").c_str(), 1);
    // Recording stand-ins of the desktop's mail and opener.
    const fs::path bin = tmp.path() / "bin";
    fs::create_directories(bin);
    for (const char* tool : {"xdg-email", "xdg-open"}) {
      std::ofstream(bin / tool) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> \""
                                << (tmp.path() / tool).string() << "\"\n";
      fs::permissions(bin / tool, fs::perms::owner_all);
    }
    setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
    frame = new wxFrame(nullptr, wxID_ANY, "main");
  }
  void TearDown() override {
    frame->Destroy();
    qn_test::Pump();
  }
  // Two entries, the second with three children, the last child not deletable.
  void FillBill() {
    std::vector<CBOMEntry>& entries = doc->GetBom()->GetEntries();
    entries.push_back(Entry(L"W-1020", 2));
    CBOMEntry second = Entry(L"F-3050", 3, 21);
    second.AddChild(Entry(L"B-1", 2), false);
    second.AddChild(Entry(L"B-2", 1), false);
    CBOMEntry fixed = Entry(L"B-3", 1);
    second.AddChild(fixed, false);
    second.children.back().deletable = false;
    entries.push_back(second);
  }
  bool Printed() const { return fs::exists(tmp.path() / "report.log"); }

  qn_test::scoped_tmpdir tmp;
  qn_test::scoped_env env{"HOME",
                          "XDG_DOCUMENTS_DIR",
                          "XDG_DATA_HOME",
                          "QNLAB_REPORT_LOG",
                          "QNLAB_REPORT_NO_DIALOGS",
                          "QNLAB_REPORT_PRINT_TO",
                          "PATH"};
  fs::path data = tmp.path() / "data";
  qn_test::test_app app{data, nullptr};
  std::unique_ptr<CVepViewer_Doc> doc;
  Host host{app};
  wxFrame* frame = nullptr;
};

TEST_F(BomDialogs, SimpleBillShowsChildrenDeletesWholeEntriesAndClosesOnEscape) {
  FillBill();
  auto* dialog = new Scripted<CStuecklisteDlg>(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->Show();
  dialog->TransferDataToWindow();
  qn_test::Pump();
  CVepReportControl* report = dialog->GetReport();
  std::vector<std::string> positions;
  for (const auto& record : report->GetRecords()) positions.push_back(record->GetItem(0)->GetCaption().ToStdString());
  EXPECT_EQ(positions, (std::vector<std::string>{"1", "2", "2.1", "2.2", "2.3"}));
  // Column 3 shows the description that the fill took from the catalogue.
  auto* first = static_cast<CBOMDisplayRecord*>(report->GetRecords()[0].get());
  EXPECT_FALSE(first->GetEntry()->articleData.GetDescription().empty());
  EXPECT_EQ(first->GetItem(dialog->GetColumnAt(3)->itemIndex)->GetCaption(),
            first->GetEntry()->articleData.GetDescription());
  EXPECT_EQ(first->GetItem(dialog->GetColumnAt(2)->itemIndex)->GetCaption(), "W-1020");
  qn_test::SaveShot(dialog, "bom_simple.png");

  // The not deletable child disables the row's controls.
  report->SetFocusedRow(4);
  qn_test::Pump();
  EXPECT_FALSE(dialog->FindWindow(CStuecklisteDlg::IdDelete)->IsEnabled());
  // A quantity below 1 changes nothing.
  report->SetFocusedRow(1);
  qn_test::Pump();
  ASSERT_EQ(dialog->GetSelectedRecord()->GetEntry()->articleData.GetOrderNumber(), L"F-3050");
  static_cast<wxTextCtrl*>(dialog->FindWindow(CStuecklisteDlg::IdQuantity))->SetValue("-3");
  Click(dialog, CStuecklisteDlg::IdChange);
  EXPECT_EQ(doc->GetBom()->GetEntries()[1].quantity, 3);
  static_cast<wxTextCtrl*>(dialog->FindWindow(CStuecklisteDlg::IdQuantity))->SetValue("1234567890");
  Click(dialog, CStuecklisteDlg::IdChange);
  EXPECT_EQ(dialog->messages.size(), 1u);
  // Deleting row 2.2 removes the whole second entry.
  report->SetFocusedRow(3);
  qn_test::Pump();
  Click(dialog, CStuecklisteDlg::IdDelete);
  ASSERT_EQ(doc->GetBom()->GetEntries().size(), 1u);
  EXPECT_EQ(report->GetRecords().size(), 1u);
  // Escape closes without printing; the print button prints.
  Escape(dialog);
  EXPECT_FALSE(Printed());
  EXPECT_FALSE(dialog->IsShown());
  Click(dialog, CStuecklisteDlg::IdPrint);
  EXPECT_TRUE(Printed());
  EXPECT_TRUE(fs::exists(tmp.path() / "pages" / "page-1.png"));
  dialog->Destroy();
}

TEST_F(BomDialogs, ExtendedBillSortsDeletesTheShownEntryAndGuardsQuantities) {
  FillBill();
  auto* dialog = new ScriptedExt(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->Show();
  dialog->TransferDataToWindow();
  qn_test::Pump();
  wxListCtrl* list = dialog->GetList();
  EXPECT_EQ(list->GetColumnCount(), 7);  // no prices shown
  EXPECT_EQ(list->GetItemCount(), 5);
  EXPECT_EQ(list->GetItemText(2, 0), "2.1");
  EXPECT_EQ(list->GetItemText(2, 4), "6");  // 2 x 3
  qn_test::SaveShot(dialog, "bom_extended.png");

  // Sorting by the article number puts B-1, B-2, B-3, F-3050, W-1020; the selection keeps its entry.
  wxListEvent click(wxEVT_LIST_COL_CLICK, CExtBOMDlg::IdList);
  click.m_col = 1;
  dialog->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(list->GetItemText(0, 1), "B-1");
  dialog->SelectRow(3);
  EXPECT_EQ(list->GetItemText(3, 1), "F-3050");
  Click(dialog, CExtBOMDlg::IdDelete);
  ASSERT_EQ(doc->GetBom()->GetEntries().size(), 1u);
  EXPECT_EQ(doc->GetBom()->GetEntries()[0].articleData.GetOrderNumber(), L"W-1020");
  EXPECT_EQ(list->GetItemCount(), 1);

  // Quantities: the current one, 0 and -3 are refused with the message; 5 is taken.
  for (const char* text : {"2", "0", "-3", "x"}) {
    static_cast<wxTextCtrl*>(dialog->FindWindow(CExtBOMDlg::IdQuantity))->SetValue(text);
    Click(dialog, CExtBOMDlg::IdChange);
  }
  EXPECT_EQ(dialog->messages.size(), 5u);  // the delete question and four refusals
  EXPECT_EQ(doc->GetBom()->GetEntries()[0].quantity, 2);
  static_cast<wxTextCtrl*>(dialog->FindWindow(CExtBOMDlg::IdQuantity))->SetValue("5");
  Click(dialog, CExtBOMDlg::IdChange);
  EXPECT_EQ(doc->GetBom()->GetEntries()[0].quantity, 5);

  // The parts list: one row per piece.
  static_cast<wxRadioButton*>(dialog->FindWindow(CExtBOMDlg::IdPartsList))->SetValue(true);
  wxCommandEvent radio(wxEVT_RADIOBUTTON, CExtBOMDlg::IdPartsList);
  dialog->GetEventHandler()->ProcessEvent(radio);
  EXPECT_EQ(list->GetItemCount(), 5);
  EXPECT_EQ(dialog->GetDisplayMode(), 1);
  dialog->Destroy();
}

// A window manager frames the shown dialog: the window moves into the frame (border 1, title bar 24)
// whose corner stands where the window asked to stand, and the frame's sizes are announced after that.
// Opened five times and closed unmoved, the dialog comes back where and as large as it was left.
TEST_F(BomDialogs, ExtendedBillComesBackWhereAndAsLargeAsItWasLeftUnderAWindowManager) {
  FillBill();
  wxFileConfig profile(wxString(), wxString(), (tmp.path() / "profile.ini").string());
  wxConfigBase* const previous = wxConfigBase::Set(&profile);
  std::vector<std::string> kept;
  std::vector<wxRect> insides;
  for (int open = 0; open < 5; ++open) {
    SCOPED_TRACE(open);
    auto* dialog = new ScriptedExt(frame, &host);
    dialog->SetGUIHelper(&app.helper);
    dialog->TransferDataToWindow();
    dialog->Show();
    ASSERT_TRUE(qn_test::frame_as_a_window_manager(*dialog, 1, 1, 24, 1));
    insides.emplace_back(qn_test::inner_corner(*dialog), dialog->GetClientSize());
    dialog->Destroy();
    qn_test::Pump();
    std::string placement;
    for (const char* key : {"x", "y", "w", "h"})
      placement +=
          std::to_string(profile.ReadLong(wxString("/Persistent_Options/Window/BOMPlacement/") + key, -1)) + " ";
    kept.push_back(placement);
  }
  wxConfigBase::Set(previous);
  for (int open = 1; open < 5; ++open) {
    EXPECT_EQ(kept[open], kept[0]) << open;
    EXPECT_EQ(insides[open], insides[0]) << open;
  }
}

TEST_F(BomDialogs, ExtendedBillEmptyMenusAndRowControls) {
  auto* dialog = new ScriptedExt(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->Show();
  dialog->TransferDataToWindow();
  qn_test::Pump();
  EXPECT_EQ(static_cast<wxStaticText*>(dialog->FindWindow(CExtBOMDlg::IdRowCount))->GetLabel(), "0");
  EXPECT_TRUE(
      static_cast<wxStaticText*>(dialog->FindWindow(CExtBOMDlg::IdTotalWeight))->GetLabel().StartsWith("0.000 "));
  for (int id : {CExtBOMDlg::IdQuantity, CExtBOMDlg::IdChange, CExtBOMDlg::IdEdit, CExtBOMDlg::IdDelete})
    EXPECT_FALSE(dialog->FindWindow(id)->IsEnabled()) << id;
  // The four popups with the commands by id; Delete follows the selected row.
  const int counts[] = {6, 1, 4, 1};
  for (int position = 0; position < 4; ++position) {
    std::unique_ptr<wxMenu> menu(dialog->CreatePopup(position));
    EXPECT_EQ(static_cast<int>(menu->GetMenuItemCount()), counts[position]);
  }
  wxUpdateUIEvent update(CExtBOMDlg::CmdDelete);
  dialog->GetEventHandler()->ProcessEvent(update);
  EXPECT_FALSE(update.GetEnabled());

  // A not deletable row disables the controls and the Delete item.
  FillBill();
  dialog->Refill();
  dialog->SelectRow(4);
  EXPECT_FALSE(dialog->FindWindow(CExtBOMDlg::IdDelete)->IsEnabled());
  dialog->SelectRow(1);
  wxUpdateUIEvent again(CExtBOMDlg::CmdDelete);
  dialog->GetEventHandler()->ProcessEvent(again);
  EXPECT_TRUE(again.GetEnabled());

  // Order data goes into the bill on OK only.
  dialog->orderDataOk = false;
  Click(dialog, CExtBOMDlg::IdOrderData);
  EXPECT_EQ(doc->GetBom()->GetRemark(), L"");
  dialog->orderDataOk = true;
  Click(dialog, CExtBOMDlg::IdOrderData);
  EXPECT_EQ(doc->GetBom()->GetCustomerOrderNumber(), L"PO-7");
  EXPECT_EQ(doc->GetBom()->GetRemark(), L"line one\nline two");

  // Settings: the frame's options dialog on the order page; printing as PDF through the menu.
  wxCommandEvent settings(wxEVT_MENU, CExtBOMDlg::CmdSettings);
  dialog->GetEventHandler()->ProcessEvent(settings);
  EXPECT_NE(host.frame.calls.find("OnOptions(3);"), std::string::npos);
  setenv("QNLAB_REPORT_EXPORT_PATH", tmp.path().c_str(), 1);
  wxCommandEvent pdf(wxEVT_MENU, CExtBOMDlg::CmdPdf);
  dialog->GetEventHandler()->ProcessEvent(pdf);
  unsetenv("QNLAB_REPORT_EXPORT_PATH");
  EXPECT_TRUE(Printed());
  dialog->Destroy();
}

// What the customer gets: the extended bill's "As PDF" through the engine's own export dialog, whose field
// shows the home folder when none was chosen before, else the folder exported into last, and takes no empty
// one; the PDF lands in the folder shown, its text heads every column and prints the header's values; with no
// program to open it, the user is told where the file lies.
TEST_F(BomDialogs, PdfOfTheBillIsWhatACustomerReadsAndSaysWhereItWent) {
  std::vector<CBOMEntry>& entries = doc->GetBom()->GetEntries();
  entries.push_back(Entry(L"W-1025", 2, 11));
  entries.back().length = L"600";
  unsetenv("QNLAB_REPORT_NO_DIALOGS");
  // No xdg-open at all.
  const fs::path empty = tmp.path() / "nothing";
  fs::create_directories(empty);
  setenv("PATH", empty.c_str(), 1);
  // Folders longer than the 32 characters at which the toolkit's folder picker left its field empty.
  const fs::path home = tmp.path() / "home of a user whose name is long";
  const fs::path remembered = tmp.path() / "x" / "St\u00fcckliste Ordner" / "f\u00fcr die Kundschaft";
  fs::create_directories(home);
  fs::create_directories(remembered);
  setenv("HOME", home.c_str(), 1);
  CVepSettings* settings = app.helper.GetSettings();
  ASSERT_NE(settings, nullptr);
  auto* dialog = new ScriptedExt(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->Show();
  dialog->TransferDataToWindow();
  qn_test::Pump();

  const struct {
    const char* name;
    std::wstring chosenBefore;
    fs::path folder;
  } cases[] = {
      {"none chosen before: the home folder", L"", home},
      {"the one exported into last", platform::utf8_to_wide(remembered.string()), remembered},
  };
  fs::path file;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings->SetBomExportPath(c.chosenBefore);
    // Answers the export dialog once it has been on the screen a while: what its field shows, whether OK
    // stands with the field emptied; then OK as the user presses it.
    wxString shown;
    bool okWithoutFolder = true;
    qn_test::modal_answer<wxDialog> answer(
        [](wxDialog& window) { return window.GetTitle() == "Export"; },
        [&](wxDialog& export_) {
          std::vector<wxTextCtrl*> fields;
          qn_test::shown_text_fields(export_, fields);
          if (fields.size() != 1) {
            ADD_FAILURE() << fields.size() << " text fields shown";
            export_.EndModal(wxID_CANCEL);
            return;
          }
          shown = fields[0]->GetValue();
          fields[0]->SetValue("");
          export_.UpdateWindowUI(wxUPDATE_UI_RECURSE);
          okWithoutFolder = export_.FindWindow(wxID_OK)->IsEnabled();
          fields[0]->SetValue(shown);
          export_.UpdateWindowUI(wxUPDATE_UI_RECURSE);
          export_.EndModal(export_.FindWindow(wxID_OK)->IsEnabled() ? wxID_OK : wxID_CANCEL);
        });
    qn_test::message_recorder messages;
    wxCommandEvent pdf(wxEVT_MENU, CExtBOMDlg::CmdPdf);
    dialog->GetEventHandler()->ProcessEvent(pdf);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(shown.utf8_string(), c.folder.string());
    EXPECT_FALSE(okWithoutFolder);

    file = c.folder / "Bill_of_materials.pdf";
    ASSERT_TRUE(fs::exists(file));
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find(platform::utf8_to_wide(file.string()) + L" was written, but cannot be opened"),
              std::wstring::npos)
        << platform::wide_to_utf8(messages.texts()[0]);
  }

  std::string text;
  if (FILE* pipe = popen(("/usr/bin/pdftotext '" + file.string() + "' -").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  for (const char* shown : {"Position", "Article number", "Name", "Dimensions", "Piece", "W-1025", "Plain shaft 25 mm",
                            "\u00d825 mm", "600", "Version 2.8.19.9", "Demo Mechanics Ltd"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  for (const char* absent : {"Please enter the address", "Phone / fax", "AppVersion", "x 500 mm"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
  dialog->Destroy();
}

TEST_F(BomDialogs, EditEntryReopensItsGroupOrDoesNothingForAnUnknownOne) {
  FillBill();
  doc->GetBom()->GetEntries()[0].assignedGroup = 987654;
  auto* dialog = new ScriptedExt(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->Show();
  dialog->TransferDataToWindow();
  dialog->SelectRow(0);
  Click(dialog, CExtBOMDlg::IdEdit);
  EXPECT_EQ(host.frame.calls, "");
  EXPECT_EQ(doc->GetBom()->GetEditMode(), 0);
  dialog->SelectRow(1);
  Click(dialog, CExtBOMDlg::IdEdit);
  EXPECT_EQ(doc->GetBom()->GetEditMode(), 1);
  EXPECT_EQ(doc->GetBom()->GetRootEntry().articleData.GetOrderNumber(), L"F-3050");
  EXPECT_EQ(host.frame.calls, "SelectProductgroup;Search(F-3050,0);RefreshPreviews;ShowHelpPicture;");
  dialog->Destroy();
}

// Notes the titles of the print preview windows that handle an event.
class PreviewTitles : public wxEventFilter {
 public:
  PreviewTitles() { wxEvtHandler::AddFilter(this); }
  ~PreviewTitles() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (auto* preview = dynamic_cast<wxPreviewFrame*>(event.GetEventObject())) titles.insert(preview->GetTitle());
    return Event_Skip;
  }
  std::set<wxString> titles;
};

TEST_F(BomDialogs, PreviewShowsTheEnginesWindowAndClosesAfterItsFirstPaint) {
  FillBill();
  auto* dialog = new Scripted<CStuecklisteDlg>(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->Show();
  dialog->TransferDataToWindow();
  PreviewTitles preview;
  Click(dialog, CStuecklisteDlg::IdPreview);
  // Titled as the bill prints its title, not by the report project's file.
  ASSERT_EQ(preview.titles.size(), 1u);
  EXPECT_TRUE(preview.titles.begin()->StartsWith(app.helper.GetText(L"Text_Stueckliste"))) << *preview.titles.begin();
  EXPECT_EQ(preview.titles.begin()->Find("bom_project"), wxNOT_FOUND);
  std::ifstream log(tmp.path() / "report.log");
  const std::string calls((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(calls.find("LlPreviewDisplayW"), std::string::npos);
  EXPECT_NE(calls.find("\t=0\nLlPreviewDeleteFilesW"), std::string::npos) << calls;
  // The preview's private page file is gone.
  for (const auto& file : fs::directory_iterator(platform::user_temp_folder()))
    EXPECT_EQ(file.path().filename().string().rfind("report-preview-", 0), std::string::npos);
  // The page as the preview draws it, for review.
  Click(dialog, CStuecklisteDlg::IdPrint);
  const fs::path shots = fs::path(QN_BINARY_DIR) / "test-output" / "views";
  fs::create_directories(shots);
  fs::copy_file(tmp.path() / "pages" / "page-1.png", shots / "bom_preview_page.png",
                fs::copy_options::overwrite_existing);
  dialog->Destroy();
}

// Without a print server nothing can print: the user is told why. The preview needs no printer and opens.
TEST_F(BomDialogs, PrintingWithoutAPrintServerSaysWhyAndThePreviewStillOpens) {
  qn_test::scoped_env cups{"CUPS_SERVER"};
  setenv("CUPS_SERVER", "127.0.0.1:9", 1);  // nothing answers there
  unsetenv("QNLAB_REPORT_PRINT_TO");
  FillBill();
  qn_test::ScopedMessages messages;
  auto* dialog = new Scripted<CStuecklisteDlg>(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->Show();
  dialog->TransferDataToWindow();
  testing::internal::CaptureStderr();
  Click(dialog, CStuecklisteDlg::IdPrint);
  const std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_EQ(messages.texts().size(), 1u);
  const std::string text = platform::wide_to_utf8(messages.texts()[0]);
  EXPECT_EQ(text.rfind("Printing failed.\nNo print server answers at 127.0.0.1", 0), 0u) << text;
  // One line on standard error for the one failure, the report engine's reason in it.
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  EXPECT_NE(errors.find(line + "\n"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("report engine"), std::string::npos) << errors;

  messages.texts().clear();
  Click(dialog, CStuecklisteDlg::IdPreview);
  EXPECT_TRUE(messages.texts().empty()) << platform::wide_to_utf8(messages.texts().front());
  std::ifstream log(tmp.path() / "report.log");
  const std::string calls((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(calls.find("LlPreviewDisplayW"), std::string::npos);
  EXPECT_NE(calls.find("\t=0\nLlPreviewDeleteFilesW"), std::string::npos) << calls;
  dialog->Destroy();
}

// Print with the print dialog's file printer writes the file the user named, the bill's PDF; a file that
// cannot be written is said with its reason in the box and on standard error.
TEST_F(BomDialogs, PrintingToTheFilePrinterWritesTheNamedFileOrSaysWhyNot) {
  unsetenv("QNLAB_REPORT_NO_DIALOGS");
  unsetenv("QNLAB_REPORT_PRINT_TO");
  FillBill();
  std::ofstream(tmp.path() / "afile") << "a file, no folder";
  auto* dialog = new Scripted<CStuecklisteDlg>(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->Show();
  dialog->TransferDataToWindow();
  const struct {
    const char* name;
    fs::path file;
    std::string said;  // empty: the file is written without a word
  } cases[] = {
      {"a file of its own", tmp.path() / "printed bill.pdf", ""},
      {"below a regular file", tmp.path() / "afile" / "bill.pdf", std::string(": ") + std::strerror(ENOTDIR)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qn_test::file_printer_choice choice(c.file);
    const guint source = g_timeout_add(50, qn_test::choose_file_printer, &choice);
    qn_test::ScopedMessages messages;
    testing::internal::CaptureStderr();
    Click(dialog, CStuecklisteDlg::IdPrint);
    const std::string errors = testing::internal::GetCapturedStderr();
    if (!choice.answered) g_source_remove(source);
    ASSERT_TRUE(choice.chosen) << "the print dialog did not offer the file printer with the file";
    if (c.said.empty()) {
      EXPECT_TRUE(messages.texts().empty()) << platform::wide_to_utf8(messages.texts().front());
      ASSERT_TRUE(fs::is_regular_file(c.file));
      std::string text;
      if (FILE* pipe = popen(("/usr/bin/pdftotext '" + c.file.string() + "' -").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        pclose(pipe);
      }
      for (const char* shown : {"W-1020", "F-3050", "B-1"}) EXPECT_NE(text.find(shown), std::string::npos) << text;
    } else {
      ASSERT_EQ(messages.texts().size(), 1u) << errors;
      const std::string text = platform::wide_to_utf8(messages.texts()[0]);
      EXPECT_NE(text.find(c.file.string() + c.said), std::string::npos) << text;
      EXPECT_NE(errors.find(c.file.string() + c.said), std::string::npos) << errors;
    }
  }
  dialog->Destroy();
}

TEST(BomAdditionalData, OkTakesTheTextsWithTheirLineBreaks) {
  auto* dialog = new CAdditionalBOMData(nullptr);
  dialog->orderNumber = L"A";
  dialog->remark = L"r";
  dialog->TransferDataToWindow();
  static_cast<wxTextCtrl*>(dialog->FindWindow(CAdditionalBOMData::IdRemark))->SetValue("one\ntwo");
  static_cast<wxTextCtrl*>(dialog->FindWindow(CAdditionalBOMData::IdOrderNumber))->SetValue("");
  dialog->TransferDataFromWindow();
  EXPECT_EQ(dialog->remark, L"one\ntwo");
  EXPECT_EQ(dialog->orderNumber, L"");
  dialog->Destroy();
}

TEST_F(BomDialogs, OrderRequestMailsTheFilledOrderWithTheConfigurationAttached) {
  CProductgroup* group = app.helper.GetDataContainer()->GetProductgroupList()->FindByPgId(21);
  ASSERT_NE(group, nullptr);
  doc->SelectProductgroupFromList(group, L"F-3050", false);
  ASSERT_GT(doc->GetQuestionCount(), 0);
  auto* dialog = new CBOMQnADlg(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->Show();
  dialog->TransferDataToWindow();
  qn_test::Pump();
  EXPECT_GT(dialog->GetList()->GetItemCount(), 0);
  EXPECT_FALSE(dialog->FindWindow(CBOMQnADlg::IdEMail)->IsEnabled());
  qn_test::SaveShot(dialog, "bom_order_request.png");

  app.helper.GetSettings()->SetCustomerEMail(L"buyer@example.com");
  app.helper.GetSettings()->SetCompanyName(L"<Buyer & Co>");
  dialog->TransferDataToWindow();
  EXPECT_TRUE(dialog->FindWindow(CBOMQnADlg::IdEMail)->IsEnabled());
  Click(dialog, CBOMQnADlg::IdEMail);
  // A user without a documents folder: the working copy goes below the user's data folder, never into the
  // desktop's templates folder ~/Templates.
  const fs::path copy = tmp.path() / ".local" / "share" / "Quantrel" / "Templates";
  const fs::path order = copy / "Order" / "Bestellung.html";
  ASSERT_TRUE(fs::exists(order));
  EXPECT_FALSE(fs::exists(tmp.path() / "Templates"));
  std::ifstream in(order);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(html.find("<% ="), std::string::npos);
  EXPECT_NE(html.find("&lt;Buyer &amp; Co&gt;"), std::string::npos);
  EXPECT_NE(html.find("<table>"), std::string::npos);
  ASSERT_TRUE(qn_test::PumpUntil([&] { return fs::exists(tmp.path() / "xdg-email"); }));
  std::ifstream mail(tmp.path() / "xdg-email");
  const std::string args((std::istreambuf_iterator<char>(mail)), std::istreambuf_iterator<char>());
  EXPECT_NE(args.find("Bestellung.vco"), std::string::npos);
  EXPECT_NE(args.find("orders@example.com"), std::string::npos);
  EXPECT_TRUE(fs::exists(copy / "Order" / "Bestellung.vco"));
  // Escape closes the window without mailing again.
  fs::remove(tmp.path() / "xdg-email");
  Escape(dialog);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(fs::exists(tmp.path() / "xdg-email"));
  dialog->Destroy();
}

}  // namespace
