// The placeholders' windows: plain panels.
#include "configurator/shell/hosted_windows.h"

#include <wx/settings.h>

bool CVepPaneWindow::Create(wxWindow* parent, int id) {
  if (!wxPanel::Create(parent, id, wxPoint(0, 0), wxSize(10, 10), wxTAB_TRAVERSAL | wxCLIP_CHILDREN)) return false;
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  return true;
}

CVepArticleView* CreateArticleView(wxWindow* parent, CVepViewer_Doc* document) {
  return new CVepArticleView(parent, document);
}

namespace {

// Until the configuration view lands: a panel that counts the refreshes the frame asks for.
class CConfigViewPlaceholder : public wxPanel, public CVepDocumentView {
 public:
  explicit CConfigViewPlaceholder(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(10, 300)) {}
  int GetViewKind() const override { return ConfigView; }
  void OnDocumentUpdate(int, const CNotifyClassHelper*) override {}
};

}  // namespace

CConfigViewRow CreateConfigViewRow(wxWindow* parent, CVepViewer_Doc*) {
  auto* view = new CConfigViewPlaceholder(parent);
  return CConfigViewRow{view, view, [](bool) {}};
}
