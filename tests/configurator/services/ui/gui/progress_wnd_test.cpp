// The progress window: the percent in its caption, its position memory in the profile and Escape
// while PeekAndPump runs. A screenshot at 40% is saved for review.
#include "configurator/services/ui/progress_wnd.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/display.h>

#include <vector>

#include "support/wx_gui.h"
// Last: it brings X11's macros.
#include "support/window_manager_frame.h"

namespace {

class ProgressWndTest : public testing::Test {
 protected:
  void SetUp() override { wxConfigBase::Get()->DeleteGroup("/Settings"); }
  // Destroys the window as callers do and lets wx delete it.
  static void Close(CProgressWnd* window) {
    window->Destroy();
    qn_test::pump_a_little(20);
  }
  static void PostEscape(wxWindow* window) {
    auto* key = new wxKeyEvent(wxEVT_CHAR_HOOK);
    key->m_keyCode = WXK_ESCAPE;
    key->SetEventObject(window);
    window->GetEventHandler()->QueueEvent(key);
  }
};

TEST_F(ProgressWndTest, CaptionShowsThePercentOnlyWhenItChanges) {
  auto* window = new CProgressWnd(nullptr, L"Bemaßung", L" Abbrechen ");
  window->SetRange(0, 100);
  EXPECT_EQ(window->SetPos(40), 0);
  EXPECT_EQ(window->GetTitle(), L"Bemaßung [40%]");
  EXPECT_TRUE(window->SetText(L"Ansichten werden projiziert: 100% %s %d"));
  EXPECT_TRUE(window->IsShown());
  qn_test::pump_until([&] { return window->GetClientSize().x > 0; });
  qn_test::pump_a_little(100);
  qn_test::save_shot(window, "services_ui", "progress_wnd_40.png");

  window->SetRange(0, 1000);
  const int updates = window->GetCaptionUpdates();
  window->SetPos(400);
  window->SetPos(401);
  EXPECT_EQ(window->GetCaptionUpdates(), updates);  // still 40%
  EXPECT_EQ(window->SetPos(406), 401);              // 40.6 rounds to 41
  EXPECT_EQ(window->GetTitle(), L"Bemaßung [41%]");

  window->SetRange(100, 100);
  window->SetPos(50);
  EXPECT_EQ(window->GetTitle(), L"Bemaßung [0%]");
  window->SetRange(0, 10, 3);
  window->SetPos(0);
  EXPECT_EQ(window->StepIt(), 0);
  EXPECT_EQ(window->StepIt(), 3);
  EXPECT_EQ(window->GetPercent(), 60);
  Close(window);
}

TEST_F(ProgressWndTest, RestoresAStoredPositionOnTheScreenElseCentres) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  struct Case {
    long x, y;
    bool centred;
  };
  for (const Case& c : {Case{-1, -1, true}, Case{40, 30, false}, Case{screen.width + 5, 30, true},
                        Case{40, screen.height, true}, Case{40, -3, true}}) {
    wxConfigBase::Get()->Write("/Settings/X", c.x);
    wxConfigBase::Get()->Write("/Settings/Y", c.y);
    auto* window = new CProgressWnd(nullptr, "Position", "Cancel");
    const wxPoint where = window->GetPosition();
    if (c.centred) {
      const wxSize size = window->GetSize();
      EXPECT_NEAR(where.x, (screen.width - size.x) / 2, 2) << c.x << "," << c.y;
      EXPECT_NEAR(where.y, (screen.height - size.y) / 2, 2) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(where, wxPoint(c.x, c.y));
    }
    window->SetRememberPosition(false);
    Close(window);
  }
  // Destroying the window stores where it stands.
  auto* window = new CProgressWnd(nullptr, "Position", "Cancel");
  window->Move(77, 66);
  Close(window);
  EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Settings/X", -1), 77);
  EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Settings/Y", -1), 66);
}

// Framed by a window manager once shown, and destroyed unmoved, the window comes back at the same place
// each time: the profile keeps the frame's outer corner.
TEST_F(ProgressWndTest, ComesBackWhereItWasLeftUnderAWindowManager) {
  std::vector<wxPoint> kept, corners;
  for (int shown = 0; shown < 5; ++shown) {
    SCOPED_TRACE(shown);
    auto* window = new CProgressWnd(nullptr, "Position", "Cancel");
    window->SetRange(0, 10);
    window->SetPos(3);
    ASSERT_TRUE(qn_test::frame_as_a_window_manager(*window, 1, 1, 24, 1));
    corners.push_back(qn_test::inner_corner(*window));
    Close(window);
    kept.emplace_back(wxConfigBase::Get()->ReadLong("/Settings/X", -1),
                      wxConfigBase::Get()->ReadLong("/Settings/Y", -1));
  }
  for (int shown = 1; shown < 5; ++shown) {
    EXPECT_EQ(kept[shown], kept[0]) << shown;
    EXPECT_EQ(corners[shown], corners[0]) << shown;
  }
}

TEST_F(ProgressWndTest, EscapeCancelsOnlyWhenPeekAndPumpIsLetTo) {
  auto* window = new CProgressWnd(nullptr, "Escape", "Cancel");
  window->SetRememberPosition(false);
  PostEscape(window);
  EXPECT_FALSE(window->PeekAndPump(false));
  EXPECT_FALSE(window->IsCancelled());

  PostEscape(window);
  EXPECT_TRUE(window->PeekAndPump(true));
  EXPECT_TRUE(window->IsCancelled());
  EXPECT_FALSE(window->IsShown());
  EXPECT_TRUE(window->PeekAndPump(false));
  EXPECT_TRUE(window->PeekAndPump(true));
  Close(window);
}

}  // namespace
