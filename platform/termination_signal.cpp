// The handler only writes the signal's number into a pipe (write is safe in a signal handler); a watcher
// thread reads it and does the rest.
#include "platform/termination_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/owned_folder.h"
#include "platform/replacement_file.h"

namespace platform {

namespace {

// Every signal that asks a program to end and that a program may catch: a logout, kill, a service stop, Ctrl-C
// and Ctrl-\ in a terminal.
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

int wake_pipe[2] = {-1, -1};
std::atomic<int> received{0};

void on_signal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(wake_pipe[1], &number, 1);
  errno = saved;
}

bool is_handled(int number) {
  for (const int signal : kSignals)
    if (signal == number) return true;
  return false;
}

// The next signal's number; 0 when none came within the wait (negative: without limit). A byte that is none of
// the handled signals' numbers was not written by the handler (something wrote into a descriptor the pipe took
// over): it is passed over, and the wait goes on for what is left of it.
int next_signal(int wait_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    int left = wait_ms;
    if (wait_ms >= 0) {
      const auto now = std::chrono::steady_clock::now();
      left = now >= until ? 0 : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
    }
    pollfd wait{wake_pipe[0], POLLIN, 0};
    const int ready = poll(&wait, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    unsigned char number = 0;
    if (ready <= 0 || read(wake_pipe[0], &number, 1) != 1) return 0;
    if (is_handled(number)) return number;
    if (wait_ms >= 0 && left == 0) return 0;
  }
}

[[noreturn]] void end_by(int signal) {
  // What the process keeps in the temporary folders goes with it: the hidden temporaries of writes still in progress
  // (their targets stay as they were, but for a write in place under way, which is waited for) and its own folders.
  // Both for good: nothing made by a thread that goes on meanwhile is left.
  remove_writes_in_progress(true);
  remove_owned_folders(true);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  // A signal a thread sends itself while it is unblocked arrives before raise returns.
  raise(signal);
  _exit(128 + signal);
}

void watch(const end_request& request_end, std::chrono::milliseconds grace) {
  int signal = 0;
  while (signal == 0) signal = next_signal(-1);
  received = signal;
  if (request_end) {
    request_end(signal);
    // The program's own end normally comes first; a second signal or the end of the grace does not wait on.
    next_signal(static_cast<int>(grace.count()));
  }
  end_by(signal);
}

}  // namespace

void handle_termination_signals(end_request request_end, std::chrono::milliseconds grace) {
  static std::once_flag installed;
  std::call_once(installed, [&] {
    if (pipe2(wake_pipe, O_CLOEXEC) != 0) return;
    // The handler never waits on a full pipe: one byte tells already.
    fcntl(wake_pipe[1], F_SETFL, fcntl(wake_pipe[1], F_GETFL) | O_NONBLOCK);
    std::thread(watch, std::move(request_end), grace).detach();
    for (const int signal : kSignals) {
      struct sigaction previous {};
      sigaction(signal, nullptr, &previous);
      // A signal ignored on purpose (a program started through nohup) stays ignored.
      if (previous.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = on_signal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(signal, &action, nullptr);
    }
  });
}

int termination_signal() { return received; }

void end_by_termination_signal() {
  const int signal = received;
  if (signal != 0) end_by(signal);
}

}  // namespace platform
