// The one way the programs write a file a user asks for. Readers see the target either as it was or whole with
// the new content (but for a write in place, below), and no step after the first acts on a name that another user
// could change:
// - a new file is made in the target's own folder by the kernel's rules, as a shell's redirection makes one: the
//   mode asked for less the umask (0666 by default), the folder's default ACL, the folder's setgid group; nothing
//   is set afterwards. It has no name until it is whole (an unnamed file, linked to the target's name, which
//   refuses a name that appeared meanwhile); where the file system has no unnamed files (FAT, exFAT, many FUSE and
//   network file systems) it is a hidden temporary ".qnwrite-XXXXXXXX" made beside the target, renamed into place;
// - an existing regular file is replaced by a rename only when the new file carries all the old one has, checked on
//   the new file before the rename: one link, its owner, group, permission bits and access ACL, extended attributes,
//   flags and project ID. Where anything would differ (a second hard link, a co-worker's file, a group the user is
//   not in, a mount that refuses chmod or chown), or the folder refuses the rename (append-only), the content is
//   written into the file that is there once it is complete, as a shell's redirection writes it (opened as the
//   shell opens it, so a lease another process holds is waited for). Meanwhile the old content is kept as
//   ".qnold-XXXXXXXX" beside it, a name it gets only once the copy is whole; a failed write puts it back (where that
//   fails too, the copy stays and the failure's reason names it), an end by a signal the program handles waits for
//   the write, and only a kill or a power cut leaves the copy without a word;
// - where the target's folder takes no new name from the user (no write right, the immutable flag, a folder that
//   keeps every name) or its file system gives a new file more than the mode asked for (a FUSE mount that sets new
//   files' permissions), the new content and the copy of the old one are made in the user's private temporary
//   folder, where no other user reaches, and the file is written in place; where another user took that folder's
//   name, in a folder of the write's own beside it;
// - where the target's file system cannot show all a file carries or give it a stable identity (network file
//   systems, FUSE file systems not known to show all: see replacement_choice.h), nothing is linked, renamed or made
//   beside the target (but for a link at the target, replaced by a new file renamed over it): the content is made in
//   the user's private temporary folder, an existing file is written as a shell's redirection writes it (its old
//   content copied into that folder through a descriptor for reading, read to its end, not to the size shown; where
//   it cannot be read so, nothing is written, and the reason says so; then the file opened for writing with the cut
//   at the open) and a new file is made at the target's name and written; once closed, the name must show all that
//   was written (some servers upload only then, and may keep less or nothing), or, where it shows another size, hold
//   it when read back, else the write fails with what was seen or read back. A failed write puts the old content back
//   the same way, and the put back counts only where the file read back holds the copy's bytes; where it does not,
//   the copy stays and the failure's reason (write_failure_reason()) names where it lies;
// - in a user namespace that does not map every id, an owner or group shown as the overflow id is nobody the user
//   may trust (the sticky-folder rules below refuse it) and nobody a file is given to (the file is written in place);
// - two writes in place of one file follow one another (the file's lock), as two shells' redirections in a row;
// - an existing file keeps its permission bits and access ACL whatever mode is asked for and whatever the umask, as a
//   shell's redirection keeps them: a mode is only a new file's. A program's own private file (its settings, a
//   profile), which the caller says is one (private_mode), gets its private mode where the file is replaced, over the
//   old file's bits; a file written in place keeps its bits;
// - a target that is a device, a FIFO or a socket is written into, never replaced, as a shell's redirection does
//   (a FIFO that nobody reads is an error at once, not an endless wait); one that another user owns in a folder
//   others can write is refused, as the kernel's protected_fifos rule refuses a shell;
// - a link below /dev is followed to the device it names (nothing below /dev becomes a regular file, and a new
//   name there is refused with ENODEV); a name of one of the process's descriptors (/dev/stdout, /dev/fd/N,
//   /proc/self/fd/N, also in a PID namespace that shares an outer /proc) is written through that very
//   descriptor, at its offset and with its O_APPEND, as `cat` does, and only when the caller handed it over;
//   any other link at the target is replaced, never followed;
// - a regular file the user may not write (a read-only one) is kept and the write refused with EACCES, as a
//   shell's redirection refuses it; root may replace it. Another user's file (not the folder owner's) in a sticky
//   folder others can write is refused with EACCES, as the kernel's protected_regular rule at its strictest
//   refuses a shell's redirection; another user's file elsewhere (a team folder) is written in place, as the shell
//   writes it, so it keeps its owner and nobody reads it who could not before;
// - the file the open gives is judged by the rules of the first look (an overlay's copy-up of a lower file is
//   written; a name swapped for another user's file is refused);
// - nothing is removed before the new content is complete and in place, and nothing is removed that this write
//   did not make; the write counts once its rename, link or write in place succeeded (a later write may stand there
//   by then);
// - a failure keeps the errno of the step that failed;
// - a write killed without a chance to clean up leaves nothing where the file system has unnamed files but, during a
//   write in place, the whole copy ".qnold-XXXXXXXX", and between the naming of a file that replaces another and its
//   rename, that file whole as ".qnwrite-XXXXXXXX"; elsewhere also its hidden temporaries ".qnwrite-XXXXXXXX" (the
//   new content, or a copy of the old content not yet whole); a new file made at the target on a file system that
//   cannot show all may hold part of its content; an end by a signal the program handles removes
//   the temporaries and leaves no copy.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The mode a new file of the user gets: 0666 less the process's umask. The umask is read without
// changing it, so files other threads make meanwhile keep their mode.
mode_t new_file_mode();

// The mode of a file a program keeps private by design (its settings, a profile, a file it hands to another program):
// owner bits only. Said by the caller, never read off a mode's value: at a umask without group or other bits a
// program's usual mode has none either, and an output keeps the old file's bits all the same.
struct private_mode {
  mode_t bits = 0600;
};

class replacement_file {
 public:
  // What the commit does with a file already standing at the target.
  enum class existing { replace, keep };

  // Prepares the write of `target`. `mode` is the mode of a new file; an existing regular file keeps its permission
  // bits and access ACL. With existing::keep the commit fails with EEXIST when the target exists. See ok().
  explicit replacement_file(const std::filesystem::path& target, mode_t mode = new_file_mode(),
                            existing rule = existing::replace);
  // The same for a program's own private file: `mode` holds also over an existing file's bits and ACL where the file
  // is replaced (written in place, it keeps them).
  replacement_file(const std::filesystem::path& target, private_mode mode, existing rule = existing::replace);
  // Without a successful commit what the write made goes and the target stays as it was.
  ~replacement_file();
  replacement_file(const replacement_file&) = delete;
  replacement_file& operator=(const replacement_file&) = delete;

  // Whether every step so far succeeded; once false, writes and the commit fail too.
  bool ok() const;
  // The errno of the step that failed; 0 while ok.
  int error() const;
  // Whether the target is a device, FIFO or socket (or one of the process's descriptors) that the bytes go into
  // as they are written.
  bool streams() const;

  bool write(std::string_view bytes);

  // For a library that writes files only by name: a name in a folder of the user's private temporary folder, where
  // no other user can reach. Whatever the library leaves under the target's file name is what the commit puts in
  // place, by the rules above; other files it makes beside it (as library_path(name)) go with the folder. Where no
  // such folder can be had, the write fails with the reason.
  // Empty once a step failed. Use either write() or this, not both.
  std::string library_path();
  std::string library_path(const std::string& name);

  // Sets the access and modification times (seconds since 1970 UTC) the file gets when it is committed.
  void set_times(std::int64_t seconds);

  // Flushes the content to disk and renames it over the target (or, for a stream, has written it there).
  // False when a step fails; the target is then as it was.
  bool commit();

  // For a file written on long after it is in place (a log): puts what was written so far in place as the commit
  // does and hands over a descriptor open for writing on (close-on-exec; the caller closes it). -1 when a step
  // fails; see error().
  int place();

 private:
  struct state;
  void start(existing rule);

  std::unique_ptr<state> state_;
};

// Removes the hidden temporaries of the writes in progress in this process, for a process that ends by a signal
// without its own end, once a write in place in progress is over. The objects stay. With `for_good`, no write starts
// any more in this process (one that tries waits for the end): for the process's last steps.
void remove_writes_in_progress(bool for_good = false);

// Opens the log file `target` for writing on: with `append`, an existing regular file is continued; otherwise, and
// when there is none, a new empty file is put in place through replacement_file (a device, FIFO or /dev/stderr is
// written into; a read-only file is refused). Another user's file in a sticky folder others can write is refused,
// as replacement_file refuses it. The descriptor is close-on-exec; -1 with errno (and *error) when it cannot be
// opened.
int open_log_file(const std::filesystem::path& target, bool append, int* error = nullptr);

}  // namespace platform
