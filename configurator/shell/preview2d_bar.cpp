/*
 * Runs the 2D preview pane: a toolbar above a preview host, with a zoom menu that drops down from
 * the toolbar. Toolbar and menu commands meet in OnCommand, which passes them to the preview or to
 * the main frame. The projections come from the frame and end in SetScene, which remembers scene
 * and assembly and shows or clears the drawing. The frame must be set before the window is
 * created, since CreateContent takes the kernel client from it and registers the menu's pictures
 * there.
 */
#include "configurator/shell/preview2d_bar.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>
#include <utility>

#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/views/preview2d_zoom.h"
#include "configurator/views/preview_colors.h"

namespace {

// wx takes tool and menu ids up to 0x7FFF only: the pane's commands above it travel moved down by 0x8000.
int ItemId(int command) { return shell_ids::Moved(command); }
// The way back from ItemId: the offset is added again, and the sum counts only if it falls in the
// pane's command range or is the print or measure command. Any other id comes back unchanged, so
// an id that was never moved keeps its meaning.
int CommandOf(int id) {
  const int moved = id + shell_ids::kMoved;
  return id > 0 && moved >= CPreview2DBar::IdToggleDocking && moved <= CPreview2DBar::IdExportCAD2D ? moved
         : moved == CPreview2DBar::IdPrint || moved == CPreview2DBar::IdMeasure                     ? moved
                                                                                                    : id;
}

// One toolbar entry; id 0 stands for a separator and then has no picture. The table's order is the
// order on the toolbar.
struct Tool {
  int id;
  const char* art;
};
const Tool kTools[] = {{CPreview2DBar::IdToggleDocking, wxART_GOTO_FIRST},
                       {0, nullptr},
                       {CPreview2DBar::IdMaximised, wxART_FULL_SCREEN},
                       {0, nullptr},
                       {CPreview2DBar::IdZoomMenu, wxART_FIND},
                       {0, nullptr},
                       {CPreview2DBar::IdMeasure, wxART_TIP},
                       {0, nullptr},
                       {CPreview2DBar::IdExportCAD2D, wxART_FILE_SAVE},
                       {CPreview2DBar::IdProjectNoHiddenLines, wxART_NEW},
                       {CPreview2DBar::IdProjectHiddenLines, wxART_COPY}};

// The zoom menu (menu 5): window, all, larger, smaller.
const Preview2DZoomCommands kZoomCommands = {CPreview2DBar::IdZoomWindow, CPreview2DBar::IdZoomAll,
                                             CPreview2DBar::IdZoomLarger, CPreview2DBar::IdZoomSmaller};

// The catalogue key of each command's text. RefreshTexts looks tools up here by their moved id, so
// a new tool needs a row here to get a tip and a label.
const std::pair<int, const wchar_t*> kToolTexts[] = {{CPreview2DBar::IdZoomMenu, L"Text_Zoom"},
                                                     {CPreview2DBar::IdPrint, L"Text_Drucken"},
                                                     {CPreview2DBar::IdMeasure, L"Text_Messen"},
                                                     {CPreview2DBar::IdToggleDocking, L"Text_ToggleDocking"},
                                                     {CPreview2DBar::IdMaximised, L"Text_Ansicht2DVorschauMaximieren"},
                                                     {CPreview2DBar::IdProjectNoHiddenLines, L"Text_Project_NoHL"},
                                                     {CPreview2DBar::IdProjectHiddenLines, L"Text_ProjectHL"},
                                                     {CPreview2DBar::IdExportCAD2D, L"Text_CAD2D"}};

}  // namespace

// The toolbar is realised before the host is made, and Layout2D runs last because it needs both.
// If the host window cannot be created, the method stops before any handler is bound.
bool CPreview2DBar::CreateContent() {
  m_toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
  for (const Tool& tool : kTools) {
    if (tool.id == 0)
      m_toolbar->AddSeparator();
    else
      m_toolbar->AddTool(ItemId(tool.id), wxEmptyString,
                         wxArtProvider::GetBitmap(tool.art, wxART_TOOLBAR, wxSize(16, 16)));
  }
  m_toolbar->SetToolDropDown(IdZoomMenu, true);
  m_toolbar->Realize();

  m_host2D = new CDockPaneWnd<qnPreview2D>();
  if (!m_host2D->Create(this, IdHost, wxPoint(0, 0), wxSize(10, 10), wxTAB_TRAVERSAL)) return false;
  const bool off = false;
  m_host2D->SetMenuFlag(&off);
  m_host2D->CreatePreview(m_paneFrame ? m_paneFrame->GetKernelClient() : nullptr);
  // The zoom menu's pictures go to the frame's command bars, as they do for every frame of ours.
  if (m_paneFrame)
    for (std::size_t i = 0; i < kZoomCommands.size(); ++i)
      m_paneFrame->RegisterCommandImage(kZoomCommands[i], Preview2DZoomChoices()[i].bitmap);

  // Skip lets other size handlers run as well; the pane has no sizer, so Layout2D places both
  // children by hand.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    Layout2D();
  });
  m_toolbar->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, [this](wxAuiToolBarEvent& event) {
    if (event.GetId() == IdZoomMenu)
      ShowZoomMenu();
    else
      event.Skip();
  });
  // Toolbar clicks and zoom menu choices both arrive as menu events with moved ids, so this one
  // handler serves both once CommandOf has restored the command.
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCommand(CommandOf(event.GetId())); });
  Layout2D();
  return true;
}

// The toolbar takes its best height across the full width and the host gets the rest: with a
// client height of 200 and a toolbar of 28, the host starts at 28 and is 172 high. A new pane is
// only 10 pixels high, less than the toolbar, so the difference is held at 0.
void CPreview2DBar::Layout2D() {
  if (!m_toolbar || !m_host2D) return;
  const wxSize client = GetClientSize();
  const int height = m_toolbar->GetBestSize().y;
  m_toolbar->SetSize(0, 0, client.x, height);
  m_toolbar->Refresh(false);
  m_host2D->SetSize(0, height, client.x, std::max(0, client.y - height));
}

// The menu items need moved ids like the tools, while kZoomCommands keeps the real ones for
// OnCommand. The tool's rectangle is relative to the toolbar, so the toolbar's position is added
// to get pane coordinates, one pixel below the button. The menu is owned here and freed once
// PopupMenu returns.
void CPreview2DBar::ShowZoomMenu() {
  Preview2DZoomCommands itemIds;
  for (std::size_t i = 0; i < kZoomCommands.size(); ++i) itemIds[i] = ItemId(kZoomCommands[i]);
  std::unique_ptr<wxMenu> menu(MakePreview2DZoomMenu(m_guiHelper, itemIds));
  const wxRect rect = m_toolbar->GetToolRect(IdZoomMenu);
  PopupMenu(menu.get(), m_toolbar->GetPosition() + wxPoint(rect.GetLeft(), rect.GetBottom() + 1));
}

void CPreview2DBar::OnCommand(int id) {
  // A nonzero mode means the id was one of the zoom commands, which are finished here; 0 sends it
  // on to the switch.
  if (const int mode = Preview2DZoomMode(kZoomCommands, id)) {
    m_zoomMode = mode;
    if (m_host2D) m_host2D->SetZoomMode(mode);
    return;
  }
  switch (id) {
    case IdToggleDocking:
      if (m_paneFrame) m_paneFrame->ToggleDocking(kPaneId);
      break;
    case IdMaximised:
      // The drawing of the configuration with its dimensions: the projection this pane holds has none.
      if (m_paneFrame) m_paneFrame->ShowDimensionalDrawing();
      break;
    case IdPrint:
      if (m_paneFrame) m_paneFrame->PrintPane();
      break;
    case IdProjectHiddenLines:
      Project(true);
      break;
    case IdProjectNoHiddenLines:
      Project(false);
      break;
    case IdExportCAD2D:
      if (m_paneFrame) m_paneFrame->ExportCAD2D();
      break;
    case IdMeasure:
      if (m_host2D) m_host2D->Measure();
      break;
    default:
      break;
  }
}

// The choice about hidden lines is stored even without a frame, so that a later ShowProjection
// uses it. The assembly shown last is kept.
void CPreview2DBar::Project(bool withHiddenLines) {
  m_withHiddenLines = withHiddenLines;
  if (!m_paneFrame) return;
  wxBusyCursor wait;
  SetScene(m_paneFrame->ProjectedScene(withHiddenLines), m_assembly);
}

// A negative assembly, or a pane without a frame, gives scene 0, which clears the preview instead
// of projecting.
void CPreview2DBar::ShowProjection(int assembly) {
  m_assembly = assembly;
  SetScene(m_paneFrame && assembly >= 0 ? m_paneFrame->ProjectedScene(m_withHiddenLines) : 0, assembly);
}

// Scene and assembly are remembered even when there is no host to show them.
void CPreview2DBar::SetScene(std::intptr_t scene, int assembly) {
  m_scene = scene;
  m_assembly = assembly;
  if (!m_host2D) return;
  if (scene != 0)
    m_host2D->SetScene(scene, assembly);
  else
    m_host2D->ClearScene();
}

// The base class counts the call first; without a GUI helper or toolbar nothing else happens.
// Tools are matched by moved id, and each tip is emptied before the table is searched, so a tool
// without a row shows no old text.
void CPreview2DBar::RefreshTexts() {
  CVepPaneWindow::RefreshTexts();
  if (!m_guiHelper || !m_toolbar) return;
  auto text = [this](const wchar_t* key) {
    const std::wstring found = m_guiHelper->GetText(key);
    // A catalogue without the pane's own maximise text says the docking panes' "Maximise".
    if (found.empty() && std::wstring(key) == L"Text_Ansicht2DVorschauMaximieren")
      return wxString(m_guiHelper->GetText(L"Text_DP_MAXIMIZE"));
    return wxString(found);
  };
  for (size_t index = 0; index < m_toolbar->GetToolCount(); ++index) {
    wxAuiToolBarItem* tool = m_toolbar->FindToolByIndex(static_cast<int>(index));
    if (!tool || tool->GetKind() == wxITEM_SEPARATOR) continue;
    tool->SetShortHelp(wxString());
    for (const auto& [id, key] : kToolTexts)
      if (tool->GetId() == ItemId(id)) tool->SetShortHelp(text(key)), tool->SetLabel(text(key));
  }
  m_toolbar->Refresh();
  SetLabel(text(L"Text_Ansicht2DVorschau"));
  // The 2D preview takes the 3D top colour, and only when both 3D colours are set; BgColor2D is not used here.
  COLORREF background = 0xFFFFFF;
  // White stays when there are no settings or either of the two colours is empty.
  if (CVepSettings* settings = m_guiHelper->GetSettings())
    if (!settings->GetBgColor3DTop().empty() && !settings->GetBgColor3DBottom().empty())
      background = ColorFromText(settings->GetBgColor3DTop());
  if (!m_host2D) return;
  m_host2D->SetBackgroundColor(background);
  m_host2D->m_captions[qnPreview2D::CapBackground] = m_guiHelper->GetText(L"Text_Background3D");
  SetPreview2DZoomCaptions(*m_host2D, *m_guiHelper);
  // The captions are applied last, after the background and zoom texts have been stored in the
  // host.
  m_host2D->ApplyMenuCaptions();
}
