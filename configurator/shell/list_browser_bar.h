// Pane 119: the graphical list browser. Its content is the sub-list browser dialog with the paging helper;
// hiding the pane detaches the helper from its entries.
#pragma once

#include "configurator/shell/pane_window.h"

class CListBrowserHelper;

class CListBrowserBar : public CVepPaneWindow {
 public:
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
  wxWindow* m_content = nullptr;
  CListBrowserHelper* m_helper = nullptr;
  int m_pageSize = 0;
};
