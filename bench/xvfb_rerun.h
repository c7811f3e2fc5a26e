// Benchmarks of windows need a display: without one, the program runs itself again under xvfb-run.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Returns when a display is there (or the program already runs under xvfb-run); otherwise replaces the
// process, or answers false when xvfb-run cannot be started.
inline bool rerun_under_xvfb_without_display(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if ((display != nullptr && *display != 0) || std::getenv("QN_BENCH_NO_XVFB") != nullptr) return true;
  setenv("QN_BENCH_NO_XVFB", "1", 1);
  std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a")};
  for (int index = 0; index < argc; ++index) args.push_back(argv[index]);
  args.push_back(nullptr);
  execvp("xvfb-run", args.data());
  std::perror("xvfb-run");
  return false;
}
