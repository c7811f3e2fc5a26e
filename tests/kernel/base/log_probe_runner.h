// Starts the log probe program (see qn_log_probe.cpp) with the test's environment and collects its
// output; several can run at once.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/child_end.h"

extern char** environ;

namespace qn_test {

class log_probe {
 public:
  explicit log_probe(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), QN_LOG_PROBE);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_fd_ = out[0];
  }

  // Waits for the end, a minute at most (a probe still running then is ended); the program's output, or "failed"
  // when it did not end normally with 0.
  std::string finish() {
    const auto until = child_clock::now() + std::chrono::minutes(1);
    std::string output;
    if (output_fd_ >= 0) output = read_until(output_fd_, until);
    if (output_fd_ >= 0) close(output_fd_);
    output_fd_ = -1;
    int status = 0;
    if (pid_ <= 0 || !ended_by(pid_, until, status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "failed";
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;
};

inline std::string run_log_probe(std::vector<std::string> arguments) {
  return log_probe(std::move(arguments)).finish();
}

}  // namespace qn_test
