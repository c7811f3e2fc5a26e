// The one way the programs write a file a user asks for. Readers see the target either as it was or whole with
// the new content, and no step after the first acts on a name that another user could change:
// - the new content goes into a private folder (mode 0700) made beside the target and reached only through its
//   descriptor, so a co-worker who can write the target's folder cannot swap a link in for the file being written;
// - the file gets its owner, group and mode and is flushed through its descriptor, then renamed into place with
//   renameat, and the write counts only when what then stands at the target is the file written;
// - a target that is a device, a FIFO or a socket is written into, never replaced, as a shell's redirection does
//   (a FIFO that nobody reads is an error at once, not an endless wait); one that another user owns in a folder
//   others can write is refused, as the kernel's protected_fifos rule refuses a shell;
// - a link below /dev is followed to the device it names (nothing below /dev becomes a regular file, and a new
//   name there is refused with ENODEV); a name of one of the process's descriptors (/dev/stdout, /dev/fd/N,
//   /proc/self/fd/N, also in a PID namespace that shares an outer /proc) is written through that very
//   descriptor, at its offset and with its O_APPEND, as `cat` does, and only when the caller handed it over;
//   any other link at the target is replaced, never followed;
// - a regular file the user may not write (a read-only one) is kept and the write refused with EACCES, as a
//   shell's redirection refuses it; root may replace it;
// - a replaced file keeps its owner and group where the process may set them (root) and, when its owner is kept,
//   its permission bits and access ACL (unless the writer asks for a private mode); where the ACL cannot go over,
//   no class gets more than it gave, and where the group cannot be kept, the user's group gets no more than the
//   old file gave others; a new file gets what a shell's new file gets in its folder: the folder's default ACL
//   where it has one (the umask left out), else the mode asked for (0666 less the umask by default); a file
//   another user owns in a folder others can write, and that the user may write, is replaced by the user's own;
// - on a volume of fixed owners and modes (FAT, exFAT, Windows shares, known by their name or by a mode or owner
//   that cannot be set) the file gets what the volume shows, as a shell's redirection does;
// - nothing is removed before the new content is complete and in place;
// - a failure keeps the errno of the step that failed;
// - the private folder of a write in progress goes when the program ends by a signal it handles, and one that a
//   killed write left (no process holds its lock) goes with the next write of the same target, on proof that no
//   other user can give (the user's marker in a folder only the user writes); a folder made and not used goes
//   at once.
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

class replacement_file {
 public:
  // What the commit does with a file already standing at the target.
  enum class existing { replace, keep };

  // Prepares the write of `target`. `mode` is the mode of a new file; an existing regular file that is replaced
  // keeps its permission bits when its owner is kept, unless `mode` is private (no group or other bits), which
  // then holds. With existing::keep the commit fails with EEXIST when the target exists. See ok().
  explicit replacement_file(const std::filesystem::path& target, mode_t mode = new_file_mode(),
                            existing rule = existing::replace);
  // Without a successful commit the private folder goes with everything in it and the target stays as it was.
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

  // For a library that writes files only by name: the name of the file inside the private folder, in the form
  // "/proc/self/fd/<folder descriptor>/<target's file name>", so that the library reaches the folder through its
  // descriptor whatever happens to names in the target's folder. Whatever the library leaves under that name is
  // what the commit puts in place; other files it makes beside it (as library_path(name)) go with the folder.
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
  std::unique_ptr<state> state_;
};

// Removes the private folders of the writes in progress in this process, for a process that ends by a signal
// without its own end. The objects stay. With `for_good`, no write starts any more in this process (one that
// tries waits for the end): for the process's last steps.
void remove_writes_in_progress(bool for_good = false);

// Opens the log file `target` for writing on: with `append`, an existing regular file of the user's (or of a
// folder that only its owner writes) is continued; otherwise, and when there is none, a new empty file is put in
// place through replacement_file (a device, FIFO or /dev/stderr is written into; a read-only file is refused). A
// file another user planted in a folder others can write is not continued but replaced by the user's own. The
// descriptor is close-on-exec;
// -1 with errno (and *error) when it cannot be opened.
int open_log_file(const std::filesystem::path& target, bool append, int* error = nullptr);

}  // namespace platform
