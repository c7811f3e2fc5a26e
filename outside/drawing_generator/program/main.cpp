// TarvikMini: the drawing generator stand-in. One argument, the layout (control) file.
#include <chrono>
#include <iostream>

#include "outside/drawing_generator/sheet_composer.h"
#include "platform/standard_streams.h"
#include "platform/termination_signal.h"

int main(int argc, char** argv) {
  platform::open_closed_standard_streams();
  if (argc != 2) {
    std::cerr << "usage: TarvikMini <layout file>\n";
    return tarvik_mini::exit_usage;
  }
  // A signal that asks it to end (SIGTERM, Ctrl-C, ...) ends the run where it stands: the private folders of the
  // drawings being written go with it, and the drawings stay as they were.
  platform::handle_termination_signals({}, std::chrono::milliseconds(0));
  return tarvik_mini::run(argv[1], std::cerr);
}
