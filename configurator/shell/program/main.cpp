// ORU_CAD: the configurator. With a display it starts windowed; without one, or when the toolkit cannot
// reach the display, it runs the start request of its start-options file unattended.
#include <wx/app.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "configurator/shell/unattended_start.h"
#include "configurator/shell/vep_viewer_app.h"
#include "platform/owned_folder.h"
#include "platform/settings_backend.h"
#include "platform/standard_streams.h"
#include "platform/termination_signal.h"
#include "platform/text_conversion.h"
#include "platform/toolkit/toolkit_log_filter.h"
#include "platform/window_end/window_end.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != 0) return true;
  }
  return false;
}

int ExitStatus(CVepViewer_App::StartResult result) {
  switch (result) {
    case CVepViewer_App::START_OK:
    case CVepViewer_App::START_HANDED_OVER:
      return 0;
    case CVepViewer_App::START_NO_KERNEL:
      return CUnattendedStart::EXIT_NO_KERNEL;
    case CVepViewer_App::START_CATALOGUE_FAILED:
    case CVepViewer_App::START_FRAME_FAILED:
      return CUnattendedStart::EXIT_START_FAILED;
    default:
      return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::open_closed_standard_streams();
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  std::vector<std::wstring> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ToWide(argv[i]));

  // Folders left by copies that a signal or a crash ended.
  platform::sweep_abandoned_folders();

  if (HasDisplay()) {
    // Without a session bus the file dialogs' settings stay in memory instead of filling standard error.
    platform::choose_settings_backend();
    platform::filter_toolkit_log();
    wxApp::SetInstance(new CQuantrelViewer_ORUApp(arguments));
    // The toolkit sees only the program name; the arguments are the application's.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    if (wxEntryStart(toolkitArgc, toolkitArgv)) {
      auto* app = static_cast<CVepViewer_App*>(wxTheApp);
      {
        // Ended by a signal, the program closes its window as the user would; when that does not end it in a
        // few seconds (a dialog of the toolkit's own is open), its folders are removed and it ends all the same.
        const platform::window_end::running_app running(*app, [app] { app->EndOnSignal(); });
        platform::window_end::handle_signals();
        if (app->CallOnInit()) app->OnRun();
      }
      const int status = ExitStatus(app->GetStartResult());
      app->OnExit();
      wxEntryCleanup();
      platform::end_by_termination_signal();
      return status;
    }
    std::cerr << "ORU_CAD: the display cannot be opened; running unattended\n";
  }
  // Without windows a signal ends the run where it stands, its folders removed.
  platform::handle_termination_signals({}, std::chrono::milliseconds(0));
  return CUnattendedStart::Run(arguments, std::cout, std::cerr);
}
