// What a file that replaces an existing regular file must carry so that nothing of the old one is lost, and the
// write in place where it cannot: as a shell's redirection writes into the file that is there, keeping its other
// names, owner, group, permission bits, ACL, extended attributes and flags.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <functional>
#include <string>

#include "platform/replacement_content.h"

namespace platform::replacement {

// Gives the new file open as `fresh` what the old regular file open as `old` (shown as `shown`) has, where the
// process may set it, then checks on the new file that it has all of it: one link; owner; group; permission bits and
// access ACL (with `private_mode`, a mode without group or other bits that a program asks for: that mode and no more,
// in place of the old file's); extended attributes; flags; project ID. True when a rename over the old file would lose
// nothing.
bool carries_all(int old, const struct stat& shown, int fresh, mode_t private_mode);

// Whether the folder open as `folder` keeps every name made in it (the append-only flag): nothing can be renamed
// over or removed there.
bool folder_keeps_names(int folder);

// The start of the name of the copy of the old content that a write in place keeps until it is over, followed by
// eight letters or digits: a write cut short by a kill or a power cut leaves it.
inline constexpr char kOldContentPrefix[] = ".qnold-";

// Writes what the file open as `content` holds into the old file open as `old`, from its start, and cuts it to that
// length; `times` (when given) become its access and modification times. Where `old` is open for reading too
// (`readable`), its content is first copied into a new file in the folder open as `keep_in` (or, where the file
// system there gives a new file more than 0600, in the folder `private_folder` opens, -1 when there is none), which
// gets its name only once it holds all of the old content and keeps it until the write is over; a write that fails
// puts it back. Where the file system refuses only the cut of that write (or of the put back), it is done once more
// as a shell's redirection writes: the file opened anew and cut at the open. An end by a signal waits while the file is
// written. 0, or the errno of the step that failed; where the copy could not be made, written or named, `seen` says
// so and where, and where a failed write could not put the old content back, the copy stays and `seen` names it.
// Where the copy could not be removed once it was no longer needed, `seen` says so and where it stays, also after a
// write that succeeded.
int write_in_place(int old, bool readable, int content, int keep_in, const std::function<int()>& private_folder,
                   const timespec* times, std::string& seen);

// Adds `more` to what `seen` says, after a "; " where it says something already.
void add_seen(std::string& seen, const std::string& more);

// What a write as a shell writes (write_as_a_shell_writes) leaves to its caller.
struct shell_write {
  int fd = -1;  // with keep_open: the descriptor written through, open for writing on at the file's end
  // Where it failed: what was seen of what landed, beyond the error number. Where it succeeded: empty, unless the copy
  // of the old content could not be removed, which it then names.
  std::string seen;
};

// Writes what the file open as `content` holds into the existing file open as `old` as a shell's redirection writes
// it, for a file system that cannot show all (see file_system_shows_all()): `old` is open for reading only, or, where
// the user may not read the file (`readable` false), as a path. Its old content is first copied, read until a read
// answers its end (not up to the size shown) through a reader of its own whose close counts too, into a new file in
// the folder open as `keep_in`, which gets its name only once it holds all of it; where the old content cannot be read
// so, nothing is written and `result.seen` says that it could not be read (or that its copy could not be made or
// written there, and where). Then the file is opened anew for writing with the cut at the open, written and flushed,
// `times` (when given) set, and what landed looked at (flush_and_look(), at the name `at`; with `keep_open` by its
// descriptor first, which `result` then hands over). A write that fails puts the old content back the same way,
// unless the file, read anew to its end, still holds the copy's bytes; the copy is removed once the file read back
// holds them whole, else it stays and `result.seen` names where it lies (as it does where its removal failed, also
// after a write that succeeded). Two such writes of one file follow one
// another (the file's lock), and an end by a signal waits while the file is written. 0, or the errno of the step that
// failed.
int write_as_a_shell_writes(int old, bool readable, int content, int keep_in, const timespec* times, const landing& at,
                            bool keep_open, shell_write& result);

}  // namespace platform::replacement
