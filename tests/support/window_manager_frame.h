// A window framed in the test's process as a reparenting window manager frames it: the window moves into
// a frame whose outer corner stands where the window asked to stand, that is right and down by the frame's
// left and top, and the frame's extents (_NET_FRAME_EXTENTS) are announced after that, as they may reach a
// program late. Xvfb runs the tests without a window manager, so a window's remembered place is checked
// against this.
#pragma once

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

#include "support/wx_gui.h"

// GDK and X11 come last: their macros (None, Bool, Status) would break the headers above.
// clang-format off
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
// clang-format on

namespace qn_test {

// The shown window's inner corner on the screen, as the X server has it.
inline wxPoint inner_corner(wxTopLevelWindow& window) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const ::Window xid = gdk_x11_window_get_xid(gtk_widget_get_window(window.GetHandle()));
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return wxPoint(x, y);
}

// Waits until the shown window is on the screen, then frames it; answers false when it never showed.
inline bool frame_as_a_window_manager(wxTopLevelWindow& window, long left, long right, long top, long bottom) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const ::Window xid = gdk_x11_window_get_xid(gtk_widget_get_window(window.GetHandle()));
  const bool shown = pump_until([&] {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, xid, &attributes) && attributes.map_state == IsViewable;
  });
  if (!shown) return false;
  pump_a_little(300);
  const wxPoint at = inner_corner(window);
  XMoveWindow(display, xid, at.x + static_cast<int>(left), at.y + static_cast<int>(top));
  XSync(display, False);
  pump_a_little(300);
  const long extents[4] = {left, right, top, bottom};
  XChangeProperty(display, xid, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(extents), 4);
  XSync(display, False);
  pump_a_little(500);
  return true;
}

}  // namespace qn_test
