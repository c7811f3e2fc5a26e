// Where a top-level window stands, as a profile keeps it so that the window comes back at the same place
// at the next start under any window manager: the outer corner of the frame the window manager drew
// around the window, measured on the screen. That is the point a window manager puts the frame's corner
// at when the window asks for a place (Move). The toolkit's own position reads the inner corner for as
// long as it has not learnt the frame's sizes, which it may learn after the window was placed, so a
// window kept by it would open lower and further right at each start.
#pragma once

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

class CWindowPlacement {
 public:
  // The outer corner of the shown window's frame (the window's own corner when it has none); the
  // toolkit's position for a window not shown.
  static wxPoint OuterCorner(const wxTopLevelWindow& window);
};
