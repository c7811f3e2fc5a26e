// What stands at a target the one writer (replacement_file) is asked to write, and what that asks of the write:
// a new file, a regular file to replace, a device, FIFO or socket to write into, or one of the process's own
// descriptors reached by name.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>

namespace platform::replacement {

bool same_file(const struct stat& a, const struct stat& b);

bool is_node(const struct stat& status);

// fstat, with what the file system itself says now where it keeps attributes in a cache (FUSE, network file systems:
// a link made a moment ago may not show in a cached link count).
int synced_status(int fd, struct stat& status);

// Whether `id` is the one a user namespace shows for every user (group) it does not map: behind it may stand root, a
// stranger or a co-worker alike, so it is nobody the user may trust and nobody a file may be given to. Outside a user
// namespace every id is a user's own and none is.
bool unmapped_user(uid_t id);
bool unmapped_group(gid_t id);

// Whether users other than the folder's owner may add names to the folder shown as `folder`.
bool others_can_write(const struct stat& folder);

// A file that another user put in a folder others can write: neither the user's nor the folder owner's (an owner the
// namespace does not map is nobody's). The kernel's protected_fifos and protected_regular rules draw the same line for
// a shell's redirection.
bool planted_by_another(const struct stat& file, const struct stat& folder);

// Whether the kernel's protected_regular rule at its strictest (fs.protected_regular = 2), whatever the machine's
// setting, refuses a shell's redirection the existing regular file shown as `file` in the folder shown as `folder`:
// another user's file, not the folder owner's (an owner the namespace does not map is nobody's, also where the folder
// shows the same id), in a sticky folder that its group or everybody may write. Such a
// file is kept from the other users' writes (a shared /tmp), and it may be a plant that a write would fill for
// its owner to read.
bool protected_regular_refuses(const struct stat& file, const struct stat& folder);

// Whether the user may add names to the folder open as `folder`: write permission, and no immutable flag.
bool folder_takes_names(int folder);

// 0 when a device, FIFO or socket may take the user's bytes, else the refusal (another user planted it; root's
// nodes are the system's own).
int node_refusal(const struct stat& node, const struct stat& folder);

// Whether the folder open as `folder` is /dev or lies below it, however its name led there (/dev/shm and what lies
// below it, the system's folder for files in memory, are not): nothing new is made there.
bool folder_below_dev(int folder);

// Whether `target`, shown by lstat as `link`, is a link the system keeps: in a folder of the process's descriptors
// (/dev/fd, /proc/self/fd), or below /dev where only the system may have made it.
bool is_system_link(const std::filesystem::path& target, const struct stat& link);

// Where a name of the system's links leads: one of the process's descriptors (`descriptor`), or a device, FIFO or
// socket (`node`, shown as `status`, in a folder shown as `folder`); `error` when it leads nowhere to write.
struct system_link {
  int error = 0;
  int descriptor = -1;
  std::filesystem::path node;
  struct stat status {};
  struct stat folder {};
};
system_link follow_system_link(const std::filesystem::path& target);

// Whether descriptor `number`, now shown as `now`, is one the process's caller handed over when it started and
// still open on the same file: only such a descriptor is written through by name.
bool was_handed_over(int number, const struct stat& now);

}  // namespace platform::replacement
