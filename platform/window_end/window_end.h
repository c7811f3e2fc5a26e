// The end of a windowed program that a signal asks for (a logout, kill, a service stop): the request, taken on
// the signal's watcher thread, runs on the GUI thread, where the open modal dialogs are cancelled one at a time
// and the main frame then closes, so the program ends as when its window is closed. Each program plugs in what
// is its own; the signals themselves, the grace and the removal of the process's folders are
// platform/termination_signal.h's.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

class wxApp;
class wxEvtHandler;
class wxTimer;
class wxTopLevelWindow;

namespace platform {

class window_end {
 public:
  // What a program plugs in.
  struct program_parts {
    // Runs once, as the end begins and before any dialog is cancelled (what must go at once, also when a
    // dialog of the toolkit's own keeps the program from ending until the grace is over).
    std::function<void()> begins;
    // The main frame while it stands; null once there is none, and the end then leaves the main loop.
    std::function<wxTopLevelWindow*()> main_frame;
  };

  // Watches the modal dialogs from here on (each one passes wx's modal-dialog hooks); the toolkit must run.
  explicit window_end(program_parts parts);
  ~window_end();
  window_end(const window_end&) = delete;
  window_end& operator=(const window_end&) = delete;

  // On the GUI thread, once per request; it looks again by itself until the frame is closed. The innermost
  // modal dialog of wx's own is cancelled (or a print preview, which runs a loop of its own), one at a time,
  // each returning into the code that opened it, which may open another, before the next; the other windows
  // stay as they are, so the program saves its layout as the user left it. A dialog of the toolkit's own (a
  // message box, a file chooser, GTK's print dialog) cannot be ended from here: the frame stays under it,
  // looked at again every 100 ms, and the grace ends the program. Then the frame is closed without a question
  // that could keep it open, as a close of the window does.
  void run();

  // The grace a windowed program gets: a few seconds for its own end before it is ended where it stands.
  static constexpr std::chrono::milliseconds default_grace{5000};

  // Installs the signals' handlers once per process (handle_termination_signals) with request() as the request.
  static void handle_signals(std::chrono::milliseconds grace = default_grace);

  // From any thread: the registered application runs its end on its GUI thread, at the next turn of whichever
  // event loop runs then; nothing while none is registered, and nothing when the registration has gone before
  // the GUI thread came to it.
  static void request();

  // While it lives, `app` takes the request and runs `end` (its window_end's run) for it. From before the
  // application starts until its loop has returned; one at a time.
  class running_app {
   public:
    running_app(wxApp& app, std::function<void()> end);
    ~running_app();
    running_app(const running_app&) = delete;
    running_app& operator=(const running_app&) = delete;

   private:
    wxApp& m_app;
  };

 private:
  class open_dialogs;

  // Ends the innermost dialog or print preview when it can be ended; false when there is none or it cannot.
  bool end_innermost(wxTopLevelWindow* frame);

  program_parts m_parts;
  std::unique_ptr<open_dialogs> m_dialogs;
  // The next rounds are queued here and on the timer, so that they go with the object.
  std::unique_ptr<wxEvtHandler> m_next_round;
  std::unique_ptr<wxTimer> m_timer;
  int m_rounds = 0;
};

}  // namespace platform
