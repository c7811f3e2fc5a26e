#include "configurator/views/dialog_resize.h"

#include <algorithm>
#include <cmath>

void CDialogResize::Add(wxDialog* dialog, wxWindow* control, const wxRect& dialogUnits, Factors factors) {
  const wxPoint position = dialog->ConvertDialogToPixels(dialogUnits.GetPosition());
  const wxSize size = dialog->ConvertDialogToPixels(dialogUnits.GetSize());
  control->SetSize(wxRect(position, size));
  m_entries.push_back({control, wxRect(position, size), factors});
}

void CDialogResize::SetBase(wxDialog* dialog, const wxSize& dialogUnits) {
  m_base = dialog->ConvertDialogToPixels(dialogUnits);
}

void CDialogResize::Apply(const wxSize& clientSize) const {
  const double dx = clientSize.x - m_base.x;
  const double dy = clientSize.y - m_base.y;
  for (const Entry& entry : m_entries) {
    const int left = entry.rect.GetLeft() + static_cast<int>(std::lround(dx * entry.factors.left));
    const int top = entry.rect.GetTop() + static_cast<int>(std::lround(dy * entry.factors.top));
    const int right = entry.rect.GetRight() + 1 + static_cast<int>(std::lround(dx * entry.factors.right));
    const int bottom = entry.rect.GetBottom() + 1 + static_cast<int>(std::lround(dy * entry.factors.bottom));
    entry.control->SetSize(left, top, std::max(0, right - left), std::max(0, bottom - top));
  }
}
