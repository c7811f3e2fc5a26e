// Shared-record and log-file set-up for the log and message tests.
#pragma once

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/base/qn_log_control.h"
#include "kernel/base/qn_os_path.h"
#include "kernel/base/qn_shared_memory.h"

namespace qn_test {

inline std::filesystem::path log_path(const std::string& name) {
  return std::filesystem::path(std::getenv("TMPDIR")) / name;
}

// The cases of one test program run side by side under ctest and share its TMPDIR, and with it the shared
// record: one case switching the log to its own file, or off, would take another's entries away. A case
// that sets the record holds this lock until its process ends, so that no other case of the program
// changes the record under it. A program that runs all its cases itself takes the lock once.
inline void hold_shared_record() {
  static const int lock = [] {
    const int fd = open(log_path("qn-shared-record.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
    return fd;
  }();
  (void)lock;
}

// Writes the shared record with the state and the log path; this process then reads it again as a fresh
// one would, whatever an earlier test left cached.
inline void set_shared_record(int state, const std::string& log_path) {
  hold_shared_record();
  qn_forget_cached_log_state();
  qn_shared_record record;
  record.state = std::int16_t(state);
  const qn_wstring path(log_path.c_str());
  for (int i = 0; i < path.length() && i < qn_shared_record_path_units - 1; ++i) record.path[i] = path.char_at(i);
  qn_shared_memory().write(&record);
}

inline int shared_state() {
  qn_shared_record record;
  qn_shared_memory().read(&record);
  return record.state;
}

inline std::vector<std::string> file_lines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qn_test
