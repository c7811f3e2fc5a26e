// The preview hosts, their menus, the background dialog and the 2D output dialog in real windows under
// Xvfb, over the real document with the demo flange and our kernel library, whose calls are read back
// from its call log.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "configurator/services/vep_settings.h"
#include "configurator/views/dlg_color3d.h"
#include "configurator/views/full_preview3d.h"
#include "configurator/views/output2d.h"
#include "configurator/views/preview3d_bar.h"
#include "configurator/views/qn_preview_popup_menu.h"
#include "tests/configurator/views/preview_fixture.h"

namespace {

namespace fs = std::filesystem;

// Drives the preview hosts, their menus and the dialogs around them in real wxWidgets windows,
// then checks what they sent to the kernel library and what they show. Most tests follow one path:
// create a host from the fixture, give it the document's scene and assembly, trigger a command,
// read the call log. Reading the log with Calls() also empties it, so a bare Calls() marks the
// point from which the next check counts. Menu captions sit in a table shared by all menus, and
// environment variables steer the library's answers, so both have to be set before the step that
// uses them.
const testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new qn_test::WxEnvironment);

using namespace qn_test;

TEST(PreviewMenus, CaptionTableAndFallbacks) {
  // No kernel language is loaded: an id with a key reads its (empty) language text, one without a key
  // and without a caption reads nothing.
  qnPreviewPopupMenu::SetCaption(0x803B, L"");
  // With an empty caption and no language key the result is no value at all, while 0x8048 below
  // has a key and gives an empty string. Callers have to tell these two apart.
  EXPECT_FALSE(qnPreviewPopupMenu::GetCommandText(0x803B).has_value());
  qnPreviewPopupMenu::SetCaption(0x8048, L"");
  EXPECT_EQ(qnPreviewPopupMenu::GetCommandText(0x8048), std::wstring());
  EXPECT_TRUE(qnPreviewPopupMenu::SetCaption(0x8048, L"Drucken"));
  EXPECT_EQ(qnPreviewPopupMenu::GetCommandText(0x8048), L"Drucken");
  // A refused id is reported through the return value; zero and the two ids at the edges are
  // turned down, while 0x8048 was accepted above.
  for (int outside : {0x8000, 0x8065, 0}) EXPECT_FALSE(qnPreviewPopupMenu::SetCaption(outside, L"x")) << outside;
  // The table outlives this test, so the caption is emptied again; otherwise a later reader of
  // 0x8048 would still get "Drucken".
  qnPreviewPopupMenu::SetCaption(0x8048, L"");
}

TEST(PreviewMenus, BuildsInOrderAndCollapsesSeparatorsOfHiddenItems) {
  // The build function receives both menus and fills one of them; threeD tells the loop which one
  // to read back.
  struct Case {
    const char* name;
    std::function<bool(qnPreviewPopupMenu3D&, qnPreviewPopupMenu2D&)> build;
    bool threeD;
    std::vector<int> ids;
  };
  // A 0 stands for a separator. The list ends at 0x8054 and contains neither two zeros in a row
  // nor one at an end, which is what collapsing has to achieve once an item is hidden.
  const std::vector<int> full3D = {0x8034, 0x8035, 0x8036, 0,      0x803A, 0x8038, 0x8039, 0,      0x8023,
                                   0x802D, 0x802F, 0x8032, 0x802E, 0x8030, 0x8031, 0x8024, 0,      0x803E,
                                   0x803F, 0x8043, 0x8040, 0x8041, 0x8042, 0,      0x803C, 0x803D, 0x8046,
                                   0,      0x8044, 0x8047, 0,      0x8049, 0x804A, 0,      0x804B, 0x804C,
                                   0,      0x804E, 0,      0x8051, 0x8052, 0x8053, 0x8054};
  const Case cases[] = {
      {"full 3D without print",
       [](auto& m3, auto&) {
         // The command is hidden before the menu is built, because the build decides which items
         // and separators go in.
         m3.SetCommandVisible(0x8048, false);
         return m3.BuildFull3DMenu();
       },
       true, full3D},
      {"full 2D",
       [](auto&, auto& m2) { return m2.BuildFull2DMenu(false); },
       false,
       {0x8003, 0x8004, 0x8005, 0,      0x8001, 0x8002, 0,      0x800B, 0,      0x8007,
        0x8008, 0,      0x8009, 0x800A, 0,      0x800D, 0x8006, 0x800C, 0x800E, 0x800F}},
      {"3D view",
       [](auto& m3, auto&) { return m3.RebuildAsViewMenu(); },
       true,
       {0x802D, 0x802F, 0x8032, 0x802E, 0x8030, 0x8031, 0x8024}},
  };
  for (const Case& c : cases) {
    // Each case gets menu objects of its own, so entries built for one case cannot turn up in the
    // id list of the next.
    qnPreviewPopupMenu3D menu3D;
    qnPreviewPopupMenu2D menu2D;
    ASSERT_TRUE(c.build(menu3D, menu2D)) << c.name;
    wxMenu* built = c.threeD ? menu3D.GetMenu() : menu2D.GetMenu();
    EXPECT_EQ(qnPreviewPopupMenu::ItemIds(built), c.ids) << c.name;
  }
  // The print item goes, and its separator with it; the entries keep their pictures.
  qnPreviewPopupMenu3D menu;
  menu.BuildFull3DMenu();
  // Pictures are looked up by command id after the build. An entry without one answers kNoImage,
  // as 0x803D does, so callers compare with that constant before they use the number.
  EXPECT_EQ(menu.GetEntryImage(0x802D), 410);
  EXPECT_EQ(menu.GetEntryImage(0x8038), 430);
  EXPECT_EQ(menu.GetEntryImage(0x803D), qnPreviewPopupMenu::kNoImage);
}

TEST_F(Previews, MenuCaptionsOfTheHostsWithDefaultTexts) {
  qnPreview3D* host3D = Host3D();
  // The host's texts reach the shared caption table only through this call, which also passes them
  // on to the kernel for its own menu.
  host3D->ApplyMenuCaptions();
  EXPECT_EQ(qnPreviewPopupMenu::GetCommandText(0x803A), L"Zoom, window");
  EXPECT_EQ(qnPreviewPopupMenu::GetCommandText(0x803C), std::wstring());  // its language text
  EXPECT_EQ(qnPreviewPopupMenu::GetCommandText(0x803E), L"<>");
  // The log writes ids in decimal: 0x803A is 32768 + 58 = 32826.
  EXPECT_TRUE(Has(Calls(), "qnApiPreView3D_Set_Menu_Command_Caption(32826, \"Zoom, window\")"));

  qnPreview2D* host2D = Host2D();
  host2D->ApplyMenuCaptions();
  EXPECT_EQ(qnPreviewPopupMenu::GetCommandText(0x8001), L"Zoom, window");
  EXPECT_EQ(qnPreviewPopupMenu::GetCommandText(0x8006), std::wstring());
  // The zoom pop-up has no separators and checks what the kernel reports.
  ASSERT_TRUE(host2D->PrepareZoomMenu());
  // The full 2D menu holds the same four ids but has a separator, a 0, before 0x8001. Comparing
  // whole lists therefore also proves that no separator is left here.
  EXPECT_EQ(qnPreviewPopupMenu::ItemIds(host2D->GetPopupMenu().GetMenu()),
            (std::vector<int>{0x8003, 0x8004, 0x8005, 0x8001}));
}

// A zoom item is the zoom title, ", " and the mode; a mode text that begins with the title in any letter
// case is the whole caption, so translated texts never name the zoom twice.
TEST_F(Previews, ZoomItemsNameTheZoomOnce) {
  struct Case {
    const wchar_t* title;
    const wchar_t* all;
    const wchar_t* caption;
  };
  // The mode text keeps its own letter case: "Zoom" with "zoom all" gives "zoom all". The ", "
  // appears only between two non-empty parts, so an empty title gives "all" and an empty mode
  // gives "Zoom".
  const Case cases[] = {
      {L"Zoom", L"all", L"Zoom, all"},
      {L"Zoom", L"Zoom all", L"Zoom all"},
      {L"Zoom", L"zoom all", L"zoom all"},
      {L"Zoom", L"Alles zeigen", L"Zoom, Alles zeigen"},
      {L"", L"all", L"all"},
      {L"Zoom", L"", L"Zoom"},
  };
  qnPreview3D* host3D = Host3D();
  qnPreview2D* host2D = Host2D();
  for (const Case& c : cases) {
    SCOPED_TRACE(wxString(c.all).utf8_string());
    // The texts are put straight into the host's caption array, which changes nothing in the menus
    // until ApplyMenuCaptions builds the items from it. Each host class has its own caption
    // indexes, so the 3D constants must not be used on the 2D host.
    host3D->m_captions[qnPreview3D::CapZoomTitle] = c.title;
    host3D->m_captions[qnPreview3D::CapAll] = c.all;
    host3D->ApplyMenuCaptions();
    EXPECT_EQ(qnPreviewPopupMenu::GetCommandText(0x8034), c.caption);
    host2D->m_captions[qnPreview2D::CapZoomTitle] = c.title;
    host2D->m_captions[qnPreview2D::CapAll] = c.all;
    host2D->ApplyMenuCaptions();
    EXPECT_EQ(qnPreviewPopupMenu::GetCommandText(0x8003), c.caption);
  }
}

TEST_F(Previews, Host3DSceneViewsAndSwallowedCommands) {
  qnPreview3D* host = Host3D();
  Calls();
  // A zero scene is not handed to the kernel, but the assembly is still remembered; GetAssembly
  // has to answer 17 afterwards.
  host->SetScene(0, 17);
  EXPECT_EQ(host->GetAssembly(), 17);
  EXPECT_FALSE(Has(Calls(), "qnApiPreView3D_SetScene"));

  host->SetScene(doc->GetScene(), doc->GetAssembly());
  EXPECT_TRUE(Has(Calls(), "qnApiPreView3D_SetScene"));
  // The top view through the menu: view, zoom all, the top item checked, the focus on the kernel window.
  Menu(host, 0x802D);
  // The log is read once into a string because a second read would come back without the calls of
  // this command.
  const std::string calls = Calls();
  EXPECT_TRUE(Has(calls, "qnApiPreView3D_View_Top")) << calls;
  EXPECT_TRUE(Has(calls, "qnApiPreView3D_Zoom_All")) << calls;
  // The check marks are set while the menu is being prepared, so this has to run after the command
  // and before IsChecked is asked.
  ASSERT_TRUE(host->PrepareViewMenu());
  EXPECT_TRUE(host->GetPopupMenu().IsChecked(0x802D));
  EXPECT_FALSE(host->GetPopupMenu().IsChecked(0x8024));
  // Focus changes arrive as window events, so the event queue has to run before the focus is
  // compared.
  qn_test::Pump();
  EXPECT_EQ(wxWindow::FindFocus(), host->GetKernelWindow());
  // A command outside the table does nothing in the kernel.
  Menu(host, 0x8048);
  EXPECT_FALSE(Has(Calls(), "Call_Menu_Command"));
  qn_test::SaveShot(host, "preview3d_flange.png");
}

TEST_F(Previews, ProjectionFollowsTheReportedView) {
  qnPreview3D* host = Host3D();
  host->SetScene(doc->GetScene(), doc->GetAssembly());
  struct Case {
    const char* rotation;
    bool flag;
    const char* request;  // null: no request
  };
  // The number after the colon is the view the kernel is made to report. View 0 means a free
  // rotation and leads to the non-standard request, 3 to the standard one, and 8 and -1 lie
  // outside the known views, so no projection is asked for and the result is 0.
  const Case cases[] = {{"rotation:0", true, "qnApiAssembly_GetScene_PHL_NonStandardView2"},
                        {"rotation:3", true, "qnApiAssembly_GetScene_PHL_StandardView2"},
                        {"rotation:3", false, "qnApiAssembly_GetScene_PHL_StandardView2"},
                        {"rotation:8", true, nullptr},
                        {"rotation:-1", true, nullptr}};
  for (const Case& c : cases) {
    // The host asks the kernel for the current view inside GetProjectedScene, so the reported view
    // must be in place before that call.
    setenv("QNLAB_API_FAULTS", c.rotation, 1);
    Calls();
    const std::intptr_t scene = host->GetProjectedScene(c.flag);
    const std::string calls = Calls();
    if (c.request == nullptr) {
      EXPECT_EQ(scene, 0) << c.rotation;
      EXPECT_FALSE(Has(calls, "GetScene_PHL")) << c.rotation;
      continue;
    }
    EXPECT_GT(scene, 0) << c.rotation;
    // "rotation:" is nine characters long, so "rotation:3" leaves "3".
    const std::string view = std::string(c.rotation).substr(9);
    // The last argument is the inverse of the flag. For assembly 17, view 3 and a true flag the
    // expected text is "qnApiAssembly_GetScene_PHL_StandardView2(17, 3, 1, 0)"; with a false flag
    // it ends in ", 1, 1)".
    const std::string args = std::string(c.request) + "(" + std::to_string(doc->GetAssembly()) +
                             (view == "0" ? "" : ", " + view) + ", 1, " + (c.flag ? "0" : "1") + ")";
    // The argument text is compared only for standard views; for view 0 the name of the request is
    // enough.
    if (view != "0") {
      EXPECT_TRUE(Has(calls, args)) << calls;
    }
    EXPECT_TRUE(Has(calls, c.request)) << calls;
  }
}

TEST_F(Previews, StandInReportsStandardViewsOnlyWhenExact) {
  qnPreview3D* host = Host3D();
  host->SetScene(doc->GetScene(), doc->GetAssembly());
  host->SetViewMode(1);
  // The start value is none the library reports here, so reading 7 proves that the call wrote the
  // view.
  int view = -5;
  double matrix[16] = {};
  ASSERT_TRUE(app.api.qnApiPreView3D_View_GetRotation(host->GetPreviewHandle(), &view, matrix));
  EXPECT_EQ(view, 7);
  // The simulated movement by 12 and -7 turns the model away from the standard view. The library
  // then reports 0, the value for which the host asks for a non-standard projection.
  ASSERT_EQ(Simulate(host->GetPreviewHandle(), 0, 12, -7), 1);
  ASSERT_TRUE(app.api.qnApiPreView3D_View_GetRotation(host->GetPreviewHandle(), &view, matrix));
  EXPECT_EQ(view, 0);
  // The array starts out as zeros, so a non-zero first element shows that the matrix is filled in
  // as well.
  EXPECT_NE(matrix[0], 0);
  // The print page as an image: the model leaves ink on it.
  const fs::path page = tmp.path() / "page.png";
  // The target has to be named before Print, which then leaves its page in this PNG file.
  setenv("QNLAB_API_PRINT_TO", page.c_str(), 1);
  EXPECT_EQ(host->Print(), 1);
  wxImage image(page.string(), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(image.IsOk());
  int ink = 0;
  // wxImage stores three bytes per pixel in the order red, green, blue, so 3 * i is the red byte:
  // pixel 5 starts at byte 15. A red value below 200 counts as ink. The width is widened to long
  // before the multiplication.
  for (long i = 0, n = static_cast<long>(image.GetWidth()) * image.GetHeight(); i < n; ++i)
    if (image.GetData()[3 * i] < 200) ++ink;
  EXPECT_GT(ink, 1000);
}

TEST_F(Previews, HostSizesAndCapturesTheKernelWindow) {
  // A host created without any size still gives its kernel window 10 by 10 pixels. This minimum
  // applies at creation only: the resize to nothing further down is followed exactly.
  qnPreview3D* narrow = Host3D(wxSize(0, 0));
  ASSERT_NE(narrow->GetKernelWindow(), nullptr);
  EXPECT_EQ(narrow->GetKernelWindow()->GetSize(), wxSize(10, 10));
  qnPreview3D* host = Host3D();
  EXPECT_EQ(host->GetKernelWindow()->GetSize(), wxSize(400, 300));
  host->SetSize(0, 0);
  qn_test::Pump();
  EXPECT_EQ(host->GetKernelWindow()->GetSize(), wxSize(0, 0));

  qnPreview2D* host2D = Host2D();
  Calls();
  host2D->SetScene(0, 3);
  EXPECT_FALSE(Has(Calls(), "SetScene2"));
  for (int mode : {1, 2, 3, 4, 5, 7}) {
    host2D->SetZoomMode(mode);
    // Only modes 2 and 3 take the mouse, so that a drag goes on reaching the window; the others
    // must leave it free.
    EXPECT_EQ(host2D->GetKernelWindow()->HasCapture(), mode == 2 || mode == 3) << mode;
    // The capture is given back before the next mode is set. Otherwise HasCapture would still be
    // true for mode 4, and the check would see the state left by mode 3.
    if (host2D->GetKernelWindow()->HasCapture()) host2D->GetKernelWindow()->ReleaseMouse();
  }
  const std::string calls = Calls();
  // Each logged call ends in a newline, so counting newlines counts calls: six modes are set, five
  // of them reach the kernel.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 5) << calls;  // mode 7 calls nothing
  Menu(host2D, 0x8006);
  EXPECT_EQ(Calls(), "");
}

TEST(ColorDialog, GradientRowsStepByTruncatedIntegers) {
  struct Case {
    COLORREF top, bottom;
    int rows, row;
    COLORREF expected;
  };
  // The channel difference is divided by the row count first and then multiplied by the row, so
  // the last row need not reach the bottom colour: 255 / 100 = 2, and 2 * 99 = 198. Falling
  // channels truncate towards zero too: -255 / 10 = -25, so row 9 has 255 - 225 = 30 = 0x1E.
  // COLORREF keeps red in the lowest byte, green in the next.
  const Case cases[] = {{0x000000, 0x0000FF, 100, 99, 198},
                        {0x000000, 0x0000FF, 100, 0, 0},
                        {0x00FF00, 0x000000, 10, 9, 0x001E00},
                        {0x123456, 0x123456, 5, 4, 0x123456},
                        {0x0000FF, 0x000000, 3, 2, 0x55}};
  for (const Case& c : cases)
    EXPECT_EQ(Color3DGradientRow(c.top, c.bottom, c.rows, c.row), c.expected) << c.rows << " " << c.row;
}

TEST_F(Previews, ColorDialogKeepsTheAppliedPairOnCancel) {
  CDlgColor3D dialog;
  dialog.SetColors(0x111111, 0x222222);
  ASSERT_TRUE(dialog.Create(frame));
  // A picked colour changes the working pair only; OnApply copies it to the pair that GetColors
  // hands out.
  dialog.OnPickerChanged(CDlgColor3D::IdTop, wxColour(255, 0, 0));
  dialog.OnApply();
  // Apply goes off once the working pair has been applied, since there is nothing new to take
  // over.
  EXPECT_FALSE(dialog.IsApplyEnabled());
  dialog.OnPickerChanged(CDlgColor3D::IdBottom, wxColour(0, 0, 255));
  COLORREF top = 0, bottom = 0;
  dialog.GetColors(&top, &bottom);  // closed by Cancel now: the applied pair
  // wxColour(255, 0, 0) becomes 0x0000FF because COLORREF has red in the low byte. The blue picked
  // after Apply shows up as 0xFF0000 in the working bottom alone.
  EXPECT_EQ(top, 0x0000FFu);
  EXPECT_EQ(bottom, 0x222222u);
  EXPECT_EQ(dialog.GetWorkingBottom(), 0xFF0000u);
  dialog.SetColors(1, 2);
  EXPECT_TRUE(dialog.IsApplyEnabled());
  dialog.Destroy();
}

// Records the positions of the progress display and then lets the base class act on them, so the
// dialog behaves as usual while the test sees the steps in order.
class WatchedOutput2D : public Output2D {
 public:
  using Output2D::Output2D;
  std::vector<int> steps;

 protected:
  void StepProgress(int position) override {
    steps.push_back(position);
    Output2D::StepProgress(position);
  }
};

TEST_F(Previews, Output2DProjectsExportsAndKeepsItsHalves) {
  app.helper.GetSettings()->SetFormat2D(L"DXF");
  auto* dialog = new WatchedOutput2D(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  dialog->PrepareDialog();
  dialog->Show();
  qn_test::Pump();

  // Before a projection the export only offers the bill.
  Calls();
  // Without a projected scene there is nothing to write, so the command goes to the frame's bill
  // of materials and never starts an export.
  dialog->OnExport2D();
  EXPECT_EQ(host.frame.calls.find("AddToBOM;") != std::string::npos, true);
  EXPECT_FALSE(Has(Calls(), "DoExport2"));

  // A projection the kernel refuses skips 100.
  setenv("QNLAB_API_FAULTS", "rotation:9", 1);
  dialog->OnProject();
  // The display returns to 0 even after a refusal, so a failed projection does not leave a
  // half-filled bar behind.
  EXPECT_EQ(dialog->steps, (std::vector<int>{25, 50, 75, 0}));
  // The forced view would make the next projection fail too, so it is removed, and the recorded
  // steps are emptied for a clean comparison.
  unsetenv("QNLAB_API_FAULTS");
  dialog->steps.clear();
  dialog->OnProject();
  EXPECT_EQ(dialog->steps, (std::vector<int>{25, 50, 75, 100, 0}));
  EXPECT_GT(dialog->GetProjectedScene(), 0);
  const std::string calls = Calls();
  EXPECT_TRUE(
      Has(calls, "qnApiAssembly_GetScene_PHL_StandardView2(" + std::to_string(doc->GetAssembly()) + ", 7, 0, 1)"))
      << calls;  // the box hides hidden lines; the dialog asks for drawings
  EXPECT_TRUE(Has(calls, "qnApiPreView2D_SetScene2")) << calls;

  const fs::path target = tmp.path() / "out" / "flange.dxf";
  // The folder is created before the export, and the target file is named in advance, so that the
  // same command as above now ends in a file.
  fs::create_directories(target.parent_path());
  app.qn.SetExportTargetFile(target.wstring(), L"DXF");
  dialog->OnExport2D();
  EXPECT_TRUE(fs::exists(target));
  qn_test::SaveShot(dialog, "output2d_projected.png");

  // Growing the dialog keeps the 3D preview on the left half and the 2D preview on the right half, the
  // gap between them centred.
  const int gap = dialog->Preview2D().GetRect().GetLeft() - dialog->Preview3D().GetRect().GetRight();
  dialog->SetClientSize(dialog->GetClientSize() + wxSize(300, 100));
  qn_test::Pump();
  // The half is taken from the new client width, after the pending size events have been handled.
  const int half = dialog->GetClientSize().x / 2;
  EXPECT_LT(dialog->Preview3D().GetRect().GetRight(), half);
  EXPECT_GT(dialog->Preview2D().GetRect().GetLeft(), half);
  // Halving odd widths moves an edge by a pixel, hence the tolerance of 2.
  EXPECT_NEAR(dialog->Preview2D().GetRect().GetLeft() - dialog->Preview3D().GetRect().GetRight(), gap, 2);
  // The right margin is 7 dialog units, converted to pixels because their size depends on the
  // dialog's font.
  EXPECT_NEAR(dialog->Preview2D().GetRect().GetRight(),
              dialog->GetClientSize().x - dialog->ConvertDialogToPixels(wxSize(7, 0)).x, 3);
  dialog->Destroy();
}

TEST_F(Previews, StandInMeasuresBetweenSnappedPoints) {
  qnPreview3D* host3D = Host3D();
  host3D->SetScene(doc->GetScene(), doc->GetAssembly());
  // The view is chosen before the projection is requested, because GetProjectedScene works from
  // the view the kernel reports at that moment.
  host3D->SetViewMode(4);
  const std::intptr_t projected = host3D->GetProjectedScene(false);
  ASSERT_GT(projected, 0);
  qnPreview2D* host = Host2D();
  host->SetScene(projected, doc->GetAssembly());
  // Measuring has to be switched on first; the two points that follow are then taken as its ends.
  ASSERT_EQ(host->Measure(), 1);
  Calls();
  // Both points lie at y 150 and are 280 apart in x. The result is logged once the second point is
  // in.
  ASSERT_EQ(Simulate(host->GetPreviewHandle(), 1, 60, 150), 1);
  ASSERT_EQ(Simulate(host->GetPreviewHandle(), 1, 340, 150), 1);
  const std::string calls = Calls();
  EXPECT_TRUE(Has(calls, "measure: ")) << calls;
  qn_test::SaveShot(host, "preview2d_measured.png");
}

}  // namespace

namespace {

TEST_F(Previews, PaneRefreshesOnlyWhileAutoRefreshIsOn) {
  app.helper.GetSettings()->SetFirstStart(false);
  app.helper.GetSettings()->SetAutoRefresh(false);
  // Created on the heap because wxWidgets deletes a window itself when Destroy is called on it at
  // the end.
  auto* pane = new CPreview3DBar(&host);
  pane->SetGUIHelper(&app.helper);
  ASSERT_TRUE(pane->Create(frame));
  pane->SetSize(frame->GetClientSize());
  EXPECT_EQ(pane->GetAutoRefresh(), 0);  // the stored value wins after the first start
  Calls();
  // With auto refresh off the pane ignores the new scene; the same call after SetAutoRefresh(1)
  // further down does reach the kernel.
  pane->UpdateScene(doc->GetScene(), doc->GetAssembly());
  EXPECT_FALSE(Has(Calls(), "qnApiPreView3D_SetScene"));

  // Switching auto refresh on refreshes the previews at once; switching it off does not.
  host.frame.calls.clear();
  pane->OnCommand(CPreview3DBar::IdAutoRefresh);
  EXPECT_EQ(host.frame.calls, "RefreshPreviews;");
  EXPECT_TRUE(app.helper.GetSettings()->GetAutoRefresh());
  pane->OnCommand(CPreview3DBar::IdAutoRefresh);
  // The frame's record of calls keeps growing, so an unchanged string means that switching off
  // added no second refresh.
  EXPECT_EQ(host.frame.calls, "RefreshPreviews;");
  EXPECT_FALSE(app.helper.GetSettings()->GetAutoRefresh());
  pane->OnCommand(CPreview3DBar::IdToggleDocking);
  pane->OnCommand(CPreview3DBar::IdDetailMedium);
  // The detail level asks for the whole document to be refreshed, not just the previews.
  EXPECT_EQ(host.frame.calls, "RefreshPreviews;ToggleDocking117;RefreshDocument2;");
  pane->SetAutoRefresh(1);
  pane->UpdateScene(doc->GetScene(), doc->GetAssembly());
  EXPECT_TRUE(Has(Calls(), "qnApiPreView3D_SetScene"));
  // Tools: the details only with UseDetails, the frame's commands through the toolbar's ids.
  EXPECT_EQ(pane->ToolBar()->FindTool(CPreview3DBar::IdDetailMenu) != nullptr,
            app.helper.GetDataContainer()->GetUseDetails());
  EXPECT_NE(pane->ToolBar()->FindTool(CPreview3DBar::IdZoomMenu), nullptr);
  // The toolbar uses its own ids: 40010 leads to the same top view as 0x802D in the pop-up menu.
  pane->OnCommand(40010);
  EXPECT_TRUE(Has(Calls(), "qnApiPreView3D_View_Top"));
  Pump();
  SaveShot(pane, "preview3d_pane_flange.png");
  pane->Destroy();
}

TEST_F(Previews, FullPreviewOpensAtThreeQuartersOfTheScreen) {
  CFullPreview3D dialog(frame, &host);
  dialog.SetGUIHelper(&app.helper);
  dialog.PrepareDialog();
  const wxRect screen = wxDisplay(0u).GetGeometry();
  // Integer arithmetic multiplies before it divides: a screen of 1280 by 1024 gives 960 by 768.
  // Dividing first would lose up to three pixels before the multiplication.
  EXPECT_EQ(dialog.GetSize(), wxSize(screen.width * 3 / 4, screen.height * 3 / 4));
  const wxPoint centre = dialog.GetRect().GetPosition() + dialog.GetSize() / 2;
  EXPECT_NEAR(centre.x, screen.width / 2, 2);
  EXPECT_NEAR(centre.y, screen.height / 2, 2);
  Menu(&dialog.Preview(), 0x802D);
  EXPECT_TRUE(Has(Calls(), "qnApiPreView3D_View_Top"));
}

}  // namespace

namespace {

// The library's options dialog, answered from inside its modal loop.
TEST_F(Previews, StandInOptionsDialogStoresEditsOnlyOnOk) {
  // The options dialog appears only when this variable is not set.
  unsetenv("QNLAB_API_NO_DIALOGS");
  app.api.qnApiExports_SetValue(L"PNG", L"WIDTH", L"512");
  // Cancel comes first: the stored 512 must survive it, and the OK run then replaces it with 640.
  // The other way round, a cancelled edit to 640 could not be told from a stored one.
  for (const bool ok : {false, true}) {
    // ShowOptions2 blocks in its modal loop, so the answer is queued beforehand and runs once that
    // loop handles events. The flag is captured by value because the lambda runs later.
    wxTheApp->CallAfter([ok] {
      for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        // Other top-level windows, such as the fixture's frame, are open as well, so the dialog is
        // picked by its type and window name.
        if (!dialog || dialog->GetName() != "qnApiExportOptions") continue;
        if (auto* width = dynamic_cast<wxTextCtrl*>(dialog->FindWindow("WIDTH"))) width->SetValue("640");
        if (ok) SaveShot(dialog, "export_options.png");
        // Ends the modal loop; without it ShowOptions2 would not return and the test would hang.
        dialog->EndModal(ok ? wxID_OK : wxID_CANCEL);
      }
    });
    EXPECT_EQ(app.api.qnApiExports_ShowOptions2(L"PNG", 0, false), ok) << ok;
    EXPECT_EQ(std::wstring(app.api.qnApiExports_GetValue(L"PNG", L"WIDTH")), ok ? L"640" : L"512") << ok;
  }
}

// The kernel windows' own right-click menus: only the commands that stay on carry a check box (the modes
// of 2D; the standard views, the armed modes and the axes of 3D), never the one-shot commands.
TEST_F(Previews, KernelMenusCheckOnlyTheToggles) {
  const struct {
    const char* name;
    // The host is created by a function, so each window comes into being only when its case runs.
    std::function<wxWindow*()> window;
    std::size_t items;
    std::size_t toggles;
  } cases[] = {{"2D", [this] { return Host2D()->GetKernelWindow(); }, 7, 3},
               {"3D", [this] { return Host3D()->GetKernelWindow(); }, 15, 10}};
  for (const auto& c : cases) {
    wxWindow* window = c.window();
    ASSERT_NE(window, nullptr) << c.name;
    // The watch has to exist before the click, since it notes the menu's items while the menu is
    // open.
    qn_test::menu_watch watch;
    wxMouseEvent click(wxEVT_RIGHT_UP);
    click.SetEventObject(window);
    click.SetPosition(wxPoint(5, 5));
    // The event is handed straight to the window, so the test does not depend on where the mouse
    // pointer is.
    window->ProcessWindowEvent(click);
    ASSERT_TRUE(qn_test::pump_until([&] { return !watch.checkable.empty(); }, 5)) << c.name;
    // One entry per menu item, true where the item can be checked; the size gives the items and
    // the number of true values the toggles.
    const std::vector<bool>& checks = watch.checkable.front();
    EXPECT_EQ(checks.size(), c.items) << c.name;
    EXPECT_EQ(static_cast<std::size_t>(std::count(checks.begin(), checks.end(), true)), c.toggles) << c.name;
  }
}

}  // namespace
