/*
 * Hosts the graphical selection page in a pane and feeds it with requests from picture items.
 * CreateContent makes the page and passes it with its paging helper to SetContent; ShowRequest
 * then fills that page. The page size is kept in the pane, so it can be set before a helper
 * exists.
 */
#include "configurator/shell/list_browser_bar.h"

#include <wx/sizer.h>

#include "configurator/views/list_browser_helper.h"
#include "configurator/views/question_records.h"
#include "configurator/views/sub_list_browser_dlg.h"

// The sizer must exist before SetContent runs, which puts the content into the layout only when
// there is one.
bool CListBrowserBar::CreateContent() {
  SetSizer(new wxBoxSizer(wxVERTICAL));
  m_browser = new CSubListBrowserDlg(this, 118);
  m_browser->SetGUIHelper(m_guiHelper);
  SetContent(m_browser, &m_browser->GetHelper());
  return true;
}

void CListBrowserBar::OnPaneHidden() {
  if (m_helper) m_helper->Detach();
}

// Clear takes the previous content out of the sizer without destroying its window. A null content
// leaves the sizer as it was, though the stored pointers still change.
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

// A record that is not a qnDataFieldXTPRecord is passed on as null, and the request's title then
// serves as caption as well as current value.
void CListBrowserBar::ShowRequest(const CListBrowserRequest& request, CVepReportControl* report) {
  if (!m_browser) return;
  auto* record = dynamic_cast<qnDataFieldXTPRecord*>(request.record);
  m_browser->SetRecord(record);
  m_browser->SetCaption(record ? record->GetQuestionCaption().ToStdWstring() : request.title);
  m_browser->SetCurrentValue(request.title);
  m_browser->SetImageList(request.images);
  m_browser->SetCaptions(request.entries);
  m_browser->RefreshPage();
  m_browser->SetRecordItem(request.item);
  m_browser->SetItemArgs(request.report, 0, request.column);
  if (!m_browser->GetReportControl() && report) m_browser->SetReportControl(report);
}

// Without a GUI helper only the base class's count advances.
void CListBrowserBar::RefreshTexts() {
  CVepPaneWindow::RefreshTexts();
  if (!m_guiHelper) return;
  Refresh(true);
  if (m_browser) m_browser->SetGUIHelper(m_guiHelper);
  if (m_helper && m_helper->m_pageLabel) m_helper->m_pageLabel->SetLabel(m_helper->PageCaption());
}
