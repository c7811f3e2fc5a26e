// Stand-in for the customer's calculation program "Lumo.Products": started with the path of a parameter
// file, it reads the file and writes what it received (its arguments and the file's content) to
// "<parameter file>.report", renamed into place once complete so that a reader never sees half of it.
// Exit code 0 when the report was written, 1 for a wrong command line, 2 for an unreadable file.
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/replace_file.h"
#include "platform/standard_streams.h"
#include "platform/termination_signal.h"

int main(int argc, char** argv) {
  platform::open_closed_standard_streams();
  if (argc != 2) {
    std::cerr << "usage: lumo_products <parameter file>\n";
    return 1;
  }
  // A signal ends the run where it stands; the report being written goes with it.
  platform::handle_termination_signals({}, std::chrono::milliseconds(0));
  const std::string path = argv[1];
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  if (!file.good() && !file.eof()) return 2;
  std::string report = "arguments: " + std::to_string(argc - 1) + "\nfile: " + path + "\n" + content.str();
  return platform::replace_file(path + ".report", report, platform::private_mode{0600}) ? 0 : 2;
}
