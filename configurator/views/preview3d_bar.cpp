/*
 * Puts a toolbar above a 3D preview host and routes its commands: view and zoom commands go to the
 * host, document work goes to the main frame. Create builds both parts and decides once which
 * tools remain, so the GUI helper and host should be known by then; BuildCommandBar fills in texts
 * and colours afterwards. Commands are moved down by ItemId wherever they enter wx and moved back
 * by CommandOf in each event handler. m_autoRefresh decides whether UpdateScene passes new scenes
 * on, and m_detailLevel is the level given to the frame for a refresh.
 */
#include "configurator/views/preview3d_bar.h"

#include <wx/artprov.h>
#include <wx/menu.h>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/vep_settings.h"
#include "configurator/views/full_preview3d.h"
#include "configurator/views/preview_bitmaps.h"
#include "configurator/views/preview_colors.h"
#include "configurator/views/preview_texts.h"
#include "configurator/views/view_host.h"

namespace {

// The toolbar's tools in order (0: separator) with their stock pictures.
struct Tool {
  // The pane's own command number, not yet moved by ItemId.
  int id;
  const char* art;
};
const Tool kTools[] = {{CPreview3DBar::IdToggleDocking, wxART_GOTO_FIRST},
                       {0, nullptr},
                       {CPreview3DBar::IdFullPreview, wxART_FULL_SCREEN},
                       {0, nullptr},
                       {CPreview3DBar::IdZoomMenu, wxART_FIND},
                       {CPreview3DBar::IdViewMenu, wxART_LIST_VIEW},
                       {0, nullptr},
                       {CPreview3DBar::IdDetailMenu, wxART_REPORT_VIEW},
                       {0, nullptr},
                       {CPreview3DBar::IdAutoRefresh, wxART_REDO},
                       {CPreview3DBar::IdPrint, wxART_PRINT},
                       {CPreview3DBar::IdExportCAD, wxART_FILE_SAVE},
                       {CPreview3DBar::IdSavePdf3D, wxART_FILE_SAVE_AS},
                       {CPreview3DBar::IdDimensionalDrawing, wxART_EXECUTABLE_FILE}};

// The frame's view and zoom commands as the host's modes.
const std::pair<int, int> kViewCommands[] = {{40009, 1}, {40010, 2}, {40011, 3}, {40012, 4},
                                             {40013, 5}, {40014, 6}, {40015, 7}};
// The modes do not follow the command order: 40002 sets mode 3 and 40004 sets mode 2.
const std::pair<int, int> kZoomCommands[] = {{40001, 1}, {40002, 3}, {40003, 4}, {40004, 2}};

// wx takes tool and menu item ids up to 0x7FFF only: the pane's commands above it travel moved down by
// 0x8000, as the shell's do.
int ItemId(int command) { return command > 0x7FFF ? command - 0x8000 : command; }
// Reverses ItemId, but only for the command numbers listed here: 7241 becomes 40009 and 61 becomes
// 32829, while 5100 would give 37868, which is not listed, and so stays 5100. A new command above
// 0x7FFF has to be added to this list, or its events arrive under the moved number.
int CommandOf(int id) {
  const int moved = id + 0x8000;
  const bool own = (moved >= 40001 && moved <= 40015) || moved == 40028 || moved == 40033 || moved == 32775 ||
                   (moved >= 32829 && moved <= 32851);
  return id > 0 && id <= 0x7FFF && own ? moved : id;
}

}  // namespace

CPreview3DBar::CPreview3DBar(CVepViewHost* host) : m_host(host) {}

CPreview3DBar::~CPreview3DBar() = default;

bool CPreview3DBar::UseDetails() const {
  const CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  // Without a helper or container the answer is no, and RemoveTools then takes the details tool
  // away.
  return container && container->GetUseDetails();
}

bool CPreview3DBar::ShowsDimensionalDrawing() const {
  const CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  return container && container->GetDisplayDimensionalDrawing();
}

bool CPreview3DBar::HasPdf3DLayout() const {
  CVepViewFrame* frame = m_host ? m_host->GetMainFrame() : nullptr;
  qnHelper* client = m_host ? m_host->GetQnHelper() : nullptr;
  // The option is asked for only with an active document and a kernel client; otherwise there is
  // no layout.
  if (!frame || !frame->GetActiveDocument() || !client) return false;
  const wchar_t* value = client->GetApi()->qnApiExports_GetValue(L"PDF 3D", L"LAYOUT_FILE");
  // The library answers a line feed for an option that is not set.
  return value && *value && *value != L'\n';
}

bool CPreview3DBar::Create(wxWindow* parent, wxWindowID id) {
  if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, 0, "Preview3DBar")) return false;
  m_toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
  for (const Tool& tool : kTools) {
    if (tool.id == 0)
      m_toolbar->AddSeparator();
    else
      m_toolbar->AddTool(ItemId(tool.id), wxEmptyString,
                         wxArtProvider::GetBitmap(tool.art, wxART_TOOLBAR, wxSize(16, 16)), wxEmptyString,
                         tool.id == IdAutoRefresh ? wxITEM_CHECK : wxITEM_NORMAL);
  }
  // The tools must already exist for this, so it follows the loop that adds them.
  for (int dropDown : {IdViewMenu, IdZoomMenu, IdDetailMenu}) m_toolbar->SetToolDropDown(ItemId(dropDown), true);
  // Tools are removed before Realize, which works out the toolbar's layout from those that are
  // left.
  RemoveTools();
  m_toolbar->Realize();

  m_host3D = new CDockPaneWnd<qnPreview3D>();
  m_host3D->Create(this, IdHost, wxPoint(0, 0), wxSize(10, 10), wxTAB_TRAVERSAL);
  const bool off = false;
  m_host3D->SetMenuFlagA(&off);
  m_host3D->SetMenuFlagB(&off);
  m_host3D->CreatePreview(m_host ? m_host->GetQnHelper() : nullptr);
  // The handler looks up the frame at each call, so the frame may appear or go after Create.
  m_host3D->SetViewChangedHandler([this] {
    if (CVepViewFrame* frame = m_host ? m_host->GetMainFrame() : nullptr) frame->Preview3DViewChanged();
  });
  if (m_host) m_host3D->SetResourceModule(m_host->GetResourceModule());
  if (CVepViewFrame* frame = m_host ? m_host->GetMainFrame() : nullptr) RegisterPreviewCommandImages(*frame);
  if (CVepSettings* settings = m_guiHelper ? m_guiHelper->GetSettings() : nullptr) {
    // On a first start the bar's default is written to the settings; on later starts the stored
    // choice replaces the default.
    if (settings->GetFirstStart())
      settings->SetAutoRefresh(m_autoRefresh != 0);
    else
      m_autoRefresh = settings->GetAutoRefresh() ? 1 : 0;
  }

  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    Layout3D();
  });
  Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CPreview3DBar::OnDropDown, this);
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCommand(CommandOf(event.GetId())); });
  Bind(wxEVT_UPDATE_UI, &CPreview3DBar::OnUpdate, this);
  // Until this point OnCommand asks for no refresh, so nothing during creation can set one off.
  m_initialising = false;
  Layout3D();
  return true;
}

// Which tools stay: the details tool and its separator with UseDetails, the dimension drawing with the
// catalogue's switch, the data sheet when "PDF 3D" has a layout.
void CPreview3DBar::RemoveTools() {
  if (!UseDetails()) {
    // The position is taken before the deletion, because afterwards the following item has moved
    // into it. In the full table the details tool is at index 7 and its separator at 8; once the
    // tool is gone the separator is at 7 and is deleted there, leaving the one at 6 as the
    // divider.
    const int position = m_toolbar->GetToolPos(ItemId(IdDetailMenu));
    if (position != wxNOT_FOUND) {
      m_toolbar->DeleteTool(ItemId(IdDetailMenu));
      if (wxAuiToolBarItem* next = m_toolbar->FindToolByIndex(position); next && next->GetKind() == wxITEM_SEPARATOR)
        m_toolbar->DeleteByIndex(position);
    }
  }
  if (!ShowsDimensionalDrawing()) m_toolbar->DeleteTool(ItemId(IdDimensionalDrawing));
  if (!HasPdf3DLayout()) m_toolbar->DeleteTool(ItemId(IdSavePdf3D));
}

void CPreview3DBar::Layout3D() {
  if (!m_toolbar || !m_host3D) return;
  const wxSize size = GetClientSize();
  const int bar = m_toolbar->GetBestSize().y;
  m_toolbar->SetSize(0, 0, size.x, bar);
  // The host gets what the toolbar leaves: with a client area of 400 x 300 and a bar of 28 it is
  // 400 x 272 at y 28. A pane lower than the bar gives height 0, not a negative one.
  m_host3D->SetSize(0, bar, size.x, std::max(0, size.y - bar));
}

void CPreview3DBar::UpdateScene(std::intptr_t scene, int assembly) {
  // With automatic refresh off the new scene is dropped, not stored, and the host keeps what it
  // shows. Switching it on in OnCommand therefore asks the frame to refresh the previews.
  if (m_autoRefresh) m_host3D->SetScene(scene, assembly);
}

void CPreview3DBar::SetAutoRefresh(int value) {
  m_autoRefresh = value;
  // Stores the choice for the next start but refreshes nothing itself; OnCommand does that.
  if (CVepSettings* settings = m_guiHelper ? m_guiHelper->GetSettings() : nullptr) settings->SetAutoRefresh(value != 0);
}

void CPreview3DBar::ApplyUserSettings() {
  if (!m_guiHelper || !m_guiHelper->GetSettings()) return;
  COLORREF top = 0xFFFFFF, bottom = 0xFFFFFF;
  UserBackground3D(*m_guiHelper->GetSettings(), top, bottom);
  m_host3D->SetBackgroundColors(top, bottom);
}

std::intptr_t CPreview3DBar::GetProjectedScene(bool hiddenLines) {
  // The state is set before the projection is requested and is not put back, so the host keeps it
  // afterwards.
  m_host3D->SetShowHiddenLines(hiddenLines ? 1 : 0);
  return m_host3D->GetProjectedScene(true);
}

void CPreview3DBar::BuildCommandBar() {
  // Needs Create to have run, since the toolbar and the 3D host are used from here on.
  if (!m_guiHelper) return;
  const CGUIHelper& helper = *m_guiHelper;
  const std::pair<int, const wchar_t*> tips[] = {{IdDimensionalDrawing, L"Text_Maszbild"},
                                                 {IdZoomMenu, L"Text_Zoom"},
                                                 {IdDetailMenu, L"Text_Details"},
                                                 {IdAutoRefresh, L"Text_Refresh"},
                                                 {IdToggleDocking, L"Text_ToggleDocking"},
                                                 {IdPrint, L"Text_Drucken"},
                                                 {IdExportCAD, L"Text_CAD3D"},
                                                 {IdSavePdf3D, L"Text_SavePDF3D"}};
  // A tip for a tool that RemoveTools took away has no effect, so the list need not follow the
  // catalogue's switches.
  for (const auto& [tool, key] : tips) m_toolbar->SetToolShortHelp(ItemId(tool), helper.GetText(key));
  // The button maximises the 3D preview; a catalogue without that text says the docking panes' "Maximise".
  std::wstring maximise = helper.GetText(L"Text_Ansicht3DVorschauMaximieren");
  if (maximise.empty()) maximise = helper.GetText(L"Text_DP_MAXIMIZE");
  m_toolbar->SetToolShortHelp(ItemId(IdFullPreview), maximise);
  m_toolbar->SetToolShortHelp(ItemId(IdViewMenu), PreviewViewTitle(helper));
  SetLabel(helper.GetText(L"Text_Ansicht3DVorschau"));
  ApplyUserSettings();
  // The captions are stored first, and ApplyMenuCaptions then passes them to the host's menus.
  SetPreview3DCaptions(*m_host3D, helper);
  m_host3D->ApplyMenuCaptions();
  m_toolbar->Refresh();
  Refresh();
}

void CPreview3DBar::OnDropDown(wxAuiToolBarEvent& event) {
  const int id = CommandOf(event.GetId());
  // The same three menus also open through OnCommand when their ids arrive as menu commands.
  if (id == IdViewMenu || id == IdZoomMenu || id == IdDetailMenu)
    ShowToolMenu(id);
  else
    event.Skip();
}

// The pop-up of a drop-down tool, under the tool; the view and zoom commands go to the host.
void CPreview3DBar::ShowToolMenu(int id) {
  const wxRect rect = m_toolbar->GetToolRect(ItemId(id));
  // The host's menus take screen coordinates, while PopupMenu below takes client coordinates, so
  // the point is converted back there.
  const wxPoint at = m_toolbar->ClientToScreen(wxPoint(rect.GetLeft(), rect.GetBottom() + 1));
  if (id == IdViewMenu) return m_host3D->ShowViewMenu(at.x, at.y);
  if (id == IdZoomMenu) return m_host3D->ShowZoomMenu(at.x, at.y);
  wxMenu menu;
  const std::pair<int, const wchar_t*> levels[] = {
      {IdDetailHigh, L"Text_DetailsHigh"}, {IdDetailMedium, L"Text_DetailsMedium"}, {IdDetailLow, L"Text_DetailsLow"}};
  const wchar_t* fallback[] = {L"High", L"Medium", L"Low"};
  for (int index = 0; index < 3; ++index) {
    const auto& [item, key] = levels[index];
    const std::wstring text = m_guiHelper ? m_guiHelper->GetText(key) : std::wstring();
    // The moved id is used for the item, and the choice comes back through the menu event,
    // CommandOf and OnCommand.
    menu.AppendCheckItem(ItemId(item), text.empty() ? fallback[index] : text)
        ->Check(item == IdDetailHigh + 3 - m_detailLevel);
  }
  // PopupMenu returns only when the menu is closed. During that time m_toolMenu lets OnUpdate tell
  // this menu from the host's pop-ups; it is cleared afterwards because the menu is a local
  // object.
  m_toolMenu = &menu;
  PopupMenu(&menu, ScreenToClient(at));
  m_toolMenu = nullptr;
}

void CPreview3DBar::OnCommand(int id) {
  // View and zoom commands end here and need no frame.
  for (const auto& [command, mode] : kViewCommands)
    if (id == command) return m_host3D->SetViewMode(mode);
  for (const auto& [command, mode] : kZoomCommands)
    if (id == command) return m_host3D->SetZoomMode(mode);
  CVepViewFrame* frame = m_host ? m_host->GetMainFrame() : nullptr;
  switch (id) {
    case IdViewMenu:
    case IdZoomMenu:
    case IdDetailMenu:
      ShowToolMenu(id);
      break;
    case IdDetailHigh:
    case IdDetailMedium:
    case IdDetailLow:
      // Level 3 is IdDetailHigh, level 2 the id after it and level 1 the one after that, so the
      // three ids must be consecutive. The check marks in ShowToolMenu and OnUpdate use the same
      // sum the other way round.
      m_detailLevel = IdDetailHigh + 3 - id;
      if (!m_initialising && frame) frame->RefreshDocument(m_detailLevel);
      break;
    case IdAutoRefresh:
      // Without a frame the state stays as it was, and OnUpdate sets the tool's check mark back to
      // m_autoRefresh.
      if (m_initialising || !frame) break;
      SetAutoRefresh(m_autoRefresh ? 0 : 1);
      if (m_autoRefresh) frame->RefreshPreviews();
      break;
    case IdToggleDocking:
      if (frame) frame->ToggleDocking(kPaneId);
      break;
    case IdFullPreview: {
      // The dialog is a local object, so the title, icon and helper are set before ShowModal, and
      // it is gone when the case ends.
      CFullPreview3D dialog(nullptr, m_host);
      if (m_guiHelper) {
        dialog.m_title = m_guiHelper->GetText(L"Text_Ansicht3DVorschau");
        dialog.SetIconId(m_iconId);
        dialog.SetGUIHelper(m_guiHelper);
      }
      dialog.ShowModal();
      break;
    }
    case IdPrint:
      m_host3D->Print();
      break;
    case IdExportCAD:
      if (frame) frame->ExportCAD();
      break;
    case IdSavePdf3D:
      if (frame) frame->OnSavePdf3D();
      break;
    case IdDimensionalDrawing:
      if (frame) frame->OnDimensionalDrawing();
      break;
    default:
      break;
  }
}

void CPreview3DBar::OnUpdate(wxUpdateUIEvent& event) {
  // The preview's own pop-ups number their items in the kernel's way: their requests pass here on their
  // way up, and an item number may equal one of this pane's commands.
  if (auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject()); menu && menu != m_toolMenu) return event.Skip();
  CVepViewFrame* frame = m_host ? m_host->GetMainFrame() : nullptr;
  const int id = CommandOf(event.GetId());
  switch (id) {
    case IdAutoRefresh:
      // The check mark is taken from m_autoRefresh, not from the toggle wx keeps in the tool, so a
      // change made through SetAutoRefresh shows as well.
      event.Check(m_autoRefresh != 0);
      break;
    case IdDetailHigh:
    case IdDetailMedium:
    case IdDetailLow:
      event.Check(id == IdDetailHigh + 3 - m_detailLevel);
      break;
    case IdSavePdf3D:
      // Whether the tool exists was settled in Create; whether it can be used now is asked of the
      // frame at each update.
      event.Enable(frame && frame->CanSavePdf3D());
      break;
    case IdDimensionalDrawing:
      event.Enable(frame && frame->CanDimensionalDrawing());
      break;
    default:
      event.Skip();
      break;
  }
}
