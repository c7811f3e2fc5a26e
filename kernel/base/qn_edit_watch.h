// Indexes kept beside kernel lists (names, formula texts, links) answer from what they read earlier, while
// callers may change the objects they read in place. An object such an index has read carries a watch:
// every later change of it moves one process-wide count of edits, and an index built at an older count
// rebuilds before it answers. Objects no index has read (entries being made) change without moving it.
#pragma once

#include <cstdint>

namespace qnlab {

// The number of changes to watched objects since the process started.
uint64_t qn_edit_count();
// Moves the count: something an index may have read has changed.
void qn_count_edit();

// While one lives on a thread, changes on that thread are not counted: an index reading objects through
// accessors that could hand them out for changes (and creating empty items on the way) changes nothing.
class qn_edit_reading_scope {
 public:
  qn_edit_reading_scope();
  ~qn_edit_reading_scope();
  qn_edit_reading_scope(const qn_edit_reading_scope&) = delete;
  qn_edit_reading_scope& operator=(const qn_edit_reading_scope&) = delete;
};

class qn_edit_watch {
 public:
  qn_edit_watch() = default;
  // A copy is a new object that no index has read.
  qn_edit_watch(const qn_edit_watch&) {}
  // The owner takes another value; it stays watched.
  qn_edit_watch& operator=(const qn_edit_watch&) {
    changed();
    return *this;
  }
  ~qn_edit_watch() { changed(); }

  void watch() const { watched_ = true; }
  bool watched() const { return watched_; }
  // The owner changed (or may be changed through what it just handed out).
  void changed() const {
    if (watched_) qn_count_edit();
  }

 private:
  mutable bool watched_ = false;
};

// What an index kept beside one list holds: its entries for the list's first `covered` items, read at
// edit count `edits`. Appended items extend it; a change of something it read, or a list that shrank
// below it, makes it start again. It belongs to its list, so a copy starts empty.
template <typename Entries>
struct qn_list_index {
  Entries entries;
  int32_t covered = 0;
  uint64_t edits = 0;

  qn_list_index() = default;
  qn_list_index(const qn_list_index&) {}
  qn_list_index& operator=(const qn_list_index&) {
    restart();
    return *this;
  }

  // Before reading the items up to `count`; answers the edit count that `read_up_to` then records (the
  // count before the reading, so a change made meanwhile still shows at the next use).
  uint64_t prepare(int32_t count) {
    const uint64_t now = qn_edit_count();
    if (edits != now || covered > count) restart();
    return now;
  }
  void read_up_to(int32_t count, uint64_t at) {
    covered = count;
    edits = at;
  }
  void restart() {
    entries.clear();
    covered = 0;
  }
};

}  // namespace qnlab
