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

// Where the started program's standard output and standard error go: to ours, or nowhere (for a helper
// whose own lines the caller replaces with one that says what matters).
enum class child_output { shared, discarded };

// Starts `program` (looked up on PATH when it holds no "/") with `arguments` (argv[1]...) and waits up to
// `wait` for it to end. A program still running then goes on running and is reaped in the background.
program_run run_program(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds wait, child_output output = child_output::shared);

// Starts `program` like run_program and waits for it without a time limit.
program_run run_program_to_end(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
