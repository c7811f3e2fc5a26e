// A regular file whose reading waits for data that never comes, as /proc/kmsg or files of FUSE and
// tracing file systems do: the trace pipe of a tracing file system mounted, in a mount namespace of its
// own, for one child process. Making it needs the right to mount (root); where that is missing the caller
// skips, saying why.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace qn_test {

// The child's exit code when it could not make the file.
inline constexpr int kNoWaitingFile = 117;

// Runs `body` with the path of such a file in a child process (the file is mounted on `mount_point`, an
// empty folder, there alone) and returns the body's result, the child's exit code. A body still running
// after `seconds` is ended, and the result is -1, as for any child ended by a signal. When no such file
// can be made here, the result is kNoWaitingFile and `why` says why.
inline int with_waiting_file(const std::filesystem::path& mount_point,
                             const std::function<int(const std::filesystem::path&)>& body, unsigned seconds,
                             std::string& why) {
  std::filesystem::create_directories(mount_point);
  const pid_t child = fork();
  if (child == 0) {
    const std::filesystem::path pipe = mount_point / "trace_pipe";
    struct stat status {};
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("nodev", mount_point.c_str(), "tracefs", 0, nullptr) != 0 || stat(pipe.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode))
      _exit(kNoWaitingFile);
    alarm(seconds);
    _exit(body(pipe));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    why = "no child process";
    return kNoWaitingFile;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoWaitingFile)
    why = "no tracing file system can be mounted here (needs root and tracefs)";
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qn_test
