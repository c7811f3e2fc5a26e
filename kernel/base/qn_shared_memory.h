// The small record that every process of the kernel installation shares through a file in the kernel
// temporary folder: whether kernel logging is on, and the log file's path. Callers hold the mutex
// "qn_shared_memory_mutex" (this holder's) around a read, or around a read-change-write.
#pragma once

#include <cstdint>

#include "kernel/base/qn_named_mutex.h"
#include "kernel/base/qn_wstring.h"

inline constexpr int qn_shared_record_size = 1008;
inline constexpr int qn_shared_record_path_units = 501;  // 500 characters and a terminator
inline constexpr const char16_t* qn_shared_memory_mutex_name = u"qn_shared_memory_mutex";
inline constexpr const char16_t* qn_shared_memory_file_name = u"qn_shared_memory_data.bin";

// On disk: 32-bit length (always 1008), 16-bit log state (-1 undecided, 0 off, 1 on), then the log
// path as UTF-16 code units, all little-endian.
struct qn_shared_record {
  std::int32_t length = qn_shared_record_size;
  std::int16_t state = -1;
  char16_t path[qn_shared_record_path_units] = {};

  // The path up to its terminator or the end of the record.
  qn_wstring path_text() const;
};
static_assert(sizeof(qn_shared_record) == qn_shared_record_size);

class qn_shared_memory : public qn_mutex_holder {
 public:
  qn_shared_memory();

  // Length 1008, state -1, empty path; false only for a null record.
  static bool defaults(qn_shared_record* record);
  // The defaults, then the file's record over them when the file is a whole record of the user's own
  // (a regular file, not a link); a missing, foreign or short file reads as the defaults. Always true
  // for a record.
  bool read(qn_shared_record* record);
  // The record as the last read found it, when the file is still that same file (written files are renamed
  // into place, so an unchanged file is an unchanged record); false, the record untouched, otherwise. Needs
  // no mutex: it never reads the file.
  static bool read_unchanged(qn_shared_record* record);
  // The same for the record's path text alone (as path_text() gives it), without copying the record.
  static bool read_unchanged_path(qn_wstring* path);
  // The whole record, written beside the file and renamed over it; true when all of it was written.
  bool write(qn_shared_record* record);

  // Full path of the record file, worked out once the kernel temporary folder can be had; empty
  // before that.
  static qn_wstring file_path();
  // For tests: forgets the record's path, so the next use finds it again below the current temporary
  // folder, as a fresh process would.
  static void forget_file_path();
};
