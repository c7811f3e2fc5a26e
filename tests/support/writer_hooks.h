// Calls of the C library that make, copy, cut, flush, rename or close files, stood in front of the library's own so
// that a test can act at the very moment a writer takes a step in one folder:
// - swap: after every call that may have made a name in the folder, each new entry there (other than the
//   names kept) is renamed away into another folder and a link to a victim file (a victim folder for a
//   folder) is put in its place, as a co-worker sharing the folder would, before the writer's next step;
// - pause: at the first flush, link, rename or close of a file written in the folder itself (the writer's
//   temporary there, named or unnamed, or the name it links or renames into place there), the writer's process
//   id (and a line feed) goes to a descriptor and the writer stops there for good, for a signal to end it; the
//   files a library writes in the user's private temporary folder are not in the folder;
// - hold: when the writer makes its temporary in the folder (an unnamed file, or a hidden name made with O_EXCL),
//   the writer's process id (and a line feed) goes to a descriptor and the writer holds inside that call for two
//   seconds before it goes on: a signal sent meanwhile meets the write in progress and the writer still in the
//   step that made its temporary;
// - hold_copy: when the writer copies a file that stands in the folder under a name that is not hidden (the
//   target) into another file in the folder (copy_file_range), as a write in place keeps the old content before it
//   writes the new, the writer holds in that call before the copy, as hold does but for half a second;
// - hold_cut: when the writer cuts (ftruncate) or flushes (fsync, fdatasync) a file that stands in the folder under
//   a name that is not hidden, as a write in place does once the new content went into the target, the writer holds
//   there first, for half a second;
// - refuse_lock: flock on a file or folder in the folder (or below it) fails with ENOLCK, as on file systems that
//   refuse locks (some NFS, FUSE and CIFS mounts);
// - fail_write: the first write (write, writev) into a file named `failing` in the folder or below it (a file a
//   library writes by name in the user's private folder) fails with EIO, once in the process, as a device's error
//   or a quota met for a moment; the writes after it go through;
// - fail_flush: every flush (fsync, fdatasync) of a file that stands in the folder under a name that is not hidden
//   (the target) fails with EIO, as on a failing disk: a write in place fails, and so does the put back of the old
//   content; with `below`, so does every flush of such a file in a folder below it (two files of a program's, each in
//   a folder of its own).
// - fail_remove: every removal (unlink, unlinkat) of the copy of the old content that a write in place keeps in the
//   folder (a name that begins with ".qnold-") fails with EIO, as on a failing disk: the write is over, but the copy
//   stays.
// Linked into a test program, the calls stand in front of the C library's for the program and every library
// it loads (the program exports them, writer_hooks.dynamic-list); built as a library of its own and preloaded
// (LD_PRELOAD), they do the same for a program the test starts, which reads its arming from the environment
// (write_hook_environment()).
#pragma once

#include <string>
#include <vector>

namespace qn_test {

struct write_hook_arming {
  enum class action { none, swap, pause, hold, hold_copy, hold_cut, refuse_lock, fail_write, fail_flush, fail_remove };
  action what = action::none;
  std::string folder;             // absolute, without links on the way
  std::vector<std::string> kept;  // names in the folder never swapped: the target and outputs beside it
  std::string victim_file;        // swap: what the links lead to
  std::string victim_folder;
  std::string moved_to;  // swap: where the new entries go
  int notify = -1;       // pause and the holds: the stopped process's id is written here
  std::string failing;   // fail_write: the name of the file whose first write fails
  bool below = false;    // fail_flush: the files in the folders below the folder too
};

// Arms the calls in this process (what = none disarms).
void arm_write_hooks(const write_hook_arming& arming);

// The arming as environment variables ("NAME=value") for a program started with the preloaded library.
std::vector<std::string> write_hook_environment(const write_hook_arming& arming);

}  // namespace qn_test
