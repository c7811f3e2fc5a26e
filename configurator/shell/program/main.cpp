// ORU_CAD: the configurator. With a display it starts windowed; without one, or when the toolkit cannot
// reach the display, it runs the start request of its start-options file unattended.
#include <wx/app.h>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "configurator/shell/gtk_log_filter.h"
#include "configurator/shell/unattended_start.h"
#include "configurator/shell/vep_viewer_app.h"
#include "platform/settings_backend.h"
#include "platform/text_conversion.h"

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
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  std::vector<std::wstring> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ToWide(argv[i]));

  if (HasDisplay()) {
    // Without a session bus the file dialogs' settings stay in memory instead of filling standard error.
    platform::choose_settings_backend();
    CGtkLogFilter::Install();
    wxApp::SetInstance(new CQuantrelViewer_ORUApp(arguments));
    // The toolkit sees only the program name; the arguments are the application's.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    if (wxEntryStart(toolkitArgc, toolkitArgv)) {
      auto* app = static_cast<CVepViewer_App*>(wxTheApp);
      if (app->CallOnInit()) app->OnRun();
      const int status = ExitStatus(app->GetStartResult());
      app->OnExit();
      wxEntryCleanup();
      return status;
    }
    std::cerr << "ORU_CAD: the display cannot be opened; running unattended\n";
  }
  return CUnattendedStart::Run(arguments, std::cout, std::cerr);
}
