// The commands the application serves when the frame does not: help, automatic refresh of the 3D preview,
// the view and zoom message boxes, the detail levels (no action) and the printer setup.
#include <wx/cmndata.h>
#include <wx/modalhook.h>
#include <wx/printdlg.h>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/services/help_util.h"
#include "configurator/services/single_instance_helper.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/vep_main_frame.h"
#include "configurator/shell/vep_viewer_app.h"
#include "platform/message_box.h"

using namespace shell_ids;

void CVepViewer_App::BindCommands() {
  // The 3D pane's standard views and zoom modes reach the application only when they did not pass the
  // frame; they act on the main window's 3D pane all the same.
  for (int id :
       {ID_HELP,       ID_AUTO_REFRESH, ID_VIEW_MODE, ID_ZOOM_MODE, ID_DETAILS,     ID_DETAIL_HIGH, ID_DETAIL_MEDIUM,
        ID_DETAIL_LOW, ID_PRINT_SETUP,  ID_VIEW_ISO,  ID_VIEW_TOP,  ID_VIEW_BOTTOM, ID_VIEW_FRONT,  ID_VIEW_BACK,
        ID_VIEW_LEFT,  ID_VIEW_RIGHT,   ID_ZOOM_ALL,  ID_ZOOM_IN,   ID_ZOOM_OUT,    ID_ZOOM_WINDOW}) {
    Bind(wxEVT_MENU, &CVepViewer_App::OnAppCommand, this, id);
    Bind(wxEVT_UPDATE_UI, &CVepViewer_App::OnAppUpdate, this, id);
  }
}

void CVepViewer_App::StopHandOver() {
  m_modalWatch.reset();
  if (m_instance) m_instance->StopListening();
}

void CVepViewer_App::OnAppCommand(wxCommandEvent& event) {
  CDataContainer* container = m_guiHelper.GetDataContainer();
  if (CVepMainFrame::RunPreview3DCommand(m_frame ? m_frame->GetPreview3DBar() : nullptr, event.GetId())) return;
  switch (event.GetId()) {
    case ID_HELP:
      if (container && container->GetDisplayHelp()) {
        CHelpUtil help;
        help.SetHelpFile(container->GetHelpFile());
        help.SetLanguage(container->GetMasterLanguage());
        help.ShowHelp();
      }
      break;
    case ID_AUTO_REFRESH:
      if (m_starting || !m_frame || !m_frame->GetPreview3DBar()) break;
      m_frame->GetPreview3DBar()->SetAutoRefresh(m_frame->GetPreview3DBar()->GetAutoRefresh() ? 0 : 1);
      if (m_frame->GetPreview3DBar()->GetAutoRefresh()) m_frame->RefreshPreviews();
      break;
    case ID_VIEW_MODE:
      platform::show_message(m_guiHelper.GetApplicationTitle(), L"OnViewMode");
      break;
    case ID_ZOOM_MODE:
      platform::show_message(m_guiHelper.GetApplicationTitle(), L"OnZoomMode");
      break;
    case ID_PRINT_SETUP: {
      wxPageSetupDialogData data;
      wxPageSetupDialog dialog(m_frame, &data);
      dialog.ShowModal();
      break;
    }
    default:  // the detail levels do nothing here
      break;
  }
}

void CVepViewer_App::OnAppUpdate(wxUpdateUIEvent& event) {
  if (CVepMainFrame::IsOtherMenuUpdate(event, m_frame ? m_frame->GetMenuBar() : nullptr)) return event.Skip();
  if (event.GetId() == ID_AUTO_REFRESH) {
    if (m_starting) return;
    event.Check(m_frame && m_frame->GetPreview3DBar() && m_frame->GetPreview3DBar()->GetAutoRefresh());
    return;
  }
  event.Enable(true);
}
