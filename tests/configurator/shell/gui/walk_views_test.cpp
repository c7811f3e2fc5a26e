// What the user sees in the window: the 2D pane draws the current article, the article list highlights
// the article that is current (a group choice makes its first article current, a search only lists), and
// tiles, pictures and columns take the room they are given. Screenshots go to test-output/walk_views and
// are counted by their pixels where a picture must show.
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>

#include <functional>
#include <utility>

#include "configurator/bom/bom.h"
#include "configurator/bom/ui/ext_bom_dlg.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/shell/article_info_pane_dlg.h"
#include "configurator/shell/preview2d_bar.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/wmf_bar.h"
#include "configurator/views/article_dialogs.h"
#include "configurator/views/article_list_records.h"
#include "configurator/views/article_page_manager.h"
#include "configurator/views/meta_static.h"
#include "configurator/views/preview3d_bar.h"
#include "configurator/views/qn_preview_popup_menu.h"
#include "configurator/views/vep_article_view.h"
#include "configurator/views/vep_config_view.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

class ViewsWalkTest : public ShellWindowsTest {
 protected:
  // The window as `scripts/run` opens it: on the demo shaft W-1020.
  void StartSized() {
    const fs::path start = fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml";
    ASSERT_TRUE(Start({L"-f=" + ToWide(start.string())}));
    Frame()->SetSize(0, 0, 1280, 900);
    Frame()->Raise();
    qn_test::pump_until([&] { return Frame()->IsShownOnScreen(); }, 5);
    document_ = Frame()->GetActiveDocument();
    ASSERT_NE(document_, nullptr);
    list_ = Frame()->GetArticleView();
    ASSERT_NE(list_, nullptr);
  }

  // The article whose row (or picture) the list draws highlighted; empty when none is.
  std::wstring Highlighted() {
    CVepReportControl* report = list_->GetReport();
    CVepReportRow* row = report->GetFocusedRow();
    if (!row) return L"";
    if (auto* text = dynamic_cast<CArticleListXTPRecord*>(row->GetRecord()))
      return text->GetArticleNumber().ToStdWstring();
    if (auto* line = dynamic_cast<CArticleListThumbnailXTPRecord*>(row->GetRecord()))
      return line->GetArticleNumberAt(report->GetFocusedColumn()).ToStdWstring();
    return L"";
  }

  // The group chosen in the products tree, as a click on it does.
  void ChooseGroup(int id) {
    CProductgroupList* groups = Helper()->GetDataContainer()->GetProductgroupList();
    Frame()->SelectProductgroup(id, 1);
    ASSERT_TRUE(qn_test::pump_until([&] { return document_->GetCurrentProductgroup() == groups->FindByPgId(id); }));
    ASSERT_TRUE(qn_test::pump_until([&] { return list_->GetReport()->GetRowCount() > 0; }));
  }

  // Pixels that are not (nearly) white in a window's screenshot.
  static long Inked(const wxImage& image) {
    long inked = 0;
    const unsigned char* data = image.GetData();
    for (long i = 0, n = 3L * image.GetWidth() * image.GetHeight(); data && i < n; i += 3)
      inked += data[i] + data[i + 1] + data[i + 2] < 3 * 200;
    return inked;
  }

  wxImage Shot(wxWindow* window, const std::string& name) {
    EXPECT_TRUE(qn_test::repaint(window)) << name;
    return qn_test::save_shot(window, "walk_views", name + ".png");
  }

  CVepViewer_Doc* document_ = nullptr;
  CVepArticleView* list_ = nullptr;
};

// The 2D pane draws the current article's projection for every kind of demo article, follows an answer
// as the 3D pane does, and keeps its drawing through its zoom commands.
TEST_F(ViewsWalkTest, The2DPaneDrawsTheCurrentArticleAndFollowsItsAnswers) {
  StartSized();
  CPreview2DBar* pane = Frame()->GetPreview2DBar();
  ASSERT_NE(pane, nullptr);
  qnPreview2D* host = pane->Host();
  ASSERT_NE(host, nullptr);
  const auto drawn = [&](const std::string& name) {
    long inked = 0;
    qn_test::pump_until([&] { return (inked = Inked(Shot(host, name))) > 300; }, 5);
    return inked;
  };
  EXPECT_GT(drawn("2d_start"), 300) << "W-1020 at the start";

  const struct {
    int group;
    const wchar_t* article;
  } kArticles[] = {{12, L"W-2030"}, {21, L"F-3080"}, {32, L"L-3020"}, {11, L"W-1020"}};
  for (const auto& [group, article] : kArticles) {
    SCOPED_TRACE(ToNarrow(article));
    ChooseGroup(group);
    list_->SelectArticleByNumber(article);
    ASSERT_EQ(document_->GetCurrentArticleNumber(), article);
    ASSERT_NE(pane->GetScene(), 0);
    EXPECT_GT(drawn("2d_" + ToNarrow(article)), 300);
  }

  // An answer changes the projection, as it changes the 3D scene.
  auto* view = dynamic_cast<CVep_ConfigView*>(Frame()->GetConfigViewRow().window);
  ASSERT_NE(view, nullptr);
  wxPropertyGrid* grid = view->GetPropertyGrid();
  ASSERT_TRUE(qn_test::pump_until([&] { return grid->GetPropertyByLabel("Length") != nullptr; }));
  const std::intptr_t before = pane->GetScene();
  grid->ChangePropertyValue(grid->GetPropertyByLabel("Length"), wxVariant("250"));
  ASSERT_TRUE(qn_test::pump_until([&] { return pane->GetScene() != before && pane->GetScene() != 0; }));
  EXPECT_GT(drawn("2d_answered"), 300);

  // Fit, larger, smaller and the pane's projection buttons keep a drawing in the pane.
  for (const int command : {int(CPreview2DBar::IdZoomAll), int(CPreview2DBar::IdZoomLarger),
                            int(CPreview2DBar::IdZoomSmaller), int(CPreview2DBar::IdProjectHiddenLines),
                            int(CPreview2DBar::IdProjectNoHiddenLines), int(CPreview2DBar::IdZoomAll)}) {
    SCOPED_TRACE(command);
    pane->OnCommand(command);
    EXPECT_GT(drawn("2d_command_" + std::to_string(command)), 300);
  }
  for (const int command : {0x8003, 0x8004, 0x8005}) {  // the right-click menu's zooms
    wxCommandEvent chosen(wxEVT_MENU, qnPreviewPopupMenu::ItemIdOf(command));
    host->ProcessWindowEvent(chosen);
    EXPECT_GT(drawn("2d_menu_" + std::to_string(command)), 300);
  }
}

// Every pane shows the same article in the same view at once: the 2D pane takes the 3D pane's view as soon as
// it turns (the view command, the 3D preview's own menu, a drag with the mouse), and a group of groups, which
// leaves no article current, empties the 2D and information panes with the 3D pane.
TEST_F(ViewsWalkTest, EveryPaneFollowsTheCurrentArticleAndViewAtOnce) {
  StartSized();
  CPreview2DBar* pane = Frame()->GetPreview2DBar();
  CPreview3DBar* preview = Frame()->GetPreview3DBar();
  CArticleInfoPaneDlg* information = Frame()->GetArticleInfoPane();
  ASSERT_TRUE(pane && preview && information);
  wxWindow* kernel = preview->Host().GetKernelWindow();
  ASSERT_NE(kernel, nullptr);
  ASSERT_NE(pane->GetScene(), 0);
  const struct {
    const char* how;
    std::function<void()> turn;
  } turns[] = {
      {"view command",
       [&] {
         wxCommandEvent top(wxEVT_MENU, shell_ids::ID_VIEW_TOP);
         app_->ProcessEvent(top);
       }},
      {"the 3D preview's own menu",
       [&] {
         wxCommandEvent front(wxEVT_MENU, 0x802F - 0x8000);
         kernel->ProcessWindowEvent(front);
       }},
      {"a drag with the mouse",
       [&] {
         for (const auto& [type, x] : {std::pair{wxEVT_LEFT_DOWN, 40}, {wxEVT_MOTION, 90}, {wxEVT_LEFT_UP, 90}}) {
           wxMouseEvent mouse(type);
           mouse.SetPosition(wxPoint(x, 60));
           mouse.m_leftDown = type != wxEVT_LEFT_UP;
           kernel->ProcessWindowEvent(mouse);
         }
       }},
  };
  for (const auto& [how, turn] : turns) {
    SCOPED_TRACE(how);
    const std::intptr_t before = pane->GetScene();
    turn();
    EXPECT_TRUE(qn_test::pump_until([&] { return pane->GetScene() != before; }, 5));
    EXPECT_NE(pane->GetScene(), 0);
  }

  ASSERT_FALSE(information->GetList()->GetItemCount() == 0);
  CProductgroupList* groups = Helper()->GetDataContainer()->GetProductgroupList();
  Frame()->SelectProductgroup(1, 1);  // Shafts: its plain and stepped shafts are groups of their own
  ASSERT_TRUE(qn_test::pump_until([&] { return document_->GetCurrentProductgroup() == groups->FindByPgId(1); }));
  EXPECT_EQ(document_->GetCurrentArticleNumber(), L"");
  EXPECT_EQ(pane->GetScene(), 0);
  EXPECT_EQ(information->GetList()->GetItemCount(), 0);
}

// A product group's choice makes its first article current, and that article's picture or row is the one
// drawn highlighted, in the picture grid and in the list with small pictures.
TEST_F(ViewsWalkTest, AGroupChoiceHighlightsTheArticleItMakesCurrent) {
  StartSized();
  for (const int mode : {CArticlePageManager::PictureGrid, CArticlePageManager::SmallPictures}) {
    SCOPED_TRACE(mode);
    list_->SetListMode(mode);
    for (const int group : {12, 21}) {
      SCOPED_TRACE(group);
      ChooseGroup(group);
      ASSERT_TRUE(qn_test::pump_until([&] { return !document_->GetCurrentArticleNumber().empty(); }));
      EXPECT_EQ(Highlighted(), document_->GetCurrentArticleNumber());
    }
  }
  Shot(Frame(), "group_chosen");
}

// A search lists its hits and leaves the configured article current (highlighted only when it is a hit);
// the hit the user picks becomes current and highlighted.
TEST_F(ViewsWalkTest, ASearchListsHitsAndTheUserPicksOne) {
  StartSized();
  list_->SetListMode(CArticlePageManager::SmallPictures);
  ChooseGroup(21);
  const std::wstring configured = document_->GetCurrentArticleNumber();
  ASSERT_FALSE(configured.empty());
  const int assembly = document_->GetAssembly();

  list_->GetSearchEdit()->ChangeValue("W-20");
  list_->Search();
  ASSERT_EQ(list_->GetReport()->GetRowCount(), 2);  // W-2030 and W-2035
  EXPECT_EQ(document_->GetCurrentArticleNumber(), configured);
  EXPECT_EQ(document_->GetAssembly(), assembly) << "no model was loaded";
  EXPECT_EQ(Highlighted(), L"");
  Shot(Frame(), "search_hits");

  list_->GetReport()->SetFocusedRow(1);
  ASSERT_TRUE(qn_test::pump_until([&] { return document_->GetCurrentArticleNumber() == L"W-2035"; }));
  EXPECT_EQ(Highlighted(), L"W-2035");

  // Searched again, the current article is among the hits: its row is the highlighted one.
  list_->GetSearchEdit()->ChangeValue("W-2");
  list_->Search();
  EXPECT_EQ(document_->GetCurrentArticleNumber(), L"W-2035");
  EXPECT_EQ(Highlighted(), L"W-2035");
}

// Tiles, the help picture, the bill's columns and a small dialog's title take the room the window gives.
TEST_F(ViewsWalkTest, TilesPicturesColumnsAndTitlesTakeTheRoomTheyAreGiven) {
  StartSized();
  // Tiles: a caption of number, name and dimensions keeps to a few lines.
  list_->SetListMode(CArticlePageManager::PictureGrid);
  ChooseGroup(21);
  CVepReportControl* report = list_->GetReport();
  ASSERT_GT(report->GetColumnCount(), 0);
  EXPECT_GE(report->GetColumnAt(0)->width, 100) << "a tile of " << report->GetColumnAt(0)->width << " pixels";
  EXPECT_LE(report->GetColumnCount() * report->GetColumnAt(0)->width, report->GetClientSize().x);
  Shot(list_, "tiles");

  // The help picture of F-3080 fills its pane's shorter side (the picture is larger than the pane).
  list_->SelectArticleByNumber(L"F-3080");
  ASSERT_EQ(document_->GetCurrentArticleNumber(), L"F-3080");
  CWMFBar* help = Frame()->GetHelpPictureBar();
  ASSERT_NE(help, nullptr);
  CMetaStatic* picture = help->GetPictureWindow()->GetPicture();
  const wxSize box = picture->GetClientSize();
  ASSERT_GT(std::min(box.x, box.y), 50);
  wxRect drawn;
  qn_test::pump_until(
      [&] {
        const wxImage image = Shot(picture, "help_picture");
        int left = image.GetWidth(), right = -1, top = image.GetHeight(), bottom = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
          for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 230)
              left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
              bottom = std::max(bottom, y);
        drawn = right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
        return std::max(drawn.width, drawn.height) >= std::min(box.x, box.y) * 7 / 10;
      },
      5);
  EXPECT_GE(std::max(drawn.width, drawn.height), std::min(box.x, box.y) * 7 / 10)
      << "drawn " << drawn.width << " x " << drawn.height << " in " << box.x << " x " << box.y;

  // A small dialog shows its whole title; the bill's columns show their contents within the list.
  Config()->SetBomEnabled(true);
  bool titled = false;
  dialogs_.answer = [&](wxDialog* shown) {
    if (auto* quantity = dynamic_cast<CAddBOMDlg*>(shown)) {
      quantity->CallAfter([&, quantity] {
        // The title bar's bold title, its icon and its buttons.
        wxClientDC dc(quantity);
        dc.SetFont(quantity->GetFont().Bold());
        titled = quantity->GetSize().x >= dc.GetTextExtent(quantity->GetTitle()).x + 100;
        Shot(quantity, "quantity_dialog");
        quantity->GetEdit()->ChangeValue("2");
        quantity->OnOK();
      });
      return int(wxID_NONE);
    }
    if (auto* bill = dynamic_cast<CExtBOMDlg*>(shown)) {
      bill->CallAfter([&, bill] {
        qn_test::pump_until([&] { return bill->IsShownOnScreen(); }, 5);
        qn_test::pump_a_little(200);
        wxListCtrl* rows = bill->GetList();
        wxClientDC dc(rows);
        dc.SetFont(rows->GetFont());
        int total = 0;
        for (int column = 0; column < rows->GetColumnCount(); ++column) {
          wxListItem caption;
          caption.SetMask(wxLIST_MASK_TEXT);
          rows->GetColumn(column, caption);
          int wanted = dc.GetTextExtent(caption.GetText()).x;
          for (long row = 0; row < rows->GetItemCount(); ++row)
            wanted = std::max(wanted, dc.GetTextExtent(rows->GetItemText(row, column)).x);
          EXPECT_GE(rows->GetColumnWidth(column), wanted) << "column " << column << " " << caption.GetText();
          total += rows->GetColumnWidth(column);
        }
        EXPECT_LE(total, rows->GetClientSize().x) << "the last column ends inside the list";
        Shot(bill, "bill_columns");
        bill->EndModal(wxID_OK);
      });
      return int(wxID_NONE);
    }
    return int(wxID_OK);
  };
  wxCommandEvent add(wxEVT_MENU, shell_ids::ID_ADD_TO_BOM);
  Frame()->ProcessWindowEvent(add);
  EXPECT_TRUE(titled);
  wxCommandEvent show(wxEVT_MENU, shell_ids::ID_SHOW_BOM);
  Frame()->ProcessWindowEvent(show);
}

}  // namespace
