// The end a signal asks for, in a small wx program under Xvfb: the request comes from another thread as the
// signal's watcher sends it, the modal dialogs open then are cancelled one at a time, each returning into the
// code that opened it before the frame closes (without a question that could keep it open); a box of the
// toolkit's own, which the end cannot cancel, keeps the frame standing until it is answered. A request with no
// application to take it, or for one whose registration has gone, does nothing.
#include "platform/window_end/window_end.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "support/wx_gui.h"

namespace {

const testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new qn_test::wx_environment);

// The signal's watcher thread asking for the end.
void RequestFromAnotherThread() {
  std::thread([] { platform::window_end::request(); }).join();
}

// Counts the modal dialogs still in their ShowModal.
class OpenDialogs : public wxModalDialogHook {
 public:
  OpenDialogs() { Register(); }
  ~OpenDialogs() override { Unregister(); }
  int Enter(wxDialog*) override {
    ++open;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override { --open; }
  int open = 0;
};

// A program's main frame with the program's end registered, as main() registers it; records how it closed.
class EndingProgram {
 public:
  EndingProgram()
      : frame_(new wxFrame(nullptr, wxID_ANY, "window_end_test")),
        end_(
            platform::window_end::program_parts{[this] { ++begun; }, [this]() -> wxTopLevelWindow* { return frame_; }}),
        running_(*wxTheApp, [this] {
          ++rounds;
          end_.run();
        }) {
    frame_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      closed = true;
      closeCouldVeto = event.CanVeto();
      dialogsOpenAtClose = dialogs_.open;
      frame_->Destroy();
      frame_ = nullptr;
    });
    frame_->Show();
  }
  ~EndingProgram() {
    if (frame_ != nullptr) frame_->Destroy();
  }
  wxFrame* Frame() const { return frame_; }

  int begun = 0;
  int rounds = 0;
  bool closed = false;
  bool closeCouldVeto = true;
  int dialogsOpenAtClose = -1;

 private:
  OpenDialogs dialogs_;
  wxFrame* frame_;
  platform::window_end end_;
  platform::window_end::running_app running_;
};

// Opens `depth` dialogs of wx's own, each inside the one before; the innermost asks for the end from another
// thread once it runs. Answers what each ShowModal returned, outermost first.
std::vector<int> OpenNestedDialogs(wxWindow* parent, int depth) {
  std::vector<int> answers(depth, wxID_NONE);
  std::vector<std::unique_ptr<wxDialog>> dialogs;
  for (int i = 0; i < depth; ++i)
    dialogs.push_back(std::make_unique<wxDialog>(i == 0 ? parent : dialogs.back().get(), wxID_ANY, "dialog"));
  std::function<void(int)> open = [&](int level) {
    wxDialog& dialog = *dialogs[level];
    dialog.CallAfter([&, level] {
      if (level + 1 < depth)
        open(level + 1);
      else
        RequestFromAnotherThread();
    });
    answers[level] = dialog.ShowModal();
    // The code that opened the dialog goes on with the frame still standing.
  };
  open(0);
  // Innermost first: a dialog deletes the dialogs it parents.
  while (!dialogs.empty()) dialogs.pop_back();
  return answers;
}

TEST(WindowEnd, ARequestFromAnotherThreadCancelsTheDialogsThenClosesTheFrame) {
  for (const int depth : {1, 2, 3}) {
    SCOPED_TRACE(depth);
    EndingProgram program;
    const std::vector<int> answers = OpenNestedDialogs(program.Frame(), depth);
    for (const int answer : answers) EXPECT_EQ(answer, wxID_CANCEL);
    // Each dialog, the outermost too, returned into the code that opened it before the frame closed.
    EXPECT_FALSE(program.closed);
    EXPECT_TRUE(qn_test::pump_until([&] { return program.closed; }));
    EXPECT_FALSE(program.closeCouldVeto);
    EXPECT_EQ(program.dialogsOpenAtClose, 0);
    EXPECT_EQ(program.begun, 1);
  }
}

TEST(WindowEnd, WithoutADialogTheFrameClosesAtOnce) {
  EndingProgram program;
  RequestFromAnotherThread();
  EXPECT_TRUE(qn_test::pump_until([&] { return program.closed; }));
  EXPECT_FALSE(program.closeCouldVeto);
  EXPECT_EQ(program.begun, 1);
}

// A message box of GTK's runs a loop of GTK's own that the end cannot leave: the frame stays under it, and
// closes soon after the user answered it.
TEST(WindowEnd, AToolkitsOwnBoxKeepsTheFrameUntilItIsAnswered) {
  EndingProgram program;
  bool closedUnderTheBox = false;
  int begunUnderTheBox = 0;
  wxTimer ask, answer;
  ask.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    RequestFromAnotherThread();
    answer.StartOnce(1000);
  });
  answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    closedUnderTheBox = program.closed;
    begunUnderTheBox = program.begun;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at != nullptr; at = at->next)
      if (GTK_IS_MESSAGE_DIALOG(at->data) && gtk_widget_get_mapped(GTK_WIDGET(at->data)))
        gtk_dialog_response(GTK_DIALOG(at->data), GTK_RESPONSE_OK);
    g_list_free(windows);
  });
  ask.StartOnce(200);
  {
    wxMessageDialog box(program.Frame(), "A question of the toolkit's own", "window_end_test", wxOK);
    EXPECT_EQ(box.ShowModal(), wxID_OK);
  }
  // The end began under the box (what must go at once went), but the frame stayed.
  EXPECT_EQ(begunUnderTheBox, 1);
  EXPECT_FALSE(closedUnderTheBox);
  EXPECT_FALSE(program.closed);
  EXPECT_TRUE(qn_test::pump_until([&] { return program.closed; }));
  EXPECT_EQ(program.dialogsOpenAtClose, 0);
}

TEST(WindowEnd, ARequestBeforeTheProgramRunsOrAfterItEndedDoesNothing) {
  // Before any program registered.
  RequestFromAnotherThread();
  qn_test::pump_a_little(100);

  int ran = 0;
  {
    const platform::window_end::running_app running(*wxTheApp, [&] { ++ran; });
    RequestFromAnotherThread();
    EXPECT_TRUE(qn_test::pump_until([&] { return ran == 1; }));
    // Asked once more, but the program's loop returned before the GUI thread came to the request.
    RequestFromAnotherThread();
  }
  qn_test::pump_a_little(200);
  // And asked after it ended.
  RequestFromAnotherThread();
  qn_test::pump_a_little(200);
  EXPECT_EQ(ran, 1);
}

}  // namespace
