// The request crosses from the watcher thread to the GUI thread through the registered application's event
// queue; the end itself runs in rounds, each one at a turn of the event loop that is running then.
#include "platform/window_end/window_end.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/prntbase.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/termination_signal.h"

namespace platform {

namespace {

// A modal dialog that opens another once it returns, round after round, does not hold the end for ever: after
// this many rounds nothing more is cancelled and the grace ends the program.
constexpr int kRounds = 50;
// How often the end looks again while a dialog of the toolkit's own is open.
constexpr int kLookAgainMs = 100;

// The application that takes the request; set and cleared under the lock, since the request comes from the
// watcher thread. Each registration has its own number, so a request queued for one that has gone is dropped.
std::mutex running_lock;
wxApp* running = nullptr;
std::function<void()> running_end;
std::uint64_t registration = 0;

// A window closed already waits for its deletion, still among the top-level windows.
bool going(wxWindow& window) { return window.IsBeingDeleted() || wxPendingDelete.Member(&window); }

}  // namespace

// The modal dialogs in their ShowModal, innermost last: wx's own, its native ones (message boxes, file choosers,
// print and page-setup dialogs) and the libraries' all pass the hooks while they run, some twice.
class window_end::open_dialogs : public wxModalDialogHook {
 public:
  open_dialogs() { Register(); }
  ~open_dialogs() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    m_open.push_back(dialog);
    return wxID_NONE;
  }
  // A dialog that opened before the watch began is not among them when it returns.
  void Exit(wxDialog* dialog) override {
    const auto last = std::find(m_open.rbegin(), m_open.rend(), dialog);
    if (last != m_open.rend()) m_open.erase(std::next(last).base());
  }
  bool any() const { return !m_open.empty(); }
  wxDialog* innermost() const { return m_open.empty() ? nullptr : m_open.back(); }

 private:
  std::vector<wxDialog*> m_open;
};

window_end::window_end(program_parts parts)
    : m_parts(std::move(parts)),
      m_dialogs(std::make_unique<open_dialogs>()),
      m_next_round(std::make_unique<wxEvtHandler>()) {}

window_end::~window_end() = default;

bool window_end::end_innermost(wxTopLevelWindow* frame) {
  // Only the innermost loop can be left: ending a dialog under another one leaves that one's loop instead, and
  // the outer dialog would never return. A dialog of the toolkit's own (its own loop, not among wx's windows,
  // or a dialog ended already that has not returned yet) holds everything under it.
  wxDialog* innermost = m_dialogs->innermost();
  const bool endable = innermost != nullptr && innermost->IsModal() && innermost->IsShown() && !going(*innermost) &&
                       wxTopLevelWindows.Find(innermost) != nullptr;
  if (innermost != nullptr && !endable) return false;
  // A print preview runs a loop of its own too; one opened from inside the dialog was made after it.
  for (auto* node = wxTopLevelWindows.GetLast(); node != nullptr; node = node->GetPrevious()) {
    wxWindow* window = node->GetData();
    if (window == innermost) {
      innermost->EndModal(wxID_CANCEL);
      return true;
    }
    auto* preview = dynamic_cast<wxPreviewFrame*>(window);
    if (preview != nullptr && preview != frame && !going(*preview) && preview->IsShown()) {
      preview->Close(true);
      return true;
    }
  }
  return false;
}

void window_end::run() {
  if (m_rounds == 0 && m_parts.begins) m_parts.begins();
  wxTopLevelWindow* frame = m_parts.main_frame ? m_parts.main_frame() : nullptr;
  if (++m_rounds <= kRounds && end_innermost(frame)) {
    // It returns into the code that opened it, which may open another: looked at again after it.
    m_next_round->CallAfter([this] { run(); });
    return;
  }
  // A dialog ended above returns into the code that opened it only at the next turn of its loop, and a dialog
  // of the toolkit's own not before its user answers it: closing the frame under either would pull the frame
  // from under that code. The end looks again a moment later; meanwhile the grace runs.
  if (m_dialogs->any()) {
    if (m_rounds > kRounds) return;
    if (!m_timer) {
      m_timer = std::make_unique<wxTimer>();
      m_timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { run(); });
    }
    m_timer->StartOnce(kLookAgainMs);
    return;
  }
  if (frame != nullptr && !going(*frame))
    frame->Close(true);
  else if (wxTheApp != nullptr)
    wxTheApp->ExitMainLoop();
}

void window_end::handle_signals(std::chrono::milliseconds grace) {
  handle_termination_signals([](int) { request(); }, grace);
}

void window_end::request() {
  std::lock_guard<std::mutex> guard(running_lock);
  if (running == nullptr) return;
  running->CallAfter([asked = registration] {
    std::function<void()> end;
    {
      std::lock_guard<std::mutex> again(running_lock);
      if (running == nullptr || registration != asked) return;
      end = running_end;
    }
    if (end) end();
  });
}

window_end::running_app::running_app(wxApp& app, std::function<void()> end) : m_app(app) {
  std::lock_guard<std::mutex> guard(running_lock);
  running = &app;
  running_end = std::move(end);
  ++registration;
}

window_end::running_app::~running_app() {
  std::lock_guard<std::mutex> guard(running_lock);
  if (running != &m_app) return;
  running = nullptr;
  running_end = nullptr;
  ++registration;
}

}  // namespace platform
