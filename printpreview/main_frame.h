// CMainFrame: the program's one frame, without a menu bar; it holds the form, accepts dropped list files
// and offers "&About Vubra..." in the form's context menu (GTK has no window menu).
#pragma once

#include <wx/docview.h>

class wxPanel;

class CMainFrame : public wxDocParentFrame {
 public:
  CMainFrame(wxDocManager* manager, const wxString& title);

  // The form of the current view; the frame's client area fits it exactly.
  void SetForm(wxPanel* form);

 private:
  void OnContextMenu(wxContextMenuEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnPrintSetup(wxCommandEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);

  wxPanel* m_form = nullptr;

  wxDECLARE_EVENT_TABLE();
};
