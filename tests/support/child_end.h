// Test helper: waiting for a child process within the test's own time. A child that does not end is ended by the
// test, with everything in its process group where it leads one, so that a hang costs the test minutes rather than
// CTest's whole limit; what a child says through a pipe is read without waiting for writers that may never close it
// (a process the child started and left running holds the pipe as long as the child did).
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace qn_test {

using child_clock = std::chrono::steady_clock;

// Milliseconds from now until `until` as poll() takes them: none once it has passed, at most `longest`.
inline int poll_milliseconds(child_clock::time_point until,
                             std::chrono::milliseconds longest = std::chrono::milliseconds(1000)) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - child_clock::now());
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds(0), longest).count());
}

// Kills `child`, and everything in its process group where it leads one.
inline void end_child(pid_t child) {
  if (child > 0) kill(getpgid(child) == child ? -child : child, SIGKILL);
}

// Waits for `child` to end until `until`; one still running then is ended (end_child) and reaped. Whether it ended
// by itself in time; its wait status in `status` (a killed one's too).
inline bool ended_by(pid_t child, child_clock::time_point until, int& status) {
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return true;
    if (ended < 0 && errno != EINTR) return false;
    if (child_clock::now() >= until) {
      end_child(child);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

inline bool ended_within(pid_t child, std::chrono::milliseconds limit, int& status) {
  return ended_by(child, child_clock::now() + limit, status);
}

// What comes through the pipe's read end `fd` until every writer closed it or `until` has passed.
inline std::string read_until(int fd, child_clock::time_point until) {
  std::string text;
  char piece[4096];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int waited = poll(&ready, 1, poll_milliseconds(until));
    if (waited < 0 && errno != EINTR) return text;
    if (waited <= 0) {
      if (child_clock::now() >= until) return text;
      continue;
    }
    const ssize_t count = read(fd, piece, sizeof piece);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return text;
    text.append(piece, static_cast<std::size_t>(count));
  }
}

// The first line of what read_until reads, without its end.
inline std::string first_line_until(int fd, child_clock::time_point until) {
  std::string text = read_until(fd, until);
  text.erase(std::min(text.find('\n'), text.size()));
  return text;
}

}  // namespace qn_test
