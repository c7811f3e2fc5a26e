// qnlab_SatConverterExe: exit code 1 when the output file was written, 0 otherwise.
#include <chrono>

#include "platform/standard_streams.h"
#include "platform/termination_signal.h"
#include "satconverter/converter_main.h"

int main(int argc, char** argv) {
  platform::open_closed_standard_streams();
  // A signal that asks it to end (SIGTERM, Ctrl-C, ...) ends the run where it stands: the private folder of an output
  // being written goes with it, and the output stays as it was.
  platform::handle_termination_signals({}, std::chrono::milliseconds(0));
  return converter_main(argc, argv);
}
