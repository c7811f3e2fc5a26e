// posix_spawn with an argument vector; a child that outlives the wait is left to a reaper thread so
// that it never stays a zombie.
#include "platform/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace platform {

namespace {

// The child's id, or 0 (errno set) when it could not be started.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            child_output output = child_output::shared) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (output == child_output::discarded) {
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  // posix_spawn answers its error instead of setting errno; callers report errno.
  const int error = posix_spawnp(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) {
    errno = error;
    return 0;
  }
  return pid;
}

void record_end(program_run& result, int status) {
  result.finished = true;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

program_run run_program(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds wait, child_output output) {
  program_run result;
  const pid_t pid = spawn(program, arguments, output);
  if (pid == 0) return result;
  result.started = true;

  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      record_end(result, status);
      return result;
    }
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return result;
}

program_run run_program_to_end(const std::string& program, const std::vector<std::string>& arguments) {
  program_run result;
  const pid_t pid = spawn(program, arguments);
  if (pid == 0) return result;
  result.started = true;
  int status = 0;
  pid_t done = 0;
  do {
    done = waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done == pid) record_end(result, status);
  return result;
}

}  // namespace platform
