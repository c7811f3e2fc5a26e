// The windows the main frame hosts whose own classes come with later work: the article view (upper
// splitter row) and the pane windows other than the 3D preview. Each placeholder is the least its
// callers need: an empty window whose operations keep their arguments. The configuration view's row is
// the views' own window.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "configurator/model/document/document_host.h"
#include "configurator/views/preview3d_bar.h"

class CGUIHelper;
class CVepImageListItem;
class CVepReportRecord;
class CVepViewHost;
class CVepViewer_Doc;
class wxImageList;

// Common to the pane windows: the GUI helper, the frame's icon id and the texts they show.
class CVepPaneWindow : public wxPanel {
 public:
  bool Create(wxWindow* parent, int id);
  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  void SetIconId(int id) { m_iconId = id; }
  int GetIconId() const { return m_iconId; }
  virtual void RefreshTexts() { ++m_retexts; }
  int GetRetextCount() const { return m_retexts; }

 protected:
  CGUIHelper* m_guiHelper = nullptr;

 private:
  int m_iconId = 0;
  int m_retexts = 0;
};

// Pane 116: the product tree.
class CProductsBar : public CVepPaneWindow {
 public:
  void SelectProductgroup(int group, int notify) { m_group = group, m_notify = notify; }
  void SelectArticle(const std::wstring& article, int notify) { m_article = article, m_notify = notify; }
  int GetSelectedGroup() const { return m_group; }
  const std::wstring& GetSelectedArticle() const { return m_article; }

 private:
  int m_group = -1;
  std::wstring m_article;
  int m_notify = 0;
};

// Pane 61549: the 2D preview.
class CPreview2DBar : public CVepPaneWindow {
 public:
  void SetScene(std::intptr_t scene, int assembly) { m_scene = scene, m_assembly = assembly; }
  int GetAssembly() const { return m_assembly; }

 private:
  std::intptr_t m_scene = 0;
  int m_assembly = -1;
};

// Pane 226: the help picture.
class CWMFBar : public CVepPaneWindow {
 public:
  void SetPicture(const std::wstring& path) { m_picture = path; }
  const std::wstring& GetPicture() const { return m_picture; }

 private:
  std::wstring m_picture;
};

// What a picture item of the configuration view asks the list browser to show.
struct CListBrowserRequest {
  wxImageList* images = nullptr;
  std::vector<std::wstring> entries;
  std::wstring title;
  int pageSize = 0;
  CVepImageListItem* item = nullptr;
  CVepReportRecord* record = nullptr;
  int column = 0;
};

// Pane 119: the list browser.
class CListBrowserBar : public CVepPaneWindow {
 public:
  void SetPageSize(int size) { m_pageSize = size; }
  int GetPageSize() const { return m_pageSize; }
  void SetRequest(CListBrowserRequest request) { m_request = std::move(request); }
  const CListBrowserRequest& GetRequest() const { return m_request; }

 private:
  int m_pageSize = 0;
  CListBrowserRequest m_request;
};

// The article list, the upper splitter row.
class CVepArticleView : public wxPanel, public CVepDocumentView {
 public:
  CVepArticleView(wxWindow* parent, int id);
  int GetViewKind() const override { return ArticleView; }
  void OnDocumentUpdate(int hint, const CNotifyClassHelper*) override { m_lastHint = hint; }
  void ShowStartArticle() { ++m_startArticleShown; }
  void SetIconId(int id) { m_iconId = id; }
  int GetIconId() const { return m_iconId; }

 private:
  int m_lastHint = -1;
  int m_startArticleShown = 0;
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
