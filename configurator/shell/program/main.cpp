// ORU_CAD: the configurator. Without windows it runs the start request of its start-options file.
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "configurator/services/text_conversion.h"
#include "configurator/shell/unattended_start.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  std::vector<std::wstring> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ToWide(argv[i]));
  // The windowed shell does not exist yet, so every start is unattended, with or without a display.
  return CUnattendedStart::Run(arguments, std::cout, std::cerr);
}
