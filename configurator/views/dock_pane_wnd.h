// A window shown in a docking pane, framed by a one-pixel line in the theme's border colour so that the
// pane's content stands apart from the pane's caption; the preview pane and the shell's panes use it.
#pragma once

#include <wx/window.h>

#include <utility>

template <typename T>
class CDockPaneWnd : public T {
 public:
  using T::T;
  // The window's own creation, with the pane frame added to its style.
  template <typename... Args>
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, Args&&... args) {
    return T::Create(parent, id, pos, size, (style & ~wxBORDER_MASK) | wxBORDER_SIMPLE, std::forward<Args>(args)...);
  }
};
