// A DWG drawing read in a child process under limits, its features streamed back through a pipe.
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "outside/dwg_reader/cad_feature_stream.h"
#include "outside/dwg_reader/cad_record_builder.h"
#include "outside/dwg_reader/dwg_gdal_open.h"
#include "outside/dwg_reader/dwg_reader.h"

#if defined(__SANITIZE_ADDRESS__)
#define QNDWG_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QNDWG_ADDRESS_SANITIZER 1
#endif
#endif

namespace qndwg {
namespace {

using clock_type = std::chrono::steady_clock;

// AddressSanitizer reserves terabytes of address space for its shadow, so a build with it cannot run under
// an address-space limit; there the parent watches the child's resident memory instead.
#ifdef QNDWG_ADDRESS_SANITIZER
constexpr bool kAddressSpaceLimit = false;
#else
constexpr bool kAddressSpaceLimit = true;
#endif

// How the child ends when it cannot go on (a normal end streams "done" or the reason first).
constexpr int kChildOutOfMemory = 3;
constexpr int kChildFailed = 4;
// What GDAL's DWG library may write to standard error and output before further writes fail.
constexpr rlim_t kCapturedOutputBytes = 1024 * 1024;
constexpr std::size_t kMiB = 1024 * 1024;

// Virtual size and resident set of a process in bytes, from /proc (pid 0: this process).
bool memory_of(pid_t pid, std::size_t& size, std::size_t& resident) {
  char path[64];
  std::snprintf(path, sizeof path, pid == 0 ? "/proc/self/statm" : "/proc/%d/statm", static_cast<int>(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[128] = {};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  unsigned long pages = 0;
  unsigned long resident_pages = 0;
  if (n <= 0 || std::sscanf(text, "%lu %lu", &pages, &resident_pages) != 2) return false;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  size = pages * page;
  resident = resident_pages * page;
  return true;
}

void out_of_memory() { _exit(kChildOutOfMemory); }

// GDAL ends the process after a fatal error (out of memory, nearly always); the child ends first, so
// that the parent can tell why.
void child_error_handler(CPLErr kind, CPLErrorNum, const char* message) {
  if (kind != CE_Fatal) return;
  _exit(message != nullptr && std::strstr(message, "emory") != nullptr ? kChildOutOfMemory : kChildFailed);
}

void set_limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  setrlimit(resource, &limit);
}

std::string captured_text(int fd) {
  if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) return {};
  std::string text(4096, '\0');
  const ssize_t n = ::read(fd, text.data(), text.size());
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

[[noreturn]] void read_in_child(std::span<const unsigned char> bytes, int out, const dwg_read_limits& limits) {
  // What the parent had buffered for its standard streams is the parent's to write, not the child's.
  __fpurge(stdout);
  __fpurge(stderr);
  // GDAL's DWG library writes to standard error directly: that goes into a file of the child's own, whose
  // first line names what is damaged. Standard output goes nowhere.
  int captured = memfd_create("qndwg-messages", MFD_CLOEXEC);
  if (captured < 0) captured = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (captured >= 0) dup2(captured, STDERR_FILENO);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere >= 0) dup2(nowhere, STDOUT_FILENO);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A crash in GDAL ends the child plainly: handlers the parent installed (a crash report, a fuzzer's
  // crash dump) are the parent's business, and the parent tells the crash from the signal.
  for (int crash : {SIGXCPU, SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) signal(crash, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);  // a parent that stopped listening ends the walk through a failed write
  signal(SIGXFSZ, SIG_IGN);  // past the output limit, writes fail instead
  set_limit(RLIMIT_CORE, 0, 0);
  set_limit(RLIMIT_FSIZE, kCapturedOutputBytes, kCapturedOutputBytes);
  const auto cpu = static_cast<rlim_t>(std::max(1.0, std::ceil(limits.cpu_seconds)));
  set_limit(RLIMIT_CPU, cpu, cpu + 1);  // SIGXCPU at the limit, SIGKILL a second later
  std::size_t size = 0;
  std::size_t resident = 0;
  if (kAddressSpaceLimit && memory_of(0, size, resident))
    set_limit(RLIMIT_AS, size + limits.memory_bytes, size + limits.memory_bytes);
  std::set_new_handler(out_of_memory);
  try {
    cad_stream_writer stream(out);
    const gdal_cad_dataset open(bytes, child_error_handler);
    if (open.dataset() == nullptr) {
      stream.failed(open.not_handed_over() ? std::string("The DWG file could not be handed to GDAL")
                                           : dwg_damage_reason(captured_text(captured)));
      _exit(0);
    }
    std::string error;
    if (walk_cad_dataset(open.dataset(), stream, {dwg_max_entities, dwg_max_points}, error))
      stream.done();
    else if (!error.empty())
      stream.failed(error);
    // Not a step further: closing the dataset costs time and gains nothing in a process that ends.
    _exit(0);
  } catch (const std::bad_alloc&) {
    _exit(kChildOutOfMemory);
  } catch (...) {
    _exit(kChildFailed);
  }
}

// Waits for the child to end, at most until `deadline`, then ends it; false when it could not be waited
// for (already reaped elsewhere).
bool reap(pid_t pid, clock_type::time_point deadline, int& status, rusage& usage) {
  auto pause = std::chrono::microseconds(50);
  for (;;) {
    const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid) return true;
    if (ended < 0 && errno != EINTR) return false;
    if (clock_type::now() >= deadline) {
      kill(pid, SIGKILL);
      while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return false;
      return true;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
  }
}

std::string whole_seconds(double seconds) { return std::to_string(static_cast<long long>(std::ceil(seconds))); }

}  // namespace

dwg_read_limits dwg_default_limits(std::size_t file_bytes) {
  const double megabytes = static_cast<double>(file_bytes) / kMiB;
  dwg_read_limits limits;
  limits.cpu_seconds = 5 + megabytes;
  limits.wall_seconds = 2 * limits.cpu_seconds + 10;
  limits.memory_bytes = 256 * kMiB + 32 * file_bytes;
  return limits;
}

dwg_read_result read_dwg_bounded(std::span<const unsigned char> bytes, qndxf::dxf_drawing& drawing,
                                 const dwg_read_limits& limits) {
  dwg_read_result result;
  result.error = dwg_refusal(bytes);
  if (!result.error.empty()) return result;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    result.error = std::string("The DWG drawing cannot be read: ") + std::strerror(errno);
    return result;
  }
  // A pipe that holds much of a drawing's stream lets the child walk on while this side is not scheduled.
  fcntl(pipe_fds[1], F_SETPIPE_SZ, 1 << 20);
  register_cad_driver();  // once here rather than in every child
  // Free heap pages go back to the system first: pages the fork leaves shared are copied at the first
  // write on either side (a fault and a flush of every processor's address cache each), and the heap's
  // free pages are just those both sides write to next.
  malloc_trim(0);
  std::size_t size = 0;
  std::size_t baseline = 0;
  memory_of(0, size, baseline);
  const clock_type::time_point deadline =
      clock_type::now() + std::chrono::duration_cast<clock_type::duration>(
                              std::chrono::duration<double>(std::max(0.0, limits.wall_seconds)));
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    read_in_child(bytes, pipe_fds[1], limits);
  }
  ::close(pipe_fds[1]);
  if (pid < 0) {
    ::close(pipe_fds[0]);
    result.error = std::string("The DWG drawing cannot be read: ") + std::strerror(errno);
    return result;
  }

  cad_record_builder builder(drawing, result);
  cad_stream_reader stream(builder);
  bool past_wall = false;
  bool past_memory = false;
  std::vector<char> chunk(256 * 1024);
  auto next_look = clock_type::now();
  for (;;) {
    const auto now = clock_type::now();
    if (now >= deadline) {
      past_wall = true;
      break;
    }
    if (now >= next_look) {
      // The resident memory is watched in every build; the address-space limit alone would miss what a
      // sanitizer build takes.
      std::size_t child_size = 0;
      std::size_t child_resident = 0;
      if (memory_of(pid, child_size, child_resident) && child_resident > baseline + limits.memory_bytes) {
        past_memory = true;
        break;
      }
      next_look = now + std::chrono::milliseconds(100);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::min(deadline, next_look) - now);
    pollfd ready{pipe_fds[0], POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::max<long long>(1, wait.count())));
    if (polled < 0 && errno != EINTR) break;
    if (polled <= 0) continue;
    const ssize_t n = ::read(pipe_fds[0], chunk.data(), chunk.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    if (stream.take(chunk.data(), static_cast<std::size_t>(n)) != cad_stream_reader::state::reading) break;
  }
  ::close(pipe_fds[0]);
  const cad_stream_reader::state end = stream.current();
  const bool finished = end == cad_stream_reader::state::done || end == cad_stream_reader::state::failed;
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  const bool reaped = reap(pid, deadline, status, usage);

  const double cpu_used = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const std::string memory_words =
      "The DWG drawing needs more than " + std::to_string(limits.memory_bytes / kMiB) + " MB of memory to be read";
  if (end == cad_stream_reader::state::done && (!reaped || (WIFEXITED(status) && WEXITSTATUS(status) == 0))) {
    result.ok = true;
    result.error.clear();
  } else if (end == cad_stream_reader::state::failed) {
    result.error = stream.reason();
  } else if (past_memory || (reaped && WIFEXITED(status) && WEXITSTATUS(status) == kChildOutOfMemory)) {
    result.error = memory_words;
  } else if (reaped && WIFSIGNALED(status) &&
             (WTERMSIG(status) == SIGXCPU || (WTERMSIG(status) == SIGKILL && cpu_used >= limits.cpu_seconds))) {
    result.error = "The DWG drawing was not read within " + whole_seconds(limits.cpu_seconds) + " s of processor time";
  } else if (past_wall) {
    result.error = "The DWG drawing was not read within " + whole_seconds(limits.wall_seconds) + " s";
  } else if (end == cad_stream_reader::state::malformed) {
    result.error = "The DWG reader handed back what cannot be read";
  } else if (reaped && WIFSIGNALED(status)) {
    result.error = std::string("The DWG drawing is damaged: its reader stopped (") + strsignal(WTERMSIG(status)) + ")";
  } else {
    result.error = "The DWG drawing is damaged: its reader ended without it";
  }
  return result;
}

}  // namespace qndwg
