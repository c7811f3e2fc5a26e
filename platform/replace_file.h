// Writing a file so that readers see either the old or the whole new content: the bytes go to a
// temporary file beside the target, which then replaces it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/replacement_file.h"

namespace platform {

// Writes `bytes` to `target` through replacement_file (see there: what stands at the target, the mode a
// replaced file keeps). False when a step fails; the target is then as it was, no temporary file is left,
// and errno (and *error when given) is that step's errno.
bool replace_file(const std::filesystem::path& target, std::string_view bytes, mode_t mode, int* error = nullptr);
// The same for a program's own private file, whose mode holds over an old file's bits where it is replaced.
bool replace_file(const std::filesystem::path& target, std::string_view bytes, private_mode mode, int* error = nullptr);

// Writes `target` through replacement_file by a library that writes only by name: `write` gets the name to write
// (replacement_file::library_path()) and says whether the library succeeded, leaving errno as its last failed
// call left it. False when a step fails; the target is then as it was, and errno (and *error when given) is the
// errno of that step, 0 when the library failed without a system call's reason.
bool write_by_library(const std::filesystem::path& target, const std::function<bool(const std::string& name)>& write,
                      int* error = nullptr);

}  // namespace platform
