// TarvikMini: the drawing generator stand-in. One argument, the layout (control) file.
#include <iostream>

#include "outside/drawing_generator/sheet_composer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: TarvikMini <layout file>\n";
    return tarvik_mini::exit_usage;
  }
  return tarvik_mini::run(argv[1], std::cerr);
}
