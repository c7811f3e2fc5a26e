// The running program's own file and folder, as the kernel and the application find their data beside it.
#pragma once

#include <filesystem>

namespace platform {

// Absolute path of the running program's file; empty when the system cannot tell.
std::filesystem::path program_path();

// Folder that holds the running program's file; empty when the system cannot tell.
std::filesystem::path program_folder();

}  // namespace platform
