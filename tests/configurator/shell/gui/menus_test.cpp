// Every menu of the main window opened as GTK reports a click on its title, and every context menu of the
// panes and previews popped up, with wx assertions failing the test: update handlers may check only items
// made checkable, and the View menu's checks follow the panes.
#include <wx/aui/aui.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <algorithm>

#include "configurator/document/vep_viewer_doc.h"
#include "configurator/shell/preview2d_bar.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/views/preview3d_bar.h"
#include "configurator/views/qn_preview3d.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

using namespace shell_ids;

namespace {

class MenusTest : public ShellWindowsTest {
 protected:
  bool StartOnArticle() {
    return Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())});
  }
  // Opens every menu of the bar with its sub-menus' owners; answers how many were shown.
  int OpenEveryBarMenu(qn_test::menu_watch& watch) {
    wxMenuBar* bar = Frame()->GetMenuBar();
    int opened = 0;
    for (size_t index = 0; index < bar->GetMenuCount(); ++index) {
      SCOPED_TRACE(bar->GetMenuLabelText(index).utf8_string());
      EXPECT_TRUE(watch.open_from_bar(Frame(), bar->GetMenu(index)));
      ++opened;
    }
    return opened;
  }
  // The check of a View item as the menu shows it after opening.
  bool Checked(int id) {
    wxMenuItem* item = Frame()->GetMenuBar()->FindItem(id);
    EXPECT_NE(item, nullptr) << id;
    return item && item->IsChecked();
  }
};

TEST_F(MenusTest, EveryMenuOfTheBarOpensAndTheViewChecksFollowThePanes) {
  ASSERT_TRUE(StartOnArticle());
  qn_test::menu_watch watch;
  EXPECT_EQ(OpenEveryBarMenu(watch), 4);
  for (int id : {ID_VIEW_PRODUCTS, ID_VIEW_PREVIEW3D, ID_VIEW_HELP_PICTURE, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Frame()->GetMenuBar()->FindItem(id)->IsCheckable());
    EXPECT_TRUE(Checked(id));
  }
  // A pane hidden and the status bar hidden show unchecked at the next opening, and checked again after.
  Frame()->ShowPane(PANE_PRODUCTS, false);
  wxCommandEvent status(wxEVT_MENU, ID_VIEW_STATUS_BAR);
  Frame()->ProcessWindowEvent(status);
  OpenEveryBarMenu(watch);
  EXPECT_FALSE(Checked(ID_VIEW_PRODUCTS));
  EXPECT_FALSE(Checked(ID_VIEW_STATUS_BAR));
  EXPECT_TRUE(Checked(ID_VIEW_PREVIEW3D));
  Frame()->ShowPane(PANE_PRODUCTS, true);
  Frame()->ProcessWindowEvent(status);
  OpenEveryBarMenu(watch);
  EXPECT_TRUE(Checked(ID_VIEW_PRODUCTS));
  EXPECT_TRUE(Checked(ID_VIEW_STATUS_BAR));
}

TEST_F(MenusTest, EveryContextMenuOfThePanesAndPreviewsPopsUp) {
  ASSERT_TRUE(StartOnArticle());
  // The 2D pane exists with the catalogue's 2D preview mode 1: turned on, the default panes are made again.
  Config()->SetPreview2DMode(1);
  Frame()->ResetLayout();
  ASSERT_NE(Frame()->GetPreview2DBar(), nullptr);
  ASSERT_NE(Frame()->GetPreview3DBar(), nullptr);
  // On the screen as a whole, so the pointer reaches every pane.
  Frame()->SetSize(wxDisplay(0u).GetClientArea());
  qn_test::menu_watch watch;
  // GTK shows a pop-up below the pointer: it is moved over the window the menu belongs to first.
  wxUIActionSimulator mouse;
  const auto pops = [&](const char* what, wxWindow* over, const std::function<void()>& open) {
    SCOPED_TRACE(what);
    const wxPoint centre = over->GetScreenRect().GetPosition() + over->GetSize() / 2;
    mouse.MouseMove(centre);
    EXPECT_TRUE(qn_test::pump_until([&] { return wxGetMousePosition() == centre; }, 5));
    const size_t before = watch.shown.size();
    open();
    EXPECT_TRUE(qn_test::pump_until([&] { return watch.shown.size() > before; }, 5)) << "no menu shown";
    return watch.shown.size() > before ? watch.shown.back() : std::vector<wxString>();
  };

  // The 3D pane's drop-down tools, its preview's own menu and the kernel window's right-click menu.
  CPreview3DBar* bar3D = Frame()->GetPreview3DBar();
  for (int tool : {CPreview3DBar::IdViewMenu, CPreview3DBar::IdZoomMenu, CPreview3DBar::IdDetailMenu}) {
    if (bar3D->ToolBar()->GetToolPos(tool) == wxNOT_FOUND) continue;
    wxAuiToolBarEvent dropDown(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, tool);
    dropDown.SetEventObject(bar3D->ToolBar());
    EXPECT_FALSE(pops("3D tool", bar3D, [&] { bar3D->ToolBar()->GetEventHandler()->ProcessEvent(dropDown); }).empty());
  }
  const wxPoint centre3D = bar3D->Host().GetScreenRect().GetPosition() + bar3D->Host().GetSize() / 2;
  EXPECT_FALSE(pops("3D preview", bar3D, [&] { bar3D->Host().ShowContextMenu(centre3D.x, centre3D.y); }).empty());
  for (auto* kernel : {bar3D->Host().GetKernelWindow(), Frame()->GetPreview2DBar()->Host()->GetKernelWindow()}) {
    ASSERT_NE(kernel, nullptr);
    wxMouseEvent right(wxEVT_RIGHT_UP);
    right.SetPosition(wxPoint(kernel->GetSize().x / 2, kernel->GetSize().y / 2));
    right.SetEventObject(kernel);
    EXPECT_FALSE(pops("kernel preview", kernel, [&] { kernel->GetEventHandler()->ProcessEvent(right); }).empty());
  }
  // The 2D pane's zoom button.
  wxAuiToolBar* bar2D = Frame()->GetPreview2DBar()->ToolBar();
  wxAuiToolBarEvent zoom(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, CPreview2DBar::IdZoomMenu);
  zoom.SetEventObject(bar2D);
  EXPECT_FALSE(pops("2D zoom", bar2D, [&] { bar2D->GetEventHandler()->ProcessEvent(zoom); }).empty());
}

// The zoom menus of the 3D and 2D panes read as the catalogue words them: its texts for zoom all, in,
// out and window already name the zoom, so no item reads "Zoom, Zoom all".
TEST_F(MenusTest, TheZoomMenusOfThePanesReadTheCatalogueTexts) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetPreview2DMode(1);
  Frame()->ResetLayout();
  CPreview3DBar* bar3D = Frame()->GetPreview3DBar();
  ASSERT_NE(bar3D, nullptr);
  ASSERT_NE(Frame()->GetPreview2DBar(), nullptr);
  std::vector<wxString> expected;
  for (const wchar_t* key : {L"Text_ZoomAlles", L"Text_ZoomGroesser", L"Text_ZoomKleiner", L"Text_ZoomFenster"}) {
    ASSERT_FALSE(Text(key).empty()) << ToNarrow(key);
    expected.push_back(wxString(Text(key)));
  }
  std::sort(expected.begin(), expected.end());
  // The items a menu shows, without separators, in order of their texts.
  const auto items = [](const std::vector<wxString>& shown) {
    std::vector<wxString> labels;
    for (const wxString& label : shown)
      if (!label.empty()) labels.push_back(wxStripMenuCodes(label));
    std::sort(labels.begin(), labels.end());
    return labels;
  };
  qn_test::menu_watch watch;
  wxUIActionSimulator mouse;
  const auto popped = [&](wxWindow* over, wxEvtHandler* target, wxEvent& event) {
    const wxPoint centre = over->GetScreenRect().GetPosition() + over->GetSize() / 2;
    mouse.MouseMove(centre);
    qn_test::pump_until([&] { return wxGetMousePosition() == centre; }, 5);
    const size_t before = watch.shown.size();
    target->ProcessEvent(event);
    EXPECT_TRUE(qn_test::pump_until([&] { return watch.shown.size() > before; }, 5)) << "no menu shown";
    return watch.shown.size() > before ? items(watch.shown.back()) : std::vector<wxString>();
  };
  {
    SCOPED_TRACE("3D");
    ASSERT_NE(bar3D->ToolBar()->GetToolPos(CPreview3DBar::IdZoomMenu), wxNOT_FOUND);
    wxAuiToolBarEvent zoom(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, CPreview3DBar::IdZoomMenu);
    zoom.SetEventObject(bar3D->ToolBar());
    EXPECT_EQ(popped(bar3D, bar3D->ToolBar()->GetEventHandler(), zoom), expected);
  }
  {
    SCOPED_TRACE("2D");
    wxAuiToolBar* bar2D = Frame()->GetPreview2DBar()->ToolBar();
    wxAuiToolBarEvent zoom(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, CPreview2DBar::IdZoomMenu);
    zoom.SetEventObject(bar2D);
    EXPECT_EQ(popped(bar2D, bar2D->GetEventHandler(), zoom), expected);
  }
}

}  // namespace
