// How the one writer (replacement_file) brings its content to the target: as a new file, by a rename of a new file
// over the old one, or written into the file that stands there, as a shell's redirection writes it. A rename, a link
// or a file's identity is relied on only where the file system lets the writer see and prove what it relies on;
// elsewhere the file is written as a shell writes it.
#pragma once

#include <sys/stat.h>

namespace platform::replacement {

enum class way {
  new_file,  // nothing stands at the target: the content gets its name by a link or a rename that refuses a name
  replace,   // a new file that carries all the old one has is renamed over it
  in_place,  // the content goes into the file at the target (made there where none stands), as a shell writes it
};

// What the writer can see of the folder open as `folder` and rely on there.
struct folder_view {
  // Whether its file system shows all a file carries (every link, the ACL, extended attributes, the owner) and gives
  // each file one identity, whatever name it is reached by: see file_system_shows_all().
  bool shows_all = true;
  // Whether the user may add names to it (write permission, no immutable flag).
  bool takes_names = true;
  // Whether it keeps every name made in it (the append-only flag): nothing can be renamed over or removed there.
  bool keeps_names = false;
};

folder_view look_at_folder(int folder);

// Whether the file system of the file or folder open as `fd` shows all a file carries and gives each file a stable
// identity. Local file systems do; so do the FUSE file systems known to (fuse-overlayfs, an overlay of local folders;
// FAT, exFAT and NTFS through their FUSE servers, which show what those formats keep). Network file systems (NFS, SMB,
// 9P, AFS, Ceph, Coda) and FUSE file systems not known (sshfs, bindfs, davfs2, smbnetfs, rclone, ...) may hide links,
// ACLs, attributes or owners on the server, number each name as a file of its own, refuse to rename an open file or
// fail what they do not support: they are taken to show nothing more than they must.
bool file_system_shows_all(int fd);

// Whether the content of a write is made beside the target in the folder seen as `view`, to be linked or renamed in
// (`existing_file`: a regular file stands there). Otherwise it is made in the user's private place.
bool content_beside(const folder_view& view, bool existing_file);

// Whether a write in place keeps its copy of the old content beside the file; otherwise in the user's private place,
// where no other user reaches and from where it can be removed.
bool old_content_beside(const folder_view& view);

// The way a target where nothing stands is written.
way way_for_new_file(const folder_view& view);

// The way the existing regular file open as `old` (shown as `shown`) in the folder seen as `view` is written with the
// content open as `fresh` (made beside it when `beside`); `private_mode` as for carries_all(). Decides a rename only
// where the new file carries all of the old one: it is given what the old one has on the way.
way way_for_existing_file(const folder_view& view, bool beside, int old, const struct stat& shown, int fresh,
                          mode_t private_mode);

}  // namespace platform::replacement
