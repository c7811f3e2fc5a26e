#include "configurator/views/qn_preview_host.h"

#include <algorithm>
#include <cwctype>

#include "configurator/kernel_client/qn_helper.h"
#include "configurator/views/qn_preview_popup_menu.h"

qnPreviewHost::qnPreviewHost() = default;

// The kernel window goes with the host window; the handle is only forgotten.
qnPreviewHost::~qnPreviewHost() = default;

bool qnPreviewHost::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
  if (!wxWindow::Create(parent, id, pos, size, style)) return false;
  // The kernel window covers the client area and paints it.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_SIZE, &qnPreviewHost::OnSize, this);
  Bind(wxEVT_MENU, &qnPreviewHost::OnMenu, this, qnPreviewPopupMenu::kFirstId, qnPreviewPopupMenu::kLastId);
  // Menu items carry the commands moved below 0x8000.
  Bind(wxEVT_MENU, &qnPreviewHost::OnMenu, this, qnPreviewPopupMenu::ItemIdOf(qnPreviewPopupMenu::kFirstId),
       qnPreviewPopupMenu::ItemIdOf(qnPreviewPopupMenu::kLastId));
  return true;
}

wxWindow* qnPreviewHost::GetKernelWindow() const {
  if (m_preview == 0) return nullptr;
  for (wxWindow* child : GetChildren())
    if (child->GetId() == m_preview) return child;
  return nullptr;
}

std::wstring qnPreviewHost::ZoomCaption(const std::wstring& title, const std::wstring& mode) {
  if (title.empty()) return mode;
  if (mode.empty()) return title;
  const bool named = mode.size() >= title.size() &&
                     std::equal(title.begin(), title.end(), mode.begin(),
                                [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
  return named ? mode : title + L", " + mode;
}

qnlab::qnApi* qnPreviewHost::Api() const { return m_client ? m_client->GetApi() : nullptr; }

void qnPreviewHost::FitKernelWindow(int width, int height) {
  if (wxWindow* kernel = GetKernelWindow()) {
    kernel->SetSize(0, 0, width, height);
    kernel->Refresh();
  }
}

void qnPreviewHost::FocusKernelWindow() {
  if (wxWindow* kernel = GetKernelWindow()) kernel->SetFocus();
}

void qnPreviewHost::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (m_preview != 0) FitKernelWindow(event.GetSize().x, event.GetSize().y);
}

// Every menu command ends here: carried out or not, the focus goes back to the kernel window and the
// command reaches no parent.
void qnPreviewHost::OnMenu(wxCommandEvent& event) {
  OnPreviewCommand(qnPreviewPopupMenu::CommandOf(event.GetId()));
  FocusKernelWindow();
}
