// The windows the main frame hosts: the pane windows, and the placeholders of those whose own classes come
// with later work (the article view of the upper splitter row, the configuration view's row). Each placeholder
// is the least its callers need: an empty window whose operations keep their arguments.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <string>

#include "configurator/model/document/document_host.h"
#include "configurator/shell/list_browser_bar.h"
#include "configurator/shell/preview2d_bar.h"
#include "configurator/shell/products_bar.h"
#include "configurator/shell/wmf_bar.h"
#include "configurator/views/preview3d_bar.h"

class CGUIHelper;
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
};
CConfigViewRow CreateConfigViewRow(wxWindow* parent, CVepViewer_Doc* document);
