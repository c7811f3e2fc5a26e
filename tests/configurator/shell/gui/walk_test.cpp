// The main path as a user walks it, in the real window of the program folder's layout (the report engine
// in LL/, the drawing generator in kernel/TarvikMini/, the templates): browse the catalogue, pick an
// article, answer a question, watch the previews and the information view, search, add to the bill, open
// the bill and print it to PDF, to pages and into its preview without a printer, export STEP and DXF,
// open the options (the price list in use), make a dimension drawing, print, and quit, where the unsaved
// bill is offered for saving. Each step waits for what it brings about and leaves a screenshot in
// test-output/walk, checked by its pixels where a picture must appear; wx assertions fail the test, and
// standard error stays empty.
#include <fcntl.h>
#include <unistd.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/prntbase.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>

#include <algorithm>
#include <iostream>
#include <sstream>

#include "configurator/bom/bom.h"
#include "configurator/bom/ui/ext_bom_dlg.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/output/ui/dimensional_drawing_dlg.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/article_info_pane_dlg.h"
#include "configurator/shell/ext_settings_dlg.h"
#include "configurator/shell/preview2d_bar.h"
#include "configurator/shell/products_bar.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/wmf_bar.h"
#include "configurator/views/article_dialogs.h"
#include "configurator/views/article_page_manager.h"
#include "configurator/views/preview3d_bar.h"
#include "configurator/views/vep_article_view.h"
#include "configurator/views/vep_config_view.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/run_program.h"
#include "platform/text_codec.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

using namespace shell_ids;

namespace {

// Standard error goes to a file while it lives; the text is read back at the end.
class StandardErrorCapture {
 public:
  explicit StandardErrorCapture(fs::path file) : file_(std::move(file)) {
    fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int target = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(target, STDERR_FILENO);
    close(target);
  }
  ~StandardErrorCapture() { Restore(); }
  std::string Restore() {
    if (saved_ >= 0) {
      fflush(stderr);
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    return ReadText(file_);
  }

 private:
  fs::path file_;
  int saved_ = -1;
};

// Pixels of a picture darker than a light grey: lines and text on a white page or pane.
long InkOf(const wxImage& image) {
  long ink = 0;
  const unsigned char* data = image.IsOk() ? image.GetData() : nullptr;
  for (long i = 0, n = 3L * image.GetWidth() * image.GetHeight(); data && i < n; i += 3)
    ink += data[i] + data[i + 1] + data[i + 2] < 3 * 160;
  return ink;
}

// Ink inside the middle of a picture (fractions of its width and height), away from frames and borders.
long InkInside(const wxImage& image, double left, double top, double right, double bottom) {
  if (!image.IsOk()) return 0;
  const wxRect inside(int(image.GetWidth() * left), int(image.GetHeight() * top),
                      int(image.GetWidth() * (right - left)), int(image.GetHeight() * (bottom - top)));
  return InkOf(image.GetSubImage(inside));
}

// The first page of a PDF file as a picture (poppler's pdftoppm), for its pixels.
wxImage FirstPage(const fs::path& pdf, const fs::path& folder) {
  const fs::path stem = folder / "page";
  const platform::program_run run = platform::run_program_to_end(
      "pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile", pdf.string(), stem.string()});
  if (!run.finished || run.exit_code != 0) return wxImage();
  return wxImage(wxString(stem.string() + ".png"), wxBITMAP_TYPE_PNG);
}

// Acts on the report engine's print preview once it paints the first time (after that paint).
class PreviewShot : public wxEventFilter {
 public:
  explicit PreviewShot(std::function<void(wxWindow*)> shot) : shot_(std::move(shot)) { wxEvtHandler::AddFilter(this); }
  ~PreviewShot() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (event.GetEventType() != wxEVT_PAINT || taken || !window) return Event_Skip;
    auto* frame = dynamic_cast<wxPreviewFrame*>(wxGetTopLevelParent(window));
    if (!frame || window == frame) return Event_Skip;
    taken = true;
    wxTheApp->CallAfter([this, frame] { shot_(frame); });
    return Event_Skip;
  }
  bool taken = false;

 private:
  std::function<void(wxWindow*)> shot_;
};

class WalkTest : public ShellWindowsTest {
 protected:
  // Saves a screenshot of the window as the walk's next step.
  wxImage Shot(wxWindow* window, const std::string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d_", ++step_);
    qn_test::pump_until([&] { return window->IsShownOnScreen(); }, 5);
    // A dialog that just ended may still cover the window on the screen until the window drew again.
    EXPECT_TRUE(qn_test::repaint(window)) << name;
    // GTK draws when its frame clock ticks: the shot is taken again until the window shows its drawing.
    wxImage image;
    const auto drawn = [&] {
      image = qn_test::save_shot(window, "walk", number + name + ".png");
      long lit = 0;
      const unsigned char* data = image.GetData();
      for (long i = 0, n = 3L * image.GetWidth() * image.GetHeight(); data && i < n; i += 3)
        lit += data[i] + data[i + 1] + data[i + 2] > 60;
      return lit > 4L * image.GetWidth() * image.GetHeight() / 10;
    };
    qn_test::pump_until(drawn, 5);
    return image;
  }

  // Runs a command of the frame as a menu or toolbar click does.
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(Frame());
    Frame()->ProcessWindowEvent(event);
  }

  // The next dialog of the class runs: once it shows, `inside` acts in it and a screenshot is taken; then
  // `finish` ends it, or Cancel when there is none and `inside` did not end it. Other dialogs are answered
  // with `others`.
  template <typename Dialog>
  void RunDialog(const std::string& shot, std::function<void(Dialog*)> inside, std::function<void(Dialog*)> finish = {},
                 int others = wxID_OK) {
    ran_ = false;
    dialogs_.answer = [this, shot, inside, finish, others](wxDialog* shown) {
      auto* dialog = dynamic_cast<Dialog*>(shown);
      if (!dialog) return others;
      dialog->CallAfter([this, dialog, shot, inside, finish] {
        qn_test::pump_until([&] { return dialog->IsShownOnScreen(); }, 5);
        inside(dialog);
        Shot(dialog, shot);
        ran_ = true;
        if (finish) {
          finish(dialog);
        } else if (dialog->IsModal()) {
          dialog->EndModal(wxID_CANCEL);
        }
      });
      return int(wxID_NONE);
    };
  }

  // The files below the test's folder whose extension is one of the given (lower case).
  std::vector<fs::path> Written(const std::vector<std::string>& extensions) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(tmp_.path())) {
      std::string extension = entry.path().extension().string();
      for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const std::string& wanted : extensions)
        if (entry.is_regular_file() && extension == wanted) found.push_back(entry.path());
    }
    return found;
  }

  std::wstring Format(bool threeD) {
    qnlab::qnApi* api = app_->GetQnHelper()->EnsureApi();
    for (int index = 0;; ++index) {
      wchar_t name[256] = {};
      if (!api->qnApiExports_GetNaming(index, name, 255)) return L"";
      if (api->qnApiExports_GetIsExisting(name) && app_->GetQnHelper()->IsExport3D(name) == threeD &&
          std::wstring(name) == (threeD ? L"Step" : L"DXF"))
        return name;
    }
  }

  int step_ = 0;
  bool ran_ = false;
};

TEST_F(WalkTest, TheMainPathRunsCleanInTheWindow) {
  StandardErrorCapture errors(tmp_.path() / "stderr.txt");
  const fs::path work = tmp_.path() / "work";
  fs::create_directories(work);
  const fs::path before = fs::current_path();
  fs::current_path(work);

  ASSERT_TRUE(Start());
  CVepMainFrame* frame = Frame();
  const wxRect screen = wxDisplay(0u).GetClientArea();
  frame->SetSize(screen.x, screen.y, std::min(screen.width, 1280), std::min(screen.height, 900));
  CVepViewer_Doc* document = frame->GetActiveDocument();
  ASSERT_NE(document, nullptr);
  Shot(frame, "start");

  // Browse: the products tree picks the flanges; the article list shows the group.
  ASSERT_NE(frame->GetProductsBar(), nullptr);
  CProductgroupList* groups = Helper()->GetDataContainer()->GetProductgroupList();
  CVepArticleView* list = frame->GetArticleView();
  list->SetListMode(CArticlePageManager::SmallPictures);
  frame->SelectProductgroup(21, 1);
  ASSERT_TRUE(qn_test::pump_until([&] { return document->GetCurrentProductgroup() == groups->FindByPgId(21); }));
  ASSERT_TRUE(qn_test::pump_until([&] { return list->GetReport()->GetRowCount() > 1; }));
  // The list's labels are in the catalogue's language, although the list was made before it was known.
  EXPECT_TRUE(list->GetCountLabel()->GetLabel().StartsWith(Text(L"Text_ArticlesFound") + " : "))
      << list->GetCountLabel()->GetLabel();
  Shot(frame, "browse_flanges");

  // Pick the second article of the list.
  const std::wstring first = document->GetCurrentArticleNumber();
  list->GetReport()->SetFocusedRow(1);
  ASSERT_TRUE(qn_test::pump_until([&] { return document->GetCurrentArticleNumber() != first; }));
  Shot(frame, "article_picked");

  // On to the plain shafts: the group's first article, W-1020, becomes current and is the row drawn
  // selected; a click on that row keeps it.
  frame->SelectProductgroup(11, 1);
  ASSERT_TRUE(qn_test::pump_until([&] { return document->GetCurrentProductgroup() == groups->FindByPgId(11); }));
  ASSERT_TRUE(qn_test::pump_until([&] { return list->GetReport()->GetRowCount() > 1; }));
  EXPECT_EQ(document->GetCurrentArticleNumber(), L"W-1020");
  EXPECT_EQ(list->GetReport()->GetFocusedRowIndex(), 0);
  Shot(frame, "plain_shafts");
  list->GetReport()->SetFocusedRow(0);
  ASSERT_TRUE(qn_test::pump_until([&] { return document->GetCurrentArticleNumber() == L"W-1020"; }));
  const std::wstring picked = document->GetCurrentArticleNumber();

  // The information view, where the catalogue turns it on: the help-picture pane on the screen beside the
  // previews, showing the article's picture and its data, the article number first.
  ASSERT_TRUE(frame->IsPaneShown(PANE_HELP_PICTURE));
  CWMFBar* help = frame->GetHelpPictureBar();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(qn_test::pump_until([&] { return help->IsShownOnScreen() && !help->GetPicture().empty(); }));
  EXPECT_GE(help->GetSize().x, 150);
  EXPECT_GE(help->GetSize().y, 100);
  auto* info = dynamic_cast<CArticleInfoPaneDlg*>(help->GetInfoWindow());
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->IsShownOnScreen());
  ASSERT_TRUE(qn_test::pump_until([&] { return info->GetList()->GetItemCount() > 1; }));
  EXPECT_EQ(info->GetList()->GetItemText(0, 1), "W-1020");
  EXPECT_GT(InkOf(Shot(help, "information_view")), 300) << "the article's picture and data";

  // Answer a question in the configuration view, as typed into the grid.
  auto* view = dynamic_cast<CVep_ConfigView*>(frame->GetConfigViewRow().window);
  ASSERT_NE(view, nullptr);
  wxPropertyGrid* grid = view->GetPropertyGrid();
  ASSERT_NE(grid, nullptr);
  const auto answer = [&](const wxString& caption) {
    qnQuestAnswItem item;
    for (int index = 0; document->GetQuestion(index, item); ++index)
      if (wxString(platform::utf16_to_wide(item.get_question_text(true).c_str())) == caption)
        return wxString(platform::utf16_to_wide(item.get_answer_text(true).c_str()));
    return wxString();
  };
  ASSERT_TRUE(qn_test::pump_until([&] { return grid->GetPropertyByLabel("Length") != nullptr; }));
  wxPGProperty* length = grid->GetPropertyByLabel("Length");
  grid->ChangePropertyValue(length, wxVariant("750"));
  ASSERT_TRUE(qn_test::pump_until([&] { return answer("Length") == "750"; }));
  Shot(frame, "question_answered");

  // The previews: the 3D pane holds the document's scene.
  CPreview3DBar* preview = frame->GetPreview3DBar();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(qn_test::pump_until([&] { return preview->Host().GetAssembly() == document->GetAssembly(); }));
  Shot(preview, "preview_3d");

  // Search: the article list finds an article by its number.
  wxTextCtrl* search = list->GetSearchEdit();
  ASSERT_NE(search, nullptr);
  search->ChangeValue(picked);
  list->Search();
  ASSERT_TRUE(qn_test::pump_until([&] { return list->IsSearched(); }));
  Shot(frame, "search");

  // Add to the bill: the quantity dialog takes 2.
  CBOM* bill = document->GetBom();
  ASSERT_NE(bill, nullptr);
  const int entries = bill->GetEntryCount();
  RunDialog<CAddBOMDlg>(
      "add_to_bill", [](CAddBOMDlg* dialog) { dialog->GetEdit()->ChangeValue("2"); },
      [](CAddBOMDlg* dialog) { dialog->OnOK(); });
  Command(ID_ADD_TO_BOM);
  ASSERT_TRUE(qn_test::pump_until([&] { return bill->GetEntryCount() == entries + 1; }));
  EXPECT_EQ(bill->GetEntries().back().quantity, 2);

  // Open the bill: the demo's extended dialog, whose row of the shaft shows its weight and its price by the
  // configured length.
  RunDialog<CExtBOMDlg>("bill", [&](CExtBOMDlg* dialog) {
    wxListCtrl* rows = dialog->GetList();
    ASSERT_EQ(rows->GetColumnCount(), 9) << "weight, then price and cut price in " << Config()->GetCurrency();
    long shaft = -1;
    for (long i = 0; i < rows->GetItemCount() && shaft < 0; ++i)
      if (rows->GetItemText(i, 1) == picked) shaft = i;
    ASSERT_GE(shaft, 0) << "the shaft's row";
    // Two pieces of 750 mm at 2.47 kg/m and 18.40 EUR/m; the shaft has no additional price.
    EXPECT_EQ(rows->GetItemText(shaft, 6), "3.71");
    EXPECT_EQ(rows->GetItemText(shaft, 7), "27.60");

    // The bill through the report engine without a printer: Output -> As PDF, Print (its pages as
    // pictures) and Print preview, each dialog of the engine answered OK.
    const fs::path printed = work / "bill";
    fs::create_directories(printed / "pages");
    setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
    setenv("QNLAB_REPORT_EXPORT_PATH", printed.c_str(), 1);
    setenv("QNLAB_REPORT_PRINT_TO", (printed / "pages").c_str(), 1);
    // The desktop's opener shows the PDF: a stand-in that takes it, so that none of a real one's search
    // for a viewer reaches standard error.
    const fs::path opener = work / "opener";
    fs::create_directories(opener);
    std::ofstream(opener / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(opener / "xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (opener.string() + ":" + path).c_str(), 1);
    const auto run = [&](int id) {
      wxCommandEvent event(wxEVT_MENU, id);
      event.SetEventObject(dialog);
      dialog->ProcessWindowEvent(event);
    };
    run(CExtBOMDlg::CmdPdf);
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(printed))
      if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1u) << "one PDF file of the bill";
    EXPECT_GT(InkOf(FirstPage(pdfs[0], printed)), 500) << "the bill's texts on its first page";
    run(CExtBOMDlg::CmdPrint);
    EXPECT_GT(InkOf(wxImage(wxString((printed / "pages" / "page-1.png").string()), wxBITMAP_TYPE_PNG)), 500)
        << "the printed page";
    for (const char* name : {"QNLAB_REPORT_NO_DIALOGS", "QNLAB_REPORT_EXPORT_PATH", "QNLAB_REPORT_PRINT_TO"})
      unsetenv(name);
    setenv("PATH", path.c_str(), 1);
    // The preview as the user meets it: its window stays until it shows the page with the bill's texts,
    // then the user closes it.
    long ink = 0;
    {
      PreviewShot preview([&](wxWindow* shown) {
        qn_test::pump_until(
            [&] {
              ink = InkInside(qn_test::save_shot(shown, "walk", "bill_preview.png"), 0.2, 0.1, 0.8, 0.9);
              return ink > 300;
            },
            10);
        // A window manager may first give a new window its natural size, about as small as its control
        // bar: the preview stays wide and tall enough for its buttons and a strip of the page, so that
        // GTK squeezes nothing (it would say so on standard error, which the walk reads at its end).
        shown->SetClientSize(20, 60);
        qn_test::pump_a_little(100);
        if (wxWindow* bar = static_cast<wxPreviewFrame*>(shown)->GetControlBar()) {
          EXPECT_GE(shown->GetClientSize().y, 2 * bar->GetBestSize().y);
          for (wxWindow* control : bar->GetChildren())
            EXPECT_GE(control->GetSize().y, control->GetBestSize().y) << control->GetClassInfo()->GetClassName();
        }
        shown->Close();
      });
      run(CExtBOMDlg::CmdPreview);
      EXPECT_TRUE(preview.taken) << "the preview did not show";
    }
    EXPECT_GT(ink, 300) << "the bill's texts on the previewed page";
  });
  Command(ID_SHOW_BOM);
  EXPECT_TRUE(ran_);

  // Export STEP: the 3D export asks for no quantity here; a save dialog, when the export asks, is answered.
  const std::wstring step = Format(true);
  ASSERT_FALSE(step.empty());
  Helper()->GetSettings()->SetFormat3D(step);
  Config()->SetBomEnabled(false);
  dialogs_.answer = [&](wxDialog* shown) {
    if (auto* save = dynamic_cast<wxFileDialog*>(shown)) save->SetPath((work / "exports" / "shaft.stp").string());
    return int(wxID_OK);
  };
  fs::create_directories(work / "exports");
  Command(ID_CAD3D);
  ASSERT_TRUE(qn_test::pump_until([&] { return !Written({".stp", ".step"}).empty(); }));
  Shot(frame, "export_step");

  // Export DXF: the demo shows the 2D preview pane, and what is projected there is what CAD 2D writes.
  const std::wstring dxf = Format(false);
  ASSERT_FALSE(dxf.empty());
  Helper()->GetSettings()->SetFormat2D(dxf);
  CPreview2DBar* twoD = frame->GetPreview2DBar();
  ASSERT_NE(twoD, nullptr);
  twoD->OnCommand(CPreview2DBar::IdProjectNoHiddenLines);
  ASSERT_TRUE(qn_test::pump_until([&] { return twoD->GetScene() != 0; }));
  Shot(twoD, "preview_2d");
  dialogs_.answer = [&](wxDialog* shown) {
    if (auto* save = dynamic_cast<wxFileDialog*>(shown)) save->SetPath((work / "exports" / "shaft.dxf").string());
    return int(wxID_OK);
  };
  Command(ID_CAD2D);
  ASSERT_TRUE(qn_test::pump_until([&] { return !Written({".dxf"}).empty(); }));
  Shot(frame, "export_dxf");

  // The options: the price page names the price list whose prices and release date the bill shows (the
  // page is there while the bill is).
  Config()->SetBomEnabled(true);
  RunDialog<CExtSettingsDlg>("options", [&](CExtSettingsDlg* dialog) {
    dialog->ClickPage(233);
    CExtSettingsDlg::SettingsItem* item = dialog->FindItem(L"Prices");
    ASSERT_NE(item, nullptr) << "the price list item";
    wxPGProperty* prices = item->item;
    EXPECT_TRUE(prices->GetValueAsString().EndsWith("Vep_XML_Prices.xml")) << prices->GetValueAsString();
  });
  Command(ID_EXTRAS_SETTINGS);
  EXPECT_TRUE(ran_);
  EXPECT_EQ(Helper()->GetSettings()->GetPrices(), L"") << "the catalogue's list is not the user's choice";

  // The dimension drawing: its question is answered OK, the drawing dialog shows the drawing.
  RunDialog<CDimensionalDrawingDlg>("dimension_drawing", [](CDimensionalDrawingDlg*) {});
  ASSERT_TRUE(frame->CanDimensionalDrawing());
  Command(ID_DIMENSIONAL_DRAWING);
  EXPECT_TRUE(ran_);

  // Print the 3D preview; the page is written as a picture beside the screenshots.
  const fs::path page = fs::path(QN_BINARY_DIR) / "test-output" / "walk" / "print_page.png";
  fs::remove(page);
  setenv("QNLAB_API_PRINT_TO", page.c_str(), 1);
  preview->OnCommand(CPreview3DBar::IdPrint);
  unsetenv("QNLAB_API_PRINT_TO");
  EXPECT_TRUE(fs::exists(page));
  Shot(frame, "printed");

  // Quit through the menu: the bill holds the shaft, never saved, so the program asks first. Cancel keeps
  // it open; Yes with the save dialog cancelled keeps it open too; Yes with a file saves and closes.
  ASSERT_GT(bill->GetEntryCount(), 0);
  wxWindow* window = frame;
  const fs::path saved = work / "walk_bill.xml";
  const int answers[] = {wxID_CANCEL, wxID_YES, wxID_YES};
  int asked = 0;
  int fileDialogs = 0;
  dialogs_.answer = [&](wxDialog* shown) {
    if (dynamic_cast<wxMessageDialog*>(shown)) return answers[std::min(asked++, 2)];
    if (auto* save = dynamic_cast<wxFileDialog*>(shown)) {
      if (fileDialogs++ == 0) return int(wxID_CANCEL);
      save->SetPath(saved.string());
    }
    return int(wxID_OK);
  };
  for (int attempt = 1; attempt <= 2; ++attempt) {
    Command(ID_APP_EXIT);
    qn_test::pump_a_little(20);
    EXPECT_EQ(asked, attempt);
    ASSERT_NE(wxTopLevelWindows.Find(window), nullptr) << "closed at attempt " << attempt;
    EXPECT_FALSE(fs::exists(saved));
  }
  Shot(frame, "still_open");
  Command(ID_APP_EXIT);
  ASSERT_TRUE(qn_test::pump_until([&] { return wxTopLevelWindows.Find(window) == nullptr; }));
  EXPECT_EQ(asked, 3);
  EXPECT_NE(ReadText(saved).find("W-1020"), std::string::npos) << "the bill in its file";
  fs::current_path(before);

  // Nothing on standard error: no GTK critical, no settings warning, no missing piece.
  const std::string text = errors.Restore();
  EXPECT_EQ(text, "");
  // Each line again on a line of its own, so that a summary keeping only failure lines still says what came.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    std::cout << "Failure, standard error of the walk: " << line << "\n";
}

}  // namespace
