#include "satconverter/converter_main.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_path.h"
#include "satconverter/acis_tool.h"
#include "satconverter/command_line.h"
#include "satconverter/conversions.h"

namespace {

// Inputs and outputs are made absolute against the start folder before the translators change into the
// temporary folder, so that a relative output lands where the caller meant it.
std::string absolute_path(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::error_code error;
  const std::filesystem::path start = std::filesystem::current_path(error);
  return error ? path : (start / path).string();
}

// The leading decimal digits of a text, as the C runtime reads an integer; 0 when there are none.
int leading_int(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return value > 0x7fffffffL ? 0x7fffffff : value < -0x7fffffffL - 1 ? -0x7fffffff - 1 : static_cast<int>(value);
}

// A run that cannot convert says why in one line on standard error, then the keys it takes, whether or
// not /PRINTINFO: was given (the exit code stays 0). Without it a caller at a console saw nothing at all.
void tell_usage(const std::string& reason) {
  std::fprintf(stderr,
               "qnlab_SatConverterExe: %s\n"
               "keys: /COMMAND:SAT2STEP|SAT2IGES|STEP2SAT /INFILE:<file> /OUTFILE:<file> [/STEP_AP:AP214|AP203] "
               "[/SAT_MAJOR:<n>] [/SAT_MINOR:<n>] [/IGES_MSBO:<v>] [/IGES_MSBOPARAM:<v>] [/IGES_SET4CATIA:<v>] "
               "[/PRINTINFO:]\n",
               reason.c_str());
}

// The reason a known command cannot start, or empty: input and output named, the input a readable file.
std::string missing_file_reason(const command_line_values& v) {
  if (v.infile.empty()) return "no input file given (/INFILE:)";
  std::error_code error;
  if (!std::filesystem::is_regular_file(v.infile, error) || access(v.infile.c_str(), R_OK) != 0)
    return "the input file does not exist or cannot be read: " + v.infile;
  if (v.outfile.empty()) return "no output file given (/OUTFILE:)";
  return {};
}

}  // namespace

void set_acis_path() {
  const std::string folder = platform::program_folder().string();
  const std::string path =
      folder + ":" + folder + "/ACIS:" + folder + "/ACIS/step:" + folder + "/ACIS/iges:" + folder + "/ACIS/Plugins";
  setenv("PATH", path.c_str(), 1);
}

int execute_command() {
  command_line_values& v = command_values();
  if (v.printinfo) {
    const char* path = std::getenv("PATH");
    show_box("INFO", "command line: " + (v.whole.empty() ? std::string("\"\"") : v.whole) +
                         "\nPATH=" + (path != nullptr ? std::string(path) : std::string("\"\"")));
  }
  int result = 0;
  const bool known = strcasecmp(v.command.c_str(), "SAT2STEP") == 0 || strcasecmp(v.command.c_str(), "SAT2IGES") == 0 ||
                     strcasecmp(v.command.c_str(), "STEP2SAT") == 0;
  if (known) {
    normalize_io_paths();
    if (const std::string reason = missing_file_reason(v); !reason.empty()) {
      tell_usage(reason);
      v = {};
      return 0;
    }
  }
  if (strcasecmp(v.command.c_str(), "SAT2STEP") == 0) {
    result = convert_sat_to_step(absolute_path(v.infile), absolute_path(v.outfile), v.step_ap, v.outfile);
  } else if (strcasecmp(v.command.c_str(), "SAT2IGES") == 0) {
    result = convert_sat_to_iges(absolute_path(v.infile), absolute_path(v.outfile));
  } else if (strcasecmp(v.command.c_str(), "STEP2SAT") == 0) {
    const int major = leading_int(v.sat_major), minor = leading_int(v.sat_minor);
    result = convert_step_to_sat(absolute_path(v.infile), absolute_path(v.outfile), major, minor, v.printinfo);
  } else {
    if (v.printinfo) show_box("unknown command", "-" + v.command + "-");
    tell_usage(v.command.empty() ? "no command given (/COMMAND:)" : "unknown command: " + v.command);
  }
  v = {};
  return result;
}

int converter_main(int argc, char** argv) {
  set_acis_path();
  if (AcisTool::instance() == nullptr) return 0;
  if (!acis_start()) return 0;
  parse_command_line(std::vector<std::string>(argv, argv + argc));
  int result = 0;
  if (argc <= 1) {
    command_values() = {};
    tell_usage("no arguments");
  } else {
    result = execute_command();
  }
  acis_stop();
  return result;
}
