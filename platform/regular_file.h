// Reading files named by users or outside data: only a regular file is read. Neither opening nor reading
// ever waits, so a FIFO without a writer or a device named where a file is expected is refused instead of
// blocking the program or filling its memory, and so is a regular file whose data would have to be waited
// for (a kernel file such as /proc/kmsg, a file of a FUSE or tracing file system).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

enum class file_read { read, missing, not_regular, too_large, unreadable };

// A descriptor (close-on-exec, non-blocking) of the regular file at `path` after links, or -1 with
// `outcome` telling why (missing, not_regular or unreadable). `size` is the file's size when opened. Reads
// of ordinary files are unchanged by non-blocking; a file whose read would wait answers EAGAIN at once,
// which its readers take as a read error.
int open_regular_file(const std::filesystem::path& path, file_read& outcome, std::uint64_t& size);
// The same for `name` in the folder open as `folder` (a descriptor, AT_FDCWD for the current folder).
int open_regular_file_at(int folder, const std::filesystem::path& name, file_read& outcome, std::uint64_t& size);

// The content of the open regular file `fd` (`size` bytes when opened) from where it stands to its end, as
// read_regular_file reads it; `error_number` is the system's reason when the outcome is unreadable.
file_read read_open_file(int fd, std::uint64_t size, std::uint64_t max_bytes, std::string& bytes, int& error_number);

// Words for a failed read's error number: EAGAIN says that the file's reading would wait for data.
std::string read_failure_reason(int error_number);

// True when `path` names a regular file (after links) that can be opened for reading.
bool is_readable_regular_file(const std::filesystem::path& path);

// The whole content of the regular file at `path`, read until its end. too_large when it holds more than
// `max_bytes`, whether it was that large when opened or grew while it was read; `bytes` is then empty,
// as after every outcome but read.
file_read read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes, std::string& bytes);
file_read read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                            std::vector<unsigned char>& bytes);

// True when a file the program writes may replace what stands at `path`: nothing, a regular file, or a link
// (a replacement replaces the link itself, never following it). A folder, FIFO or device is someone else's.
bool is_replaceable_file(const std::filesystem::path& path);

// Removes `path` when it is a regular file (a link is not followed); a folder, link or other kind standing
// there is left as it is, since the program that calls this never made one. True when nothing is left at
// `path`.
bool remove_regular_file(const std::filesystem::path& path);

// The first of the paths root / part1, root / part1 / part2, ... down to root / `relative` that is a
// symbolic link; empty when none is. A part that does not exist ends the search (nothing below it can be a
// link). The root itself is not looked at: where the user's folders lie is the user's choice.
std::filesystem::path first_link_below(const std::filesystem::path& root, const std::filesystem::path& relative);

}  // namespace platform
