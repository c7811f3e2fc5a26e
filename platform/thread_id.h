// The operating system's id of the calling thread, as log lines and lock owners record it.
#pragma once

#include <cstdint>

namespace platform {

std::uint32_t current_thread_id();

}  // namespace platform
