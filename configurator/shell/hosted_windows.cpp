// The placeholders' windows: plain panels.
#include "configurator/shell/hosted_windows.h"

CVepArticleView::CVepArticleView(wxWindow* parent, int id) : wxPanel(parent, id, wxDefaultPosition, wxSize(10, 300)) {}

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
