// Shared pieces of the window tests run under Xvfb: one application object per test program, pumping the
// event loop until a condition holds, and screenshots saved as PNGs for review.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings_backend.h"
#include "qn_test_paths.h"

namespace qn_test {

// A failed wx assertion fails the test instead of opening a dialog that nobody answers.
inline void fail_on_wx_asserts() {
  wxSetAssertHandler(
      [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& message) {
        ADD_FAILURE() << "wx assertion " << cond << " failed in " << func << " (" << file << ":" << line
                      << "): " << message;
      });
}

// Starts wxWidgets once for the test program with the given application object (a plain wxApp when none).
class wx_environment : public testing::Environment {
 public:
  explicit wx_environment(wxApp* app = nullptr) : app_(app) {}
  void SetUp() override {
    // As the programs do: without a session bus GTK's settings stay in memory, not in warnings.
    platform::choose_settings_backend();
    wxApp::SetInstance(app_ ? app_ : new wxApp);
    static int argc = 1;
    static char name[] = "wx_gui_test";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(wxEntryStart(argc, argv));
    fail_on_wx_asserts();
    wxInitAllImageHandlers();
  }
  void TearDown() override { wxEntryCleanup(); }

 private:
  wxApp* app_;
};

// Runs the event loop until `done` holds or some seconds have passed; answers `done`.
template <typename Done>
bool pump_until(Done done, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
  return done();
}

inline void pump_a_little(int milliseconds = 100) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  pump_until([&] { return std::chrono::steady_clock::now() >= end; });
}

// Moves the pointer to a point of a window through the X server and waits until the server has it there
// while the window stays put (a pane shown moments ago may still be placed), so that a click after it
// lands where the test means it to, however busy the machine. Answers whether the pointer got there.
inline bool move_pointer_onto(wxWindow* window, const wxPoint& client) {
  wxUIActionSimulator pointer;
  wxPoint asked(-1, -1);
  return pump_until([&] {
    const wxPoint target = window->ClientToScreen(client);
    if (target == asked && wxGetMousePosition() == target) return true;
    if (target != asked) pointer.MouseMove(target);
    asked = target;
    return false;
  });
}

// The screen DC's drawing surface is the same for every screen DC of the program, and cairo keeps the
// first read of a surface as a snapshot until it hears that the surface changed: later shots would show
// the screen as it was at the first one. The screen changes behind cairo's back, so it is told before
// each read. (Looked up at run time: the toolkit loads cairo, the tests need not link it.)
inline void mark_screen_changed(wxDC& screen) {
  using target_fn = void* (*)(void*);
  using mark_fn = void (*)(void*);
  static const auto target = reinterpret_cast<target_fn>(dlsym(RTLD_DEFAULT, "cairo_get_target"));
  static const auto mark = reinterpret_cast<mark_fn>(dlsym(RTLD_DEFAULT, "cairo_surface_mark_dirty"));
  void* context = screen.GetImpl() ? screen.GetImpl()->GetCairoContext() : nullptr;
  if (context && target && mark) mark(target(context));
}

// Saves what a window shows as a PNG below the build's test-output folder; answers the picture.
inline wxImage save_shot(wxWindow* window, const std::string& folder, const std::string& name) {
  const std::filesystem::path shots = std::filesystem::path(QN_BINARY_DIR) / "test-output" / folder;
  std::filesystem::create_directories(shots);
  // The screen holds what the window and its children show (a window's own DC misses its children).
  window->Update();
  const wxSize size = window->GetClientSize();
  const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
  wxBitmap bitmap(size);
  {
    wxScreenDC source;
    mark_screen_changed(source);
    wxMemoryDC target(bitmap);
    target.Blit(0, 0, size.x, size.y, &source, origin.x, origin.y);
  }
  const wxImage image = bitmap.ConvertToImage();
  image.SaveFile((shots / name).string(), wxBITMAP_TYPE_PNG);
  return image;
}

// Counts the paint events of a window and of the windows inside it, so that a test waits for the
// drawing it needs instead of a fixed time.
class paint_watch : public wxEventFilter {
 public:
  explicit paint_watch(wxWindow* window) : window_(window) { wxEvtHandler::AddFilter(this); }
  ~paint_watch() override { wxEvtHandler::RemoveFilter(this); }
  paint_watch(const paint_watch&) = delete;
  paint_watch& operator=(const paint_watch&) = delete;

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    for (auto* shown = dynamic_cast<wxWindow*>(event.GetEventObject()); shown; shown = shown->GetParent()) {
      if (shown == window_) {
        ++count;
        break;
      }
    }
    return Event_Skip;
  }

  int count = 0;

 private:
  wxWindow* window_;
};

// Has the window drawn again and runs the event loop until it was: what another window covered a moment
// ago (a dialog just closed) is on the screen again. Answers whether a paint came.
inline bool repaint(wxWindow* window, int seconds = 5) {
  paint_watch watch(window);
  window->Refresh();
  return pump_until([&] { return watch.count > 0; }, seconds);
}

// GTK's own calls, looked up at run time like cairo's above.
template <typename Function>
Function gtk_call(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// Watches every menu the toolkit shows: a pop-up menu is closed again as soon as it is shown (its loop
// would wait for a user), and the labels of each menu shown are kept. While it exists, a menu of the menu
// bar can be opened as a click on its title opens it, so the window's update handlers run on its items.
class menu_watch : public wxEventFilter {
 public:
  menu_watch() { wxEvtHandler::AddFilter(this); }
  ~menu_watch() override { wxEvtHandler::RemoveFilter(this); }
  menu_watch(const menu_watch&) = delete;
  menu_watch& operator=(const menu_watch&) = delete;

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_MENU_OPEN) {
      wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
      if (menu) opened(menu);
    } else if (event.GetEventType() == wxEVT_MENU_CLOSE) {
      if (static_cast<wxMenuEvent&>(event).GetMenu() == popup_) popup_ = nullptr;
    }
    return Event_Skip;
  }

  // Opens a menu of the frame's menu bar as GTK reports a click on its title: the frame hears that the
  // menu opened, runs the update handlers of its items, and hears that it closed. Answers whether the
  // opening was seen.
  bool open_from_bar(wxWindow* frame, wxMenu* menu) {
    if (!frame || !menu) return false;
    const size_t before = shown.size();
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
    open.SetEventObject(menu);
    frame->ProcessWindowEvent(open);
    wxMenuEvent close(wxEVT_MENU_CLOSE, 0, menu);
    close.SetEventObject(menu);
    frame->ProcessWindowEvent(close);
    return shown.size() > before;
  }

  // The labels of each menu shown, in order, and whether each item is a check item.
  std::vector<std::vector<wxString>> shown;
  std::vector<std::vector<bool>> checkable;

 private:
  void opened(wxMenu* menu) {
    std::vector<wxString> labels;
    std::vector<bool> checks;
    for (const wxMenuItem* item : menu->GetMenuItems())
      if (!item->IsSeparator()) {
        labels.push_back(item->GetItemLabelText());
        checks.push_back(item->IsCheckable());
      }
    shown.push_back(labels);
    checkable.push_back(checks);
    if (!menu->m_popupShown) return;
    popup_ = menu;
    // Closed from the event loop once the pop-up runs its own.
    wxTheApp->CallAfter([this, menu] {
      using popdown_fn = void (*)(void*);
      static const auto popdown = gtk_call<popdown_fn>("gtk_menu_popdown");
      if (popup_ == menu && popdown) popdown(menu->m_menu);
    });
  }

  wxMenu* popup_ = nullptr;
};

}  // namespace qn_test
