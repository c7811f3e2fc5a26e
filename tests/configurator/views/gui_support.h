// What the window tests of the views share: one application object for the test program, an event pump,
// screenshots for review, and a message box that records what it is asked to show.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "qn_test_paths.h"
#include "support/wx_gui.h"

namespace qn_test {

// One application object for the test program, started as the shared window tests start it.
using WxEnvironment = wx_environment;

// Runs the event loop until `done` holds or a few seconds have passed.
template <typename Done>
bool PumpUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  return done();
}

inline void Pump() {
  for (int round = 0; round < 5; ++round) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
}

// Saves what a window shows as a PNG below the build's test output; answers how many pixels are not
// the colour of the top-left corner.
inline int SaveShot(wxWindow* window, const std::string& name) {
  const auto folder = std::filesystem::path(QN_BINARY_DIR) / "test-output" / "views";
  std::filesystem::create_directories(folder);
  // A window shown a moment ago may not be drawn yet on a busy machine: the shot waits for a paint.
  repaint(window, 3);
  window->Update();
  const wxSize size = window->GetClientSize();
  wxBitmap bitmap(size);
  {
    wxClientDC source(window);
    wxMemoryDC target(bitmap);
    target.Blit(0, 0, size.x, size.y, &source, 0, 0);
  }
  const wxImage image = bitmap.ConvertToImage();
  image.SaveFile((folder / name).string(), wxBITMAP_TYPE_PNG);
  int differing = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) != image.GetRed(0, 0) || image.GetGreen(x, y) != image.GetGreen(0, 0)) ++differing;
  return differing;
}

// Installed for a test's lifetime: every message the program shows is recorded instead.
class RecordedMessages : public platform::message_box {
 public:
  void show(const std::wstring&, const std::wstring& text) override { texts.push_back(text); }
  std::vector<std::wstring> texts;
};

class ScopedMessages {
 public:
  ScopedMessages() : box(std::make_shared<RecordedMessages>()) { previous = platform::install_message_box(box); }
  ~ScopedMessages() { platform::install_message_box(previous); }
  std::vector<std::wstring>& texts() { return box->texts; }

 private:
  std::shared_ptr<RecordedMessages> box;
  std::shared_ptr<platform::message_box> previous;
};

}  // namespace qn_test
