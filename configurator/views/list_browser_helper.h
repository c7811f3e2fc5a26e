// Paging of a long list of picture entries in a list control: one page at a time, with a page caption and
// previous/next buttons. The owning dialog wires its controls into the public members; the main window sets
// the page size, the entries and the entry to select.
#pragma once

#include <string>
#include <vector>

class wxListCtrl;
class wxWindow;
class wxImageList;

class CListBrowserHelper {
 public:
  CListBrowserHelper();
  virtual ~CListBrowserHelper() = default;

  // Stores the page size and, with entries set, recomputes the page count. Below 1 the list is one page.
  void SetPageSize(int size);
  // Shows page `page`: caption, buttons and the page's entries (entry i uses image i of the list's image list).
  void ShowPage(int page);
  void PreviousPage() { ShowPage(m_currentPage - 1); }
  void NextPage() { ShowPage(m_currentPage + 1); }
  // Shows the page holding the selected text; the refreshing flag is set while it runs.
  void Refresh();
  // Forgets the entries and shows an empty page 0.
  void Detach();

  // Number of entries per page as used for showing: the page size, or all entries when it is below 1.
  int EffectivePageSize() const;
  // The page caption as shown: "<prefix> <page>  /  <count>".
  std::wstring PageCaption() const;

  // Controls of the owner, not owned; each may be null.
  wxWindow* m_nextButton = nullptr;
  wxWindow* m_previousButton = nullptr;
  wxWindow* m_pageLabel = nullptr;
  wxListCtrl* m_list = nullptr;
  wxImageList* m_imageList = nullptr;                    // the pictures of the entries, by index; not owned
  const std::vector<std::wstring>* m_entries = nullptr;  // not owned; none at first
  std::wstring m_selectedText;
  std::wstring m_captionPrefix;
  int m_pageSize = -1;
  int m_currentPage = 0;
  int m_pageCount = 1;
  // True while Refresh runs, so that the owner can ignore the list's own item-change reports.
  bool m_refreshing = false;

 private:
  void UpdatePageCount();
};
