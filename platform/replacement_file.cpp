// The commit: what stands at the target decides how the written content goes there (see the header). The target's
// folder is opened once; every later step goes through its descriptor and the files' own.
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/message_box.h"
#include "platform/owned_folder.h"
#include "platform/private_place.h"
#include "platform/replacement_carry.h"
#include "platform/replacement_choice.h"
#include "platform/replacement_content.h"
#include "platform/replacement_target.h"
#include "platform/temp_folder.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"

namespace platform {

namespace fs = std::filesystem;
using namespace replacement;

namespace {

// Small pieces are gathered up to this size before they are written.
constexpr std::size_t kBufferSize = 1 << 16;
// How often the commit looks again at a target that changed between its look and its step.
constexpr int kLooks = 4;

// How long the open of a file another process holds a lease on may wait for the lease to be broken: the kernel's
// own limit (fs.lease-break-time), after which it breaks the lease itself, and a second more.
std::chrono::milliseconds lease_break_time() {
  long seconds = 45;
  if (FILE* setting = std::fopen("/proc/sys/fs/lease-break-time", "re")) {
    if (std::fscanf(setting, "%ld", &seconds) != 1) seconds = 45;
    std::fclose(setting);
  }
  return std::chrono::seconds(std::clamp(seconds, 0L, 3600L) + 1);
}

// Opens the existing file `name` in `folder` as a shell's redirection opens it. O_NONBLOCK only where another user
// could have put a FIFO there meanwhile, so that no reader is waited for; a file
// another process holds a lease on then answers EWOULDBLOCK while the lease is being broken, and the open is tried
// again until the holder lets go or the kernel breaks it.
int open_existing(int folder, const char* name, int access, bool others_may_swap) {
  const int flags = access | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (others_may_swap ? O_NONBLOCK : 0);
  int fd = openat(folder, name, flags);
  if (fd >= 0 || errno != EWOULDBLOCK) return fd;
  // Only a lease being broken gets here: the kernel's limit is read then, not at every open.
  const auto until = std::chrono::steady_clock::now() + lease_break_time();
  while (fd < 0 && errno == EWOULDBLOCK && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    fd = openat(folder, name, flags);
  }
  return fd;
}

// A write in place that succeeded but could not remove the copy of the old content it kept says on standard error
// where that copy stays: the file is written, and without a word nobody would know of the copy.
void tell_copy_stays(const fs::path& target, const std::string& seen) {
  if (!seen.empty()) stderr_message_box().show({}, utf8_to_wide(target.string() + " is written; " + seen));
}

}  // namespace

struct replacement_file::state {
  fs::path target;
  std::string name;  // the target's file name
  existing rule = existing::replace;
  mode_t mode = 0;            // the mode asked for
  bool keep_private = false;  // the caller's own private file: its mode holds over an old file's bits
  int parent = -1;            // the target's folder
  private_place place;        // where content goes that cannot be made beside the target
  temporary_content content;
  std::unique_ptr<owned_folder> library_folder;  // where a library writes by name
  int fd = -1;                                   // what write() writes to: the content, or the stream
  int stream = -1;                               // the device, FIFO, socket or caller's descriptor written into
  bool library = false;                          // a library writes the file by name
  bool has_times = false;
  std::int64_t times = 0;
  std::string buffer;
  int error = 0;
  bool failed = false;
  std::string seen;       // what a failed write saw beyond its error number, for the message
  std::string copy_left;  // a write in place whose copy of the old content could not be removed: where it stays

  bool fail() {
    if (!failed) {
      error = errno != 0 ? errno : EIO;
      if (!copy_left.empty()) replacement::add_seen(seen, copy_left);
      note_write_failure(target, error, seen);
    }
    failed = true;
    errno = error;
    return false;
  }
  bool fail_with(int cause) {
    errno = cause;
    return fail();
  }

  bool open_stream(int opened, const struct stat* expected);
  bool open_node(int at, const char* path, const struct stat& node, const struct stat& folder);
  bool open_system_link();
  bool open_descriptor(int number);
  bool make_content(const struct stat* existing_file);
  void drop();
  bool flush();
  bool copy_library_file(int into);
  bool commit_stream(bool keep_open);
  bool commit_file(bool keep_open);
  bool place_new_file(bool& again);
  bool make_in_place(bool& again, bool keep_open);
  bool new_file_content();
  bool replace_by_new_file();
  bool replace_existing(const struct stat& shown, const struct stat& folder, bool keep_open);
  bool still_judged_alike(const struct stat& opened, const struct stat& shown, const struct stat& folder) const;
  bool placed(int file, bool keep_open);
  bool finish(bool keep_open);
  mode_t create_mode() const;
  const timespec* stamps(timespec (&both)[2]) const;
  bool refuse_unwritable();
};

bool replacement_file::state::open_stream(int opened, const struct stat* expected) {
  if (opened < 0) {
    // A FIFO that nobody reads: ENXIO at once rather than an open that waits for a reader that may never come.
    return fail();
  }
  stream = opened;
  struct stat status {};
  if (fstat(stream, &status) != 0) return fail();
  if (expected != nullptr && !same_file(status, *expected)) return fail_with(EAGAIN);
  if (S_ISDIR(status.st_mode)) return fail_with(EISDIR);
  // Once open, a slow reader is waited for, as any writer into a pipe waits.
  const int flags = fcntl(stream, F_GETFL);
  if (flags < 0 || fcntl(stream, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail();
  fd = stream;
  return true;
}

// A device, FIFO or socket named `path` (relative to `at`), which `node` says it is, in a folder `folder` says: written
// into unless another user planted it there.
bool replacement_file::state::open_node(int at, const char* path, const struct stat& node, const struct stat& folder) {
  if (const int refusal = node_refusal(node, folder); refusal != 0) return fail_with(refusal);
  return open_stream(openat(at, path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW), &node);
}

// One of the process's descriptors, reached by name: written through a duplicate, which shares the caller's
// offset and O_APPEND, so what the caller wrote before stays and what it writes after follows.
bool replacement_file::state::open_descriptor(int number) {
  stream = fcntl(number, F_DUPFD_CLOEXEC, 0);
  if (stream < 0) return fail();
  struct stat status {};
  const int flags = fcntl(stream, F_GETFL);
  if (fstat(stream, &status) != 0 || flags < 0) return fail();
  if (!was_handed_over(number, status)) return fail_with(EBADF);
  if (S_ISDIR(status.st_mode)) return fail_with(EISDIR);
  if ((flags & O_ACCMODE) == O_RDONLY || (flags & O_PATH) != 0) return fail_with(EBADF);
  fd = stream;
  return true;
}

bool replacement_file::state::open_system_link() {
  const system_link found = follow_system_link(target);
  if (found.error != 0) return fail_with(found.error);
  if (found.descriptor >= 0) return open_descriptor(found.descriptor);
  return open_node(AT_FDCWD, found.node.c_str(), found.status, found.folder);
}

// The mode a new file is asked for before a umask takes from it: a program's usual mode (0666 less the umask) is a
// shell's 0666, also where the umask leaves it no group or other bits (in a folder with a default ACL the kernel then
// gives the file what it gives a shell's); a private mode holds as it is.
mode_t replacement_file::state::create_mode() const { return !keep_private && mode == new_file_mode() ? 0666 : mode; }

// Makes the file the content is written into, in the target's folder. For an old file that is written (a rename over
// it or a write in place, `existing_file`) it is made private: it gets the old file's rights before it has a name;
// otherwise it is made as the new file it will be. Where the content cannot be brought in by a name (the folder takes
// no new name from the user, its file system cannot show all a file carries) or its file system lets someone read the
// new file who may not read the old one, it is made in the user's private temporary folder and written in place.
bool replacement_file::state::make_content(const struct stat* existing_file) {
  int into = parent;
  if (!content_beside(look_at_folder(parent), existing_file != nullptr)) {
    into = place.folder();
    if (into < 0) return fail_with(place.error());
  }
  const mode_t made = existing_file != nullptr || into != parent ? 0600 : create_mode();
  if (const int refusal = content.make(into, made); refusal != 0) return fail_with(refusal);
  if (existing_file != nullptr && content.exposed(*existing_file)) {
    // Another user may have opened it the moment it appeared: nothing is written into it.
    const int own = place.folder();
    if (own < 0) return fail_with(place.error());
    if (const int refusal = content.remake(made, own); refusal != 0) return fail_with(refusal);
  }
  fd = content.fd();
  return true;
}

// What a write that will not be committed leaves goes: its descriptors, its temporary and the library's folder.
void replacement_file::state::drop() {
  if (fd >= 0 && fd != stream && fd != content.fd()) close_quietly(fd);
  fd = -1;
  close_quietly(stream);
  content.discard();
  library_folder.reset();
}

bool replacement_file::state::flush() {
  if (buffer.empty()) return true;
  const bool written = write_fully(fd, buffer.data(), buffer.size());
  buffer.clear();
  return written || fail();
}

// Copies what the library left under the target's name in its folder into `into`.
bool replacement_file::state::copy_library_file(int into) {
  const fs::path written = library_folder->path() / name;
  int from = open(written.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (from < 0 || fstat(from, &status) != 0) {
    close_quietly(from);
    return fail();
  }
  bool copied = false;
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;
  } else if (into == stream) {
    copied = true;
    char piece[kBufferSize];
    for (ssize_t count; copied && (count = read(from, piece, sizeof piece)) != 0;) {
      if (count < 0 && errno == EINTR) continue;
      copied = count > 0 && write_fully(stream, piece, static_cast<std::size_t>(count));
    }
  } else {
    copied = copy_content(from, into);
  }
  close_quietly(from);
  return copied || fail();
}

bool replacement_file::state::commit_stream(bool keep_open) {
  if (library && !copy_library_file(stream)) return false;
  struct stat status {};
  // A regular file behind /dev/stdout is flushed like any file; devices and pipes have nothing to flush.
  if (fstat(stream, &status) == 0 && S_ISREG(status.st_mode) && fsync(stream) != 0) return fail();
  library_folder.reset();
  if (keep_open) return true;
  const int closing = stream;
  stream = -1;
  fd = -1;
  return close(closing) == 0 || errno == EINTR || fail();
}

// A regular file at the target that the user may not write is kept, with "Permission denied", as a shell's
// redirection and cp keep it: the rename would need only the folder's write permission, but a user who took a
// file's write bit away, or a co-worker who never gave it, means it to stay. Root, whom a shell lets write, may
// replace it.
bool replacement_file::state::refuse_unwritable() {
  struct stat status {};
  if (rule != existing::replace || fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(status.st_mode))
    return true;
  if (faccessat(parent, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 || errno != EACCES) return true;
  return fail_with(EACCES);
}

const timespec* replacement_file::state::stamps(timespec (&both)[2]) const {
  if (!has_times) return nullptr;
  both[0] = both[1] = {static_cast<time_t>(times), 0};
  return both;
}

// `file` has landed at the target; with `keep_open` the descriptor stays for place(), else it is closed. Which file
// stands there now is not asked: another write may have put its file there since, as a second shell's redirection
// would, and the file system may number the name as a file of its own. But a link or a node that took its place
// (a co-worker's swap in a folder others can write) does not pass for the output.
bool replacement_file::state::placed(int file, bool keep_open) {
  struct stat standing {};
  if (fstatat(parent, name.c_str(), &standing, AT_SYMLINK_NOFOLLOW) != 0) return fail();
  if (!S_ISREG(standing.st_mode)) return fail_with(EAGAIN);
  library_folder.reset();
  if (file == content.fd()) {
    file = content.release();
  } else {
    content.discard();
  }
  fd = file;
  // Written as a shell writes, where the file was closed to look at what landed.
  if (file < 0) return true;
  if (keep_open) return true;
  fd = -1;
  return close(file) == 0 || errno == EINTR || fail();
}

// The content as a new file at the target is made: with the mode of a new file, in the target's folder (content
// made for an old file that has gone meanwhile is made again).
bool replacement_file::state::new_file_content() {
  if (content.made_with() == create_mode() && content.made_in(parent)) return true;
  const int refusal = content.remake(create_mode(), parent);
  return refusal == 0 || fail_with(refusal);
}

// No file stands at the target: the new file goes there. `again` when one appeared meanwhile.
bool replacement_file::state::place_new_file(bool& again) {
  if (!new_file_content()) return false;
  timespec both[2];
  if (const timespec* set = stamps(both); set != nullptr && futimens(content.fd(), set) != 0) return fail();
  // Where other users may add names, the file arrives by a rename from a hidden name, as it does over an old file:
  // a name that is linked in is announced to whoever watches the folder for new files (inotify's IN_CREATE) before
  // the writer has looked at what then stands there.
  struct stat folder {};
  if (fstat(parent, &folder) != 0) return fail();
  if (others_can_write(folder)) {
    if (const int refusal = content.give_name(); refusal != 0) return fail_with(refusal);
  }
  const int refusal = content.place_new(name);
  again = refusal == EEXIST && rule == existing::replace;
  if (refusal != 0) return again ? false : fail_with(refusal);
  return true;
}

// Nothing stands at the target on a file system that cannot show all: the file is made there and the content written
// into it, as a shell's redirection makes a new file (nothing hidden is linked or renamed where the file system may
// number names on their own or refuse what it does not support), and what landed is looked at (closed unless
// `keep_open`). `again` when a file appeared meanwhile. An end by a signal waits for the write; a write that fails
// takes away the file it made.
bool replacement_file::state::make_in_place(bool& again, bool keep_open) {
  // From before the file is made: a signal that came between its making and the write would leave it empty.
  const in_place_write writing;
  const int made =
      openat(parent, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, create_mode());
  if (made < 0) {
    again = errno == EEXIST && rule == existing::replace;
    return again ? false : fail();
  }
  timespec both[2];
  const timespec* set = stamps(both);
  struct stat status {};
  const bool known = fstat(made, &status) == 0;
  off_t size = 0;
  int file = made;
  int cause = 0;
  if (!copy_bytes(content.fd(), file, size) || (set != nullptr && futimens(file, set) != 0))
    cause = errno != 0 ? errno : EIO;
  if (cause == 0) cause = flush_and_look(file, content.fd(), size, {parent, name}, keep_open, seen);
  if (cause != 0) {
    close_quietly(file);
    if (known && still_there(parent, name, status.st_dev, status.st_ino)) unlinkat(parent, name.c_str(), 0);
    return fail_with(cause);
  }
  content.discard();
  fd = file;
  return true;
}

// A link or a node stands at the target (a node that appeared after the first look): a new file of the user's takes
// its place, never written through it.
bool replacement_file::state::replace_by_new_file() {
  if (!new_file_content()) return false;
  timespec both[2];
  if (const timespec* set = stamps(both); set != nullptr && futimens(content.fd(), set) != 0) return fail();
  if (const int refusal = content.give_name(); refusal != 0) return fail_with(refusal);
  if (const int refusal = content.rename_over(name); refusal != 0) return fail_with(refusal);
  return true;
}

// A regular file stands at the target: the new file is renamed over it when it carries all the old one has, else the
// content is written into the old file, as a shell's redirection writes it.
bool replacement_file::state::replace_existing(const struct stat& shown, const struct stat& folder, bool keep_open) {
  if (!refuse_unwritable()) return false;
  if (protected_regular_refuses(shown, folder)) return fail_with(EACCES);
  // The folder's owner may change its names too (root, who may anyway, aside).
  const bool others_may_swap = others_can_write(folder) || (folder.st_uid != geteuid() && folder.st_uid != 0);
  const folder_view view = look_at_folder(parent);
  // Where the file system cannot show all, the file is opened for writing only as a shell opens it, cut at the open
  // (some take no other open for writing, or drop a later cut): it is judged and its old content read through a
  // descriptor for reading.
  const bool as_a_shell = !view.shows_all;
  bool readable = true;
  int old = open_existing(parent, name.c_str(), as_a_shell ? O_RDONLY : O_RDWR, others_may_swap);
  if (old < 0 && errno == EACCES) {
    // A file the user may write but not read: written in place without a copy of what it held.
    readable = false;
    old = as_a_shell ? openat(parent, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)
                     : open_existing(parent, name.c_str(), O_WRONLY, others_may_swap);
  }
  struct stat judged {};
  if (old < 0 || synced_status(old, judged) != 0) {
    close_quietly(old);
    return fail();
  }
  if (!same_file(judged, shown) && !still_judged_alike(judged, shown, folder)) {
    close(old);
    return fail_with(EAGAIN);
  }
  timespec both[2];
  const timespec* set = stamps(both);
  // Content made elsewhere (the folder takes no new name from the user, its file system cannot show all a file
  // carries or exposes new files) is written in place.
  const bool beside = content.made_in(parent);
  if (way_for_existing_file(view, beside, old, judged, content.fd(), keep_private ? mode : 0) == way::replace) {
    if ((set != nullptr && futimens(content.fd(), set) != 0) || fsync(content.fd()) != 0) {
      close(old);
      return fail();
    }
    // The old file is closed before the rename: a FUSE server keeps a file renamed over while it is open under a
    // hidden name (.fuse_hidden...), which a user would see and some mounts never remove.
    close(old);
    // A folder that refuses the rename (or a file system that cannot give the file a name) leaves the write in
    // place to do, on the file the name still stands for.
    if (content.give_name() == 0 && content.rename_over(name) == 0) {
      fd = content.fd();
      return true;
    }
    content.discard_name();
    old = open_existing(parent, name.c_str(), readable ? O_RDWR : O_WRONLY, others_may_swap);
    struct stat again {};
    if (old < 0 || synced_status(old, again) != 0) {
      close_quietly(old);
      return fail();
    }
    if (!same_file(again, judged)) {
      close(old);
      return fail_with(EAGAIN);
    }
  }
  // What is kept of the old content meanwhile could never be removed from a folder that keeps every name, cannot be
  // made in one that takes none, and may stay for good or be seen by others on a file system that cannot show all:
  // it is kept in the user's private temporary folder.
  int keep_in = parent;
  if (!old_content_beside(view)) {
    keep_in = place.folder();
    if (keep_in < 0) {
      close(old);
      return fail_with(place.error());
    }
  }
  if (as_a_shell) {
    shell_write written;
    const int refusal =
        write_as_a_shell_writes(old, readable, content.fd(), keep_in, set, {parent, name}, keep_open, written);
    close(old);
    if (refusal != 0) {
      seen = written.seen;
      return fail_with(refusal);
    }
    copy_left = written.seen;
    content.discard();
    fd = written.fd;
    return true;
  }
  const int flags = fcntl(old, F_GETFL);
  if (flags >= 0) fcntl(old, F_SETFL, flags & ~O_NONBLOCK);
  std::string kept_seen;
  const int refusal = write_in_place(
      old, readable, content.fd(), keep_in, [this] { return place.folder(); }, set, kept_seen);
  if (refusal != 0) {
    close(old);
    seen = kept_seen;
    return fail_with(refusal);
  }
  copy_left = kept_seen;
  lseek(old, 0, SEEK_END);
  content.discard();
  fd = old;
  return true;
}

// The file the open gave is not the one the first look saw under the name (an overlay mount copies a file of its
// lower layer up to a new inode when it is opened for writing): it is written only when every rule of the first look
// holds for it too: a regular file of the same owner, which the kernel's protected_regular rule at its strictest
// would let a shell open, and which the name stands for now. A name swapped for another user's file is not.
bool replacement_file::state::still_judged_alike(const struct stat& opened, const struct stat& shown,
                                                 const struct stat& folder) const {
  struct stat standing {};
  return S_ISREG(opened.st_mode) && opened.st_uid == shown.st_uid && !protected_regular_refuses(opened, folder) &&
         fstatat(parent, name.c_str(), &standing, AT_SYMLINK_NOFOLLOW) == 0 && same_file(standing, opened);
}

bool replacement_file::state::commit_file(bool keep_open) {
  if (library && !copy_library_file(content.fd())) return false;
  if (fsync(content.fd()) != 0) return fail();
  for (int look = 0; look < kLooks; ++look) {
    struct stat shown {};
    if (fstatat(parent, name.c_str(), &shown, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return fail();
      bool again = false;
      if (way_for_new_file(look_at_folder(parent)) == way::in_place) {
        if (make_in_place(again, keep_open)) return placed(fd, keep_open);
      } else if (place_new_file(again)) {
        return placed(content.fd(), keep_open);
      }
      if (again) continue;
      return false;
    }
    if (rule == existing::keep) return fail_with(EEXIST);
    if (S_ISDIR(shown.st_mode)) return fail_with(EISDIR);
    struct stat folder {};
    if (fstat(parent, &folder) != 0) return fail();
    if (S_ISREG(shown.st_mode)) return replace_existing(shown, folder, keep_open) && placed(fd, keep_open);
    return replace_by_new_file() && placed(content.fd(), keep_open);
  }
  return fail_with(EAGAIN);
}

// Puts what was written in place, keeping the descriptor open with `keep_open`. A failure leaves nothing behind
// at once, not only when the object goes.
bool replacement_file::state::finish(bool keep_open) {
  if (!failed && flush() && (stream >= 0 ? commit_stream(keep_open) : commit_file(keep_open))) {
    tell_copy_stays(target, copy_left);
    return true;
  }
  drop();
  errno = error;
  return false;
}

replacement_file::replacement_file(const fs::path& target, mode_t mode, existing rule)
    : state_(std::make_unique<state>()) {
  state_->target = target;
  state_->mode = mode;
  start(rule);
}

replacement_file::replacement_file(const fs::path& target, private_mode mode, existing rule)
    : state_(std::make_unique<state>()) {
  state_->target = target;
  state_->mode = mode.bits;
  state_->keep_private = true;
  start(rule);
}

void replacement_file::start(existing rule) {
  state& s = *state_;
  const fs::path& target = s.target;
  s.rule = rule;
  s.name = target.filename().string();
  if (s.name.empty() || s.name == "." || s.name == "..") {
    s.fail_with(target.empty() ? ENOENT : EISDIR);
    return;
  }
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  s.parent = open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (s.parent < 0) {
    s.fail();
    return;
  }
  struct stat status {};
  if (fstatat(s.parent, s.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    const bool system_link = S_ISLNK(status.st_mode) && is_system_link(target, status);
    if (S_ISDIR(status.st_mode)) {
      s.fail_with(EISDIR);
      return;
    }
    if ((is_node(status) || system_link) && rule == existing::keep) {
      s.fail_with(EEXIST);
      return;
    }
    struct stat folder {};
    if (fstat(s.parent, &folder) != 0) {
      s.fail();
      return;
    }
    if (is_node(status)) {
      s.open_node(s.parent, s.name.c_str(), status, folder);
      return;
    }
    if (system_link) {
      s.open_system_link();
      return;
    }
    if (!s.refuse_unwritable()) return;
    // Another user's file in a sticky folder others can write is refused, as the kernel's protected_regular rule at
    // its strictest refuses a shell's redirection; elsewhere it is written as the shell writes it.
    if (S_ISREG(status.st_mode) && protected_regular_refuses(status, folder)) {
      s.fail_with(EACCES);
      return;
    }
    const bool replaced = S_ISREG(status.st_mode) && rule == existing::replace;
    s.make_content(replaced ? &status : nullptr);
    return;
  }
  if (errno != ENOENT) {
    s.fail();
    return;
  }
  if (folder_below_dev(s.parent)) {
    // Nothing new is made below /dev: a name there that leads to no device is no device.
    s.fail_with(ENODEV);
    return;
  }
  s.make_content(nullptr);
}

replacement_file::~replacement_file() {
  state_->drop();
  close_quietly(state_->parent);
}

bool replacement_file::ok() const { return !state_->failed; }

int replacement_file::error() const { return state_->error; }

bool replacement_file::streams() const { return state_->stream >= 0; }

bool replacement_file::write(std::string_view bytes) {
  state& s = *state_;
  if (s.failed) return false;
  if (s.buffer.size() + bytes.size() > kBufferSize && !s.flush()) return false;
  // A large piece goes out as it is.
  if (bytes.size() > kBufferSize) return write_fully(s.fd, bytes.data(), bytes.size()) || s.fail();
  s.buffer.append(bytes);
  return true;
}

std::string replacement_file::library_path() { return library_path(state_->name); }

std::string replacement_file::library_path(const std::string& name) {
  state& s = *state_;
  if (s.failed || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
  if (s.library_folder == nullptr) {
    auto folder = std::make_unique<owned_folder>("write-");
    if (folder->path().empty()) {
      // No folder that only the user reaches: the write fails with the reason.
      s.fail();
      return {};
    }
    s.library_folder = std::move(folder);
  }
  if (name == s.name) s.library = true;
  return (s.library_folder->path() / name).string();
}

void replacement_file::set_times(std::int64_t seconds) {
  state_->has_times = true;
  state_->times = seconds;
}

bool replacement_file::commit() { return state_->finish(false); }

int replacement_file::place() {
  state& s = *state_;
  if (!s.finish(true)) return -1;
  const int handed = s.fd;
  // The descriptor is the caller's now; the file in place is no longer the object's to drop.
  s.fd = -1;
  s.stream = -1;
  return handed;
}

int open_log_file(const std::filesystem::path& target, bool append, int* error) {
  if (append) {
    // Continued in place: no link followed, no FIFO waited on, and only a regular file that the kernel's
    // protected_regular rule at its strictest would let a shell's `>>` open.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const int fd = open_existing(AT_FDCWD, target.c_str(), O_WRONLY | O_APPEND, true);
    struct stat file {};
    struct stat where {};
    if (fd >= 0 && fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && stat(folder.c_str(), &where) == 0 &&
        !protected_regular_refuses(file, where) && fcntl(fd, F_SETFL, O_APPEND) == 0) {
      if (error != nullptr) *error = 0;
      return fd;
    }
    if (fd >= 0) close(fd);
  }
  replacement_file file(target);
  const int fd = file.place();
  if (fd < 0) {
    if (error != nullptr) *error = file.error();
    errno = file.error();
    return -1;
  }
  if (error != nullptr) *error = 0;
  return fd;
}

void remove_writes_in_progress(bool for_good) { remove_named_temporaries(for_good); }

mode_t new_file_mode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  // Without /proc the only way is to set it and put it back.
  const mode_t mask = umask(077);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace platform
