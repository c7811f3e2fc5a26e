// Refreshes kept within the bar.
#include "outside/report_engine/preview_status_bar.h"

#include <algorithm>

namespace report_engine {

void PreviewStatusBar::Refresh(bool eraseBackground, const wxRect* rect) {
  if (rect == nullptr) {
    wxStatusBar::Refresh(eraseBackground, nullptr);
    return;
  }
  // wxRect::Intersect leaves a rectangle of no area when the two do not meet, negative sizes included.
  const wxSize size = GetClientSize();
  const wxRect inside = wxRect(0, 0, std::max(0, size.x), std::max(0, size.y)).Intersect(*rect);
  if (inside.width <= 0 || inside.height <= 0) return;
  wxStatusBar::Refresh(eraseBackground, &inside);
}

}  // namespace report_engine
