// The 2D output dialog: the configured model in a 3D preview on the left, its hidden-line projection in a
// 2D preview on the right. The user orients the model, projects the view ("3D=>2D"), may measure, and
// exports the projection in the user's 2D format; the kernel library does all geometry.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/gauge.h>

#include <cstdint>

#include "configurator/views/dialog_resize.h"
#include "configurator/views/qn_preview2d.h"
#include "configurator/views/qn_preview3d.h"

class CGUIHelper;
class CVepViewHost;

class Output2D : public wxDialog {
 public:
  enum {
    IdPreview3D = 135,
    IdPreview2D = 137,
    IdHiddenLines = 239,
    IdExport = 242,
    IdSettings = 245,
    IdView = 1096,
    IdProgress = 1179,
    IdProject = 1182,
    IdZoom3D = 1191,
    IdZoom2D = 1192,
    IdMeasure = 1193
  };

  // The host gives the application's kernel client, GUI helper, main frame and pictures; may be null.
  Output2D(wxWindow* parent, CVepViewHost* host);
  ~Output2D() override;
  void SetIconId(int id) { m_iconId = id; }
  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  // Creates the previews, shows the document's scene and applies texts, colours and pictures; ShowModal
  // does this itself.
  bool PrepareDialog();
  int ShowModal() override;

  void OnProject();
  void OnExport2D();
  void OnHiddenLines();
  void OnSettings();
  void OnMeasure();
  void OnZoom3DMenu();
  void OnViewMenu();
  void OnZoom2DMenu();
  void ApplyTexts();

  qnPreview3D& Preview3D() { return *m_preview3D; }
  qnPreview2D& Preview2D() { return *m_preview2D; }
  std::intptr_t GetProjectedScene() const { return m_projected; }
  bool GetHideHiddenLines() const { return m_hideHidden != 0; }
  void SetHideHiddenLines(bool hide);
  int GetAssembly() const { return m_assembly; }

 protected:
  // One step of the progress bar during a projection; tests watch it.
  virtual void StepProgress(int position);

 private:
  void ApplyBackgroundColors();
  void SetCommandIcons();
  void OnSize(wxSizeEvent& event);
  // Screen position one pixel below the button's lower left corner.
  wxPoint BelowButton(int id) const;

  CVepViewHost* m_host;
  CGUIHelper* m_guiHelper = nullptr;
  int m_iconId = 0;
  int m_hideHidden = 1;
  std::intptr_t m_projected = 0;
  int m_assembly = -1;
  bool m_initialised = false;
  qnPreview3D* m_preview3D = nullptr;
  qnPreview2D* m_preview2D = nullptr;
  wxGauge* m_progress = nullptr;
  wxCheckBox* m_hiddenBox = nullptr;
  CDialogResize m_resize;
};
