// Choosing the bill dialog by the catalogue's bill mode.
#include "configurator/bom/ui/show_bom_dialog.h"

#include "configurator/bom/ui/bom_qna_dlg.h"
#include "configurator/bom/ui/ext_bom_dlg.h"
#include "configurator/bom/ui/stueckliste_dlg.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/views/view_host.h"

namespace {

// Opens the bill dialog that matches the catalogue's bill mode and returns once the user has
// closed it. The mode is reached through the host's GUI helper and its data container, and the
// template then builds, prepares and runs the chosen dialog.
template <class Dialog>
bool Run(wxWindow* parent, CVepViewHost* host, CGUIHelper* helper, int iconId) {
  Dialog dialog(parent, host);
  // Both setters must precede ShowModal, since CStuecklisteDlg::TransferDataToWindow runs inside
  // it and reads them.
  dialog.SetIconId(iconId);
  dialog.SetGUIHelper(helper);
  dialog.ShowModal();
  // True whichever button closed the dialog.
  return true;
}

}  // namespace

bool ShowBomDialog(wxWindow* parent, CVepViewHost* host, int iconId) {
  CGUIHelper* helper = host != nullptr ? host->GetGUIHelper() : nullptr;
  CDataContainer* container = helper != nullptr ? helper->GetDataContainer() : nullptr;
  if (container == nullptr) return false;
  switch (container->GetGUIConfig()->GetBom()) {
    case 1:
      return Run<CStuecklisteDlg>(parent, host, helper, iconId);
    case 2:
      return Run<CExtBOMDlg>(parent, host, helper, iconId);
    case 4:
      return Run<CBOMQnADlg>(nullptr, host, helper, iconId);
    default:
      return false;
  }
}
