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
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <filesystem>
#include <string>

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

}  // namespace qn_test
