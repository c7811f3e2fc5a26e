// Writing a file so that readers see either the old or the whole new content: the bytes go to a
// temporary file beside the target, which then replaces it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace platform {

// Writes `bytes` to a new file beside `target` with `mode`, flushes it to disk and renames it over the
// target (a link standing there is replaced, never followed). False when a step fails; the target is
// then as it was, no temporary file is left, and errno (and *error when given) is that step's errno.
bool replace_file(const std::filesystem::path& target, std::string_view bytes, mode_t mode, int* error = nullptr);

// The mode a new file of the user gets: 0666 less the process's umask. The umask is read without
// changing it, so files other threads make meanwhile keep their mode.
mode_t new_file_mode();

}  // namespace platform
