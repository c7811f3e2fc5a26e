/*
 * Shows a list of texts in a list control one page at a time and keeps the caption and buttons in
 * step. Paging, refreshing and detaching all end in ShowPage, which recounts the pages and
 * rebuilds the rows. Refresh first works out which page holds the selected text.
 */
#include "configurator/views/list_browser_helper.h"

#include <wx/listctrl.h>
#include <wx/window.h>

namespace {

bool SameText(const std::wstring& a, const std::wstring& b) { return wxString(a).IsSameAs(wxString(b), false); }

}  // namespace

CListBrowserHelper::CListBrowserHelper() { ShowPage(0); }

void CListBrowserHelper::SetPageSize(int size) {
  m_pageSize = size;
  if (m_entries) UpdatePageCount();
}

int CListBrowserHelper::EffectivePageSize() const {
  if (m_pageSize >= 1) return m_pageSize;
  return m_entries ? static_cast<int>(m_entries->size()) : 0;
}

// A page size below 1 makes the whole list one page, for every count (never a division by zero).
void CListBrowserHelper::UpdatePageCount() {
  if (!m_entries) return;
  if (m_pageSize < 1) {
    m_pageCount = 1;
    return;
  }
  const int entries = static_cast<int>(m_entries->size());
  // A partly filled last page counts: 10 entries at 4 per page give 2 + 1 = 3. An empty list gives
  // 0.
  m_pageCount = entries / m_pageSize + (entries % m_pageSize ? 1 : 0);
}

std::wstring CListBrowserHelper::PageCaption() const {
  return (wxString(m_captionPrefix) + wxString::Format(L" %i  /  %i", m_currentPage + 1, m_pageCount)).ToStdWstring();
}

void CListBrowserHelper::ShowPage(int page) {
  m_currentPage = page;
  // Needed when there are no entries, because UpdatePageCount then returns without touching the
  // count.
  if (m_pageSize < 1) m_pageCount = 1;
  UpdatePageCount();
  if (m_pageLabel) m_pageLabel->SetLabel(PageCaption());
  if (m_nextButton && m_previousButton) {
    m_nextButton->Enable(m_pageCount > 1 && page < m_pageCount - 1);
    m_previousButton->Enable(m_pageCount > 1 && page > 0);
  }
  if (!m_list) return;
  m_list->DeleteAllItems();
  const int size = EffectivePageSize();
  if (!m_entries || size < 1 || page < 0) return;
  const long count = static_cast<long>(m_entries->size());
  long selected = -1;
  long row = 0;
  for (long i = 0; i < size; ++i) {
    const long index = static_cast<long>(size) * page + i;
    // The last page may be short: page 2 of 10 entries at 4 per page shows 8 and 9.
    if (index >= count) break;
    const std::wstring& entry = (*m_entries)[static_cast<size_t>(index)];
    m_list->InsertItem(row, entry, static_cast<int>(index));
    if (!m_selectedText.empty() && SameText(entry, m_selectedText)) selected = row;
    ++row;
  }
  if (selected >= 0) {
    m_list->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(selected);
  }
}

void CListBrowserHelper::Refresh() {
  m_refreshing = true;
  int page = 0;
  if (!m_selectedText.empty() && m_entries && !m_entries->empty()) {
    const int size = EffectivePageSize();
    // Searches backwards, so the last of several equal texts decides the page; entry 9 at 4 per
    // page is on page 2. Without a match page 0 is shown.
    for (size_t i = m_entries->size(); i-- > 0;) {
      if (SameText((*m_entries)[i], m_selectedText)) {
        page = size >= 1 ? static_cast<int>(i) / size : 0;
        break;
      }
    }
  }
  ShowPage(page);
  m_refreshing = false;
}

void CListBrowserHelper::Detach() {
  // Cleared before ShowPage, which then only empties the list.
  m_entries = nullptr;
  m_currentPage = 0;
  m_pageCount = 0;
  ShowPage(0);
}
