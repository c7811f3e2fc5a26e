// A status bar that refreshes only the part of a rectangle lying inside it. The toolkit's status bar
// refreshes a field's rectangle less its borders, which has a negative height or width while the bar is
// smaller than its borders: a window just made and not yet sized, squeezed to a few pixels, or being
// closed. GDK hands such a rectangle to pixman, which then reports a bug on standard error. Header only:
// each window library that shows a status bar derives its bar from this one.
#pragma once

#include <wx/statusbr.h>

#include <algorithm>

namespace platform {

class clipped_status_bar : public wxStatusBar {
 public:
  using wxStatusBar::wxStatusBar;

  void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override {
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
};

}  // namespace platform
