// Vubra32's entry point: print mode runs without the toolkit (no window, no display needed), and so does
// unregistering where no display is; everything else runs the wx application, ending with the exit code
// its start-up set, or says in one line that its window needs a display. SIGTERM, SIGHUP, SIGINT and SIGQUIT end
// a run without a window at once (a PDF being written leaves nothing behind) and the window as a close of it does.
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/settings_backend.h"
#include "platform/standard_streams.h"
#include "platform/termination_signal.h"
#include "platform/window_end/window_end.h"
#include "printpreview/print_job.h"
#include "printpreview/vubra_app.h"

namespace {

using S = vubra::CCommandLineInfo;

// The toolkit aborts the process where it finds no display, so it is not started without one.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != 0) return true;
  }
  return false;
}

// The forms that want the toolkit, where it cannot start: unregistering is done without it; a form that
// shows the window registers the document type as every start does and then ends.
int RunWithoutWindows(const vubra::CVubraCommandLineInfo& info) {
  if (info.m_nShellCommand == S::AppUnregister) return CVubraApp::UnregisterWithoutWindows(info.m_bRunEmbedded);
  CVubraApp::RegisterShellFileTypes();
  std::cerr << "Vubra32: The window needs a display (DISPLAY or WAYLAND_DISPLAY); "
               "\"Vubra32 -pt LIST PRINTER DRIVER PORT\" prints a list without one.\n";
  return kExitNoDisplay;
}

void EndWithoutWindowOnSignal() { platform::handle_termination_signals({}, std::chrono::milliseconds(0)); }

}  // namespace

int main(int argc, char** argv) {
  platform::open_closed_standard_streams();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  vubra::CVubraCommandLineInfo info;
  vubra::ParseCommandLine(arguments, info);
  if (info.m_nShellCommand == S::FilePrint || info.m_nShellCommand == S::FilePrintTo) {
    EndWithoutWindowOnSignal();
    CVubraApp::RegisterShellFileTypes();
    return RunPrintJob(info);
  }
  if (!HasDisplay()) {
    EndWithoutWindowOnSignal();
    return RunWithoutWindows(info);
  }
  // Without a session bus the file dialogs' settings stay in memory instead of filling standard error.
  platform::choose_settings_backend();
  wxApp::SetInstance(new CVubraApp);
  if (!wxEntryStart(argc, argv)) {
    EndWithoutWindowOnSignal();
    return RunWithoutWindows(info);
  }
  {
    // Ended by a signal, the program closes its window as the user would; when that does not end it in a few
    // seconds (a dialog of the toolkit's own is open), it ends all the same.
    CVubraApp& app = wxGetApp();
    const platform::window_end::running_app running(app, [&app] { app.EndOnSignal(); });
    platform::window_end::handle_signals();
    // As the toolkit's own entry runs it: the shut-down only after a start-up that went on to the window.
    if (app.CallOnInit()) {
      app.OnRun();
      app.OnExit();
    }
  }
  wxEntryCleanup();
  platform::end_by_termination_signal();
  return CVubraApp::ExitCode();
}
