// The system temporary folder and the one private folder of the user's that every process of the user shares
// (kernel temporary files, lock files, the shared record). Another user on the machine can neither plant a link
// there nor read what is inside, nor move a name on the way to it: the private folder is made only in a folder where
// no other user may move a name.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// $TMPDIR when it names an absolute path, else "/tmp".
std::filesystem::path system_temp_folder();

// Whether no other user may move, remove or add under a taken name what stands in `folder` (followed through links):
// it is the user's or root's, and nobody else may write it (no group or other write bit: an access ACL's entries are
// bounded by the group bits), or it is sticky. False, with errno, when it cannot be looked at; EACCES where others
// may move names there.
bool keeps_names_from_others(const std::filesystem::path& folder);

// The user's private folder "qnlab-<uid>", created with mode 0700 when missing, in the first place that can hold
// it where no other user may move a name (keeps_names_from_others): the system temporary folder; else (others may
// move names there, or it is missing, read-only, not the user's to write, full) $XDG_RUNTIME_DIR when it is a folder
// of the user's that only the user reaches; else the user's cache folder ($XDG_CACHE_HOME, else ~/.cache, made
// 0700 when missing). Empty where the name in the system temporary folder is taken (a symbolic link, no folder,
// another user's folder: see make_private_folder), and where no place can hold it, with errno telling why the
// system temporary folder cannot. A folder of ours that others could enter is narrowed to 0700 and emptied, since
// anything inside (a link to another user's folder, a file they can write) may have been planted; empty when it
// cannot be emptied.
std::filesystem::path user_temp_folder();

// Makes a new folder "<user's private folder>/<prefix><six random letters>" with mode 0700 (mkdtemp). Where another
// user took the private folder's name in the system temporary folder, "<system temp>/qnlab-<uid>-<prefix><six
// random letters>" beside it, as private, so that no write stops for it (no other user may move its name there
// either). Empty, with errno, when neither can be made.
std::filesystem::path make_private_folder(const std::string& prefix);

// "<parent>/<name>", created with mode 0700 when missing. Empty when it is a symbolic link, not a
// folder, owned by another user or cannot be created; a folder of ours with group or other bits is
// narrowed to 0700. The parent should be private itself (user_temp_folder()).
std::filesystem::path private_subfolder(const std::filesystem::path& parent, const std::string& name);

// Opens (with O_CREAT in flags: creates with mode 0600) a file that must be a regular file of the user,
// never following a symbolic link and never waiting (a FIFO is refused, not opened for a writer to
// come); the descriptor is close-on-exec. -1 when the file is missing, a link, not regular or owned by
// someone else.
int open_private_file(const std::filesystem::path& path, int flags);

}  // namespace platform
