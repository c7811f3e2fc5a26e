// The article windows in the running configurator on a copy of the demo catalogue: the frame's article
// information and add-to-bill commands open their dialogs for the current article, the help pane draws the
// flange's metafile, a picture question's pictures come up in the graphical-selection pane and a pick there
// answers the question, and re-opening a bill entry from the bill dialog lists its group in the article list.
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "configurator/bom/bom.h"
#include "configurator/bom/ui/ext_bom_dlg.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/catalogue/records/reference_entry.h"
#include "configurator/catalogue/records/stl_reference_entry_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/shell/list_browser_bar.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/wmf_bar.h"
#include "configurator/views/article_dialogs.h"
#include "configurator/views/article_list_records.h"
#include "configurator/views/meta_static.h"
#include "configurator/views/question_records.h"
#include "configurator/views/sub_list_browser_dlg.h"
#include "configurator/views/vep_article_view.h"
#include "configurator/views/vep_config_view.h"
#include "configurator/views/vep_image_list_item_dlg_bridge.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/text_codec.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

using namespace shell_ids;

namespace {

const fs::path kOpenShaft = fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml";

class ArticleWindowsTest : public ShellWindowsTest {
 protected:
  void TearDown() override {
    // Windows of the test go before the document does.
    if (window_) window_->Destroy();
    qn_test::pump_a_little(20);
    ShellWindowsTest::TearDown();
  }
  CVepViewer_Doc* Document() { return app_->GetActiveDocument(); }
  CProductgroup* Group(int id) { return Helper()->GetDataContainer()->GetProductgroupList()->FindByPgId(id); }
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(Frame());
    Frame()->ProcessWindowEvent(event);
  }
  std::wstring Answer(const std::wstring& caption) { return AnswerOf(Document(), caption); }
  // Runs the dialog of that class: `act` works inside its modal loop; other dialogs are answered with OK.
  template <class Dialog>
  void WhenShown(std::function<void(Dialog*)> act) {
    dialogs_.answer = [act](wxDialog* dialog) {
      auto* shown = dynamic_cast<Dialog*>(dialog);
      if (!shown) return int(wxID_OK);
      shown->CallAfter([shown, act] { act(shown); });
      return int(wxID_NONE);
    };
  }
  wxFrame* window_ = nullptr;
};

TEST_F(ArticleWindowsTest, ArticleInformationAndAddToBillOpenTheirDialogsForTheCurrentArticle) {
  ASSERT_TRUE(Start({L"-f=" + ToWide(kOpenShaft.string())}));
  ASSERT_EQ(Document()->GetCurrentArticleNumber(), L"W-1020");
  std::vector<std::wstring> rows;
  std::wstring picture;
  wxString title;
  WhenShown<CArticleInfoDlg>([&](CArticleInfoDlg* dialog) {
    title = dialog->GetTitle();
    for (long row = 0; row < dialog->GetList()->GetItemCount(); ++row)
      rows.push_back(dialog->GetList()->GetItemText(row, 0).ToStdWstring() + L"|" +
                     dialog->GetList()->GetItemText(row, 1).ToStdWstring());
    picture = dialog->GetPicture()->GetPicture();
    qn_test::save_shot(dialog, "shell", "article_info_command.png");
    dialog->EndModal(wxID_OK);
  });
  Command(ID_PRODUCT_INFO);
  EXPECT_TRUE(title.Contains("W-1020")) << title;
  // The number first, then the attribute types the catalogue places in the information, in their order
  // (article id, description, dimensions, weight, material, ...), each with its value.
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], Text(L"Text_Artikelnummer") + L":|W-1020");
  CDataContainer* container = Helper()->GetDataContainer();
  const auto at = [&](int type) {
    const std::wstring label = container->GetBaseTypeText(type) + L":";
    for (std::size_t index = 0; index < rows.size(); ++index)
      if (rows[index].rfind(label, 0) == 0) return static_cast<int>(index);
    return -1;
  };
  EXPECT_GT(at(3), 0);
  EXPECT_EQ(rows[static_cast<std::size_t>(at(3))], container->GetBaseTypeText(3) + L":|Plain shaft 20 mm");
  EXPECT_GT(at(9), at(3));
  EXPECT_GT(at(10), at(9));
  EXPECT_EQ(at(5), -1) << "a type the information does not place";
  EXPECT_EQ(fs::path(ToNarrow(picture)).filename(), "W-1020.png");

  // Add to the bill: the quantity typed into the dialog goes into the document's bill.
  std::wstring prompt;
  WhenShown<CAddBOMDlg>([&](CAddBOMDlg* dialog) {
    prompt = dialog->Prompt;
    dialog->GetEdit()->ChangeValue("3");
    dialog->OnOK();
  });
  Command(ID_ADD_TO_BOM);
  EXPECT_EQ(prompt, Text(L"Text_ZuStuecklisteHinzufuegen"));
  ASSERT_EQ(Document()->GetBom()->GetEntries().size(), 1u);
  EXPECT_EQ(Document()->GetBom()->GetEntries()[0].quantity, 3);
}

// OK is the quantity dialog's default button: a quantity typed into the field and Enter, through the X
// server as a user's keys, add the article to the bill.
TEST_F(ArticleWindowsTest, EnterInTheQuantityFieldConfirmsAddToBill) {
  ASSERT_TRUE(Start({L"-f=" + ToWide(kOpenShaft.string())}));
  bool defaultIsOk = false;
  bool closedByEnter = false;
  WhenShown<CAddBOMDlg>([&](CAddBOMDlg* dialog) {
    defaultIsOk = dialog->GetDefaultItem() != nullptr && dialog->GetDefaultItem() == dialog->FindWindow(wxID_OK);
    wxTextCtrl* edit = dialog->GetEdit();
    EXPECT_TRUE(qn_test::move_pointer_onto(edit, wxPoint(edit->GetSize().x / 2, edit->GetSize().y / 2)));
    edit->SetFocus();
    edit->SelectAll();
    qn_test::pump_until([&] { return edit->HasFocus(); }, 5);
    wxUIActionSimulator keys;
    keys.Char('4');
    keys.Char(WXK_RETURN);
    closedByEnter = qn_test::pump_until([&] { return !dialog->IsModal(); }, 10);
    if (!closedByEnter) dialog->EndModal(wxID_CANCEL);
  });
  Command(ID_ADD_TO_BOM);
  EXPECT_TRUE(defaultIsOk);
  EXPECT_TRUE(closedByEnter) << "Enter left the dialog open";
  ASSERT_EQ(Document()->GetBom()->GetEntries().size(), 1u);
  EXPECT_EQ(Document()->GetBom()->GetEntries()[0].quantity, 4);
}

// The file choosers of the document carry the command's caption as their title: the save offered when
// the program ends with an unsaved bill, and the opening of a bill.
TEST_F(ArticleWindowsTest, TheFileChoosersOfOpenAndOfTheSaveOnExitHaveTitles) {
  ASSERT_TRUE(Start({L"-f=" + ToWide(kOpenShaft.string())}));
  WhenShown<CAddBOMDlg>([](CAddBOMDlg* dialog) { dialog->OnOK(); });
  Command(ID_ADD_TO_BOM);
  ASSERT_EQ(Document()->GetBom()->GetEntries().size(), 1u);
  struct Case {
    const char* name;
    int command;
    const wchar_t* title;
  };
  for (const Case& c : {Case{"open", ID_FILE_OPEN, L"Text_FileOpen"}, Case{"exit", ID_APP_EXIT, L"Text_FileSave"}}) {
    SCOPED_TRACE(c.name);
    std::vector<wxString> titles;
    // Every question is answered yes; the chooser is cancelled, so the program stays open.
    dialogs_.answer = [&](wxDialog* shown) {
      if (dynamic_cast<wxMessageDialog*>(shown)) return int(wxID_YES);
      if (dynamic_cast<wxFileDialog*>(shown)) {
        // The title the window manager shows: the chooser's own GTK window title.
        using Title = const char* (*)(void*);
        const char* title = qn_test::gtk_call<Title>("gtk_window_get_title")(shown->GetHandle());
        titles.push_back(wxString::FromUTF8(title ? title : ""));
        return int(wxID_CANCEL);
      }
      return int(wxID_OK);
    };
    Command(c.command);
    qn_test::pump_a_little(20);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_FALSE(Text(c.title).empty());
    EXPECT_EQ(titles[0].ToStdWstring(), Text(c.title));
    ASSERT_NE(Frame(), nullptr);
  }
}

TEST_F(ArticleWindowsTest, TheHelpPaneDrawsTheFlangeMetafile) {
  ASSERT_TRUE(Start());
  CWMFBar* pane = Frame()->GetHelpPictureBar();
  ASSERT_NE(pane, nullptr);
  Document()->SelectProductgroupFromList(Group(21), L"F-3050", true);
  Frame()->RefreshPreviews();
  EXPECT_EQ(fs::path(ToNarrow(pane->GetPicture())).filename(), "F-3050.wmf");
  CMetaStatic* picture = pane->GetPictureWindow()->GetPicture();
  ASSERT_FALSE(picture->GetMetaFile().IsEmpty());
  ASSERT_TRUE(qn_test::pump_until([&] {
    return picture->IsShownOnScreen() && picture->GetClientSize().x > 20 && picture->GetClientSize().y > 20;
  }));
  // The metafile is drawn into the pane: a good share of the white ground is covered once it painted.
  const auto covered = [&] {
    const wxImage shot = qn_test::save_shot(picture, "shell", "help_pane_metafile.png");
    long drawn = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
      for (int x = 0; x < shot.GetWidth(); ++x)
        drawn += shot.GetRed(x, y) < 200 || shot.GetGreen(x, y) < 200 || shot.GetBlue(x, y) < 200;
    return drawn > long(shot.GetWidth()) * shot.GetHeight() / 50;
  };
  EXPECT_TRUE(qn_test::repaint(picture));
  EXPECT_TRUE(qn_test::pump_until(covered));
}

// The graphical selection of the report presentation: the catalogue's "browse" appearance gives the frame a
// graphical-selection pane, which a picture item reaches through the frame's bridge.
TEST_F(ArticleWindowsTest, APictureQuestionIsAnsweredFromTheGraphicalSelectionPane) {
  EditCatalogue(R"(<listselectionappearance id="combo"/>)", R"(<listselectionappearance id="browse"/>)");
  for (const char* face : {"flange_rf", "flange_ff"})
    fs::copy_file(data_ / "CAD" / "pictures" / (std::string(face) + ".png"),
                  data_ / "CAD" / "pictures" / (std::string(face) + "_qnb.png"));
  ASSERT_TRUE(Start());
  ASSERT_NE(Frame()->FindPane(PANE_LIST_BROWSER), nullptr);
  Helper()->GetDataContainer()->SetConfigViewFlag(true);
  Document()->SelectProductgroupFromList(Group(21), L"F-3050", true);
  // The report presentation's picture items are made with pictures under the combo appearance.
  window_ = new wxFrame(nullptr, wxID_ANY, "report", wxDefaultPosition, wxSize(500, 500));
  auto* view = new CQuantrelViewer_ORUView(window_, Document(), app_);
  view->SetSize(0, 0, 480, 480);
  view->SetPresentationMode(CVep_ConfigView::ReportMode);
  Config()->SetListSelectionAppearance(1);
  view->OnInitialUpdate();
  view->FillQuestions(0, 0, 0);
  Config()->SetListSelectionAppearance(2);
  window_->Show();
  // The flange's one picture question, at any depth of the report.
  const auto find = [](auto& self,
                       const std::vector<std::unique_ptr<CVepReportRecord>>& records) -> qnDataFieldXTPRecord* {
    for (const auto& each : records) {
      auto* question = dynamic_cast<qnDataFieldXTPRecord*>(each.get());
      if (question && dynamic_cast<CVepImageListItem*>(question->GetAnswerItem())) return question;
      if (qnDataFieldXTPRecord* child = self(self, each->GetChildren())) return child;
    }
    return nullptr;
  };
  qnDataFieldXTPRecord* record = find(find, view->GetReportControl()->GetRecords());
  ASSERT_NE(record, nullptr);
  auto* item = dynamic_cast<CVepImageListItem*>(record->GetAnswerItem());
  ASSERT_EQ(Answer(L"Face"), L"Raised face");

  // What the item's click hands the frame's bridge.
  Frame()->GetListBrowserBridge()->OpenListBrowser(item->GetImages(), item->GetCaptions(),
                                                   item->GetCaption().ToStdWstring(), 20, item, record,
                                                   view->GetReportControl(), item->GetIndex());
  EXPECT_TRUE(Frame()->IsPaneShown(PANE_LIST_BROWSER));
  ASSERT_NE(Frame()->GetListBrowserBar(), nullptr);
  CSubListBrowserDlg* page = Frame()->GetListBrowserBar()->GetBrowser();
  ASSERT_NE(page, nullptr);
  wxListCtrl* list = page->GetList();
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItemText(0), "Raised face");
  EXPECT_EQ(list->GetItemText(1), "Flat face");
  EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0) << "the current answer";
  ASSERT_NE(list->GetImageList(wxIMAGE_LIST_NORMAL), nullptr);
  EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_NORMAL)->GetImageCount(), 2);
  qn_test::pump_a_little(150);
  qn_test::save_shot(Frame()->GetListBrowserBar(), "shell", "list_browser_pane.png");

  // A pick in the pane's list answers the question through the report.
  wxRect flat;
  ASSERT_TRUE(list->GetItemRect(1, flat, wxLIST_RECT_ICON));
  ASSERT_TRUE(qn_test::move_pointer_onto(list, flat.GetPosition() + wxPoint(flat.width / 2, flat.height / 2)));
  wxUIActionSimulator mouse;
  mouse.MouseClick();
  // The click reaches the list through the X server: wait for its selection, however busy the machine.
  EXPECT_TRUE(qn_test::pump_until([&] { return page->GetHelper().m_selectedText == L"Flat face"; }))
      << std::string(wxString(page->GetHelper().m_selectedText).utf8_str());
  EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
  EXPECT_TRUE(qn_test::pump_until([&] { return Answer(L"Face") == L"Flat face"; }, 5));
}

TEST_F(ArticleWindowsTest, ReopeningABillEntryListsItsGroupAndTakesItsParts) {
  EditCatalogue(R"(<bom id="1"/>)", R"(<bom id="2"/>)");
  ASSERT_TRUE(Start());
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(L"W-1025");
  entry.quantity = 2;
  entry.assignedGroup = 11;
  entry.useAdditionalPriceReal = true;
  entry.modparameters = L"D=25|L=1234|";
  CBOMEntry part;
  part.articleData.SetOrderNumber(L"W-2030");
  part.quantity = 3;
  part.referencegroup = L"12";
  entry.AddChild(part, false);
  Document()->GetBom()->GetEntries().push_back(entry);
  // The entry is re-opened before the dialog shows (a list header painted after an earlier test's
  // toolkit start in this process crashes inside the toolkit's renderer).
  dialogs_.answer = [](wxDialog* dialog) {
    if (auto* bill = dynamic_cast<CExtBOMDlg*>(dialog)) {
      bill->InitDialog();
      bill->SelectRow(0);
      wxCommandEvent edit(wxEVT_BUTTON, CExtBOMDlg::IdEdit);
      edit.SetEventObject(bill->FindWindow(CExtBOMDlg::IdEdit));
      bill->GetEventHandler()->ProcessEvent(edit);
    }
    return int(wxID_OK);
  };
  Command(ID_SHOW_BOM);
  EXPECT_EQ(Document()->GetBom()->GetEditMode(), 1);
  // The article list shows the entry's group, not a search result, and took the entry's parts.
  CVepArticleView* articles = Frame()->GetArticleView();
  EXPECT_FALSE(articles->IsSearched());
  EXPECT_EQ(articles->GetPageManager().GetProductGroup(), Group(11));
  EXPECT_EQ(articles->GetPageManager().GetRowCount(), 2);  // the plain shafts
  EXPECT_GT(articles->GetReport()->GetRowCount(), 0);
  // The entry's own article is current, with the entry's answers, and selected in the list; not the
  // group's first article.
  EXPECT_EQ(Document()->GetCurrentArticleNumber(), L"W-1025");
  EXPECT_EQ(articles->GetCurrentArticleNumber(), L"W-1025");
  EXPECT_EQ(Answer(L"Length"), L"1234");
  CVepReportControl* report = articles->GetReport();
  ASSERT_NE(report->GetFocusedRow(), nullptr);
  auto* line = dynamic_cast<CArticleListThumbnailXTPRecord*>(report->GetFocusedRow()->GetRecord());
  ASSERT_NE(line, nullptr) << "the demo catalogue lists its articles as pictures";
  EXPECT_EQ(line->GetArticleNumberAt(report->GetFocusedColumn()), "W-1025");
  CSTLReferenceEntryList* references = articles->GetReferenceEntries();
  ASSERT_EQ(references->GetCount(), 1);
  CReferenceEntry* reference = references->GetAt(0);
  EXPECT_EQ(reference->GetArtikelNr(), L"W-2030");
  EXPECT_EQ(reference->GetGruppenId(), L"12");
  EXPECT_EQ(reference->GetVater(), L"W-1025");
  EXPECT_EQ(reference->GetMenge(), 3);
}

}  // namespace
