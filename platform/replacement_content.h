// The new content of a file the one writer (replacement_file) writes, while it is written: a file made in the
// target's own folder by the kernel's rules for a new file there (the mode asked for less the umask, the folder's
// default ACL, its setgid group), as a shell's redirection makes one, and without a name until it is whole.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform::replacement {

// The start of the name a temporary gets in the target's folder, followed by eight letters or digits. Such a name
// stands there only for a moment, or where the file system has no unnamed files (FAT, exFAT, many FUSE and
// network file systems) for the length of the write, and a write killed without a chance to clean up leaves it.
inline constexpr char kTemporaryPrefix[] = ".qnwrite-";

// Writes all of `size` bytes; a reader of a pipe that went away is EPIPE, not the end of the process. A
// descriptor the caller handed over may be non-blocking: a full pipe is waited on.
bool write_fully(int fd, const char* data, std::size_t size);

// Which end of a copy failed.
enum class copy_fault { none, reading, writing };

// Copies what the file open as `from` holds into the file open as `to` from its start, and cuts `to` to that
// length; false with errno when a step fails. `only_cut_failed` (when given) tells whether all was written and
// only the cut failed.
bool copy_content(int from, int to, bool* only_cut_failed = nullptr);

// Copies what the file open as `from` holds, read until a read answers its end (a network mount may show a size other
// than the bytes it holds), into the file open as `to` from its start, without cutting `to`; `copied` gets the number
// of bytes. False with errno when a step fails; `fault` (when given) says which end failed.
bool copy_bytes(int from, int to, off_t& copied, copy_fault* fault = nullptr);

// What a file read back from its start to its end held, against the bytes that should stand there.
struct read_back {
  bool read = false;  // read to its end (or past the bytes wanted), its reader closed without a failure
  bool past = false;  // the read stopped once it had more than the bytes wanted: `held` is only how far it read
  int error = 0;      // where not: why
  off_t held = 0;     // the bytes it held
  off_t alike = 0;    // how many of them, from the start, are the bytes that should stand there
  off_t wanted = 0;   // how many bytes should stand there
  bool same() const { return read && held == wanted && alike == wanted; }
  // What was read, for a failure's message: "the file system kept 100 of the 2000 bytes written".
  std::string said() const;
};

// Reads the file open as `reading` from where it stands to its end (in turn, without seeking) and compares it with
// the `size` bytes the file open as `wanted` holds from its start; then closes `reading`: a close that fails fails the
// read (a mount that found what it served not to be the file it knows, as rclone does by its checksum, says so there).
// A read that has more bytes than `size` has its answer and stops there: a file whose reads never end (a FUSE server's
// virtual file) is not read on for good.
read_back compare_read_back(int reading, int wanted, off_t size);

// A name in a folder open as `folder`: where a write on a file system that cannot show all is looked at once over.
struct landing {
  int folder = -1;
  std::string name;
};

// Flushes the file open as `fd`, into which the `size` bytes the file open as `content` holds were written from its
// start, and looks at what landed, on a file system that cannot show all (a FUSE server may drop a cut, keep fewer
// bytes than it took, upload the file only once it is released and fail there, or show a size other than the bytes it
// holds): with `keep_open` the size the descriptor shows; otherwise, once the descriptor is closed (`fd` -1 then), the
// size the name `at` shows, looked at again while it changes. Where it shows another size, the name is opened anew
// and read back to its end: the bytes written, whatever size is shown, count as landed. 0 when landed; EIO with `seen`
// saying what was seen or read back where not, or the errno of the step that failed.
int flush_and_look(int& fd, int content, off_t size, const landing& at, bool keep_open, std::string& seen);

// Eight random letters and digits, for names nobody can guess.
std::string random_letters();

// Closes `fd` when it is open, keeping errno, and marks it closed.
void close_quietly(int& fd);

// Whether `name` in `folder` still is the file made as (`device`, `inode`): only such a name is removed or moved,
// since in a folder others can write it may be another user's by now.
bool still_there(int folder, const std::string& name, dev_t device, ino_t inode);

class temporary_content {
 public:
  temporary_content() = default;
  // A named temporary still standing goes; an unnamed one goes with its descriptor.
  ~temporary_content();
  temporary_content(const temporary_content&) = delete;
  temporary_content& operator=(const temporary_content&) = delete;

  // Makes the file in the folder open as `folder` with `mode`: unnamed where the file system has unnamed files,
  // else under a hidden name of its own. 0, or the errno of the step that failed.
  int make(int folder, mode_t mode);
  // Makes a new file with `mode` holding what this one holds, in the same folder or in the folder open as `folder`,
  // and takes its place: for content made with a mode other than the one the file must be made with, or made where
  // it cannot be put in place.
  int remake(mode_t mode, int folder = -1);
  // Whether the named file lets someone read it whom the old file shown as `old` does not let (a FUSE mount that
  // sets new files' permissions or owner): another user may have opened it the moment it appeared.
  bool exposed(const struct stat& old) const;
  // Whether the file was made in the folder open as `folder`.
  bool made_in(int folder) const;

  int fd() const { return fd_; }
  mode_t made_with() const { return mode_; }
  bool named() const { return !name_.empty(); }
  const std::string& name() const { return name_; }

  // Puts the file at `target` in its folder where no file stands there: 0, EEXIST when one appeared meanwhile,
  // else the errno of the step that failed. An unnamed file that cannot be linked (no /proc, the file system
  // refuses it) is put in place through a named copy.
  int place_new(const std::string& target);
  // Gives an unnamed file its hidden name, for a rename over an existing file: 0 or the errno.
  int give_name();
  // Renames the named file over `target`: 0 or the errno; it is nameless again afterwards.
  int rename_over(const std::string& target);

  // Gives the file, once it is whole, a lasting name in its folder: `prefix` and eight letters or digits, linked for
  // an unnamed file, renamed from its hidden name for a named one. Afterwards the name is the caller's to remove (no
  // end by a signal removes it); the file stays open. 0 or the errno.
  int name_for_good(const char* prefix, std::string& name);
  // Hands over the descriptor of the file, which is in place now: the object forgets it.
  int release();
  // Removes the hidden name, if the file has one; the file stays open.
  void discard_name();
  // Closes the descriptor and removes a name the file still has here.
  void discard();

 private:
  int make_named(mode_t mode);
  int remake_named();
  int take_over(temporary_content& fresh);
  int link_unnamed(const std::string& name);
  void forget_name();

  int folder_ = -1;  // the target's folder
  int fd_ = -1;
  mode_t mode_ = 0;
  std::string name_;  // the hidden name, while it has one
  struct stat made_ {};
};

// Held while an existing file is written in place, from the moment the copy of its old content has its name until
// the file holds the whole new content (or the old content again) and the copy is gone: an end by a signal waits
// for it, so that the file is never left half written by a signal the program handles.
class in_place_write {
 public:
  in_place_write();
  ~in_place_write();
  in_place_write(const in_place_write&) = delete;
  in_place_write& operator=(const in_place_write&) = delete;
};

// Removes the named temporaries of the writes in progress in this process, for a process that ends by a signal
// without its own end (see platform/replacement_file.h); waits first for a write in place in progress.
void remove_named_temporaries(bool for_good);

}  // namespace platform::replacement
