// One line of the kernel log in the making, and the writing of lines. Every process of the installation
// appends to the same log file; the log mutex keeps each append whole.
#pragma once

#include <atomic>

#include "kernel/base/qn_named_mutex.h"
#include "kernel/base/qn_wstring.h"

inline constexpr const char16_t* qn_log_mutex_name = u"lxrns_uxdlpysb_jiccy_vrk_knaz_cyqdklm";
inline constexpr const char* qn_log_header = "Quantrel LogFile";

// Each line written on a thread of its own; off by default (lines are written at once).
extern std::atomic<bool> qn_async_log;

class qn_log_file {
 public:
  // A writer without an entry yet (the kernel logger keeps one for its lines).
  qn_log_file();
  // An entry of now on the calling thread: its time stamp, thread id, path and the text from UTF-8.
  qn_log_file(const qn_wstring& path, const char* utf8_text);
  virtual ~qn_log_file();

  qn_log_file(const qn_log_file&) = delete;
  qn_log_file& operator=(const qn_log_file&) = delete;

  // Makes this object the entry of now for the path and text.
  void set_entry(const qn_wstring& path, const char* utf8_text);
  // "<time stamp> [<thread id>] <text>", a part with empty text left out with its separator.
  qn_wstring compose_line() const;
  // Appends the line under the log mutex; false when it was dropped (no lock, no file, nothing to
  // write).
  bool write_line();

 private:
  qn_mutex_holder mutex_;
  qn_wstring thread_id_;
  qn_wstring time_stamp_;
  qn_wstring path_;
  qn_wstring text_;
};

// Writes the text as one entry to the log file at the path; false for an empty path and when nothing
// was written (among others: the file is not a regular file of this user). With qn_async_log the entry
// goes to a thread of its own and the result says whether that thread could be started.
bool qn_log_write(const qn_wstring& path, const char* utf8_text);

// The writer's form used by the kernel logger: one line when kernel logging is on and the shared
// record names a log file. The level does not change the line.
bool qn_log_text(qn_log_file* writer, const char* utf8_text, int level);

// The local time as "YYYY-MM-DDTHH:MM:SS.mmmZ".
qn_wstring qn_log_time_stamp();
