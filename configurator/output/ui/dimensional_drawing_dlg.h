// The dimension-drawing dialog: the front projection of an assembly in the kernel's 2D preview, with
// zoom, measuring, the user settings, an export of the projection as a 2D CAD file and printing through
// the print program.
#pragma once

#include <wx/dialog.h>

#include <cstdint>

#include "configurator/views/dialog_resize.h"
#include "configurator/views/qn_preview2d.h"

class CGUIHelper;
class CVepViewHost;

class CDimensionalDrawingDlg : public wxDialog {
 public:
  enum { IdPreview = 137, IdExport = 3, IdSettings = 245, IdZoom = 1192, IdMeasure = 1193, IdPrint = 1194 };
  // The dialog's zoom menu commands: all, larger, smaller, window.
  enum { IdZoomAll = 32800, IdZoomIn = 32801, IdZoomOut = 32802, IdZoomWindow = 32803 };

  CDimensionalDrawingDlg(wxWindow* parent, CVepViewHost* host);
  void SetGuiHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  void SetIconId(int id) { m_iconId = id; }
  // The assembly's scene (0: nothing to show) and the assembly to project.
  void SetModel(std::intptr_t scene, int assembly);
  // Creates the preview, projects the front view and applies the texts; ShowModal does this itself.
  bool PrepareDialog();
  int ShowModal() override;

  void OnZoomMenu();
  void OnExport2D();
  void OnSettings();
  void OnMeasure();
  void OnPrint();
  // "Printing failed." in the catalogue's words and the reason, in a message box.
  void ShowPrintFailure(const std::wstring& reason);
  void ApplyTexts();

  qnPreview2D& Preview() { return *m_preview; }
  std::intptr_t GetProjectedScene() const { return m_projected; }

 private:
  CVepViewHost* m_host;
  CGUIHelper* m_guiHelper = nullptr;
  int m_iconId = 0;
  std::intptr_t m_projected = 0;
  std::intptr_t m_scene = 0;
  int m_assembly = -1;
  bool m_prepared = false;
  qnPreview2D* m_preview = nullptr;
  CDialogResize m_resize;
};
