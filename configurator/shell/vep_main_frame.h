// The configurator's main window: menu bar, the toolbar "Standard" with the logo at its end, the status bar,
// the splitter with the article list above the configuration view, and five docking panes whose windows are
// made when a pane is first shown. It keeps its layout in the settings file, offers its services to the
// document and the views, and re-captions itself in the catalogue's current language.
#pragma once

#include <wx/aui/aui.h>
#include <wx/docview.h>
#include <wx/splitter.h>
#include <wx/weakref.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "configurator/bom/ui/bom_ui_host.h"
#include "configurator/catalogue/records/article_layout_entry.h"
#include "configurator/document/document_host.h"
#include "configurator/services/ui/xtp_resource_manager.h"
#include "configurator/shell/article_info_pane_dlg.h"
#include "configurator/shell/customize_dlg.h"
#include "configurator/shell/hosted_windows.h"
#include "configurator/views/vep_image_list_item_dlg_bridge.h"
#include "configurator/views/view_host.h"

class CDimensionalDrawingDlg;
class CGUIExternalStart;
class CGUIHelper;
class CSettingsDocument;
class CVepParameterList;
class CVepViewer_Doc;
class CVepViewHost;
class CVepWxDocument;
class CVepWxView;

class CVepMainFrame;

// Hands a picture item's request for the graphical selection to the frame's list browser pane.
class CVepMainFrameListBrowserBridge : public CVepImageListItemDlgBridge {
 public:
  void SetFrame(CVepMainFrame* frame) { m_frame = frame; }
  void OpenListBrowser(wxImageList* images, const std::vector<std::wstring>& captions, const std::wstring& caption,
                       int pageSize, CVepImageListItem* item, CVepReportRecord* record, CVepReportControl* report,
                       int column) override;

 private:
  CVepMainFrame* m_frame = nullptr;
};

// The frame serves the document (CVepDocumentFrame), the views (CVepViewFrame), its pane windows
// (CPaneFrame) and the product tree (CProductsTreeFrame) alike.
class CVepMainFrame : public wxDocParentFrame,
                      public CVepDocumentFrame,
                      public CVepViewFrame,
                      public CPaneFrame,
                      public CProductsTreeFrame,
                      public CBOMDialogFrame {
 public:
  static constexpr int kLogoId = 179;
  static constexpr int kIconId = 4;
  // The splitter's id, moved below 0x7FFF as wx wants window ids.
  static constexpr int kSplitterId = 59648 - 0x8000;

  CVepMainFrame(wxDocManager* manager, CGUIHelper* helper, std::wstring settingsFile);
  ~CVepMainFrame() override;

  // The creation steps; false when the frame cannot be made (no GUI helper or catalogue, no menu).
  bool CreateFrame(CVepWxDocument* document);

  // Services of the frame.
  void RefreshPreviews() override;
  void Preview3DViewChanged() override;
  // The article information pane, fed with the current article by RefreshPreviews. The frame has no pane
  // for it, so its window stays hidden among the frame's children.
  CArticleInfoPaneDlg* GetArticleInfoPane() const { return m_articleInfo.get(); }
  void RefreshConfigView(int full) override;
  // Ends an edit the configuration view still holds, before a command acts on the configuration; false when
  // the value typed was refused (its message has been said).
  bool EndConfigEdit();
  void ShowArticleList(bool show) override;
  void ToggleArticleList();
  bool IsArticleListShown() const { return m_articleListShown; }
  void SelectProductgroup(int group, int notify) override;
  void SelectArticle(const std::wstring& article, int notify) override;
  void ShowHelpPicture(const std::wstring& file) override;
  void SetCaption(const std::wstring& caption) override { SetTitle(caption); }
  void RefreshDocument(int level) override;
  void RestoreWindowPlacement(int showCommand);
  void FloatListBrowserPane();
  // Shows pane 119 and hands it the request of a picture item.
  void ShowListBrowser(CListBrowserRequest request);
  CVepImageListItemDlgBridge* GetListBrowserBridge() override { return &m_listBrowserBridge; }
  // A command line handed over by a second copy: its start-options file ("-f=") is loaded and applied;
  // the frame comes to the front in every case.
  void ApplyCommandLine(const std::wstring& commandLine);
  // Says in a box and in one line on standard error which start-options file the GUI helper's last load
  // could not read, and why.
  void ReportUnreadableStartOptions();
  // Says the parameter error of an article's start request in a box and in one line on standard error.
  void ReportParamErrors(const CGUIExternalStart& request);
  const std::wstring& GetLastCommandLine() const { return m_lastCommandLine; }
  // The hand-over without a text: the frame's own start-options file again (only raised without one).
  bool ReapplyStartOptions();
  int GetRaiseCount() const { return m_raised; }

  // Commands (vep_main_frame_commands.cpp, vep_main_frame_drawings.cpp).
  // A standard view or zoom command of the 3D pane carried out on the given pane; false for other ids.
  static bool RunPreview3DCommand(CPreview3DBar* pane, int id);
  // True for an update request of a pop-up menu that is not a menu of the bar: the pop-ups of the panes and
  // previews number their items in their own way, and their requests reach the frame and the application
  // too, where an item number may equal one of the frame's commands.
  static bool IsOtherMenuUpdate(const wxUpdateUIEvent& event, const wxMenuBar* bar);
  void OnOptions(int startPage) override;
  void AddToBOM() override;
  std::wstring GenerateExportFileName(const std::wstring& format);
  void ExportCAD() override;
  void ExportCAD2D() override;
  // Its file in the status bar; a failure also on standard error and in a message box.
  void ReportExport(bool written, const std::wstring& format, int error) override;
  void ShowArticleInfo(const std::wstring& articleNumber) override;
  // The bill dialogs' product-group choice: the product tree selects it.
  void SelectProductgroup(CProductgroup* group) override;
  // The bill dialogs' search: the article list shows the group's articles with the searched one.
  void SearchArticles(CProductgroup* group, const std::wstring& searchText,
                      const std::vector<CBOMReferenceRequest>& references) override;
  void ShowBillOfMaterials();
  void ShowCustomization();
  void OnDimensionalDrawing() override;
  bool CanDimensionalDrawing() override;
  void OnSavePdf3D() override;
  bool CanSavePdf3D() override;
  // The title fields handed to the drawing generator.
  void FillTitleFields(CVepParameterList& fields);
  // Where the PDF of the drawing generator and the data sheet go; null asks the user.
  void SetFileChooser(std::function<bool(const std::wstring& defaultName, std::wstring& path)> chooser) {
    m_fileChooser = std::move(chooser);
  }
  bool GetToolbarTooltips() const { return m_toolTips; }
  void SetToolbarTooltips(bool on);
  // The last bill dialog mode and article information asked for.
  int GetLastBomDialog() const { return m_lastBomDialog; }
  const std::wstring& GetLastArticleInfo() const { return m_lastArticleInfo; }
  int GetCommandImage(int command) const;

  // CPaneFrame
  void ToggleDocking(int paneId) override;
  void PrintPane() override;
  void ShowDimensionalDrawing() override;
  std::intptr_t ProjectedScene(bool withHiddenLines) override;
  bool RegisterCommandImage(int command, int bitmapId) override;
  void SetCommandImage(int command, int bitmapId) override { RegisterCommandImage(command, bitmapId); }
  qnHelper* GetKernelClient() override;
  // CProductsTreeFrame
  CVepViewer_Doc* GetTreeDocument() override;
  void AfterTreeSelection(bool refreshPreviews, bool clearPreview3D) override;

  // Panes, by id.
  wxAuiPaneInfo* FindPane(int id);
  bool IsPaneShown(int id);
  // Every way of showing a pane goes through here: it makes the pane's window on its first showing.
  void ShowPane(int id, bool show = true);
  void SetPaneAutoHidden(int id, bool hidden);
  bool IsPaneAutoHidden(int id) const { return m_autoHidden.count(id) != 0; }
  void CreateDefaultPanes();
  void ResetLayout();
  wxWindow* GetPaneChild(int id) const;
  int GetPaneChildCreations(int id) const;

  // The user settings and the language from the settings file (the default language when it names none),
  // then the catalogue's prices: settled before the frame makes a window, so that every text a window reads
  // while it is made is in the profile's language.
  void LoadUserSettings();
  // Layout in the settings file.
  void LoadLayout();
  void SaveLayout();

  // Ends the frame without a close request: nothing of the layout or the placement is saved.
  void DestroyWithoutClosing();

  // Re-captioning and prompts.
  void UpdateCommandBarTexts();
  wxString GetMessageString(int id) const;
  void DoGiveHelp(const wxString& text, bool show) override;

  // What the frame holds.
  CGUIHelper* GetGUIHelper() const { return m_guiHelper; }
  // The application as the hosted views reach it; set before the panes are made.
  void SetViewHost(CVepViewHost* host) { m_viewHost = host; }
  wxAuiManager& GetPaneManager() { return m_paneManager; }
  wxAuiToolBar* GetStandardToolbar() const { return m_toolbar; }
  wxSplitterWindow* GetSplitter() const { return m_splitter; }
  CVepArticleView* GetArticleView() const { return m_articleView; }
  const CConfigViewRow& GetConfigViewRow() const { return m_configRow; }
  CVepViewer_Doc* GetActiveDocument() override;
  CProductsBar* GetProductsBar() { return m_products; }
  CPreview3DBar* GetPreview3DBar() { return m_preview3D; }
  CPreview2DBar* GetPreview2DBar() { return m_preview2D; }
  CWMFBar* GetHelpPictureBar() { return m_helpPicture; }
  CListBrowserBar* GetListBrowserBar() { return m_listBrowser; }
  // Toolbar buttons shown, in their order (0 for a separator).
  std::vector<int> GetToolbarLayout() const;
  // Menu items taken out by the re-captioning, by id (pop-ups by the id of their first command).
  bool IsMenuItemHidden(int id) const;
  const std::wstring& GetApplicationTitle() const { return m_applicationTitle; }
  const std::wstring& GetDisclaimerText() const { return m_disclaimerText; }
  // Before the frame closes: a bill with entries changed since its last save is offered for saving (Yes
  // saves as the bill's Save does, No drops it, Cancel keeps the program open). True when it may close.
  bool OfferToSaveBill();

 protected:
  virtual void OnCloseFrame(wxCloseEvent& event);
  void SaveWindowPosition();
  // The close request: the bill's question first, then the close of the frame class.
  void OnCloseRequest(wxCloseEvent& event);
  // Once closing, events no longer go through the document manager, whose views are going away.
  bool TryBefore(wxEvent& event) override;

 private:
  struct HiddenMenuItem {
    wxMenu* menu;
    size_t position;
    wxMenuItem* item;
  };

  bool CreateMenuBar();
  bool CreateToolbar();
  void RebuildToolbar(const std::vector<int>& layout);
  bool CreateClient(CVepWxDocument* document);
  void CreatePane(int id, int direction, int width, int height, int neighbour, bool menuButton);
  wxWindow* MakePaneChild(int id, wxWindow* container);
  wxWindow* MakePreview3D(wxWindow* container);
  std::wstring Text(const wchar_t* key) const;
  void SetMenuText(int id, const std::wstring& text);
  void HideMenuItem(int id);
  void HideFilePopup(int index);
  void RestoreHiddenItems();
  void HideTool(int id);
  void RemoveTool(int id);
  void RestoreHiddenTools();
  void ShowPaneMenu(int id);
  void UpdateAutoHideBar();
  void UpdateIndicators();
  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;
  void OnPaneButton(wxAuiManagerEvent& event);
  void OnPaneClose(wxAuiManagerEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  void OnAutoHideButton(wxCommandEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnViewFocus(wxChildFocusEvent& event);
  void ApplyLayoutSections(const CSettingsDocument& settings);
  void BindCommands();
  std::vector<CCustomizeDlg::Category> CustomizeCategories() const;
  void OnFrameCommand(wxCommandEvent& event);
  void OnFrameUpdate(wxUpdateUIEvent& event);
  void ApplyStartRequest(CGUIExternalStart& request);
  void BringToFront();
  void ShowPlainMessage(const std::wstring& text);
  virtual bool AskBomQuantity(const std::wstring& prompt, int& quantity);
  virtual void ShowArticleInfoDialog(const std::wstring& articleNumber);
  virtual void ShowBomDialog(int mode);
  std::wstring DrawingName();
  void DimensionalDrawingDialog(CVepViewer_Doc& document);
  void DimensionalDrawingGenerator(CVepViewer_Doc& document, const std::wstring& templateName);
  virtual void ShowDrawingDialog(CDimensionalDrawingDlg& dialog);
  // The file a PDF goes to: the name chosen with ".pdf" added when it has no extension and names no device
  // (platform/written_name.h); the dialog's replace question asks about that file.
  bool AskPdfFile(const std::wstring& defaultName, std::wstring& path, const std::wstring& title = {});
  std::wstring ConfigurationWeight(CVepViewer_Doc& document);
  int AskOkCancel(const std::wstring& text);
  bool AskYesNo(const std::wstring& text);
  void RefreshArticleInfoPane(CVepViewer_Doc* document);
  void FeedPreviews(CVepViewer_Doc* document);
  void Project2DPane(CVepViewer_Doc& document);
  // The rows of the article information: every attribute type the catalogue places there (a column position
  // of 0 or more), in the catalogue's order.
  std::vector<CArticleLayoutEntry> ArticleInfoRows() const;
  void WriteLayoutSections(CSettingsDocument& settings);
  // The settings key of the toolbar's buttons in the catalogue's bill-of-materials mode.
  std::wstring ToolbarLayoutKey() const;

  CGUIHelper* m_guiHelper;
  CVepViewHost* m_viewHost = nullptr;
  std::wstring m_settingsFile;
  wxAuiManager m_paneManager;
  wxAuiToolBar* m_toolbar = nullptr;
  wxAuiToolBar* m_autoHideBar = nullptr;
  wxControl* m_logo = nullptr;
  wxSplitterWindow* m_splitter = nullptr;
  CVepArticleView* m_articleView = nullptr;
  CConfigViewRow m_configRow;
  CVepWxView* m_articleWxView = nullptr;
  CVepWxView* m_configWxView = nullptr;
  CProductsBar* m_products = nullptr;
  CPreview3DBar* m_preview3D = nullptr;
  CPreview2DBar* m_preview2D = nullptr;
  CWMFBar* m_helpPicture = nullptr;
  CListBrowserBar* m_listBrowser = nullptr;
  wxWeakRef<CArticleInfoPaneDlg> m_articleInfo;
  CVepMainFrameListBrowserBridge m_listBrowserBridge;
  std::map<int, int> m_childCreations;
  std::set<int> m_autoHidden;
  std::map<int, HiddenMenuItem> m_hiddenItems;
  // The toolbar's buttons in order, hidden ones included, and those hidden.
  std::vector<int> m_toolLayout;
  std::set<int> m_hiddenTools;
  // The toolbar lists that the settings file held for every bill mode, by key, as read for this catalogue
  // version; saved again beside the list of the mode that runs.
  std::map<std::wstring, std::wstring> m_modeToolLayouts;
  std::map<int, wxString> m_prompts;
  bool m_firstCreation = true;
  bool m_articleListShown = true;
  std::wstring m_drawingInfoText, m_disclaimerText, m_noArticleText, m_applicationTitle, m_addToBomText, m_editBomText;
  std::wstring m_lastCommandLine;
  int m_raised = 0;
  int m_lastBomDialog = 0;
  std::wstring m_lastArticleInfo;
  bool m_toolTips = true;
  std::map<int, int> m_commandImages;
  std::function<bool(const std::wstring&, std::wstring&)> m_fileChooser;
  bool m_closing = false;
  bool m_sashDragged = false;
};

// The edition's frame: closing also stores the command bars' options in the application profile.
class CMainFrame : public CVepMainFrame {
 public:
  using CVepMainFrame::CVepMainFrame;

 protected:
  void OnCloseFrame(wxCloseEvent& event) override;
};
