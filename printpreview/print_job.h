// Print mode (the "-p" and "-pt" switches): every page of the list drawn into one PDF document that goes
// to the file port or to the CUPS queue (the default destination when none is named), without a window.
// It needs no display and no toolkit start-up, so a print job runs where no window system is (a
// configurator run without a display hands its drawings over just the same).
#pragma once

#include <string>

#include "printpreview/core/vubra_command_line_info.h"

// Runs the print job the command line asks for; the program's exit code (kExitListOrPrintFailed when the
// list cannot be opened or the job fails). The drawing services are
// started and stopped around it, the list is added to the profile's recent files as an opened document
// is, and with the Delete flag the listed drawings are deleted afterwards as when the document closes.
int RunPrintJob(const vubra::CVubraCommandLineInfo& info);

// The line a print that failed leaves on standard error, in print mode and in the window alike: "Vubra32:
// Could not start print job." and the reason when there is one.
void ReportPrintFailure(const std::string& reason);
