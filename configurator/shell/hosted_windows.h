// The windows the main frame hosts: the pane windows, and the placeholder of the article view (upper
// splitter row) whose own class comes with later work; it is the least its callers need, an empty window
// whose operations keep their arguments. The configuration view's row is the views' own window.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "configurator/model/document/document_host.h"
#include "configurator/shell/list_browser_bar.h"
#include "configurator/shell/preview2d_bar.h"
#include "configurator/shell/products_bar.h"
#include "configurator/shell/wmf_bar.h"
#include "configurator/views/preview3d_bar.h"

class CGUIHelper;
class CVepViewHost;
class CVepViewer_Doc;

// The article list, the upper splitter row.
class CVepArticleView : public wxPanel, public CVepDocumentView {
 public:
  CVepArticleView(wxWindow* parent, int id);
  int GetViewKind() const override { return ArticleView; }
  void OnDocumentUpdate(int hint, const CNotifyClassHelper*) override { m_lastHint = hint; }
  void ShowStartArticle() { ++m_startArticleShown; }
  // The list modes (1 standard, 2 simple, 3 thumbnails), the parts editor and the refill.
  int GetListMode() const { return m_listMode; }
  void SetListMode(int mode) { m_listMode = mode; }
  bool GetListFlag() const { return false; }
  void EditParts() {}
  void FillList() { ++m_fills; }
  int GetFillCount() const { return m_fills; }
  void SetIconId(int id) { m_iconId = id; }
  int GetIconId() const { return m_iconId; }

 private:
  int m_lastHint = -1;
  int m_startArticleShown = 0;
  int m_listMode = 1;
  int m_fills = 0;
  int m_iconId = 0;
};

// The lower splitter row: the configuration view as the frame reaches it.
struct CConfigViewRow {
  wxWindow* window = nullptr;
  CVepDocumentView* observer = nullptr;  // null when the view registers itself with the document
  std::function<void(bool full)> refresh;
  // Called when the document closes, before its windows go.
  std::function<void()> detach;
};
// The edition's configuration view over the document (none for a frame without one), reaching the
// application and the frame through the host.
CConfigViewRow CreateConfigViewRow(wxWindow* parent, CVepViewer_Doc* document, CVepViewHost* host);
