// Vubra32's entry point: the wx application, ending with the exit code its start-up set.
#include <wx/app.h>

#include "printpreview/vubra_app.h"

int main(int argc, char** argv) {
  wxApp::SetInstance(new CVubraApp);
  wxEntry(argc, argv);
  return CVubraApp::ExitCode();
}
