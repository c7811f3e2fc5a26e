// The window of the main frame's 3D preview pane: a toolbar above a 3D preview host. It forwards view,
// zoom and print commands to the host, opens the zoom, view and detail-level pop-ups under their tools,
// hands new scenes to the host only while auto refresh is on, applies the user's background colours and
// passes the CAD 3D export, the "PDF 3D" data sheet and the dimension drawing on to the main frame.
#pragma once

#include <wx/aui/auibar.h>
#include <wx/window.h>

#include <cstdint>

#include "configurator/views/dock_pane_wnd.h"
#include "configurator/views/qn_preview3d.h"

class CGUIHelper;
class CVepViewHost;
class wxMenu;

class CPreview3DBar : public wxWindow {
 public:
  // The docking pane it lives in.
  static constexpr int kPaneId = 117;
  enum {
    IdHost = 100,
    IdViewMenu = 32100,
    IdZoomMenu = 32102,
    IdDetailMenu = 32103,
    IdAutoRefresh = 32775,
    IdToggleDocking = 32829,
    IdFullPreview = 32830,
    IdPrint = 32851,
    IdExportCAD = 40028,
    IdSavePdf3D = 40033,
    IdDimensionalDrawing = 1006,
    IdDetailHigh = 32839,
    IdDetailMedium = 32840,
    IdDetailLow = 32841,
  };

  explicit CPreview3DBar(CVepViewHost* host);
  ~CPreview3DBar() override;
  // The window creation: toolbar, host and kernel preview, auto refresh settled.
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  void SetIconId(int id) { m_iconId = id; }
  void SetViewMode(int mode) { m_host3D->SetViewMode(mode); }
  void SetZoomMode(int mode) { m_host3D->SetZoomMode(mode); }
  void SetShowAxes(int show) { m_host3D->SetShowAxes(show); }
  int GetShowAxes() const { return m_host3D->GetShowAxes(); }
  // Hands the scene to the host only while auto refresh is on.
  void UpdateScene(std::intptr_t scene, int assembly);
  void SetAutoRefresh(int value);
  int GetAutoRefresh() const { return m_autoRefresh; }
  int GetDetailLevel() const { return m_detailLevel; }
  void ApplyUserSettings();
  std::intptr_t GetProjectedScene(bool hiddenLines);
  void ClearScene() { m_host3D->ClearScene(); }
  // Every text in the current language (after a language change).
  void BuildCommandBar();

  qnPreview3D& Host() { return *m_host3D; }
  wxAuiToolBar* ToolBar() { return m_toolbar; }
  // One command (its own number, not the tool's moved id).
  void OnCommand(int id);

 private:
  bool UseDetails() const;
  bool ShowsDimensionalDrawing() const;
  bool HasPdf3DLayout() const;
  void RemoveTools();
  void Layout3D();
  void OnDropDown(wxAuiToolBarEvent& event);
  void ShowToolMenu(int id);
  void OnUpdate(wxUpdateUIEvent& event);

  CVepViewHost* m_host;
  wxAuiToolBar* m_toolbar = nullptr;
  // The detail levels' pop-up while it shows.
  wxMenu* m_toolMenu = nullptr;
  CDockPaneWnd<qnPreview3D>* m_host3D = nullptr;
  int m_iconId = 0;
  int m_autoRefresh = 1;
  CGUIHelper* m_guiHelper = nullptr;
  bool m_initialising = true;
  int m_detailLevel = 1;
};
