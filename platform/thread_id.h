// The operating system's id of the calling thread, as log lines and lock owners record it, and the count of
// forks this process came through, so that state set up in a parent can be told from the child's own.
#pragma once

#include <cstdint>

namespace platform {

// Asked of the system once per thread and process, not per call.
std::uint32_t current_thread_id();

// Changes in a child made by fork (and stays the same otherwise): descriptors, locks and ids kept by a
// process compare it to the value they were made under and are made afresh after a fork.
unsigned process_generation();

}  // namespace platform
