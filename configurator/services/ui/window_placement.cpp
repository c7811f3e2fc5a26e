// The outer corner through what the window manager tells of its frame.
#include "configurator/services/ui/window_placement.h"

#include <gtk/gtk.h>

#include <cstring>

namespace {

// The frame's left and top extents as the window manager announces them on the window (EWMH); false
// when it announces none.
bool FrameExtents(GdkWindow* window, long& left, long& top) {
  GdkAtom type = GDK_NONE;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  const bool found =
      gdk_property_get(window, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                       gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type, &format, &length, &data) &&
      data != nullptr && format == 32 && length >= static_cast<gint>(4 * sizeof(long));
  if (found) {
    // Left, right, top, bottom: asked for as four 4-byte items, which arrive as longs.
    long extents[4] = {};
    std::memcpy(extents, data, sizeof extents);
    left = extents[0];
    top = extents[2];
  }
  g_free(data);
  return found;
}

}  // namespace

wxPoint CWindowPlacement::OuterCorner(const wxTopLevelWindow& window) {
  auto* widget = static_cast<GtkWidget*>(window.GetHandle());
  GdkWindow* gdk = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
  if (gdk == nullptr || !window.IsShown()) return window.GetPosition();
  // The window's corner on the screen less the frame's extents the window manager announces, as it reads
  // them now; without them, GDK finds the frame window the window manager put the window in.
  long left = 0, top = 0;
  if (FrameExtents(gdk, left, top)) {
    gint x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    return wxPoint(x - static_cast<int>(left), y - static_cast<int>(top));
  }
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  return wxPoint(frame.x, frame.y);
}
