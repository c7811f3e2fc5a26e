// The old file's properties go over with the libraries made for it (libacl's perm_copy_fd, libattr's attr_copy_fd,
// which honours /etc/xattr.conf) and are then compared on the new file: what the kernel, the file system or the
// process's rights did not let over shows there, whatever the reason.
#include "platform/replacement_carry.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/replacement_choice.h"
#include "platform/replacement_content.h"
#include "platform/replacement_target.h"
#include "platform/write_failure.h"

namespace platform::replacement {

namespace {

// The inode flags a user sets (chattr) that go over to the new file; the file system's own (extents, inline data,
// encryption, verity) are not the user's. A file that is immutable or append-only cannot be replaced or written
// unless it keeps being so: those are compared, never set.
constexpr unsigned kCarriedFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL |
                                   FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_NOCOMP_FL | FS_PROJINHERIT_FL;
constexpr unsigned kComparedFlags = kCarriedFlags | FS_IMMUTABLE_FL | FS_APPEND_FL;

struct acl_free_deleter {
  void operator()(void* acl) const { acl_free(acl); }
};
using acl_holder = std::unique_ptr<std::remove_pointer_t<acl_t>, acl_free_deleter>;

// The file's flags; none where the file system keeps none.
unsigned flags_of(int fd, bool& known) {
  int flags = 0;
  known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  return known ? static_cast<unsigned>(flags) : 0;
}

// The file's project ID (the key of directory-tree quotas on xfs and ext4); none where the file system keeps none.
unsigned project_of(int fd, bool& known) {
  fsxattr attributes{};
  known = ioctl(fd, FS_IOC_FSGETXATTR, &attributes) == 0;
  return known ? attributes.fsx_projid : 0;
}

// Gives `fresh` the project ID `project` where it has another: true when it has it afterwards.
bool carries_project(int fresh, unsigned project) {
  bool known = false;
  if (project_of(fresh, known) == project && known) return true;
  fsxattr attributes{};
  if (ioctl(fresh, FS_IOC_FSGETXATTR, &attributes) != 0) return false;
  attributes.fsx_projid = project;
  ioctl(fresh, FS_IOC_FSSETXATTR, &attributes);
  return project_of(fresh, known) == project && known;
}

bool has_extended_acl(int fd) { return acl_extended_fd(fd) == 1; }

bool same_access_acl(int a, int b) {
  const acl_holder first(acl_get_fd(a));
  const acl_holder second(acl_get_fd(b));
  // A file system without ACLs has none to lose.
  if (first == nullptr || second == nullptr) return first == second;
  return acl_cmp(first.get(), second.get()) == 0;
}

// The attributes that go over with a file: those /etc/xattr.conf lets over, but for a file capability, which every
// write takes from a file (the kernel removes it when the file is written, also by root).
int carried(const char* name, struct error_context* context) {
  return std::strcmp(name, "security.capability") != 0 && attr_copy_check_permissions(name, context);
}

// The extended attributes that go over with the file (those /etc/xattr.conf neither skips nor leaves to the
// permissions' copy), by name; `known` false when they cannot be listed.
std::map<std::string, std::string> carried_attributes(int fd, bool& known) {
  std::map<std::string, std::string> attributes;
  known = true;
  std::vector<char> names;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) {
      known = errno == ENOTSUP;
      return attributes;
    }
    names.resize(static_cast<std::size_t>(size));
    const ssize_t listed = flistxattr(fd, names.data(), names.size());
    if (listed >= 0) {
      names.resize(static_cast<std::size_t>(listed));
      break;
    }
    if (errno != ERANGE || attempt == 7) {
      known = false;
      return attributes;
    }
  }
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    if (name.empty() || carried(name.c_str(), nullptr) == 0) continue;
    std::string value;
    for (int attempt = 0; attempt < 8; ++attempt) {
      const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      const ssize_t read = fgetxattr(fd, name.c_str(), value.data(), value.size());
      if (read >= 0) {
        value.resize(static_cast<std::size_t>(read));
        attributes[name] = value;
        break;
      }
      if (errno != ERANGE) break;
    }
    if (attributes.count(name) == 0) known = false;
  }
  return attributes;
}

// Gives `fresh` the private mode and no ACL beyond it.
void set_private_mode(int fresh, mode_t private_mode) {
  if (has_extended_acl(fresh)) {
    const acl_holder plain(acl_from_mode(private_mode));
    if (plain != nullptr) acl_set_fd(fresh, plain.get());
  }
  struct stat now {};
  if (fstat(fresh, &now) == 0 && (now.st_mode & 07777) != private_mode) fchmod(fresh, private_mode);
}

bool permissions_carried(int old, const struct stat& shown, int fresh, const struct stat& now, mode_t private_mode) {
  if (private_mode != 0) return (now.st_mode & 07777) == private_mode && !has_extended_acl(fresh);
  return (now.st_mode & 07777) == (shown.st_mode & 07777) && same_access_acl(old, fresh);
}

// A descriptor of its own on the file open as `fd`, with `access`; -1 without /proc.
int reopened(int fd, int access) {
  const std::string own = "/proc/self/fd/" + std::to_string(fd);
  return open(own.c_str(), access | O_NOCTTY | O_CLOEXEC);
}

// Holds the old file's lock while it is written in place, so that two writes of one file (two of the programs, or
// two threads) follow one another as two shells' redirections in a row do: each takes its copy of the old content
// and cuts the file to its length only once the other is over. A file system without locks writes without one.
class exclusive_lock {
 public:
  explicit exclusive_lock(int fd) : fd_(fd) {
    int result = 0;
    while ((result = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) fd_ = -1;
  }
  ~exclusive_lock() {
    if (fd_ >= 0) flock(fd_, LOCK_UN);
  }
  exclusive_lock(const exclusive_lock&) = delete;
  exclusive_lock& operator=(const exclusive_lock&) = delete;

 private:
  int fd_;
};

// Removes `name` in `folder` while it still is the file open as `file`. A file system that numbers each name as a
// file of its own cannot show that: there the copy lies in the user's private temporary folder (see
// old_content_beside()), where no one else makes a name, and goes by its name. 0, or the errno of a removal that
// failed.
int remove_if_still(int folder, const std::string& name, int file) {
  struct stat made {};
  if (!file_system_shows_all(folder) ||
      (fstat(file, &made) == 0 && still_there(folder, name, made.st_dev, made.st_ino)))
    return unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
  return 0;
}

// Writes the content open as `content` into the file open as `file` once more as a shell's redirection does: opened
// anew and cut at the open. An SFTP server may refuse to cut an open file (sshfs sends that as FSETSTAT) where it
// cuts one at its open. 0, or the errno of the step that failed; `first` where the file cannot be opened anew.
int write_as_a_shell(int file, int content, const timespec* times, int first) {
  const int shell = reopened(file, O_WRONLY | O_TRUNC);
  if (shell < 0) return first;
  int cause = 0;
  if (!copy_content(content, shell) || (times != nullptr && futimens(shell, times) != 0) || fsync(shell) != 0)
    cause = errno != 0 ? errno : EIO;
  close(shell);
  return cause;
}

bool refused(int cause) { return cause == EPERM || cause == EACCES; }

// Where the file open as `folder` lies, for a message: its name as /proc shows it.
std::string path_of(int folder) {
  const std::string own = "/proc/self/fd/" + std::to_string(folder);
  char path[4096];
  const ssize_t length = readlink(own.c_str(), path, sizeof path);
  return length > 0 && static_cast<std::size_t>(length) < sizeof path ? std::string(path, length) : std::string();
}

// What a failure of the copy of the old content in the folder open as `folder` says: that place, not the target's,
// lacked the room or the right.
std::string copy_not(const char* done, int folder) {
  const std::string where = path_of(folder);
  return std::string("the copy of the old content could not be ") + done + (where.empty() ? "" : " in " + where);
}

// The path of the copy `name` of the old content in the folder open as `folder`, or its name where the folder's path
// cannot be found.
std::string copy_path(int folder, const std::string& name) {
  const std::string where = path_of(folder);
  return where.empty() ? name : where + "/" + name;
}

// Where the copy `name` of the old content in the folder open as `folder` stays, for a failure's message.
std::string kept_in(int folder, const std::string& name) {
  return "the old content is kept in " + copy_path(folder, name);
}

// Where the copy `name` of the old content in the folder open as `folder` stays when its removal failed with `error`:
// the write is over, but the user would not know of the copy otherwise.
std::string copy_stays(int folder, const std::string& name, int error) {
  return "the copy of its old content could not be removed: " + system_reason(error) + ", it stays as " +
         copy_path(folder, name);
}

// Copies the old content of the file open as `old` into the new file open as `into` in the folder open as `keep_in`,
// read to its end through a reader of its own (some FUSE servers, fusefat, write where a descriptor's last read left
// off), whose close counts too, and flushes it. 0, or the errno of the step that failed with `seen` saying whether
// the old content could not be read or its copy not be written.
int copy_old_content(int old, int into, int keep_in, off_t& copied, std::string& seen) {
  const int reading = reopened(old, O_RDONLY);
  copy_fault fault = copy_fault::none;
  bool whole = copy_bytes(reading >= 0 ? reading : old, into, copied, &fault);
  int cause = errno;
  if (reading >= 0 && close(reading) != 0 && errno != EINTR && whole) {
    whole = false;
    fault = copy_fault::reading;
    cause = errno;
  }
  if (whole && fsync(into) != 0) {
    whole = false;
    fault = copy_fault::writing;
    cause = errno;
  }
  if (whole) return 0;
  seen = fault == copy_fault::reading ? std::string("the old content could not be read to keep a copy of it")
                                      : copy_not("written", keep_in);
  return cause != 0 ? cause : EIO;
}

}  // namespace

void add_seen(std::string& seen, const std::string& more) { seen += (seen.empty() ? "" : "; ") + more; }

bool carries_all(int old, const struct stat& shown, int fresh, mode_t private_mode) {
  struct stat now {};
  if (shown.st_nlink != 1 || fstat(fresh, &now) != 0) return false;
  // Each step may be refused (a user cannot give a file away, nor a group they are not in); what could not be
  // set shows in the comparison.
  if ((now.st_uid != shown.st_uid || now.st_gid != shown.st_gid) && fchown(fresh, shown.st_uid, shown.st_gid) != 0 &&
      now.st_gid != shown.st_gid)
    fchown(fresh, static_cast<uid_t>(-1), shown.st_gid);
  if (fstat(fresh, &now) != 0 || now.st_uid != shown.st_uid || now.st_gid != shown.st_gid) return false;

  // After the owner: a change of owner takes the set-id bits.
  if (private_mode != 0) {
    set_private_mode(fresh, private_mode);
  } else if ((now.st_mode & 07777) != (shown.st_mode & 07777) || has_extended_acl(old) || has_extended_acl(fresh)) {
    // Asked only where something differs: a volume of fixed owners and modes (FAT) refuses any change.
    perm_copy_fd("", old, "", fresh, nullptr);
  }
  if (fstat(fresh, &now) != 0 || !permissions_carried(old, shown, fresh, now, private_mode)) return false;

  bool old_known = false;
  bool fresh_known = false;
  const std::map<std::string, std::string> wanted = carried_attributes(old, old_known);
  if (!old_known) return false;
  if (!wanted.empty()) attr_copy_fd("", old, "", fresh, carried, nullptr);
  if (carried_attributes(fresh, fresh_known) != wanted || !fresh_known) return false;

  const unsigned old_project = project_of(old, old_known);
  if (old_known && !carries_project(fresh, old_project)) return false;

  const unsigned old_flags = flags_of(old, old_known);
  unsigned fresh_flags = flags_of(fresh, fresh_known);
  if (!old_known) return true;
  if (!fresh_known) return (old_flags & kComparedFlags) == 0;
  const unsigned wanted_flags = (fresh_flags & ~kCarriedFlags) | (old_flags & kCarriedFlags);
  if (wanted_flags != fresh_flags) {
    int flags = static_cast<int>(wanted_flags);
    ioctl(fresh, FS_IOC_SETFLAGS, &flags);
    fresh_flags = flags_of(fresh, fresh_known);
  }
  return (fresh_flags & kComparedFlags) == (old_flags & kComparedFlags);
}

bool folder_keeps_names(int folder) {
  // The file system says it without a right to list the folder (0733); else the flags are asked.
  struct statx shown {};
  if (statx(folder, "", AT_EMPTY_PATH, 0, &shown) == 0 && (shown.stx_attributes_mask & STATX_ATTR_APPEND) != 0)
    return (shown.stx_attributes & STATX_ATTR_APPEND) != 0;
  // The folder may be open only as a path, which takes no ioctl.
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return false;
  bool known = false;
  const unsigned flags = flags_of(listing, known);
  close(listing);
  return known && (flags & FS_APPEND_FL) != 0;
}

int write_in_place(int old, bool readable, int content, int keep_in, const std::function<int()>& private_folder,
                   const timespec* times, std::string& seen) {
  seen.clear();
  const exclusive_lock one_at_a_time(old);
  struct stat shown {};
  if (fstat(old, &shown) != 0) return errno;
  temporary_content beside;
  temporary_content own;
  temporary_content* kept = nullptr;
  int kept_folder = keep_in;
  std::string kept_name;
  if (readable) {
    if (const int error = beside.make(keep_in, 0600); error != 0) {
      seen = copy_not("made", keep_in);
      return error;
    }
    kept = &beside;
    if (beside.exposed(shown)) {
      // The file system lets someone read the copy who may not read the old file (a FUSE mount that sets new files'
      // permissions or owner): he may have opened it already, so none of the old content goes into it.
      beside.discard();
      kept_folder = private_folder();
      if (kept_folder < 0) return EACCES;
      if (const int error = own.make(kept_folder, 0600); error != 0) {
        seen = copy_not("made", kept_folder);
        return error;
      }
      kept = &own;
    }
    // Unnamed (or under its hidden temporary name) until it holds all of the old content.
    off_t copied = 0;
    if (const int error = copy_old_content(old, kept->fd(), kept_folder, copied, seen); error != 0) return error;
  }
  const in_place_write writing;
  if (kept != nullptr) {
    if (const int error = kept->name_for_good(kOldContentPrefix, kept_name); error != 0) {
      seen = copy_not("named", kept_folder);
      return error;
    }
  }
  int cause = 0;
  bool only_cut = false;
  if (!copy_content(content, old, &only_cut) || (times != nullptr && futimens(old, times) != 0) || fsync(old) != 0)
    cause = errno != 0 ? errno : EIO;
  // All written but the cut refused: once more as a shell writes, now that the old content is kept. A write itself
  // refused is not tried again so: a file system that refuses it (rclone without its cache) may empty the file when
  // the descriptor it refused is closed, after the second write.
  if (only_cut && refused(cause) && kept != nullptr) cause = write_as_a_shell(old, content, times, cause);
  // A failed write puts the old content back, from the file's start, through a descriptor that wrote nothing yet;
  // only where that fails too does its copy stay.
  bool back = cause == 0;
  if (kept != nullptr && !back) {
    int writing_back = reopened(old, O_WRONLY);
    const int into = writing_back >= 0 ? writing_back : old;
    bool only_cut_back = false;
    back = copy_content(kept->fd(), into, &only_cut_back) && fsync(into) == 0;
    const int refusal = errno;
    close_quietly(writing_back);
    if (only_cut_back && refused(refusal)) back = write_as_a_shell(old, kept->fd(), nullptr, refusal) == 0;
  }
  // A copy that stays is named, or the user would not know of it.
  if (kept != nullptr && back) {
    if (const int error = remove_if_still(kept_folder, kept_name, kept->fd()); error != 0)
      add_seen(seen, copy_stays(kept_folder, kept_name, error));
  }
  if (kept != nullptr && !back) seen = kept_in(kept_folder, kept_name);
  return cause;
}

namespace {

// The file open as `file`, read anew from its start to its end (on a file system that uploads as it closes: what the
// server holds), against the `size` bytes the file open as `wanted` holds.
read_back read_anew(int file, int wanted, off_t size) {
  const int reading = reopened(file, O_RDONLY);
  if (reading >= 0) return compare_read_back(reading, wanted, size);
  read_back none;
  none.error = errno;
  none.wanted = size;
  return none;
}

// Whether the file open as `file`, read anew, holds the `size` bytes the file open as `kept` holds, and no more.
bool still_holds(int file, int kept, off_t size) { return read_anew(file, kept, size).same(); }

// Whether the file open as `file`, read anew, holds bytes of another write than the one of what `written` holds:
// neither a part of those bytes from their start (none, or fewer, as a server that kept less) nor all of them
// followed by more (a cut dropped).
bool holds_another_write(int file, int written) {
  struct stat shown {};
  if (fstat(written, &shown) != 0) return false;
  const read_back seen = read_anew(file, written, shown.st_size);
  return seen.read && seen.alike != seen.held && seen.alike != shown.st_size;
}

// Opens the file open as `file` for writing with the cut at the open, writes what `content` holds into it and looks at
// what landed: 0, or the errno of the step that failed.
int write_cut_at_open(int file, int content, const timespec* times, const landing& at, bool keep_open, int& written,
                      std::string& seen) {
  written = reopened(file, O_WRONLY | O_TRUNC);
  if (written < 0) return errno != 0 ? errno : EIO;
  off_t size = 0;
  if (!copy_bytes(content, written, size) || (times != nullptr && futimens(written, times) != 0)) {
    const int cause = errno != 0 ? errno : EIO;
    close_quietly(written);
    return cause;
  }
  const int cause = flush_and_look(written, content, size, at, keep_open, seen);
  if (cause != 0) close_quietly(written);
  return cause;
}

}  // namespace

int write_as_a_shell_writes(int old, bool readable, int content, int keep_in, const timespec* times, const landing& at,
                            bool keep_open, shell_write& result) {
  result = {};
  const exclusive_lock one_at_a_time(old);
  temporary_content kept;
  std::string kept_name;
  off_t kept_size = 0;
  if (readable) {
    if (const int error = kept.make(keep_in, 0600); error != 0) {
      result.seen = copy_not("made", keep_in);
      return error;
    }
    // Unnamed (or under its hidden temporary name) until it holds all of the old content: where the old content
    // cannot be read to its end, nothing is written over it.
    if (const int error = copy_old_content(old, kept.fd(), keep_in, kept_size, result.seen); error != 0) return error;
  }
  const in_place_write writing;
  if (readable) {
    if (const int error = kept.name_for_good(kOldContentPrefix, kept_name); error != 0) {
      result.seen = copy_not("named", keep_in);
      return error;
    }
  }
  int written = -1;
  const int cause = write_cut_at_open(old, content, times, at, keep_open, written, result.seen);
  if (cause == 0) {
    if (keep_open) lseek(written, 0, SEEK_END);
    result.fd = written;
  }
  if (!readable) return cause;
  // A failed write puts the old content back the same way, unless the file still holds it (a server that refused
  // the upload as a whole keeps the file it had) or holds what another write put there since this one ended (their
  // file is left as it is). The put back counts, and the copy goes, only where the file read back holds the copy's
  // bytes to their end, whatever size is shown.
  bool back = cause == 0 || still_holds(old, kept.fd(), kept_size);
  const bool another = !back && holds_another_write(old, content);
  if (!back && !another) {
    int putting_back = -1;
    std::string seen_back;
    back = write_cut_at_open(old, kept.fd(), nullptr, at, false, putting_back, seen_back) == 0 &&
           still_holds(old, kept.fd(), kept_size);
  }
  if (back) {
    if (const int error = remove_if_still(keep_in, kept_name, kept.fd()); error != 0)
      add_seen(result.seen, copy_stays(keep_in, kept_name, error));
  } else {
    if (another) add_seen(result.seen, "the file now holds what another write put there, which is left as it is");
    add_seen(result.seen, kept_in(keep_in, kept_name));
  }
  return cause;
}

}  // namespace platform::replacement
