// The progress reporters that drive a bar: in a parent window, and in a field added to a status bar.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>

#include "configurator/services/ui/vep_progress_ctrl_progress_util.h"
#include "configurator/services/ui/vep_xtp_status_bar_progress_util.h"
#include "support/wx_gui.h"

namespace {

class ProgressBarsTest : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "progress", wxDefaultPosition, wxSize(600, 200));
    frame_->CreateStatusBar(2);
    frame_->Show();
  }
  void TearDown() override {
    frame_->Destroy();
    qn_test::pump_a_little(20);
  }
  wxFrame* frame_ = nullptr;
};

TEST_F(ProgressBarsTest, WithoutAWindowTheValuesAreKeptAndNothingIsShown) {
  CVepProgressCtrlProgressUtil bar;
  EXPECT_FALSE(bar.Start());
  bar.SetLower(5);
  bar.SetUpper(70000);
  EXPECT_FLOAT_EQ(bar.GetPos(), 5.0f);
  EXPECT_EQ(bar.AddToPos(3), 8);
  bar.StepIt();
  EXPECT_FLOAT_EQ(bar.GetPos(), 9.0f);
  EXPECT_EQ(bar.GetBar(), nullptr);

  CVepXTPStatusBarProgressUtil status;
  EXPECT_FALSE(status.Start());
  status.SetCaption(L"Lade");
  EXPECT_EQ(status.GetCaption(), L"Lade");
  EXPECT_TRUE(status.Finish());
  EXPECT_EQ(status.GetCaption(), L"");
}

TEST_F(ProgressBarsTest, TheBarFollowsTheWhole32BitRange) {
  CVepProgressCtrlProgressUtil bar;
  bar.SetParentWnd(frame_);
  ASSERT_TRUE(bar.Start());
  EXPECT_FALSE(bar.Start());  // its window exists already
  wxGauge* gauge = bar.GetBar();
  ASSERT_NE(gauge, nullptr);

  struct Case {
    int lower, upper;
    float pos;
    int range, value;
  };
  for (const Case& c : {Case{0, 100, 40.7f, 100, 40}, Case{0, 200000, 150000.0f, 200000, 150000},
                        Case{-10, 10, 0.0f, 20, 10}, Case{5, 5, 5.0f, 1, 0}}) {
    bar.SetLower(c.lower);
    bar.SetUpper(c.upper);
    bar.SetPos(c.pos);
    EXPECT_EQ(gauge->GetRange(), c.range) << c.upper;
    EXPECT_EQ(gauge->GetValue(), c.value) << c.upper;
    EXPECT_EQ(bar.GetUpper(), c.upper);
  }
  bar.SetLower(0);
  bar.SetUpper(100);
  bar.SetPos(10.0f);
  EXPECT_EQ(bar.AddToPos(5), 15);
  EXPECT_EQ(gauge->GetValue(), 15);
  bar.SetStep(2.5f);
  bar.StepIt();
  EXPECT_EQ(gauge->GetValue(), 17);
}

TEST_F(ProgressBarsTest, TheStatusBarGetsAFlatFieldUntilFinish) {
  wxStatusBar* status_bar = frame_->GetStatusBar();
  CVepXTPStatusBarProgressUtil progress;
  progress.SetStatusBar(status_bar);
  EXPECT_EQ(progress.GetParentWnd(), status_bar);
  ASSERT_TRUE(progress.Start());
  ASSERT_EQ(status_bar->GetFieldsCount(), 3);
  EXPECT_EQ(progress.GetField(), 2);
  EXPECT_EQ(status_bar->GetStatusWidth(2), CVepXTPStatusBarProgressUtil::kFieldWidth);
  EXPECT_EQ(status_bar->GetStatusStyle(2), wxSB_FLAT);
  ASSERT_NE(progress.GetBar(), nullptr);
  EXPECT_EQ(progress.GetBar()->GetParent(), status_bar);
  qn_test::pump_a_little(50);
  wxRect field;
  ASSERT_TRUE(status_bar->GetFieldRect(2, field));
  EXPECT_EQ(progress.GetBar()->GetRect(), field);

  progress.SetCaption(L"Artikel werden geladen");
  EXPECT_EQ(status_bar->GetStatusText(0), "Artikel werden geladen");
  EXPECT_TRUE(progress.Finish());
  EXPECT_EQ(status_bar->GetFieldsCount(), 2);
  EXPECT_EQ(status_bar->GetStatusText(0), "");
  EXPECT_EQ(progress.GetField(), -1);
}

TEST_F(ProgressBarsTest, ABarDestroyedWithItsParentIsNotTouchedAgain) {
  auto progress = std::make_unique<CVepProgressCtrlProgressUtil>();
  auto* parent = new wxFrame(nullptr, wxID_ANY, "short-lived");
  progress->SetParentWnd(parent);
  ASSERT_TRUE(progress->Start());
  delete parent;
  EXPECT_EQ(progress->GetBar(), nullptr);
  progress->SetPos(3.0f);
  progress.reset();  // must not destroy the bar twice
}

}  // namespace
