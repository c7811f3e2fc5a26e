/*
 * Creates the pane's panel with the system's GUI font, then has the derived class fill it through
 * CreateContent.
 */
#include "configurator/shell/pane_window.h"

#include <wx/settings.h>

bool CVepPaneWindow::Create(wxWindow* parent, int id) {
  if (!wxPanel::Create(parent, id, wxPoint(0, 0), wxSize(10, 10), wxTAB_TRAVERSAL | wxCLIP_CHILDREN)) return false;
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  return CreateContent();
}
