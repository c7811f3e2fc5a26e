// A program started with standard input, output or error closed (some job runners and daemons start programs so)
// would hand those numbers to the first descriptors it opens itself: its own messages would then go into its signal
// pipe or a file it writes. Each program's main calls this first.
#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed: for reading on 0, for writing on 1 and 2. A
// name of a closed stream (/dev/stdout) stays refused by the one writer, which noted the descriptors the caller
// handed over before main ran.
void open_closed_standard_streams();

}  // namespace platform
