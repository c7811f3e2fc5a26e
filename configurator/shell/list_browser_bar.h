// Pane 119: the graphical list browser. Its content is the sub-list browser dialog with the paging helper;
// hiding the pane detaches the helper from its entries.
#pragma once

#include <string>
#include <vector>

#include "configurator/shell/pane_window.h"

class CListBrowserHelper;
class CVepImageListItem;
class CVepReportRecord;
class wxImageList;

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

class CListBrowserBar : public CVepPaneWindow {
 public:
  // The browser's content window and its paging helper (not owned; the content is a child of this pane).
  void SetContent(wxWindow* content, CListBrowserHelper* helper);
  wxWindow* GetContent() const { return m_content; }
  CListBrowserHelper* GetPagingHelper() const { return m_helper; }
  void SetPageSize(int size);
  int GetPageSize() const { return m_pageSize; }
  void RefreshTexts() override;
  // The request the browser shows (kept until the sub-list browser dialog takes it).
  void SetRequest(CListBrowserRequest request) { m_request = std::move(request); }
  const CListBrowserRequest& GetRequest() const { return m_request; }
  // The frame hides the pane: the helper forgets the entries of the question it showed.
  void OnPaneHidden();

 protected:
  bool CreateContent() override;

 private:
  wxWindow* m_content = nullptr;
  CListBrowserHelper* m_helper = nullptr;
  int m_pageSize = 0;
  CListBrowserRequest m_request;
};
