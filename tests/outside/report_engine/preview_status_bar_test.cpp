// The preview's status bar while its window is too small for it: its fields' texts change (the preview
// writes the page number at every page it draws) and nothing hands GDK a rectangle of negative size,
// which pixman would report as a bug on standard error.
#include "outside/report_engine/preview_status_bar.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/frame.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/scoped_tmpdir.h"
#include "support/wx_gui.h"

namespace {

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new qn_test::wx_environment);

// What the code in between writes to standard error (fd 2), the toolkit's and pixman's messages included.
class CapturedErrors {
 public:
  CapturedErrors() : file_(tmp_.path() / "stderr.txt") {
    std::fflush(stderr);
    saved_ = dup(2);
    FILE* out = std::fopen(file_.c_str(), "w");
    dup2(fileno(out), 2);
    std::fclose(out);
  }
  ~CapturedErrors() { Stop(); }
  std::string Stop() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    std::ifstream in(file_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  qn_test::scoped_tmpdir tmp_;
  std::filesystem::path file_;
  int saved_ = -1;
};

TEST(PreviewStatusBar, ABarSmallerThanItsBordersRefreshesNoRectangleOfNegativeSize) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "preview", wxDefaultPosition, wxSize(300, 200));
  auto* bar = new report_engine::PreviewStatusBar(frame, wxID_ANY, wxSTB_DEFAULT_STYLE, "status");
  frame->SetStatusBar(bar);
  frame->Show();
  qn_test::pump_a_little(200);
  const wxSize sizes[] = {{0, 0}, {1, 1}, {3, 3}, {200, 1}, {200, 2}, {1, 40}, {300, 24}};
  CapturedErrors errors;
  int page = 0;
  for (const wxSize& size : sizes) {
    bar->SetSize(0, 0, size.x, size.y);
    qn_test::pump_a_little(30);
    bar->SetStatusText(wxString::Format("Page %d of 3", ++page));
    // Rectangles partly or wholly outside the bar, or of negative size, as a caller may compute them.
    for (const wxRect& rect : {wxRect(-5, -5, 20, 20), wxRect(2, 2, -4, 6), wxRect(500, 0, 10, 10)})
      bar->Refresh(true, &rect);
    qn_test::pump_a_little(30);
  }
  // Closed while it is that small.
  bar->SetSize(0, 0, 1, 0);
  frame->Close(true);
  bar->SetStatusText("closing");
  qn_test::pump_a_little(200);
  const std::string text = errors.Stop();
  EXPECT_EQ(text.find("pixman"), std::string::npos) << text;
  EXPECT_EQ(text.find("*** BUG ***"), std::string::npos) << text;
}

}  // namespace
