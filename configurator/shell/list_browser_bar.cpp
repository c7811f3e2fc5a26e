#include "configurator/shell/list_browser_bar.h"

#include <wx/sizer.h>

#include "configurator/views/list_browser_helper.h"

bool CListBrowserBar::CreateContent() {
  SetSizer(new wxBoxSizer(wxVERTICAL));
  return true;
}

void CListBrowserBar::OnPaneHidden() {
  if (m_helper) m_helper->Detach();
}

void CListBrowserBar::SetContent(wxWindow* content, CListBrowserHelper* helper) {
  m_content = content;
  m_helper = helper;
  if (m_helper) m_helper->SetPageSize(m_pageSize);
  if (content && GetSizer()) {
    GetSizer()->Clear();
    GetSizer()->Add(content, 1, wxEXPAND);
    Layout();
  }
}

void CListBrowserBar::SetPageSize(int size) {
  m_pageSize = size;
  if (m_helper) m_helper->SetPageSize(size);
}

void CListBrowserBar::RefreshTexts() {
  CVepPaneWindow::RefreshTexts();
  if (!m_guiHelper) return;
  Refresh(true);
  if (m_helper && m_helper->m_pageLabel) m_helper->m_pageLabel->SetLabel(m_helper->PageCaption());
}
