// Starting another program with an argument vector, never through a shell, so that no argument is ever
// read as shell syntax.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform {

struct program_run {
  bool started = false;   // the program could be started
  bool finished = false;  // it ended within the wait; exit_code is then valid
  int exit_code = -1;     // its exit status, or -1 when a signal ended it
};

// Starts `program` (looked up on PATH when it holds no "/") with `arguments` (argv[1]...) and waits up to
// `wait` for it to end. A program still running then goes on running and is reaped in the background.
program_run run_program(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds wait);

// Starts `program` like run_program and waits for it without a time limit.
program_run run_program_to_end(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
