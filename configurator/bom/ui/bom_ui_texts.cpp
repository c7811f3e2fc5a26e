// Helpers of the bill dialogs.
#include "configurator/bom/ui/bom_ui_texts.h"

#include <wx/artprov.h>
#include <wx/toplevel.h>

#include "configurator/gui_helper/gui_helper.h"

wxString BomUiText(const CGUIHelper* helper, const wchar_t* key) {
  return helper != nullptr ? wxString(helper->GetText(key)) : wxString();
}

void SetBomDialogIcon(wxTopLevelWindow* window, int iconId) {
  // The program's icon id 4 is the frame's; the dialogs show the toolkit's list icon in its place.
  (void)iconId;
  window->SetIcon(wxArtProvider::GetIcon(wxART_REPORT_VIEW, wxART_FRAME_ICON));
}
