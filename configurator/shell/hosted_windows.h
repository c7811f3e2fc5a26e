// The windows the main frame hosts: the pane windows, the article list (made here, so that the frame stays
// free of its construction) and the configuration view's row (the views' own window).
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "configurator/document/document_host.h"
#include "configurator/shell/list_browser_bar.h"
#include "configurator/shell/preview2d_bar.h"
#include "configurator/shell/products_bar.h"
#include "configurator/shell/wmf_bar.h"
#include "configurator/views/preview3d_bar.h"
#include "configurator/views/vep_article_view.h"

class CGUIHelper;
class CVepViewHost;
class CVepViewer_Doc;

// The article list, the upper splitter row, over the frame's document, reaching the application and the
// frame through the host.
CVepArticleView* CreateArticleView(wxWindow* parent, CVepViewer_Doc* document, CVepViewHost* host);

// The lower splitter row: the configuration view as the frame reaches it.
struct CConfigViewRow {
  wxWindow* window = nullptr;
  CVepDocumentView* observer = nullptr;  // null when the view registers itself with the document
  std::function<void(bool full)> refresh;
  // Called when the document closes, before its windows go.
  std::function<void()> detach;
  // Ends an edit the view still holds; false when the value typed was refused.
  std::function<bool()> endEdit;
};
// The edition's configuration view over the document (none for a frame without one), reaching the
// application and the frame through the host.
CConfigViewRow CreateConfigViewRow(wxWindow* parent, CVepViewer_Doc* document, CVepViewHost* host);
