// The process a top-level window on the test's X display belongs to, as the toolkit announces it
// (_NET_WM_PID): tests that start a program find its windows by it.
#pragma once

#include <sys/types.h>

// X11 comes last in the including file too: its macros (None, Bool, Status) break other headers.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on

namespace qn_test {

// 0 when the window announces none.
inline pid_t window_pid(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                         &format, &items, &after, &data) == Success &&
      data != nullptr && items == 1)
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) XFree(data);
  return pid;
}

}  // namespace qn_test
