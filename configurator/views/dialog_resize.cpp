/*
 * Lays out and rescales controls from rectangles given in dialog units. Add converts a rectangle
 * to pixels, places the control there and keeps that rectangle with its factors; SetBase keeps the
 * client size those rectangles belong to. Apply then works out every control's place from both, so
 * it needs the base first.
 */
#include "configurator/views/dialog_resize.h"

#include <wx/dcclient.h>
#include <wx/display.h>

#include <algorithm>
#include <cmath>

void CDialogResize::Add(wxWindow* dialog, wxWindow* control, const wxRect& dialogUnits, Factors factors) {
  const wxPoint position = dialog->ConvertDialogToPixels(dialogUnits.GetPosition());
  const wxSize size = dialog->ConvertDialogToPixels(dialogUnits.GetSize());
  control->SetSize(wxRect(position, size));
  m_entries.push_back({control, wxRect(position, size), factors});
}

void CDialogResize::SetBase(wxWindow* dialog, const wxSize& dialogUnits) {
  m_base = dialog->ConvertDialogToPixels(dialogUnits);
}

// Each call starts from the stored rectangles, not from the controls' present places, so rounding
// never adds up over many resizes.
void CDialogResize::Apply(const wxSize& clientSize) const {
  const double dx = clientSize.x - m_base.x;
  const double dy = clientSize.y - m_base.y;
  for (const Entry& entry : m_entries) {
    const int left = entry.rect.GetLeft() + static_cast<int>(std::lround(dx * entry.factors.left));
    const int top = entry.rect.GetTop() + static_cast<int>(std::lround(dy * entry.factors.top));
    // GetRight is the last pixel inside the rectangle, so 1 is added to get the edge behind it.
    // With left 263, width 50, both factors 1 and 80 pixels of growth, the edges become 343 and
    // 393 and the width stays 50.
    const int right = entry.rect.GetRight() + 1 + static_cast<int>(std::lround(dx * entry.factors.right));
    const int bottom = entry.rect.GetBottom() + 1 + static_cast<int>(std::lround(dy * entry.factors.bottom));
    entry.control->SetSize(left, top, std::max(0, right - left), std::max(0, bottom - top));
  }
}

void CDialogResize::WidenForTitle(wxTopLevelWindow& window) {
  const wxString title = window.GetTitle();
  if (title.empty()) return;
  wxClientDC dc(&window);
  // Title bars draw their text bold and somewhat larger than the window's own font.
  wxFont font = window.GetFont();
  font.MakeBold();
  font.Scale(1.15f);
  dc.SetFont(font);
  // The icon before the title and three buttons after it.
  const int wanted = dc.GetTextExtent(title).x + 140;
  const wxSize size = window.GetSize();
  if (size.x >= wanted) return;
  const wxRect screen = wxDisplay(&window).GetClientArea();
  window.SetSize(std::min(wanted, screen.width), size.y);
}
