// The windowed configurator on a copy of the demo catalogue, under Xvfb: start-up in both languages with
// its captions, panes and buttons (screenshots of the frame and the about box), a start file naming an
// article, the saved layout and the catalogue version rule, re-captioning, the disclaimer and the splash.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/aui/aui.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/gui_config.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_attribute.h"
#include "configurator/catalogue/records/article_attribute_list.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/data_list.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/settings_document.h"
#include "configurator/services/ui/eula_dlg.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/services/ui/xtp_resource_manager.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/about_dlg.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/splash_wnd.h"
#include "configurator/shell/vep_main_frame.h"
#include "configurator/shell/vep_status_bar.h"
#include "configurator/shell/vep_viewer_app.h"
#include "configurator/views/vep_config_view.h"
#include "configurator/views/vep_view_bitmaps.h"
#include "configurator/views/view_host.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"
#include "qn_test_paths.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

using namespace shell_ids;

namespace {

TEST_F(ShellWindowsTest, StartsOnTheDemoCatalogueInBothLanguages) {
  ASSERT_TRUE(Start());
  CVepMainFrame* frame = Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_FALSE(app_->IsStarting());
  wxMenuBar* menu = frame->GetMenuBar();
  std::vector<wxImage> captionStrips;
  const auto sameImage = [](const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
  };
  for (const auto& [language, file, view, preview, search, close] :
       {std::tuple{100, "File", "Offline view", "3D preview", "Search", "Close"},
        std::tuple{106, "Datei", "Offline-Ansicht", "3D-Vorschau", "Suchen", "Schlie\u00dfen"}}) {
    SCOPED_TRACE(language);
    Helper()->SetLanguage(language);
    frame->UpdateCommandBarTexts();
    EXPECT_EQ(frame->GetTitle(), Helper()->GetApplicationTitle());
    EXPECT_FALSE(frame->GetTitle().empty());
    EXPECT_EQ(menu->GetMenuLabelText(0), wxString::FromUTF8(file));
    EXPECT_EQ(menu->GetMenuLabelText(1), wxString::FromUTF8(view));
    EXPECT_EQ(frame->FindPane(PANE_PREVIEW3D)->caption, wxString::FromUTF8(preview));
    EXPECT_EQ(frame->GetStandardToolbar()->FindTool(ID_TOGGLE_ARTICLE_LIST)->GetShortHelp(),
              wxString::FromUTF8(search));
    EXPECT_EQ(frame->GetMessageString(ID_TOGGLE_ARTICLE_LIST), wxString::FromUTF8(search));
    EXPECT_EQ(frame->GetMessageString(ID_FILE_SAVE_AS), "");  // not in the prompt table
    // The pane buttons' tooltips come from the catalogue; the toolkit's other strings stay English.
    wxString tooltip, customize;
    EXPECT_TRUE(XTPResourceManager()->LoadString(tooltip, CXTPResourceManager::IdsClose));
    EXPECT_EQ(tooltip, wxString::FromUTF8(close));
    EXPECT_TRUE(XTPResourceManager()->LoadString(customize, CXTPResourceManager::IdsCustomize));
    EXPECT_EQ(customize, "Customize...");
    qn_test::pump_a_little(150);
    // What the screen shows follows the re-captioning: the strip above the 3D preview's window. On a busy
    // machine the repaint can trail the change, so the German strip is awaited.
    const wxRect pane = frame->FindPane(PANE_PREVIEW3D)->window->GetRect();
    ASSERT_GT(pane.y, 16);
    const std::string shotName = "main_frame_" + std::to_string(language) + ".png";
    const auto strip = [&] {
      const wxImage shot = qn_test::save_shot(frame, "shell", shotName);
      return shot.GetSubImage(wxRect(pane.x, pane.y - 16, pane.width, 16));
    };
    wxImage shown = strip();
    if (!captionStrips.empty()) qn_test::pump_until([&] { return !sameImage(shown = strip(), captionStrips[0]); });
    captionStrips.push_back(shown);
  }
  ASSERT_EQ(captionStrips.size(), 2u);
  EXPECT_FALSE(sameImage(captionStrips[0], captionStrips[1])) << "the German frame shows the English pane captions";
  // The demo catalogue shows product groups, the 3D and 2D previews and the help picture.
  for (int pane : {PANE_PRODUCTS, PANE_PREVIEW3D, PANE_HELP_PICTURE, PANE_PREVIEW2D}) {
    EXPECT_TRUE(frame->IsPaneShown(pane)) << pane;
    EXPECT_NE(frame->GetPaneChild(pane), nullptr) << pane;
  }
  // Buttons by the catalogue's settings: additionals, article list, search, drawing and bill icons are on;
  // the edition's document turns the customer program off, and the Inventor export never shows.
  for (int id : {ID_PARTS_EDIT, ID_PRODUCT_INFO, ID_ARTICLELIST_THUMB, ID_TOGGLE_ARTICLE_LIST, ID_DIMENSIONAL_DRAWING,
                 ID_ADD_TO_BOM, ID_SHOW_BOM, ID_FILE_NEW, ID_SAVE_PDF3D})
    EXPECT_TRUE(HasTool(id)) << id;
  EXPECT_FALSE(HasTool(ID_SAVE_INVENTOR));
  EXPECT_FALSE(HasTool(ID_LUMO_PRODUCTS));
  EXPECT_TRUE(frame->IsMenuItemHidden(ID_VIEW_LIST_BROWSER));
  EXPECT_TRUE(frame->IsMenuItemHidden(ID_HELP));  // the demo shows no help
  EXPECT_EQ(menu->FindItem(ID_APP_ABOUT)->GetItemLabelText(),
            Text(L"Text_InfoUeber") + L" " + Helper()->GetDataContainer()->GetVersion());

  // Showing a pane again makes no second window.
  frame->ShowPane(PANE_PREVIEW3D, false);
  frame->ShowPane(PANE_PREVIEW3D);
  frame->ShowPane(PANE_PREVIEW3D);
  EXPECT_EQ(frame->GetPaneChildCreations(PANE_PREVIEW3D), 1);

  CAboutDlg about(frame);
  about.SetGUIHelper(Helper());
  about.SetKernelVersion(L"7.6");
  ASSERT_TRUE(about.Fill());
  EXPECT_EQ(about.GetTitle(), Helper()->GetApplicationTitle());
  about.Show();
  qn_test::pump_a_little(150);
  qn_test::save_shot(&about, "shell", "about_box.png");
  about.Hide();
}

TEST_F(ShellWindowsTest, AStartFileOfTypeThreeSelectsItsArticle) {
  const fs::path start = fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml";
  ASSERT_TRUE(Start({L"-f=" + ToWide(start.string()), L"-l=7"}));
  EXPECT_EQ(app_->GetStartOptionsFile(), ToWide(start.string()));
  EXPECT_EQ(app_->GetStartLanguage(), 7);
  CGUIExternalStart* request = Helper()->GetExternalStart();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->GetStartType(), 3);
  EXPECT_EQ(request->GetArticleNumber(), L"W-1020");
  ASSERT_NE(Frame()->GetProductsBar(), nullptr);
  CProductsTreeDlg* tree = Frame()->GetProductsBar()->GetTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(PlacesArticle(tree->GetGroupOfItem(tree->GetTree()->GetSelection()), L"W-1020"));
}

TEST_F(ShellWindowsTest, AnAnswerChangedInTheConfigurationViewReachesTheDocumentAndRefillsTheView) {
  const fs::path start = fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml";
  ASSERT_TRUE(Start({L"-f=" + ToWide(start.string())}));
  auto* view = dynamic_cast<CQuantrelViewer_ORUView*>(Frame()->GetConfigViewRow().window);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetParent(), Frame()->GetSplitter());
  CVepViewer_Doc* document = app_->GetActiveDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(view->GetDocument(), document);
  // The views' pictures joined the program's table at start-up.
  EXPECT_TRUE(CVepResourceModule::Program().LoadBitmap(CVepViewBitmaps::ConfigIcons).IsOk());
  EXPECT_TRUE(CVepResourceModule::Program().LoadBitmap(CVepViewBitmaps::CaptionIcons).IsOk());
  // The application and the frame are the views' host and frame.
  CVepViewHost* host = app_;
  EXPECT_EQ(host->GetMainFrame(), static_cast<CVepViewFrame*>(Frame()));
  EXPECT_EQ(host->GetGUIHelper(), Helper());
  EXPECT_EQ(host->GetResourceModule(), &CVepResourceModule::Program());
  EXPECT_EQ(host->GetMainFrame()->GetActiveDocument(), document);
  EXPECT_NE(host->GetMainFrame()->GetListBrowserBridge(), nullptr);

  // The start file alone shows its article's questions with the values it names: its group (plain
  // shafts, 11) is current as if the user had picked the article there, and the view's row is half
  // the client area, not squeezed below the article list.
  EXPECT_EQ(document->GetCurrentProductgroup(), Helper()->GetDataContainer()->GetProductgroupList()->FindByPgId(11));
  const int rowHeight = view->GetSize().y;
  const int splitterHeight = Frame()->GetSplitter()->GetClientSize().y;
  EXPECT_GT(rowHeight, splitterHeight / 3) << rowHeight << " of " << splitterHeight;
  EXPECT_LT(rowHeight, splitterHeight * 2 / 3) << rowHeight << " of " << splitterHeight;
  wxPropertyGrid* grid = view->GetPropertyGrid();
  ASSERT_NE(grid, nullptr);
  const auto question = [&](const wxString& caption) -> qnQuestAnswItem {
    qnQuestAnswItem item;
    for (int index = 0; document->GetQuestion(index, item); ++index)
      if (wxString(platform::utf16_to_wide(item.get_question_text(true).c_str())) == caption) return item;
    ADD_FAILURE() << "no question " << caption;
    return item;
  };
  const auto answer = [&](const wxString& caption) {
    return wxString(platform::utf16_to_wide(question(caption).get_answer_text(true).c_str()));
  };
  EXPECT_EQ(answer("Length"), "600");
  wxPGProperty* length = grid->GetPropertyByLabel("Length");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->GetValueAsString(), "600");
  ASSERT_NE(grid->GetPropertyByLabel("Diameter"), nullptr);
  EXPECT_EQ(grid->GetPropertyByLabel("Diameter")->GetValueAsString(), "25");
  qn_test::pump_a_little(150);
  qn_test::save_shot(Frame(), "shell", "main_frame_start_W-1020.png");

  // Typed into the grid as the user would: the document takes it, the view refills from the document.
  grid->ChangePropertyValue(length, wxVariant("750"));
  ASSERT_TRUE(qn_test::pump_until([&] { return answer("Length") == "750"; }, 5));
  ASSERT_NE(grid->GetPropertyByLabel("Length"), nullptr);
  EXPECT_EQ(grid->GetPropertyByLabel("Length")->GetValueAsString(), "750");
  EXPECT_EQ(grid->GetPropertyByLabel("Diameter")->GetValueAsString(), "25");
  // Closing the frame closes the document before the view goes: the view leaves it first.
  Frame()->Close(true);
  qn_test::pump_a_little(50);
}

TEST_F(ShellWindowsTest, ADatabaseCatalogueStartsWithoutReadingTheCatalogueFiles) {
  fs::create_directories(data_ / "DB");
  const std::string script = ReadText(fs::path(QN_SOURCE_DIR) / "demo" / "catalogue" / "DB" / "viewer.sql");
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open((data_ / "DB" / "viewer.dat").c_str(), &database), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(database, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(database);
  // Catalogue files that read as nothing: a start that read any of them would fail.
  for (const auto& entry : fs::directory_iterator(data_ / "XML")) std::ofstream(entry.path()) << "not a catalogue";
  // Without the general file the catalogue's settings keep their defaults, the disclaimer among them.
  AgreeToTheDisclaimer();
  ASSERT_TRUE(Start()) << "start result " << app_->GetStartResult();
  EXPECT_FALSE(Helper()->IsInMemoryCatalogue());
  ASSERT_NE(Frame(), nullptr);
  EXPECT_TRUE(Frame()->IsShown());
  EXPECT_EQ(Frame()->GetTitle(), Helper()->GetApplicationTitle());
  // The articles come from the database.
  auto article = Helper()->GetDataContainer()->GetArticleList()->MakeIterator();
  article->First();
  EXPECT_TRUE(article->IsValid());
}

// The prompt field shows the idle text, and the three indicators keep their texts, greyed while off:
// the bar never stands blank. Each lock key pressed on the (virtual) keyboard turns its field on.
TEST_F(ShellWindowsTest, TheStatusBarShowsTheIdleTextAndTheLockKeys) {
  ASSERT_TRUE(Start());
  auto* status = dynamic_cast<CVepStatusBar*>(Frame()->GetStatusBar());
  ASSERT_NE(status, nullptr);
  ASSERT_EQ(status->GetFieldsCount(), 4);
  EXPECT_EQ(status->GetStatusText(0), "Ready");
  EXPECT_EQ(status->GetStatusText(1) + "|" + status->GetStatusText(2) + "|" + status->GetStatusText(3), "CAP|NUM|SCRL");
  // Each field is wide enough for its text.
  for (int field = 1; field < 4; ++field) {
    wxRect rect;
    ASSERT_TRUE(status->GetFieldRect(field, rect));
    EXPECT_GE(rect.width, status->GetTextExtent(status->GetStatusText(field)).x) << field;
  }
  const auto idle = [&] {
    wxIdleEvent event;
    Frame()->GetEventHandler()->ProcessEvent(event);
  };
  const auto matches = [&] {
    idle();
    return status->IsIndicatorOn(CVepStatusBar::FieldCaps) == wxGetKeyState(WXK_CAPITAL) &&
           status->IsIndicatorOn(CVepStatusBar::FieldNum) == wxGetKeyState(WXK_NUMLOCK) &&
           status->IsIndicatorOn(CVepStatusBar::FieldScroll) == wxGetKeyState(WXK_SCROLL);
  };
  EXPECT_TRUE(matches());
  // How dark a field's text is drawn (the darkest pixel, sum of the three channels): a second bar of the
  // class, not shown, draws each field off the screen as the frame's bar draws it, so no other window on
  // the display can come between.
  struct Probe : CVepStatusBar {
    using CVepStatusBar::CVepStatusBar;
    using CVepStatusBar::DrawFieldText;
  };
  auto* probe = new Probe(Frame(), wxID_ANY, 0, "probe");
  probe->Hide();
  const auto ink = [&](int field) {
    wxRect rect;
    status->GetFieldRect(field, rect);
    rect.SetPosition(wxPoint(0, 0));
    wxBitmap bitmap(rect.GetSize());
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      dc.SetFont(status->GetFont());
      dc.SetTextForeground(*wxBLACK);
      probe->DrawFieldText(dc, rect, field, dc.GetCharHeight());
    }
    const wxImage shot = bitmap.ConvertToImage();
    int darkest = 3 * 255;
    for (int y = 0; y < shot.GetHeight(); ++y)
      for (int x = 0; x < shot.GetWidth(); ++x)
        darkest = std::min(darkest, shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y));
    return darkest;
  };
  // An indicator whose key is off is drawn greyed, one that is on as dark as the prompt's text.
  const auto drawnAsItsKey = [&](int field) {
    probe->UpdateIndicators();
    const int prompt = ink(CVepStatusBar::FieldPrompt);
    const int indicator = ink(field);
    return probe->IsIndicatorOn(field) ? indicator <= prompt + 60 : indicator >= prompt + 120;
  };
  for (int field = 1; field < 4; ++field) EXPECT_TRUE(drawnAsItsKey(field)) << field;
  wxUIActionSimulator keyboard;
  for (const auto& [lockKey, field] :
       {std::pair{WXK_CAPITAL, int(CVepStatusBar::FieldCaps)}, std::pair{WXK_NUMLOCK, int(CVepStatusBar::FieldNum)}}) {
    SCOPED_TRACE(field);
    // A structured binding is named again for the lambdas: clang refuses to capture one.
    const wxKeyCode key = lockKey;
    const bool before = wxGetKeyState(key);
    keyboard.Char(key);
    ASSERT_TRUE(qn_test::pump_until([&] { return wxGetKeyState(key) != before; }, 3)) << "the key did not toggle";
    EXPECT_TRUE(matches());
    EXPECT_EQ(status->IsIndicatorOn(field), !before);
    EXPECT_TRUE(drawnAsItsKey(field));
    keyboard.Char(key);
    ASSERT_TRUE(qn_test::pump_until([&] { return wxGetKeyState(key) == before; }, 3));
    EXPECT_TRUE(matches());
  }
  EXPECT_EQ(status->GetStatusText(1), "CAP");
}

TEST_F(ShellWindowsTest, WithoutAGuiHelperTheResourcePromptsStay) {
  ASSERT_TRUE(Start());
  auto* bare = new CMainFrame(app_->GetDocManager(), nullptr, app_->GetSettingsFilePath());
  EXPECT_FALSE(bare->CreateFrame(nullptr));  // nothing to show without the catalogue
  auto* bar = new wxMenuBar;
  auto* file = new wxMenu;
  file->Append(ID_TOGGLE_ARTICLE_LIST, "Search", "Search articles (resource prompt)");
  file->Append(ID_FILE_SAVE_AS, "Save as", "");
  bar->Append(file, "File");
  bare->SetMenuBar(bar);
  EXPECT_EQ(bare->GetMessageString(ID_TOGGLE_ARTICLE_LIST), "Search articles (resource prompt)");
  EXPECT_EQ(bare->GetMessageString(ID_FILE_SAVE_AS), "");
  EXPECT_EQ(bare->GetMessageString(12345), "");
  // With the helper, the catalogue's text replaces it.
  EXPECT_EQ(Frame()->GetMessageString(ID_TOGGLE_ARTICLE_LIST), Text(L"Text_Search"));
  bare->DestroyWithoutClosing();
}

TEST_F(ShellWindowsTest, PaneButtonTextsFallBackToTheToolkitsOwn) {
  // No "Close" text in the catalogue at all, and an empty German "Maximize".
  EditCatalogue(R"(<gui_sprachtexte ressourcenid="Text_DP_CLOSE"[^>]*/>)", "");
  EditCatalogue(R"((<gui_sprachtexte ressourcenid="Text_DP_MAXIMIZE" sprache="106" text=")[^"]*")", "$1\"");
  ASSERT_TRUE(Start());
  for (const int language : {100, 106}) {
    SCOPED_TRACE(language);
    Helper()->SetLanguage(language);
    wxString close, maximize, autoHide;
    EXPECT_TRUE(XTPResourceManager()->LoadString(close, CXTPResourceManager::IdsClose));
    EXPECT_EQ(close, "Close");
    EXPECT_TRUE(XTPResourceManager()->LoadString(autoHide, CXTPResourceManager::IdsAutoHide));
    EXPECT_EQ(autoHide, Text(L"Text_DP_AUTOHIDE"));
    EXPECT_TRUE(XTPResourceManager()->LoadString(maximize, CXTPResourceManager::IdsMaximize));
    EXPECT_EQ(maximize, language == 106 ? wxString("Maximize") : wxString(Text(L"Text_DP_MAXIMIZE")));
  }
}

TEST_F(ShellWindowsTest, TheArticleHelpPictureStaysInsideTheArticlePreviewFolder) {
  const fs::path start = fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml";
  ASSERT_TRUE(Start({L"-f=" + ToWide(start.string())}));
  CArticle* article = Helper()->GetDataContainer()->GetArticleList()->FindByArtikelNr(L"W-1020");
  ASSERT_NE(article, nullptr);
  CArticleAttribute* picture = article->GetAttributeList()->FindByKey(L"W-1020", 21);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(Frame()->GetHelpPictureBar(), nullptr);
  const fs::path folder = data_ / "Previews" / "Article";
  fs::create_directories(folder / "Sub");
  fs::copy_file(folder / "W-1025.png", folder / "Sub" / "Inner.png");
  fs::create_symlink("/etc/passwd", folder / "leak.png");
  std::ofstream(data_ / "outside.png") << "x";
  const auto shown = [&](const std::wstring& value) {
    picture->SetWert(value);
    Frame()->RefreshPreviews();
    return fs::path(ToNarrow(Frame()->GetHelpPictureBar()->GetPicture()));
  };
  EXPECT_TRUE(fs::equivalent(shown(L"W-1020.png"), folder / "W-1020.png"));
  // Letter case and separators do not matter below the folder.
  EXPECT_TRUE(fs::equivalent(shown(L"sub\\INNER.png"), folder / "Sub" / "Inner.png"));
  for (const wchar_t* outside :
       {L"../../outside.png", L"..\\..\\outside.png", L"Sub/../../../outside.png", L"/etc/passwd", L"leak.png"}) {
    EXPECT_EQ(shown(outside), fs::path()) << ToNarrow(outside);
  }
}

TEST_F(ShellWindowsTest, LayoutIsKeptUntilTheCatalogueVersionChanges) {
  ASSERT_TRUE(Start());
  // The first start has no settings file yet, and the catalogue's price file counts all the same.
  EXPECT_TRUE(Helper()->GetShowPrices());
  CArticle* shaft = Helper()->GetDataContainer()->GetArticleList()->FindByArtikelNr(L"W-1020");
  ASSERT_NE(shaft, nullptr);
  EXPECT_EQ(shaft->GetAttributeValue(20, CArticle::LanguageFirst), L"18.40");
  CVepMainFrame* first = Frame();
  first->ShowPane(PANE_PREVIEW3D, false);
  first->SetPaneAutoHidden(PANE_HELP_PICTURE, true);
  first->SaveLayout();
  ASSERT_TRUE(fs::exists(SettingsFile()));
  EXPECT_EQ((fs::status(SettingsFile()).permissions() & fs::perms::group_all), fs::perms::none);

  CVepMainFrame* second = NewFrame();
  EXPECT_FALSE(second->IsPaneShown(PANE_PREVIEW3D));
  EXPECT_TRUE(second->IsPaneAutoHidden(PANE_HELP_PICTURE));
  EXPECT_TRUE(second->IsPaneShown(PANE_PRODUCTS));
  second->DestroyWithoutClosing();

  // A catalogue update starts once with the default layout, then keeps what is saved after it.
  Config()->SetVersion(L"2099.1");
  CVepMainFrame* updated = NewFrame();
  EXPECT_TRUE(updated->IsPaneShown(PANE_PREVIEW3D));
  EXPECT_FALSE(updated->IsPaneAutoHidden(PANE_HELP_PICTURE));
  updated->ShowPane(PANE_PRODUCTS, false);
  updated->SaveLayout();
  updated->DestroyWithoutClosing();
  CVepMainFrame* after = NewFrame();
  EXPECT_FALSE(after->IsPaneShown(PANE_PRODUCTS));
  EXPECT_TRUE(after->IsPaneShown(PANE_PREVIEW3D));
  after->DestroyWithoutClosing();

  // A layout that does not read leaves the default panes.
  CSettingsDocument settings;
  ASSERT_TRUE(settings.LoadFromFile(SettingsFile().string()));
  settings.SetString(L"DockingPane", L"Layout", L"not a layout|name=116;garbage");
  ASSERT_TRUE(settings.SaveToFile(SettingsFile().string()));
  CVepMainFrame* broken = NewFrame();
  EXPECT_TRUE(broken->IsPaneShown(PANE_PRODUCTS));
  EXPECT_TRUE(broken->IsPaneShown(PANE_PREVIEW3D));
  broken->DestroyWithoutClosing();
}

// The toolbar's pictures are its own, on no magenta ground; a frame made again over a saved layout shows
// the logo once, however often its toolbar is laid out.
TEST_F(ShellWindowsTest, ToolbarPicturesAreClearAndTheLogoStandsOnceAfterARestart) {
  ASSERT_TRUE(Start());
  const auto magenta = [](wxAuiToolBar* bar) {
    std::vector<int> tools;
    for (size_t i = 0; i < bar->GetToolCount(); ++i) {
      const wxAuiToolBarItem* item = bar->FindToolByIndex(static_cast<int>(i));
      if (item->GetKind() != wxITEM_NORMAL || !item->GetBitmapFor(bar).IsOk()) continue;
      const wxImage image = item->GetBitmapFor(bar).ConvertToImage();
      int count = 0;
      for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
          count += image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 255 &&
                   !(image.HasAlpha() && image.GetAlpha(x, y) == 0) && !(image.HasMask() && image.IsTransparent(x, y));
      if (count > 0) tools.push_back(item->GetId());
    }
    return tools;
  };
  EXPECT_EQ(magenta(Frame()->GetStandardToolbar()), std::vector<int>{});
  const auto logos = [](wxAuiToolBar* bar) {
    int count = 0;
    for (wxWindow* child : bar->GetChildren()) count += child->GetId() == CVepMainFrame::kLogoId;
    return count;
  };
  EXPECT_EQ(logos(Frame()->GetStandardToolbar()), 1);
  Frame()->SaveLayout();
  CVepMainFrame* restarted = NewFrame();
  EXPECT_EQ(logos(restarted->GetStandardToolbar()), 1);
  EXPECT_EQ(restarted->GetToolbarLayout(), Frame()->GetToolbarLayout());
  restarted->DestroyWithoutClosing();
}

TEST_F(ShellWindowsTest, ReCaptioningFollowsTheCatalogueSettings) {
  // Without an "Offline view" text in English the View menu shows "View".
  EditCatalogue(R"(<gui_sprachtexte ressourcenid="Text_AnsichtOffline" sprache="100"[^>]*/>)", "");
  ASSERT_TRUE(Start());
  CVepMainFrame* frame = Frame();
  Helper()->SetLanguage(100);
  frame->UpdateCommandBarTexts();
  EXPECT_EQ(frame->GetMenuBar()->GetMenuLabelText(1), "View");

  // Bill mode 4: the show button stays, the add button and the File menu's export pop-up go.
  Config()->SetBom(4);
  frame->UpdateCommandBarTexts();
  EXPECT_TRUE(HasTool(ID_SHOW_BOM));
  EXPECT_FALSE(HasTool(ID_ADD_TO_BOM));
  EXPECT_TRUE(frame->IsMenuItemHidden(ID_EXPORT_BOM_TEXT));
  Config()->SetBom(1);
  frame->UpdateCommandBarTexts();
  EXPECT_FALSE(frame->IsMenuItemHidden(ID_EXPORT_BOM_TEXT));
  EXPECT_FALSE(HasTool(ID_ADD_TO_BOM));  // removed, not hidden

  // Hidden buttons come back at their place; removed ones never.
  const std::vector<int> before = frame->GetToolbarLayout();
  Config()->SetHasAdditionals(false);
  Config()->SetDisplaySearch(false);
  frame->UpdateCommandBarTexts();
  EXPECT_FALSE(HasTool(ID_PARTS_EDIT));
  EXPECT_FALSE(HasTool(ID_TOGGLE_ARTICLE_LIST));
  Config()->SetHasAdditionals(true);
  Config()->SetDisplaySearch(true);
  frame->UpdateCommandBarTexts();
  EXPECT_TRUE(HasTool(ID_PARTS_EDIT));
  EXPECT_FALSE(HasTool(ID_TOGGLE_ARTICLE_LIST));
  std::vector<int> expected = before;
  expected.erase(std::find(expected.begin(), expected.end(), int(ID_TOGGLE_ARTICLE_LIST)));
  EXPECT_EQ(frame->GetToolbarLayout(), expected);
}

// One byte that is not UTF-8 in an article's description ends the start: the box and standard error name the
// file, the line and column of the byte and the parser's reason.
TEST_F(ShellWindowsTest, ACatalogueFileThatIsNotWellFormedIsNamedInABoxAndOnStandardError) {
  EditCatalogue("wert=\"Plain shaft 20 mm\"", "wert=\"Plain \xff shaft 20 mm\"", "Vep_XML_Artikel.xml");
  const std::string text = ReadText(data_ / "XML" / "Vep_XML_Artikel.xml");
  const std::size_t at = text.find('\xff');
  const std::string place = (data_ / "XML" / "Vep_XML_Artikel.xml").string() + ":" +
                            std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n')) + ":" +
                            std::to_string(at - text.rfind('\n', at)) + ": ";
  std::vector<std::string> boxes;
  dialogs_.answer = [&](wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) boxes.push_back(box->GetMessage().utf8_string());
    return wxID_OK;
  };
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Start());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(app_->GetStartResult(), CVepViewer_App::START_CATALOGUE_FAILED);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("The catalogue files cannot be read: " + place, 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("(byte 0xFF)"), std::string::npos) << boxes[0];
  EXPECT_NE(said.find(": " + boxes[0] + "\n"), std::string::npos) << said;
}

// A start file read only in part still opens the window with what it gave, and one a second copy hands over
// that is missing changes nothing: each time a box and one line on standard error name the file and why.
TEST_F(ShellWindowsTest, AStartFileThatCannotBeReadIsNamedInABoxAndOnStandardError) {
  const fs::path broken = tmp_.path() / "broken.xml";
  std::ofstream(broken) << "<StartOptions><starttype value=\"3\"/><article name=\"W-1020\"/>\n<action value=";
  std::vector<std::string> boxes;
  dialogs_.answer = [&](wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) boxes.push_back(box->GetMessage().utf8_string());
    return wxID_OK;
  };
  testing::internal::CaptureStderr();
  const bool started = Start({L"-f=" + ToWide(broken.string())});
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(started);
  EXPECT_TRUE(Frame()->IsShown());
  EXPECT_EQ(Frame()->GetActiveDocument()->GetCurrentArticleNumber(), L"W-1020");
  const std::string title = ToNarrow(Helper()->GetApplicationTitle());
  ASSERT_EQ(boxes.size(), 1u) << said;
  EXPECT_EQ(boxes[0].rfind("The start-options file cannot be read: " + broken.string() + ":2:", 0), 0u) << boxes[0];
  EXPECT_EQ(said, title + ": " + boxes[0] + "\n");

  const fs::path missing = tmp_.path() / "missing.xml";
  boxes.clear();
  testing::internal::CaptureStderr();
  Frame()->ApplyCommandLine(L"-f=\"" + ToWide(missing.string()) + L"\"");
  said = testing::internal::GetCapturedStderr();
  const std::string text = "The start-options file cannot be read: " + missing.string() + ": No such file or directory";
  EXPECT_EQ(boxes, std::vector<std::string>{text});
  EXPECT_EQ(said, title + ": " + text + "\n");
  EXPECT_EQ(Frame()->GetActiveDocument()->GetCurrentArticleNumber(), L"W-1020");
}

// A length given as a word in a start file of an article, opened in the window and handed over by a second copy:
// each time the box names the value not taken, and its line stands on standard error as every other box's does.
TEST_F(ShellWindowsTest, ARefusedStartValueIsSaidInABoxAndOnStandardError) {
  const fs::path start = fs::path(QN_SOURCE_DIR) / "tests/data/start_options/window_refused_parameter.xml";
  std::vector<std::string> boxes;
  dialogs_.answer = [&](wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) boxes.push_back(box->GetMessage().utf8_string());
    return wxID_OK;
  };
  // One line under the program's title that names the value.
  const auto saysTheValue = [this](const std::string& said) {
    return said.rfind(ToNarrow(Helper()->GetApplicationTitle()) + ": ", 0) == 0 &&
           std::count(said.begin(), said.end(), '\n') == 1 && said.back() == '\n' &&
           said.find("(abc)") != std::string::npos;
  };
  testing::internal::CaptureStderr();
  const bool started = Start({L"-f=" + ToWide(start.string())});
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(started);
  ASSERT_EQ(boxes.size(), 1u) << said;
  EXPECT_NE(boxes[0].find("abc"), std::string::npos) << boxes[0];
  EXPECT_TRUE(saysTheValue(said)) << said;

  boxes.clear();
  testing::internal::CaptureStderr();
  Frame()->ApplyCommandLine(L"-f=\"" + ToWide(start.string()) + L"\"");
  said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(boxes.size(), 1u) << said;
  EXPECT_NE(boxes[0].find("abc"), std::string::npos) << boxes[0];
  EXPECT_TRUE(saysTheValue(said)) << said;
}

// The window's title is the program's title in the profile's language on every path: a German profile started
// without a start file keeps it whole after the bill's question on closing was answered Yes and the file
// dialog cancelled.
TEST_F(ShellWindowsTest, TheTitleStaysWholeAfterTheBillsSaveOnClosingIsCancelled) {
  // The settings of the program running, this test's, named as the program names them.
  const fs::path settings = tmp_.path() / "config" / "Quantrel" / platform::program_path().filename();
  fs::create_directories(settings.parent_path());
  std::ofstream(fs::path(settings).replace_extension(".xml"))
      << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<Settings>\n  <UserSettings>\n"
         "    <Version type=\"string\" value=\"2026.1\"/>\n    <Language type=\"int\" value=\"106\"/>\n"
         "  </UserSettings>\n</Settings>\n";
  ASSERT_TRUE(Start());
  const wxString title = Frame()->GetTitle();
  ASSERT_EQ(title, Helper()->GetApplicationTitle());
  ASSERT_TRUE(title.StartsWith("Demo-Mechanik-Konfigurator ")) << title;
  Frame()->SelectProductgroup(11, 1);
  Frame()->GetArticleView()->SelectArticleByNumber(L"W-1020");
  ASSERT_EQ(Frame()->GetActiveDocument()->GetCurrentArticleNumber(), L"W-1020");
  wxCommandEvent add(wxEVT_MENU, ID_ADD_TO_BOM);
  add.SetEventObject(Frame());
  Frame()->ProcessWindowEvent(add);
  ASSERT_TRUE(Frame()->GetActiveDocument()->HasUnsavedBom());
  int questions = 0;
  dialogs_.answer = [&](wxDialog* dialog) {
    if (dynamic_cast<wxMessageDialog*>(dialog)) return ++questions, int(wxID_YES);
    return dynamic_cast<wxFileDialog*>(dialog) ? int(wxID_CANCEL) : int(wxID_OK);
  };
  Frame()->Close();
  qn_test::pump_a_little(20);
  ASSERT_NE(Frame(), nullptr) << "a cancelled save keeps the window";
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(Frame()->GetTitle(), title);
}

TEST_F(ShellWindowsTest, RefusingTheDisclaimerEndsTheStartAfterTheFrameExists) {
  EditCatalogue(R"(<displayeula id="false"/>)", R"(<displayeula id="true"/>)");
  bool frameExisted = false;
  dialogs_.answer = [&](wxDialog* dialog) {
    if (dynamic_cast<CEULADlg*>(dialog)) frameExisted = dynamic_cast<CVepMainFrame*>(wxTheApp->GetTopWindow());
    return wxID_OK;  // OK without ticking the box
  };
  EXPECT_FALSE(Start());
  EXPECT_TRUE(frameExisted);
  EXPECT_EQ(app_->GetStartResult(), CVepViewer_App::START_DISCLAIMER_REFUSED);
  EXPECT_FALSE(fs::exists(SettingsFile()));
}

TEST_F(ShellWindowsTest, AgreeingToTheDisclaimerStartsAndIsSavedWithTheLayout) {
  EditCatalogue(R"(<displayeula id="false"/>)", R"(<displayeula id="true"/>)");
  AgreeToTheDisclaimer();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Helper()->GetSettings()->GetEULAAgreed());
  EXPECT_FALSE(Helper()->GetSettings()->GetFirstStart());
  Frame()->Close(true);
  qn_test::pump_a_little(50);
  CSettingsDocument settings;
  ASSERT_TRUE(settings.LoadFromFile(SettingsFile().string()));
  EXPECT_EQ(settings.GetValue(L"UserSettings", L"EULA_Agreed").value_or(L""), L"1");
  EXPECT_TRUE(settings.GetValue(L"DockingPane", L"Layout").has_value());
}

TEST_F(ShellWindowsTest, SplashRefusesToCloseUntilTheStartAllowsIt) {
  ASSERT_TRUE(Start());
  CSplashThreadStarter starter;
  ASSERT_TRUE(starter.Start([] { return new CCustomerSplashWnd; }));
  CSplashWnd* splash = starter.GetThread()->GetSplash();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->GetBitmap().GetSize(), wxSize(400, 250));
  qn_test::pump_a_little(100);
  qn_test::save_shot(splash, "shell", "splash.png");
  EXPECT_FALSE(splash->Close());  // Alt+F4 asks the same way
  qn_test::pump_a_little(20);
  EXPECT_TRUE(splash->IsShown());
  EXPECT_TRUE(starter.Close());
  EXPECT_FALSE(starter.Close());
}

}  // namespace

TEST_F(ShellWindowsTest, TheArticleListShowsAGroupAndAPickedArticleIsConfigured) {
  ASSERT_TRUE(Start());
  CVepViewer_Doc* document = Frame()->GetActiveDocument();
  CVepArticleView* list = Frame()->GetArticleView();
  ASSERT_NE(document, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(qn_test::pump_until([&] { return list->GetGUIHelper() != nullptr; }));
  list->SetListMode(CArticlePageManager::SmallPictures);
  document->SelectProductgroup(Helper()->GetDataContainer()->GetProductgroupList()->FindByPgId(21), true);
  qn_test::pump_a_little(150);
  ASSERT_EQ(list->GetReport()->GetRowCount(), 2);
  EXPECT_EQ(list->GetPageLabel()->IsShown(), Helper()->GetDataContainer()->GetPageSizeOffline() != -1);
  EXPECT_EQ(document->GetCurrentArticleNumber(), L"F-3050");
  list->GetReport()->SetFocusedRow(1);
  qn_test::pump_a_little(150);
  EXPECT_EQ(document->GetCurrentArticleNumber(), L"F-3080");
  qn_test::save_shot(Frame(), "shell", "main_frame_article_list.png");
}
