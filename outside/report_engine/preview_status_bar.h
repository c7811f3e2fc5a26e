// The status bar of the engine's preview window. The toolkit's status bar refreshes a field's rectangle
// less its borders, which has a negative height or width while the bar is smaller than its borders: the
// window just made and not yet sized, or being closed. GDK hands such a rectangle to pixman, which then
// reports a bug on standard error. This bar refreshes only the part of a rectangle that lies inside it,
// and nothing when no part does.
#pragma once

#include <wx/statusbr.h>

namespace report_engine {

class PreviewStatusBar : public wxStatusBar {
 public:
  PreviewStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
      : wxStatusBar(parent, id, style, name) {}

  void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
};

}  // namespace report_engine
