// Pane 119: the graphical list browser. Its content is the graphical-selection page (the sub-list browser
// dialog) with its paging helper; hiding the pane detaches the helper from its entries.
#pragma once

#include <string>
#include <vector>

#include "configurator/shell/pane_window.h"

class CListBrowserHelper;
class CSubListBrowserDlg;
class CVepImageListItem;
class CVepReportControl;
class CVepReportRecord;
class wxImageList;

// What a picture item of the configuration view asks the list browser to show.
struct CListBrowserRequest {
  wxImageList* images = nullptr;
  std::vector<std::wstring> entries;
  std::wstring title;  // the item's caption: its current value
  int pageSize = 0;
  CVepImageListItem* item = nullptr;
  CVepReportRecord* record = nullptr;
  CVepReportControl* report = nullptr;
  int column = 0;
};

class CListBrowserBar : public CVepPaneWindow {
 public:
  // The graphical-selection page the pane made for itself (null before the pane window exists).
  CSubListBrowserDlg* GetBrowser() const { return m_browser; }
  // Hands the page a picture item's request and shows the page that holds the item's current value; the
  // report (the configuration view's, null in its property-grid presentation) is kept by the page when it
  // has none yet, else a choice answers through the request's report.
  void ShowRequest(const CListBrowserRequest& request, CVepReportControl* report);
  // The browser's content window and its paging helper (not owned; the content is a child of this pane).
  void SetContent(wxWindow* content, CListBrowserHelper* helper);
  wxWindow* GetContent() const { return m_content; }
  CListBrowserHelper* GetPagingHelper() const { return m_helper; }
  void SetPageSize(int size);
  int GetPageSize() const { return m_pageSize; }
  void RefreshTexts() override;
  // The frame hides the pane: the helper forgets the entries of the question it showed.
  void OnPaneHidden();

 protected:
  bool CreateContent() override;

 private:
  CSubListBrowserDlg* m_browser = nullptr;
  wxWindow* m_content = nullptr;
  CListBrowserHelper* m_helper = nullptr;
  int m_pageSize = 0;
};
