// The pane windows and the article information pane in windows of their own over the demo catalogue: the
// 2D pane's background and scene, the help picture kept in any letter case, the article rows with prices,
// units and a price taken from another article; the toolbar customisation and its dialog; screenshots of the 2D pane
// and the article pane; what the panes' maximise buttons say.
#include <wx/aui/auibar.h>
#include <wx/frame.h>

#include <algorithm>

#include "configurator/catalogue/records/article_layout_entry.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/article_info_pane_dlg.h"
#include "configurator/shell/customize_dlg.h"
#include "configurator/shell/preview2d_bar.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/wmf_bar.h"
#include "configurator/views/list_browser_helper.h"
#include "configurator/views/preview3d_bar.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

class PanesTest : public ShellWindowsTest {
 protected:
  wxFrame* Window(const char* title) {
    window_ = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(520, 360));
    return window_;
  }
  void TearDown() override {
    if (window_) window_->Destroy();
    ShellWindowsTest::TearDown();
  }
  // Changes the article file of the copy before the start.
  void EditArticles(const std::string& pattern, const std::string& replacement) {
    const fs::path file = data_ / "XML" / "Vep_XML_Artikel.xml";
    const std::string text = std::regex_replace(ReadText(file), std::regex(pattern), replacement);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  bool StartOnArticle() {
    return Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())});
  }
  // The list's rows as "label|value".
  static std::vector<std::wstring> Rows(CArticleInfoPaneDlg* pane) {
    std::vector<std::wstring> texts;
    for (long row = 0; row < pane->GetList()->GetItemCount(); ++row)
      texts.push_back(pane->GetList()->GetItemText(row, 0).ToStdWstring() + L"|" +
                      pane->GetList()->GetItemText(row, 1).ToStdWstring());
    return texts;
  }
  // Pixels of lines drawn on a light background.
  static int DarkPixels(const wxImage& image) {
    int dark = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 100) ++dark;
    return dark;
  }
  wxFrame* window_ = nullptr;
};

TEST_F(PanesTest, TwoDPaneTakesTheTopColourOnlyWithBothAndKeepsTheAssembly) {
  // On the article, so that the 3D pane has a configured part to project.
  ASSERT_TRUE(StartOnArticle());
  CVepSettings* settings = Helper()->GetSettings();
  auto* pane = new CPreview2DBar;
  pane->SetGUIHelper(Helper());
  pane->SetPaneFrame(Frame());
  ASSERT_TRUE(pane->Create(Window("2D pane"), 6001));
  window_->Show();
  const struct {
    const wchar_t *top, *bottom;
    COLORREF shown;
  } cases[] = {{L"10;20;30", L"", 0xFFFFFF}, {L"10;20;30", L"1;2;3", 0x1E140A}, {L"", L"1;2;3", 0xFFFFFF}};
  for (const auto& c : cases) {
    settings->SetBgColor3DTop(c.top);
    settings->SetBgColor3DBottom(c.bottom);
    pane->RefreshTexts();
    EXPECT_EQ(pane->Host()->GetBackgroundColor(), c.shown) << ToNarrow(c.top) << " " << ToNarrow(c.bottom);
  }
  EXPECT_EQ(pane->GetLabel(), Helper()->GetText(L"Text_Ansicht2DVorschau"));
  // The zoom menu's items arrive with their ids moved below 0x7FFF and set the host's zoom mode.
  wxCommandEvent zoom(wxEVT_MENU, shell_ids::Moved(CPreview2DBar::IdZoomLarger));
  pane->ProcessWindowEvent(zoom);
  EXPECT_EQ(pane->GetZoomMode(), 4);
  pane->SetScene(0, 5);
  EXPECT_EQ(pane->GetScene(), 0);
  EXPECT_EQ(pane->GetAssembly(), 5);
  // A projection of the 3D pane's view becomes the scene, with the assembly kept, and is drawn: before it
  // the preview shows its white background only, once it has drawn.
  ASSERT_TRUE(qn_test::pump_until([&] { return pane->Host()->IsShownOnScreen(); }));
  ASSERT_TRUE(qn_test::repaint(pane->Host()));
  EXPECT_EQ(DarkPixels(qn_test::save_shot(pane->Host(), "shell", "preview2d_pane_empty.png")), 0);
  Frame()->ShowPane(117);
  pane->OnCommand(CPreview2DBar::IdProjectHiddenLines);
  EXPECT_NE(pane->GetScene(), 0);
  EXPECT_EQ(pane->GetAssembly(), 5);
  EXPECT_TRUE(qn_test::pump_until(
      [&] { return DarkPixels(qn_test::save_shot(pane->Host(), "shell", "preview2d_pane_drawing.png")) > 100; }));
  qn_test::save_shot(window_, "shell", "preview2d_pane.png");
}

TEST_F(PanesTest, HelpPictureIsNotReloadedForTheSamePathInOtherLetters) {
  ASSERT_TRUE(Start());
  auto* pane = new CWMFBar;
  pane->SetGUIHelper(Helper());
  ASSERT_TRUE(pane->Create(Window("help picture"), 6004));
  const std::wstring picture = ToWide((data_ / "Previews" / "W-1020.png").string());
  pane->SetPicture(picture);
  pane->SetPicture(wxString(picture).Upper().ToStdWstring());
  EXPECT_EQ(pane->GetLoads(), 1);
  EXPECT_EQ(pane->GetPicture(), picture);
  pane->SetPicture(L"");
  EXPECT_EQ(pane->GetLoads(), 2);
}

// Prices hidden leave their rows out; a price has two decimals, a blank, the currency and the unit; a
// price taken from another article shows "on demand" when that article has none or does not exist.
TEST_F(PanesTest, ArticleRowsFollowPricesUnitsAndReferences) {
  EditArticles(R"(artikelnr="L-6204" typid="20" wert="8.90")", R"(artikelnr="L-6204" typid="20" wert="12.5")");
  EditArticles(R"(artikelnr="B-4060" typid="16" wert="S-5012")", R"(artikelnr="B-4060" typid="16" wert="77")");
  ASSERT_TRUE(Start());
  Config()->SetCurrency(L"EUR ");
  auto* pane = new CArticleInfoPaneDlg(Window("article"));
  pane->SetGUIHelper(Helper());
  pane->SetSize(window_->GetClientSize());
  for (int type : {1, 20, 16, 9})
    pane->AddLayoutEntry(CArticleLayoutEntry(L"Artikel", type, L"Text_T", 200, type, true, 0, false, false));
  pane->AddLayoutEntry(CArticleLayoutEntry(L"Artikel", 1, L"Text_T", 200, 1, true, 0, false, false));  // equal: once
  window_->Show();
  const auto rows = [&] { return Rows(pane); };
  const std::wstring number = Helper()->GetText(L"Text_Artikelnummer") + L":";
  const std::wstring perPiece = Helper()->GetText(L"Text_Unit_PerPiece");
  const std::wstring onDemand = Helper()->GetText(L"Text_OnDemand");
  ASSERT_FALSE(onDemand.empty());

  Helper()->SetShowPrices(true);
  pane->m_articleNumber = L"L-6204";
  pane->ShowArticle();
  ASSERT_EQ(rows().size(), 4u);
  EXPECT_EQ(rows()[0], number + L"|L-6204");
  EXPECT_EQ(rows()[3], L"Text_T:|12.50 EUR " + perPiece);  // after types 1 and 9
  pane->ShowArticle();
  EXPECT_EQ(pane->GetList()->GetColumnCount(), 2);
  qn_test::pump_a_little(100);
  qn_test::save_shot(window_, "shell", "article_pane.png");

  Helper()->SetShowPrices(false);
  pane->ShowArticle();
  EXPECT_EQ(rows().size(), 3u);  // number, type 1, type 9 in their order

  // An additional price is the price of the article it names (S-5010's, from the price file), by the
  // unit of the article that names it; a name of no article is priced on demand.
  Helper()->SetShowPrices(true);
  const std::pair<const wchar_t*, std::wstring> references[] = {{L"B-4040", L"Text_T:|0.29 EUR "},
                                                                {L"B-4060", L"Text_T:|" + onDemand}};
  for (const auto& [article, row] : references) {
    pane->m_articleNumber = article;
    pane->ShowArticle();
    const auto shown = rows();
    // A structured binding is named again for the lambda: clang refuses to capture one.
    const std::wstring& prefix = row;
    EXPECT_NE(
        std::find_if(shown.begin(), shown.end(), [&](const std::wstring& text) { return text.starts_with(prefix); }),
        shown.end())
        << ToNarrow(article);
  }
  pane->m_articleNumber = L"no such article";
  pane->ShowArticle();
  EXPECT_TRUE(rows().empty());
}

// The labels are never cut while the pane has room for them: in the frame's information view and in
// narrow panes of their own, the label column holds its widest label (the list leaves 8 pixels of a
// column's width around its text) and the values take the rest, cut first when room is short.
TEST_F(PanesTest, TheArticlePaneShowsItsLabelsWhole) {
  ASSERT_TRUE(StartOnArticle());
  const auto labelsWhole = [](CArticleInfoPaneDlg* pane) {
    wxListCtrl* list = pane->GetList();
    EXPECT_GT(list->GetItemCount(), 1);
    int widest = 0;
    for (long row = 0; row < list->GetItemCount(); ++row)
      widest = std::max(widest, list->GetTextExtent(list->GetItemText(row, 0)).x);
    EXPECT_GE(list->GetColumnWidth(0) - 8, widest);
    EXPECT_LE(list->GetColumnWidth(0) + list->GetColumnWidth(1), list->GetClientSize().x);
  };
  CArticleInfoPaneDlg* framed = Frame()->GetArticleInfoPane();
  ASSERT_NE(framed, nullptr);
  EXPECT_TRUE(qn_test::pump_until([&] { return framed->IsShownOnScreen(); }));
  {
    SCOPED_TRACE("the frame's pane");
    labelsWhole(framed);
  }
  auto* pane = new CArticleInfoPaneDlg(Window("article"));
  pane->SetGUIHelper(Helper());
  for (int type : {24, 3, 8, 9, 10, 20})
    pane->AddLayoutEntry(CArticleLayoutEntry(L"Artikel", type, L"Text_T", 200, type, false, 0, false, false));
  pane->m_articleNumber = L"W-1020";
  window_->Show();
  for (int width : {260, 200}) {
    SCOPED_TRACE(width);
    pane->SetSize(width, 300);
    qn_test::pump_a_little(20);
    pane->ShowArticle();
    labelsWhole(pane);
    // A new size fits the columns again.
    pane->SetSize(width + 40, 300);
    qn_test::pump_a_little(20);
    labelsWhole(pane);
  }
  qn_test::save_shot(window_, "shell", "article_pane_narrow.png");
}

// The frame feeds its article pane on every preview refresh: the current article with a row for each
// attribute type the catalogue places in the article information, in their order, never twice. The pane
// lives in the information view (the help-picture pane) and is shown there; it is also shown in a window
// of its own.
TEST_F(PanesTest, TheFrameFeedsTheArticlePaneWithTheCurrentArticle) {
  ASSERT_TRUE(StartOnArticle());
  CArticleInfoPaneDlg* pane = Frame()->GetArticleInfoPane();
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(Frame()->GetHelpPictureBar(), nullptr);
  EXPECT_EQ(pane->GetParent(), Frame()->GetHelpPictureBar());
  EXPECT_TRUE(qn_test::pump_until([&] { return pane->IsShownOnScreen(); }));
  CDataContainer* container = Helper()->GetDataContainer();
  const auto labels = [&] {
    std::vector<std::wstring> texts;
    for (const std::wstring& row : Rows(pane)) texts.push_back(row.substr(0, row.find(L'|')));
    return texts;
  };
  const auto label = [&](int type) { return container->GetBaseTypeText(type) + L":"; };
  const std::wstring number = Helper()->GetText(L"Text_Artikelnummer") + L":";
  // W-1020 has the article id (position 0), description, dimensions, weight, material and its price from
  // the catalogue's price file.
  const std::vector<std::wstring> shaft{number, label(24), label(3), label(8), label(9), label(10), label(20)};
  EXPECT_EQ(labels(), shaft);
  ASSERT_FALSE(Rows(pane).empty());
  EXPECT_EQ(Rows(pane)[0], number + L"|W-1020");
  EXPECT_TRUE(Rows(pane).back().starts_with(label(20) + L"|18.40 EUR")) << ToNarrow(Rows(pane).back());
  Frame()->RefreshPreviews();
  EXPECT_EQ(labels(), shaft);

  Frame()->GetActiveDocument()->SelectArticle(L"L-6204", false);
  Frame()->RefreshPreviews();
  ASSERT_FALSE(Rows(pane).empty());
  EXPECT_EQ(Rows(pane)[0], number + L"|L-6204");

  pane->Reparent(Window("article pane of the frame"));
  pane->SetSize(window_->GetClientSize());
  pane->Show();
  window_->Show();
  qn_test::pump_a_little(100);
  qn_test::save_shot(window_, "shell", "article_pane_of_the_frame.png");
  // Back where the frame keeps it.
  Frame()->GetHelpPictureBar()->SetInfoWindow(pane);
  EXPECT_EQ(pane->GetParent(), Frame()->GetHelpPictureBar());
}

// Hiding the list browser pane lets its paging helper forget the entries it showed.
TEST_F(PanesTest, HidingTheListBrowserDetachesItsPagingHelper) {
  ASSERT_TRUE(Start());
  Config()->SetInitialPaneToggle(1);
  Config()->SetListSelectionAppearance(2);
  CVepMainFrame* frame = NewFrame();
  frame->ShowPane(119);
  CListBrowserBar* bar = frame->GetListBrowserBar();
  ASSERT_NE(bar, nullptr);
  CListBrowserHelper helper;
  const std::vector<std::wstring> entries{L"a", L"b"};
  helper.m_entries = &entries;
  bar->SetContent(nullptr, &helper);
  frame->ShowPane(119, false);
  EXPECT_EQ(helper.m_entries, nullptr);
  bar->SetContent(nullptr, nullptr);
  frame->DestroyWithoutClosing();
}

TEST_F(PanesTest, CustomisationAddsAndRemovesButtons) {
  ASSERT_TRUE(Start());
  CCustomizeDlg dialog(Frame());
  dialog.SetLayout({1, 0, 2, 0, 3});
  dialog.SetCategories({{"File", {{1, "New"}, {4, "Open"}}}});
  EXPECT_TRUE(dialog.GetCommandList()->IsChecked(0));
  EXPECT_FALSE(dialog.GetCommandList()->IsChecked(1));
  dialog.SetCommandShown(4, true);
  EXPECT_EQ(dialog.GetLayout(), (std::vector<int>{1, 0, 2, 0, 3, 4}));
  dialog.SetCommandShown(2, false);
  EXPECT_EQ(dialog.GetLayout(), (std::vector<int>{1, 0, 3, 4}));  // no two separators side by side
  dialog.SetCommandShown(1, false);
  EXPECT_EQ(dialog.GetLayout(), (std::vector<int>{3, 4}));
  dialog.SetTooltips(false);
  EXPECT_FALSE(dialog.GetTooltips());
  Frame()->SetToolbarTooltips(false);
  for (size_t index = 0; index < Frame()->GetStandardToolbar()->GetToolCount(); ++index)
    EXPECT_TRUE(Frame()->GetStandardToolbar()->FindToolByIndex(static_cast<int>(index))->GetShortHelp().empty());
}

// The toolbar's "Customize..." opens without a word from the toolkit on standard error: no list of the
// dialog is allocated below the size its scroll bars need, also before its page is laid out.
TEST_F(PanesTest, TheCustomisationOpensWithoutAToolkitWarning) {
  ASSERT_TRUE(Start());
  bool shown = false;
  dialogs_.answer = [&](wxDialog* dialog) {
    if (!dynamic_cast<CCustomizeDlg*>(dialog)) return int(wxID_CANCEL);
    dialog->CallAfter([&shown, dialog] {
      shown = qn_test::pump_until([dialog] { return dialog->IsShownOnScreen(); });
      qn_test::pump_a_little(300);
      qn_test::save_shot(dialog, "shell", "customize_dialog.png");
      dialog->EndModal(wxID_CANCEL);
    });
    return int(wxID_NONE);
  };
  testing::internal::CaptureStderr();
  Frame()->ShowCustomization();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(shown);
  EXPECT_EQ(errors.find("Gtk-CRITICAL"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("Gtk-WARNING"), std::string::npos) << errors;
}

}  // namespace

namespace {

// The panes' maximise buttons say what they maximise: the 3D pane's the 3D preview, the 2D pane's the 2D
// preview; a catalogue without those texts gives the docking panes' "Maximise", never the help picture's.
class MaximiseTipsTest : public PanesTest, public testing::WithParamInterface<bool> {};

TEST_P(MaximiseTipsTest, EachPaneSaysWhatItsMaximiseButtonShows) {
  const bool catalogueHasTexts = GetParam();
  if (!catalogueHasTexts) EditCatalogue("Text_Ansicht[23]DVorschauMaximieren", "Text_Unused");
  ASSERT_TRUE(StartOnArticle());
  Config()->SetPreview2DMode(1);
  Frame()->ResetLayout();
  CPreview3DBar* bar3D = Frame()->GetPreview3DBar();
  CPreview2DBar* bar2D = Frame()->GetPreview2DBar();
  ASSERT_NE(bar3D, nullptr);
  ASSERT_NE(bar2D, nullptr);
  // A command above 0x7FFF is its tool's id less 0x8000, as GTK's ids are 16 bits.
  const wxAuiToolBarItem* full3D = bar3D->ToolBar()->FindTool(CPreview3DBar::IdFullPreview - 0x8000);
  const wxAuiToolBarItem* full2D = bar2D->ToolBar()->FindTool(shell_ids::Moved(CPreview2DBar::IdMaximised));
  ASSERT_NE(full3D, nullptr);
  ASSERT_NE(full2D, nullptr);
  EXPECT_EQ(full3D->GetShortHelp(), catalogueHasTexts ? "Maximise 3D preview" : "Maximise");
  EXPECT_EQ(full2D->GetShortHelp(), catalogueHasTexts ? "Maximise 2D preview" : "Maximise");
}

INSTANTIATE_TEST_SUITE_P(Catalogues, MaximiseTipsTest, testing::Bool());

}  // namespace
