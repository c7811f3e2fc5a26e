// The system temporary folder and the one private folder below it that every process of the user shares
// (kernel temporary files, lock files, the shared record). Another user on the machine can neither
// plant a link there nor read what is inside.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// $TMPDIR when it names an absolute path, else "/tmp".
std::filesystem::path system_temp_folder();

// "<system temp>/qnlab-<uid>", created with mode 0700 when missing. Empty when it is a symbolic link,
// not a folder, owned by another user, or cannot be created. A folder of ours that others could enter
// is narrowed to 0700 and emptied, since anything inside (a link to another user's folder, a file
// they can write) may have been planted; empty when it cannot be emptied.
std::filesystem::path user_temp_folder();

// Makes a new folder "<user temporary folder>/<prefix><six random letters>" with mode 0700 (mkdtemp). Where another
// user took the user temporary folder's name first, "<system temp>/qnlab-<uid>-<prefix><six random letters>", as
// private, so that no write stops for it. Empty when neither can be made.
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
