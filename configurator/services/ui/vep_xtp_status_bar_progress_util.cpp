// wx status bars have no field ids: the added field is remembered by its index and follows the bar's
// resizes, since the field's rectangle moves with the frame.
#include "configurator/services/ui/vep_xtp_status_bar_progress_util.h"

#include <vector>

CVepXTPStatusBarProgressUtil::~CVepXTPStatusBarProgressUtil() {
  if (m_statusBar) m_statusBar->Unbind(wxEVT_SIZE, &CVepXTPStatusBarProgressUtil::OnStatusBarSize, this);
}

void CVepXTPStatusBarProgressUtil::SetStatusBar(wxStatusBar* status_bar) {
  if (m_statusBar) m_statusBar->Unbind(wxEVT_SIZE, &CVepXTPStatusBarProgressUtil::OnStatusBarSize, this);
  m_statusBar = status_bar;
  SetParentWnd(status_bar);
  if (status_bar) status_bar->Bind(wxEVT_SIZE, &CVepXTPStatusBarProgressUtil::OnStatusBarSize, this);
}

bool CVepXTPStatusBarProgressUtil::Start() {
  if (!m_statusBar || !CVepProgressCtrlProgressUtil::Start()) return false;
  wxStatusBar* bar = m_statusBar.get();
  const int count = bar->GetFieldsCount();
  std::vector<int> widths(count + 1), styles(count + 1);
  for (int i = 0; i < count; ++i) {
    widths[i] = bar->GetStatusWidth(i);
    styles[i] = bar->GetStatusStyle(i);
  }
  widths[count] = kFieldWidth;
  styles[count] = wxSB_FLAT;
  bar->SetFieldsCount(count + 1, widths.data());
  bar->SetStatusStyles(count + 1, styles.data());
  m_field = count;
  PlaceBar();
  return true;
}

bool CVepXTPStatusBarProgressUtil::Finish() {
  SetCaption(std::wstring());
  RemoveField();
  return true;
}

void CVepXTPStatusBarProgressUtil::SetCaption(const std::wstring& caption) {
  CVepProgressCtrlProgressUtil::SetCaption(caption);
  if (m_statusBar) m_statusBar->SetStatusText(caption, 0);
}

void CVepXTPStatusBarProgressUtil::RemoveField() {
  if (!m_statusBar || m_field < 0 || m_field >= m_statusBar->GetFieldsCount()) {
    m_field = -1;
    return;
  }
  wxStatusBar* bar = m_statusBar.get();
  const int count = bar->GetFieldsCount() - 1;
  std::vector<int> widths, styles;
  for (int i = 0; i <= count; ++i) {
    if (i == m_field) continue;
    widths.push_back(bar->GetStatusWidth(i));
    styles.push_back(bar->GetStatusStyle(i));
  }
  bar->SetFieldsCount(count, widths.data());
  if (count > 0) bar->SetStatusStyles(count, styles.data());
  m_field = -1;
  if (wxGauge* gauge = GetBar()) gauge->Hide();
}

void CVepXTPStatusBarProgressUtil::PlaceBar() {
  wxGauge* gauge = GetBar();
  if (!gauge || !m_statusBar || m_field < 0) return;
  wxRect rect;
  if (m_statusBar->GetFieldRect(m_field, rect)) gauge->SetSize(rect);
  gauge->Show();
}

void CVepXTPStatusBarProgressUtil::OnStatusBarSize(wxSizeEvent& event) {
  event.Skip();
  PlaceBar();
}
