// The main frame.
#include "printpreview/main_frame.h"

#include <wx/menu.h>
#include <wx/panel.h>

#include "printpreview/vubra_app.h"

// Main window of the document framework, which passes its commands on to the application object.
// The event table routes menu choices and dropped files to short handlers, and the accelerator
// keys send standard wx command ids. The user cannot resize or maximise the frame, so SetForm fits
// it to the form.
wxBEGIN_EVENT_TABLE(CMainFrame, wxDocParentFrame) EVT_CONTEXT_MENU(CMainFrame::OnContextMenu)
    EVT_MENU(wxID_ABOUT, CMainFrame::OnAbout) EVT_MENU(wxID_PRINT_SETUP, CMainFrame::OnPrintSetup)
        EVT_DROP_FILES(CMainFrame::OnDropFiles) wxEND_EVENT_TABLE()

            CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                       wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)) {
  SetIcon(ProgramIcon());
  // The framework's keys: Ctrl+N new, Ctrl+O open, Ctrl+P print, Ctrl+S save (which writes nothing).
  wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'N', wxID_NEW},
                               {wxACCEL_CTRL, 'O', wxID_OPEN},
                               {wxACCEL_CTRL, 'P', wxID_PRINT},
                               {wxACCEL_CTRL, 'S', wxID_SAVE}};
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

void CMainFrame::SetForm(wxPanel* form) {
  m_form = form;
  if (form != nullptr) {
    SetClientSize(form->GetSize());
    // Lets a right click on the form itself open the frame's menu. The handler is bound to this
    // frame, so the frame must outlive the form's events.
    form->Bind(wxEVT_CONTEXT_MENU, &CMainFrame::OnContextMenu, this);
  }
}

void CMainFrame::OnContextMenu(wxContextMenuEvent&) {
  wxMenu menu;
  menu.Append(wxID_ABOUT, "&About Vubra...");
  // PopupMenu returns only after the menu is closed, so a menu on the stack is enough. Choosing
  // the item reaches OnAbout through the event table.
  PopupMenu(&menu);
}

void CMainFrame::OnAbout(wxCommandEvent&) { wxGetApp().OnAppAbout(); }

void CMainFrame::OnPrintSetup(wxCommandEvent&) { wxGetApp().OnPrintSetup(); }

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
  // Only the first of several dropped files is opened.
  if (event.GetNumberOfFiles() > 0) wxGetApp().OpenList(event.GetFiles()[0]);
}
