// SIGTERM, SIGHUP, SIGINT and SIGQUIT (a logout, kill, a service stop, Ctrl-C or Ctrl-\ in a terminal) end the
// program through its own end rather than where it stands, so that the folders it keeps in the temporary folder
// go with it. The signal only wakes a watcher thread (through a pipe); everything else runs outside the signal
// handler.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

// Called on the watcher thread with the signal; asks the program to end as it ends by itself.
using end_request = std::function<void(int signal)>;

// Installs the handlers once per process. The first signal calls `request_end`. When the process still runs
// `grace` later, at a second signal, or at once when `request_end` is empty, the hidden temporaries of writes in
// progress are removed once a write in place under way is over (remove_writes_in_progress), with the folders the
// process owns (remove_owned_folders), and the process ends by the signal.
void handle_termination_signals(end_request request_end, std::chrono::milliseconds grace);

// The signal that asked the program to end; 0 while none did.
int termination_signal();

// For the end of main, once the program's own end has run: when a signal asked the program to end, the
// process ends by that signal, so whoever waits for it sees what the signal alone would have given.
void end_by_termination_signal();

}  // namespace platform
