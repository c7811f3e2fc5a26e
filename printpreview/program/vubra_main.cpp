// Vubra32's entry point: print mode runs without the toolkit (no window, no display needed); everything
// else runs the wx application, ending with the exit code its start-up set.
#include <wx/app.h>

#include <string>
#include <vector>

#include "platform/settings_backend.h"
#include "printpreview/print_job.h"
#include "printpreview/vubra_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  vubra::CVubraCommandLineInfo info;
  vubra::ParseCommandLine(arguments, info);
  using S = vubra::CCommandLineInfo;
  if (info.m_nShellCommand == S::FilePrint || info.m_nShellCommand == S::FilePrintTo) {
    CVubraApp::RegisterShellFileTypes();
    return RunPrintJob(info);
  }
  // Without a session bus the file dialogs' settings stay in memory instead of filling standard error.
  platform::choose_settings_backend();
  wxApp::SetInstance(new CVubraApp);
  wxEntry(argc, argv);
  return CVubraApp::ExitCode();
}
