// The article list and the configuration view's row.
#include "configurator/shell/hosted_windows.h"

#include <wx/weakref.h>

#include "configurator/views/vep_config_view.h"

CVepArticleView* CreateArticleView(wxWindow* parent, CVepViewer_Doc* document, CVepViewHost* host) {
  auto* view = new CVepArticleView(parent, document, host);
  view->OnInitialUpdate();
  return view;
}

CConfigViewRow CreateConfigViewRow(wxWindow* parent, CVepViewer_Doc* document, CVepViewHost* host) {
  auto* view = new CQuantrelViewer_ORUView(parent, document, host);
  view->SetSize(wxSize(10, 300));
  view->OnInitialUpdate();
  CConfigViewRow row;
  row.window = view;
  row.refresh = [view](bool full) {
    if (full)
      view->OnDocumentChanged();
    else
      view->FillQuestions(0, 0, 0);
  };
  // The frame may have gone first (a start that failed), leaving the document to close on its own.
  row.detach = [weak = wxWeakRef<CQuantrelViewer_ORUView>(view)] {
    if (weak) weak->DetachDocument();
  };
  row.endEdit = [weak = wxWeakRef<CQuantrelViewer_ORUView>(view)] { return !weak || weak->EndEdit(); };
  return row;
}
