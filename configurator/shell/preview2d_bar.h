// Pane 61549: the 2D preview of a projected view of the 3D pane, with its toolbar (docking, maximised
// view, zoom menu, measuring, 2D CAD export, projections with and without hidden lines).
#pragma once

#include <wx/aui/auibar.h>

#include <cstdint>

#include "configurator/shell/pane_window.h"
#include "configurator/views/dock_pane_wnd.h"
#include "configurator/views/qn_preview2d.h"

class CPreview2DBar : public CVepPaneWindow {
 public:
  static constexpr int kPaneId = 61549;
  enum Command {
    IdZoomMenu = 5,
    IdHost = 100,
    IdToggleDocking = 40018,
    IdMaximised = 40019,
    IdProjectNoHiddenLines = 40020,
    IdProjectHiddenLines = 40021,
    IdZoomWindow = 40022,
    IdZoomAll = 40023,
    IdZoomLarger = 40024,
    IdZoomSmaller = 40025,
    IdExportCAD2D = 40026,
    IdPrint = 32851,
    IdMeasure = 32853,
  };

  // A scene other than 0 is shown; 0 clears the preview and keeps the assembly for later projections.
  void SetScene(std::intptr_t scene, int assembly);
  // Follows the document: the 3D pane's current view of the assembly, projected the way last chosen on the
  // toolbar (hidden lines left out until the user asks for them).
  void ShowProjection(int assembly);
  bool GetWithHiddenLines() const { return m_withHiddenLines; }
  std::intptr_t GetScene() const { return m_scene; }
  int GetAssembly() const { return m_assembly; }
  int GetZoomMode() const { return m_zoomMode; }
  void RefreshTexts() override;
  // One of the pane's commands, by its own number.
  void OnCommand(int id);

  wxAuiToolBar* ToolBar() const { return m_toolbar; }
  qnPreview2D* Host() const { return m_host2D; }

 protected:
  bool CreateContent() override;

 private:
  void Layout2D();
  void ShowZoomMenu();
  void Project(bool withHiddenLines);

  wxAuiToolBar* m_toolbar = nullptr;
  CDockPaneWnd<qnPreview2D>* m_host2D = nullptr;
  int m_zoomMode = 1;
  std::intptr_t m_scene = 0;
  int m_assembly = -1;
  bool m_withHiddenLines = false;
};
