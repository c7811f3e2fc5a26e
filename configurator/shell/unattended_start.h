// The configurator's start-up and shut-down without windows: the steps of the windowed start that need no
// display, in the same order, then the start request's batch run. Used when no display is available and,
// until the windowed shell exists, for every start.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

class CGUIExternalStart;

class CUnattendedStart {
 public:
  enum ExitCode {
    EXIT_DONE = 0,           // the request asked for "create" and ran without a parameter error
    EXIT_RUN_FAILED = 1,     // the run reported a parameter error or a failed job
    EXIT_START_FAILED = 2,   // the catalogue could not be loaded
    EXIT_NO_START_FILE = 3,  // no "-f=", or the file is missing
    EXIT_NOT_CREATE = 4,     // the request asks for another action
    EXIT_NO_KERNEL = 5,      // the kernel library cannot be loaded
  };

  // The arguments after the program name, one element each (a quoted path with blanks is one element).
  // Progress goes to out, failures to err.
  // Texts are written as UTF-8. The data folder defaults to the program's folder.
  static int Run(const std::vector<std::wstring>& arguments, std::ostream& out, std::ostream& err,
                 const std::filesystem::path& dataFolder = {});

  // "-f=" from the one element it came in; the path keeps its letter case.
  static std::wstring FindStartOptionsFile(const std::vector<std::wstring>& arguments);
  // Puts "LL" below the program in front of the search path, where the report engine's libraries lie.
  static void ExtendSearchPath();
  // One line per job (result, target, driver) and the parameter-error text.
  static void Report(CGUIExternalStart& request, std::ostream& out);
  // "parameter error: <text>" when the request has a parameter error with a text.
  static void ReportParameterError(CGUIExternalStart& request, std::ostream& out);
};
