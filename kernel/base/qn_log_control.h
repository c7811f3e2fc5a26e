// A process's access to the shared kernel log state: whether logging is on (decided once for all
// processes and kept in the shared record) and where the log file is. Creating one keeps both named
// mutexes open for the process; a control takes its own holders of them when it first needs one (a line
// of an unchanged record needs neither). They are never held at the same time.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/base/qn_named_mutex.h"
#include "kernel/base/qn_shared_memory.h"
#include "kernel/base/qn_wstring.h"

inline constexpr std::int64_t qn_log_size_limit = 5 * 1024 * 1024;

class qn_log_control {
 public:
  qn_log_control();
  virtual ~qn_log_control();

  qn_log_control(const qn_log_control&) = delete;
  qn_log_control& operator=(const qn_log_control&) = delete;

  // -1 undecided, 0 off, 1 on: this process's cached state, else the record's (which then becomes the
  // cache); 0 when the record's mutex cannot be taken.
  std::int16_t get_state();
  // Sets the cache (0, 1, or -1 for any other value) and the record's state, keeping its path.
  void set_state(int state);
  // The record's log path when it is absolute; empty otherwise.
  qn_wstring get_log_path();
  void get_log_path(qn_wstring& out) { out = get_log_path(); }
  // Under the log mutex, rewrites a file that exists with the single header line.
  bool reset_file(const qn_wstring& path);

  // One entry with the text when logging is on and the record names a log file.
  bool qn_log_text(const char* utf8_text);
  bool qn_log_wtext(const qn_wstring& text);

 private:
  qn_mutex_holder& log_mutex();
  qn_shared_memory& shared_memory();

  std::unique_ptr<qn_mutex_holder> log_mutex_;
  std::unique_ptr<qn_shared_memory> shared_memory_;
};

// For tests: forgets this process's cached state and the record's place, so the next question finds and
// reads the shared record again as a fresh process would. Tests that change the record (each below a
// temporary folder of its own) then run in any order and as often as asked.
void qn_forget_cached_log_state();

// Holds both mutexes of the log for the rest of the process, so that their lock files are opened once, not
// for every line (a named lock closes its file when its last holder goes). A process that moves TMPDIR gets
// the lock files of its new folder at the next call; a child made by fork opens its own on first use.
// Answers the kept log mutex, valid until TMPDIR moves.
qn_mutex_holder& qn_keep_log_mutexes_open();

// Whether kernel logging is on. The first process that finds the state undecided decides it for all:
// on when the record names a log file that can be opened (a file over 5 MB is then reset to its header).
bool qn_is_logging_on();

// False for an empty path or a file that cannot be opened for reading; otherwise true, after resetting
// a file larger than 5,242,880 bytes to its header line.
bool qn_check_log_file(const qn_wstring& path);

// Size in bytes; -1 for an empty path or one that names no file, and -1 with a message when the size
// cannot be read.
std::int64_t qn_get_file_size(const qn_wstring& path);
