// The full-size 3D preview: a modal, resizable dialog with its own 3D preview host showing the active
// document's model, Zoom and View buttons that open the host's pop-ups, Print and OK. It opens at three
// quarters of the screen, centred.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "configurator/views/dialog_resize.h"
#include "configurator/views/qn_preview3d.h"

class CGUIHelper;
class CVepViewHost;

class CFullPreview3D : public wxDialog {
 public:
  enum { IdPreview = 135, IdView = 1096, IdZoom = 1191, IdPrint = 1194 };

  CFullPreview3D(wxWindow* parent, CVepViewHost* host);
  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  void SetIconId(int id) { m_iconId = id; }
  std::wstring m_title;

  bool PrepareDialog();
  int ShowModal() override;
  qnPreview3D& Preview() { return *m_preview; }

 private:
  void ShowBelow(int id, bool view);

  CVepViewHost* m_host;
  CGUIHelper* m_guiHelper = nullptr;
  int m_iconId = 0;
  bool m_prepared = false;
  qnPreview3D* m_preview = nullptr;
  CDialogResize m_resize;
};
