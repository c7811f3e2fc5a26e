// The main frame's creation, its panes and the services it offers to the document and the views.
#include "configurator/shell/vep_main_frame.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/utils.h>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_layout_entry.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/base_type_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/ui/eula_dlg.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/services/ui/window_placement.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/article_info_pane_dlg.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/shell_resources.h"
#include "configurator/shell/vep_doc_adapter.h"
#include "configurator/shell/vep_status_bar.h"
#include "configurator/shell/vep_viewer_app.h"
#include "configurator/views/vep_config_view.h"
#include "platform/confined_path.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"

using namespace shell_ids;

namespace {

enum Direction { DockLeft = 0, DockTop = 2, DockBottom = 3 };

constexpr int kPaneIds[] = {PANE_PRODUCTS, PANE_PREVIEW3D, PANE_LIST_BROWSER, PANE_HELP_PICTURE, PANE_PREVIEW2D};

wxString PaneName(int id) { return wxString::Format("%d", id); }

wxMenu* BuildMenu(const std::vector<CXTPMenuTemplate::Item>& items) {
  auto* menu = new wxMenu;
  for (const auto& item : items) {
    if (item.IsSeparator())
      menu->AppendSeparator();
    else if (item.IsPopup())
      menu->AppendSubMenu(BuildMenu(item.children), item.text);
    else
      menu->Append(item.id, item.text, wxString(), item.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
  }
  return menu;
}

// A stock picture when the table has none, so a button never lacks one.
wxBitmap ToolBitmap(int id) {
  wxBitmap bitmap = StandardToolbarPicture(id);
  if (bitmap.IsOk() && bitmap.GetWidth() != 16) {
    wxImage image = bitmap.ConvertToImage();
    bitmap = wxBitmap(image.Rescale(16, 16, wxIMAGE_QUALITY_HIGH));
  }
  if (!bitmap.IsOk()) bitmap = wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR, wxSize(16, 16));
  if (!bitmap.IsOk()) {
    bitmap = wxBitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxGREY_BRUSH);
    dc.Clear();
  }
  return bitmap;
}

}  // namespace

CVepMainFrame::CVepMainFrame(wxDocManager* manager, CGUIHelper* helper, std::wstring settingsFile)
    : m_guiHelper(helper), m_settingsFile(std::move(settingsFile)) {
  wxDocParentFrame::Create(manager, nullptr, wxID_ANY, "ORU_CAD", wxDefaultPosition, wxSize(1100, 760),
                           wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN);
  SetName("MainFrame");
  m_listBrowserBridge.SetFrame(this);
  // Shown in the information view (the help-picture pane) once that pane is made; hidden until then. The
  // reference forgets the window when the pane's window takes it along as it goes.
  m_articleInfo = new CArticleInfoPaneDlg(this);
  m_articleInfo->Hide();
  m_articleInfo->SetGUIHelper(helper);
  Bind(wxEVT_CLOSE_WINDOW, &CVepMainFrame::OnCloseRequest, this);
}

CVepMainFrame::~CVepMainFrame() { m_paneManager.UnInit(); }

bool CVepMainFrame::CreateFrame(CVepWxDocument* document) {
  if (!m_guiHelper || !m_guiHelper->GetDataContainer()) return false;
  CDataContainer* container = m_guiHelper->GetDataContainer();
  const wxIcon icon = CVepResourceModule::Program().LoadIcon(kIconId);
  if (icon.IsOk()) SetIcon(icon);
  LoadUserSettings();

  if (!CreateMenuBar()) return false;
  m_paneManager.SetManagedWindow(this);
  if (!CreateToolbar()) return false;
  if (!CreateStatusBar(CVepStatusBar::FieldCount, wxSTB_DEFAULT_STYLE)) return false;

  if (!CreateClient(document)) return false;
  if (m_firstCreation && container->GetGUIConfig()->GetInitialPaneToggle() == 0) ToggleArticleList();
  m_firstCreation = false;

  CreateDefaultPanes();
  if (m_listBrowser) m_listBrowser->SetPageSize(container->GetListSelectionPageSize());
  m_paneManager.Update();
  LoadLayout();

  Bind(wxEVT_AUI_PANE_BUTTON, &CVepMainFrame::OnPaneButton, this);
  Bind(wxEVT_AUI_PANE_CLOSE, &CVepMainFrame::OnPaneClose, this);
  Bind(wxEVT_MENU, &CVepMainFrame::OnCommand, this);
  for (int id : {ID_VIEW_PRODUCTS, ID_VIEW_PREVIEW3D, ID_VIEW_PREVIEW2D, ID_VIEW_HELP_PICTURE, ID_VIEW_LIST_BROWSER,
                 ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
    Bind(wxEVT_UPDATE_UI, &CVepMainFrame::OnUpdateCommand, this, id);
  Bind(wxEVT_IDLE, &CVepMainFrame::OnIdle, this);
  BindCommands();
  return true;
}

bool CVepMainFrame::CreateMenuBar() {
  CXTPMenuTemplate menu;
  if (!XTPResourceManager()->LoadMenu(menu, IDR_MAINFRAME)) return false;
  auto* bar = new wxMenuBar;
  for (const auto& popup : menu.items) bar->Append(BuildMenu(popup.children), popup.text);
  SetMenuBar(bar);
  // The graphical selection is reached from the configuration view, never from the menu.
  HideMenuItem(ID_VIEW_LIST_BROWSER);
  return true;
}

bool CVepMainFrame::CreateToolbar() {
  m_toolbar =
      new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_OVERFLOW);
  m_toolbar->SetName("Standard");
  // Customisation is the last item of the toolbar's overflow menu.
  wxAuiToolBarItemArray prepend, append;
  wxAuiToolBarItem customize;
  customize.SetId(ID_CUSTOMIZE);
  wxString customizeText;
  XTPResourceManager()->LoadString(customizeText, CXTPResourceManager::IdsCustomize);
  customize.SetLabel(customizeText);
  customize.SetKind(wxITEM_NORMAL);
  append.Add(customize);
  m_toolbar->SetCustomOverflowItems(prepend, append);
  m_toolbar->SetToolBitmapSize(wxSize(18, 18));
  RebuildToolbar(StandardToolbarLayout());
  m_paneManager.AddPane(m_toolbar, wxAuiPaneInfo()
                                       .Name("Standard")
                                       .Caption("Standard")
                                       .ToolbarPane()
                                       .Top()
                                       .Row(0)
                                       .LeftDockable(false)
                                       .RightDockable(false)
                                       .Resizable(true));
  return true;
}

std::vector<int> CVepMainFrame::GetToolbarLayout() const {
  std::vector<int> shown;
  for (int id : m_toolLayout)
    if (m_hiddenTools.count(id) == 0) shown.push_back(id);
  return shown;
}

void CVepMainFrame::RebuildToolbar(const std::vector<int>& layout) {
  m_toolbar->Clear();
  m_toolLayout = layout;
  m_hiddenTools.clear();
  for (int id : layout) {
    if (id == 0)
      m_toolbar->AddSeparator();
    else
      m_toolbar->AddTool(id, wxString(), ToolBitmap(id));
  }
  // The logo stands at the toolbar's right end. Clearing the toolbar leaves its window alive, so the one
  // logo window is placed again rather than a second one made beside it.
  m_toolbar->AddStretchSpacer();
  if (!m_logo) {
    const wxBitmap logo = CVepResourceModule::Program().LoadBitmap(kLogoId);
    if (logo.IsOk()) m_logo = new wxStaticBitmap(m_toolbar, kLogoId, logo);
  }
  if (m_logo) m_toolbar->AddControl(m_logo);
  m_toolbar->Realize();
}

bool CVepMainFrame::CreateClient(CVepWxDocument* document) {
  m_splitter = new wxSplitterWindow(this, kSplitterId, wxDefaultPosition, wxDefaultSize,
                                    wxSP_3D | wxSP_LIVE_UPDATE | wxCLIP_CHILDREN);
  m_splitter->SetMinimumPaneSize(10);
  CVepViewer_Doc* vepDocument = document ? document->GetVepDocument() : nullptr;
  m_articleView = CreateArticleView(m_splitter, vepDocument, m_viewHost);
  m_configRow = CreateConfigViewRow(m_splitter, vepDocument, m_viewHost);
  if (!m_articleView || !m_configRow.window) {
    m_splitter->Destroy();
    m_splitter = nullptr;
    return false;
  }
  // The splitter is still at its first small size here: a position taken from the frame would be kept
  // until the splitter had grown past it, and the growth after that would push the sash to the bottom.
  // Half of the splitter's own size (position 0), grown at half the rate, stays half at every size.
  m_splitter->SplitHorizontally(m_articleView, m_configRow.window, 0);
  // The splitter's sizes while a window manager places and decorates the frame are not all told to it
  // (it skips those it gets while the frame counts as iconised), so gravity alone can leave the sash near
  // an edge: the configuration view then shows a single row. Until the user drags the sash, each new size
  // is halved here (without gravity); after that, the rows grow at half the rate.
  m_splitter->SetSashGravity(0.0);
  m_splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
    event.Skip();
    m_sashDragged = true;
    m_splitter->SetSashGravity(0.5);
  });
  m_splitter->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    if (!m_sashDragged && m_splitter->IsSplit())
      m_splitter->SetSashPosition(std::max(10, event.GetSize().y / 2), false);
  });
  m_paneManager.AddPane(m_splitter, wxAuiPaneInfo().Name("Client").CenterPane());

  if (document) {
    // The template made the first view; it stands for the article list, a second one for the configuration.
    m_articleWxView = dynamic_cast<CVepWxView*>(document->GetFirstView());
    if (!m_articleWxView) {
      m_articleWxView = new CVepWxView;
      m_articleWxView->SetDocument(document);
    }
    m_articleWxView->SetFrame(this);
    m_articleWxView->Attach(m_articleView, m_articleView);
    m_configWxView = new CVepWxView;
    m_configWxView->SetDocument(document);
    m_configWxView->SetFrame(this);
    m_configWxView->Attach(m_configRow.window, m_configRow.observer, m_configRow.detach);
    GetDocumentManager()->ActivateView(m_configWxView, true);
    m_articleView->Bind(wxEVT_CHILD_FOCUS, &CVepMainFrame::OnViewFocus, this);
    m_configRow.window->Bind(wxEVT_CHILD_FOCUS, &CVepMainFrame::OnViewFocus, this);
  }
  return true;
}

// The view whose row holds the focus becomes the current one, so commands reach it first.
void CVepMainFrame::OnViewFocus(wxChildFocusEvent& event) {
  event.Skip();
  wxWindow* row = static_cast<wxWindow*>(event.GetEventObject());
  CVepWxView* view = row == m_articleView ? m_articleWxView : m_configWxView;
  if (view && GetDocumentManager()->GetCurrentView() != view) GetDocumentManager()->ActivateView(view, true);
}

CVepViewer_Doc* CVepMainFrame::GetActiveDocument() {
  auto* document = dynamic_cast<CVepWxDocument*>(GetDocumentManager()->GetCurrentDocument());
  return document ? document->GetVepDocument() : nullptr;
}

// ---- panes ----

void CVepMainFrame::CreatePane(int id, int direction, int width, int height, int neighbour, bool menuButton) {
  if (FindPane(id)) return;
  auto* container = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(width, height));
  container->SetSizer(new wxBoxSizer(wxVERTICAL));
  wxAuiPaneInfo info;
  info.Name(PaneName(id)).Caption(wxString()).BestSize(width, height).MinSize(60, 40).CloseButton(true);
  // The pane menu opens from the caption's pin button.
  info.PinButton(menuButton);
  switch (direction) {
    case DockLeft:
      info.Left().Layer(1);
      break;
    case DockTop:
      info.Top().Layer(0);
      break;
    default:
      info.Bottom().Layer(0);
      break;
  }
  if (neighbour != 0) {
    if (const wxAuiPaneInfo* next = FindPane(neighbour))
      info.Direction(next->dock_direction).Layer(next->dock_layer).Row(next->dock_row).Position(next->dock_pos + 1);
  }
  info.Hide();
  m_paneManager.AddPane(container, info);
  ShowPane(id);
}

void CVepMainFrame::CreateDefaultPanes() {
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  const int toggle = container ? container->GetGUIConfig()->GetInitialPaneToggle() : 1;
  const bool infoView = container && container->GetDisplayInfoView();
  const int width = container ? container->GetLeftDockWidth() : 200;
  const bool preview2D = container && container->GetPreview2DMode() == 1;
  if (container && toggle == 0) {
    if (container->GetDisplayProductGroups()) CreatePane(PANE_PRODUCTS, DockLeft, width, 120, 0, true);
    CreatePane(PANE_PREVIEW3D, DockTop, width, 360, FindPane(PANE_PRODUCTS) ? PANE_PRODUCTS : 0, true);
    if (infoView) CreatePane(PANE_HELP_PICTURE, DockBottom, width, 120, PANE_PREVIEW3D, true);
    return;
  }
  CreatePane(PANE_PRODUCTS, DockLeft, width, 120, 0, true);
  CreatePane(PANE_PREVIEW3D, DockBottom, width, 120, PANE_PRODUCTS, true);
  if (infoView) CreatePane(PANE_HELP_PICTURE, DockBottom, width, 120, PANE_PREVIEW3D, true);
  if (preview2D)
    CreatePane(PANE_PREVIEW2D, DockBottom, width, 120, infoView ? PANE_HELP_PICTURE : PANE_PREVIEW3D, true);
  if (container && container->GetListSelectionAppearance() == 2) {
    CreatePane(PANE_LIST_BROWSER, DockTop, width, 120, 0, false);
    if (m_listBrowser) m_listBrowser->SetPageSize(container->GetListSelectionPageSize());
  }
}

wxAuiPaneInfo* CVepMainFrame::FindPane(int id) {
  wxAuiPaneInfo& info = m_paneManager.GetPane(PaneName(id));
  return info.IsOk() ? &info : nullptr;
}

bool CVepMainFrame::IsPaneShown(int id) {
  const wxAuiPaneInfo* info = FindPane(id);
  return info && info->IsShown();
}

wxWindow* CVepMainFrame::MakePaneChild(int id, wxWindow* container) {
  CVepPaneWindow* child = nullptr;
  int childId = 0;
  switch (id) {
    case PANE_PRODUCTS:
      child = m_products = new CProductsBar, childId = CHILD_PRODUCTS;
      break;
    case PANE_PREVIEW3D:
      return MakePreview3D(container);
    case PANE_LIST_BROWSER:
      child = m_listBrowser = new CListBrowserBar, childId = CHILD_LIST_BROWSER;
      break;
    case PANE_HELP_PICTURE:
      child = m_helpPicture = new CWMFBar, childId = CHILD_HELP_PICTURE;
      break;
    case PANE_PREVIEW2D:
      child = m_preview2D = new CPreview2DBar, childId = CHILD_PREVIEW2D;
      break;
    default:
      return nullptr;
  }
  child->SetGUIHelper(m_guiHelper);
  child->SetPaneFrame(this);
  if (id == PANE_PRODUCTS) m_products->SetTreeFrame(this);
  if (!child->Create(container, childId)) {
    delete child;
    return nullptr;
  }
  if (id == PANE_HELP_PICTURE || id == PANE_PREVIEW2D) child->SetIconId(kIconId);
  if (id == PANE_HELP_PICTURE) m_helpPicture->SetInfoWindow(m_articleInfo);
  container->GetSizer()->Add(child, 1, wxEXPAND);
  container->Layout();
  ++m_childCreations[id];
  // A pane made after the last refresh starts from what the document holds now.
  if (id == PANE_PREVIEW2D) FeedPreviews(GetActiveDocument());
  return child;
}

// The 3D pane is the views' own window: it reaches the application and this frame through the host.
wxWindow* CVepMainFrame::MakePreview3D(wxWindow* container) {
  auto* bar = new CPreview3DBar(m_viewHost);
  bar->SetGUIHelper(m_guiHelper);
  if (!bar->Create(container, CHILD_PREVIEW3D)) {
    delete bar;
    return nullptr;
  }
  bar->SetIconId(kIconId);
  m_preview3D = bar;
  container->GetSizer()->Add(bar, 1, wxEXPAND);
  container->Layout();
  ++m_childCreations[PANE_PREVIEW3D];
  // A pane made after the last refresh shows the current scene at once, not only after the next refresh.
  FeedPreviews(GetActiveDocument());
  return bar;
}

wxWindow* CVepMainFrame::GetPaneChild(int id) const {
  switch (id) {
    case PANE_PRODUCTS:
      return m_products;
    case PANE_PREVIEW3D:
      return m_preview3D;
    case PANE_LIST_BROWSER:
      return m_listBrowser;
    case PANE_HELP_PICTURE:
      return m_helpPicture;
    case PANE_PREVIEW2D:
      return m_preview2D;
    default:
      return nullptr;
  }
}

int CVepMainFrame::GetPaneChildCreations(int id) const {
  const auto found = m_childCreations.find(id);
  return found == m_childCreations.end() ? 0 : found->second;
}

void CVepMainFrame::ShowPane(int id, bool show) {
  wxAuiPaneInfo* info = FindPane(id);
  if (!info) return;
  if (show && !GetPaneChild(id)) MakePaneChild(id, info->window);
  if (!show && id == PANE_LIST_BROWSER && m_listBrowser) m_listBrowser->OnPaneHidden();
  if (show && IsPaneAutoHidden(id)) {
    m_autoHidden.erase(id);
    UpdateAutoHideBar();
  }
  info->Show(show);
  m_paneManager.Update();
}

void CVepMainFrame::SetPaneAutoHidden(int id, bool hidden) {
  wxAuiPaneInfo* info = FindPane(id);
  if (!info) return;
  // AUI has no auto-hide: the pane hides behind a button with its title on a bar at the frame's edge.
  if (hidden) {
    m_autoHidden.insert(id);
    info->Hide();
  } else {
    m_autoHidden.erase(id);
    ShowPane(id);
  }
  UpdateAutoHideBar();
}

void CVepMainFrame::UpdateAutoHideBar() {
  if (!m_autoHideBar) {
    m_autoHideBar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_TEXT | wxAUI_TB_HORZ_TEXT | wxAUI_TB_PLAIN_BACKGROUND);
    m_paneManager.AddPane(m_autoHideBar,
                          wxAuiPaneInfo().Name("AutoHide").ToolbarPane().Bottom().Layer(10).Gripper(false).Hide());
    m_autoHideBar->Bind(wxEVT_TOOL, &CVepMainFrame::OnAutoHideButton, this);
  }
  m_autoHideBar->Clear();
  for (int id : m_autoHidden) {
    const wxAuiPaneInfo* info = FindPane(id);
    m_autoHideBar->AddTool(id, info ? info->caption : PaneName(id), wxNullBitmap);
  }
  m_autoHideBar->Realize();
  m_paneManager.GetPane(m_autoHideBar).Show(!m_autoHidden.empty());
  m_paneManager.Update();
}

void CVepMainFrame::OnAutoHideButton(wxCommandEvent& event) { SetPaneAutoHidden(event.GetId(), false); }

void CVepMainFrame::OnPaneButton(wxAuiManagerEvent& event) {
  if (event.GetButton() != wxAUI_BUTTON_PIN || !event.GetPane()) {
    event.Skip();
    return;
  }
  long id = 0;
  if (!event.GetPane()->name.ToLong(&id) || id == PANE_LIST_BROWSER) return;
  ShowPaneMenu(static_cast<int>(id));
}

void CVepMainFrame::OnPaneClose(wxAuiManagerEvent& event) {
  // A closed pane keeps its window for the next showing; the list browser forgets its entries.
  if (event.GetPane() && event.GetPane()->name == PaneName(PANE_LIST_BROWSER) && m_listBrowser)
    m_listBrowser->OnPaneHidden();
  event.Skip();
}

void CVepMainFrame::ShowPaneMenu(int id) {
  CXTPMenuTemplate templ;
  if (!XTPResourceManager()->LoadMenu(templ, IDR_PANE_MENU) || templ.items.empty()) return;
  wxMenu menu;
  for (const auto& item : templ.items.front().children) {
    if (item.IsSeparator()) {
      menu.AppendSeparator();
      continue;
    }
    wxString text = item.text;
    const std::wstring catalogue = Text(item.id == ID_PANE_AUTOHIDE ? L"Text_DP_AUTOHIDE" : L"Text_DP_HIDE");
    if (!catalogue.empty()) text = catalogue;
    wxMenuItem* added = menu.Append(item.id, text, wxString(), item.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
    if (item.id == ID_PANE_AUTOHIDE) added->Check(IsPaneAutoHidden(id));
  }
  const int chosen = GetPopupMenuSelectionFromUser(menu);
  if (chosen == ID_PANE_AUTOHIDE)
    SetPaneAutoHidden(id, !IsPaneAutoHidden(id));
  else if (chosen == ID_PANE_HIDE)
    ShowPane(id, false);
}

void CVepMainFrame::ResetLayout() {
  wxBusyCursor wait;
  // The article's data lives in the information view's pane: it stays with the frame while panes go.
  if (m_articleInfo && m_articleInfo->GetParent() != this) {
    m_articleInfo->Hide();
    m_articleInfo->Reparent(this);
  }
  for (int id : kPaneIds) {
    if (wxAuiPaneInfo* info = FindPane(id)) {
      wxWindow* container = info->window;
      m_paneManager.DetachPane(container);
      // The child windows go with their containers and are made again on the next showing.
      container->Destroy();
    }
  }
  m_products = nullptr, m_preview3D = nullptr, m_listBrowser = nullptr, m_helpPicture = nullptr, m_preview2D = nullptr;
  m_autoHidden.clear();
  UpdateAutoHideBar();
  CreateDefaultPanes();
  m_paneManager.Update();
  UpdateCommandBarTexts();
}

// ---- services ----

void CVepMainFrame::ToggleArticleList() {
  m_articleListShown = !m_articleListShown;
  if (!m_splitter) return;
  if (m_articleListShown && !m_splitter->IsSplit())
    m_splitter->SplitHorizontally(m_articleView, m_configRow.window, std::max(10, m_splitter->GetClientSize().y / 2));
  else if (!m_articleListShown && m_splitter->IsSplit())
    m_splitter->Unsplit(m_articleView);
}

void CVepMainFrame::ShowArticleList(bool show) {
  m_articleListShown = !show;
  ToggleArticleList();
}

void CVepMainFrame::SelectProductgroup(int group, int notify) {
  if (m_products) m_products->SelectProductgroup(group, notify);
}

void CVepMainFrame::SelectArticle(const std::wstring& article, int notify) {
  if (m_products) m_products->SelectArticle(article, notify);
}

void CVepMainFrame::ShowHelpPicture(const std::wstring& file) {
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  if (container && container->GetDisplayInfoView() && m_helpPicture) m_helpPicture->SetPicture(file);
}

void CVepMainFrame::RefreshDocument(int level) {
  if (CVepViewer_Doc* document = GetActiveDocument()) document->SetDetailLevel(level, true);
}

bool CVepMainFrame::EndConfigEdit() { return !m_configRow.endEdit || m_configRow.endEdit(); }

void CVepMainFrame::RefreshConfigView(int full) {
  CVepViewer_Doc* document = GetActiveDocument();
  if (!document || !m_configRow.window) return;
  document->SetQuestAnswList(document->GetKernelQuestAnswList());
  if (IsPaneShown(PANE_LIST_BROWSER)) ShowPane(PANE_LIST_BROWSER, false);
  if (m_configRow.refresh) m_configRow.refresh(full != 0);
}

// The 3D pane gets the user's look and the document's scene, the 2D pane drops its projection and keeps
// the assembly for projections made on demand.
void CVepMainFrame::FeedPreviews(CVepViewer_Doc* document) {
  if (!document) return;
  if (m_preview3D) {
    m_preview3D->ApplyUserSettings();
    CVepSettings* settings = m_guiHelper ? m_guiHelper->GetSettings() : nullptr;
    m_preview3D->SetShowAxes(settings && settings->GetShowAxis() ? 1 : 0);
    m_preview3D->UpdateScene(document->GetScene(), document->GetAssembly());
  }
  Project2DPane(*document);
}

// The 2D pane shows the same state as the 3D pane, in its view: it follows while the 3D pane refreshes by
// itself.
void CVepMainFrame::Project2DPane(CVepViewer_Doc& document) {
  if (m_preview2D && (!m_preview3D || m_preview3D->GetAutoRefresh()))
    m_preview2D->ShowProjection(document.GetAssembly());
}

void CVepMainFrame::Preview3DViewChanged() {
  if (CVepViewer_Doc* document = GetActiveDocument()) Project2DPane(*document);
}

void CVepMainFrame::RefreshPreviews() {
  CVepViewer_Doc* document = GetActiveDocument();
  FeedPreviews(document);
  RefreshArticleInfoPane(document);
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  if (!container || !container->GetDisplayInfoView() || !document || !container->GetArticleList()) return;
  CArticle* article = container->GetArticleList()->FindByArtikelNr(document->GetCurrentArticleNumber());
  if (!article) return;
  // The picture named by the article's attribute 21 lies below the article preview folder; a name that
  // climbs out of it or is absolute shows no picture.
  const std::wstring name = article->GetAttributeValue(21, 0);
  const std::wstring folder = m_guiHelper->GetExeRelativePath(m_guiHelper->GetPreviewFolder(0));
  std::wstring path;
  if (!name.empty() && !folder.empty()) {
    if (const auto confined = platform::confined_path(ToNarrow(folder), ToNarrow(name)))
      path = platform::utf8_to_wide(confined->string());
  }
  if (m_helpPicture) m_helpPicture->SetPicture(path);
}

std::vector<CArticleLayoutEntry> CVepMainFrame::ArticleInfoRows() const {
  std::vector<CArticleLayoutEntry> rows;
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  if (CBaseTypeList* types = container ? container->GetBaseTypeList() : nullptr) {
    for (int i = 0, n = types->GetCount(); i < n; ++i) {
      const CBaseType* type = types->GetAt(i);
      if (type && type->GetPosEa() >= 0)
        rows.emplace_back(L"Artikel", type->GetTypId(), type->GetRessourcenId(), 200, type->GetPosEa(), false, 0, false,
                          false);
    }
  }
  return rows;
}

// The pane shows the article information's rows; entries it holds already are not added twice.
void CVepMainFrame::RefreshArticleInfoPane(CVepViewer_Doc* document) {
  if (!m_articleInfo) return;
  m_articleInfo->SetIconId(kIconId);
  m_articleInfo->m_articleNumber = document ? document->GetCurrentArticleNumber() : std::wstring();
  for (const CArticleLayoutEntry& row : ArticleInfoRows()) m_articleInfo->AddLayoutEntry(row);
  m_articleInfo->ShowArticle();
  m_articleInfo->Refresh();
}

// The placement lives in the application profile: where the window's outer corner stands (measured on the
// window manager's frame, window_placement.h) and how large its inside is (below the menu bar, above the
// status bar). The window manager's frame around the window is known only once the shown window has been
// framed, so an outer size set before would come back larger by that frame at every start; the inside
// measures the same before and after. A stored rectangle that no
// longer meets a display is left alone, so the frame never opens off screen.
void CVepMainFrame::RestoreWindowPlacement(int) {
  if (wxConfigBase* profile = wxConfigBase::Get(false)) {
    const wxRect stored(profile->ReadLong("/Window/MainFrame/X", -1), profile->ReadLong("/Window/MainFrame/Y", -1),
                        profile->ReadLong("/Window/MainFrame/Width", -1),
                        profile->ReadLong("/Window/MainFrame/Height", -1));
    if (stored.width > 100 && stored.height > 100 && wxDisplay::GetFromPoint(stored.GetTopLeft()) != wxNOT_FOUND) {
      Move(stored.GetTopLeft());
      SetClientSize(stored.GetSize());
    }
    if (profile->ReadBool("/Window/MainFrame/Maximized", false)) Maximize();
  }
  // Shown for the first time, wx waits for the window manager's frame sizes and then shows the window from
  // its decoration handler, where GTK lays the menu bar out in a window of 1 x 1 pixels first and reports a
  // critical. A window realised beforehand is shown at once, at its size.
  if (!IsShown()) gtk_widget_realize(GetHandle());
  Show();
}

void CVepMainFrame::SaveWindowPosition() {
  wxConfigBase* profile = wxConfigBase::Get(false);
  if (!profile) return;
  const wxPoint corner = CWindowPlacement::OuterCorner(*this);
  const wxSize inside = GetClientSize();
  profile->Write("/Window/MainFrame/X", corner.x);
  profile->Write("/Window/MainFrame/Y", corner.y);
  profile->Write("/Window/MainFrame/Width", inside.x);
  profile->Write("/Window/MainFrame/Height", inside.y);
  profile->Write("/Window/MainFrame/Maximized", IsMaximized());
  profile->Flush();
}

void CVepMainFrame::DestroyWithoutClosing() { Destroy(); }

void CVepMainFrame::FloatListBrowserPane() {
  if (m_articleView) m_articleView->SetIconId(kIconId);
  wxAuiPaneInfo* info = FindPane(PANE_LIST_BROWSER);
  if (!info || info->IsFloating()) return;
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const int w = screen.width, h = screen.height;
  ShowPane(PANE_LIST_BROWSER);
  info->Float().FloatingPosition(w / 2 - w / 4, h / 2 - h / 4).FloatingSize(w / 2, h / 2);
  m_paneManager.Update();
  ShowPane(PANE_LIST_BROWSER, false);
}

void CVepMainFrame::ShowListBrowser(CListBrowserRequest request) {
  if (!IsPaneShown(PANE_LIST_BROWSER)) ShowPane(PANE_LIST_BROWSER);
  if (!m_listBrowser) return;
  // The pane's window may be new: it pages by the catalogue's list-selection page size.
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  if (container) m_listBrowser->SetPageSize(container->GetListSelectionPageSize());
  auto* view = dynamic_cast<CVep_ConfigView*>(m_configRow.window);
  m_listBrowser->ShowRequest(request, view ? view->GetReportControl() : nullptr);
}

void CVepMainFrameListBrowserBridge::OpenListBrowser(wxImageList* images, const std::vector<std::wstring>& captions,
                                                     const std::wstring& caption, int pageSize, CVepImageListItem* item,
                                                     CVepReportRecord* record, CVepReportControl* report, int column) {
  if (m_frame) m_frame->ShowListBrowser({images, captions, caption, pageSize, item, record, report, column});
}

// ---- commands ----

void CVepMainFrame::OnCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case ID_VIEW_PRODUCTS:
      ShowPane(PANE_PRODUCTS, !IsPaneShown(PANE_PRODUCTS));
      break;
    case ID_VIEW_PREVIEW3D:
      ShowPane(PANE_PREVIEW3D, !IsPaneShown(PANE_PREVIEW3D));
      break;
    case ID_VIEW_PREVIEW2D:
      ShowPane(PANE_PREVIEW2D, !IsPaneShown(PANE_PREVIEW2D));
      break;
    case ID_VIEW_HELP_PICTURE:
      ShowPane(PANE_HELP_PICTURE, !IsPaneShown(PANE_HELP_PICTURE));
      break;
    case ID_VIEW_LIST_BROWSER:
      ShowPane(PANE_LIST_BROWSER, !IsPaneShown(PANE_LIST_BROWSER));
      if (m_listBrowser) m_listBrowser->RefreshTexts();
      break;
    case ID_VIEW_TOOLBAR: {
      wxAuiPaneInfo& pane = m_paneManager.GetPane(m_toolbar);
      pane.Show(!pane.IsShown());
      m_paneManager.Update();
      break;
    }
    case ID_VIEW_STATUS_BAR:
      GetStatusBar()->Show(!GetStatusBar()->IsShown());
      SendSizeEvent();
      break;
    case ID_RESET_LAYOUT:
      ResetLayout();
      break;
    case ID_TOGGLE_ARTICLE_LIST:
      ToggleArticleList();
      break;
    case ID_APP_EXIT:
      Close();
      break;
    case ID_APP_ABOUT:
      if (auto* app = dynamic_cast<CVepViewer_App*>(wxTheApp)) app->ShowAbout();
      break;
    case ID_DISCLAIMER: {
      // For information only: the agreement is not asked again.
      CEULADlg dialog(nullptr);
      dialog.SetResourceId(kIconId);
      dialog.SetGUIHelper(m_guiHelper);
      dialog.SetAgreementChangeable(false);
      dialog.ShowModal();
      break;
    }
    default:
      event.Skip();
      break;
  }
}

bool CVepMainFrame::IsOtherMenuUpdate(const wxUpdateUIEvent& event, const wxMenuBar* bar) {
  const wxMenu* menu = dynamic_cast<const wxMenu*>(event.GetEventObject());
  if (!menu) return false;
  while (menu->GetParent()) menu = menu->GetParent();
  return !bar || menu->GetMenuBar() != bar;
}

void CVepMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
  if (IsOtherMenuUpdate(event, GetMenuBar())) return event.Skip();
  switch (event.GetId()) {
    case ID_VIEW_PRODUCTS:
      event.Check(IsPaneShown(PANE_PRODUCTS));
      break;
    case ID_VIEW_PREVIEW3D:
      event.Check(IsPaneShown(PANE_PREVIEW3D));
      break;
    case ID_VIEW_PREVIEW2D:
      event.Check(IsPaneShown(PANE_PREVIEW2D));
      break;
    case ID_VIEW_HELP_PICTURE:
      event.Check(IsPaneShown(PANE_HELP_PICTURE));
      break;
    case ID_VIEW_LIST_BROWSER:
      event.Check(IsPaneShown(PANE_LIST_BROWSER));
      break;
    case ID_VIEW_TOOLBAR:
      event.Check(m_paneManager.GetPane(m_toolbar).IsShown());
      break;
    case ID_VIEW_STATUS_BAR:
      event.Check(GetStatusBar() && GetStatusBar()->IsShown());
      break;
  }
}

void CVepMainFrame::OnIdle(wxIdleEvent& event) {
  event.Skip();
  UpdateIndicators();
}

void CVepMainFrame::UpdateIndicators() {
  if (auto* status = dynamic_cast<CVepStatusBar*>(GetStatusBar())) status->UpdateIndicators();
}

wxStatusBar* CVepMainFrame::OnCreateStatusBar(int, long style, wxWindowID id, const wxString& name) {
  return new CVepStatusBar(this, id, style, name);
}

void CVepMainFrame::OnCloseRequest(wxCloseEvent& event) {
  // A value still being typed is taken or refused first: its message never stands beside the bill's question.
  if (event.CanVeto()) EndConfigEdit();
  if (event.CanVeto() && !OfferToSaveBill()) {
    event.Veto();
    return;
  }
  OnCloseFrame(event);
}

bool CVepMainFrame::OfferToSaveBill() {
  CVepViewer_Doc* document = GetActiveDocument();
  if (!document || !document->HasUnsavedBom()) return true;
  std::wstring text = m_guiHelper ? m_guiHelper->GetText(L"Text_Ask_Save_List") : std::wstring();
  if (text.empty()) text = L"The bill of materials has changes that are not saved. Save it before closing?";
  wxMessageDialog dialog(this, text, m_applicationTitle, wxYES_NO | wxCANCEL | wxICON_QUESTION);
  switch (dialog.ShowModal()) {
    case wxID_YES:
      // Closes only once the bill is in its file: a cancelled or failed save keeps the program open.
      document->OnListSave();
      return !document->HasUnsavedBom();
    case wxID_NO:
      return true;
    default:
      return false;
  }
}

void CVepMainFrame::OnCloseFrame(wxCloseEvent& event) {
  SaveLayout();
  SaveWindowPosition();
  m_closing = true;
  event.Skip();
}

bool CVepMainFrame::TryBefore(wxEvent& event) {
  if (m_closing || IsBeingDeleted()) return wxFrame::TryBefore(event);
  // What the status bar says belongs to the command that said it (a file written, an export that failed):
  // the next command starts from the idle text, so an older failure never stands beside a later action.
  if (event.GetEventType() == wxEVT_MENU && GetStatusBar()) SetStatusText(CVepStatusBar::IdleText(), 0);
  return wxDocParentFrame::TryBefore(event);
}

void CMainFrame::OnCloseFrame(wxCloseEvent& event) {
  // The command bars' options go to the application profile; the program never reads them back.
  if (wxConfigBase* profile = wxConfigBase::Get(false)) {
    profile->Write("/CommandBars/Standard", GetPaneManager().GetPane(GetStandardToolbar()).IsShown());
    profile->Flush();
  }
  CVepMainFrame::OnCloseFrame(event);
}
