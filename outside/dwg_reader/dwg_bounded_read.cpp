// DWG drawings read in a child process under limits, their features streamed back through a pipe.
#include <fcntl.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <poll.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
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

bool send_all(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL: a reader that died while it waited must not take this process with it.
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool receive_all(int fd, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Processor time a process has used, from /proc; negative when it cannot be read.
double cpu_seconds_of(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[1024] = {};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  const char* after_name = n > 0 ? std::strrchr(text, ')') : nullptr;
  unsigned long user = 0;
  unsigned long system = 0;
  // Behind the name: state, then ten fields, then user and system time in clock ticks.
  if (after_name == nullptr ||
      std::sscanf(after_name + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
    return -1;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Sets a soft limit of another process, keeping its hard limit (which only a privileged process could raise
// again).
void set_soft_limit(pid_t pid, __rlimit_resource resource, rlim_t soft) {
  rlimit current{};
  if (prlimit(pid, resource, nullptr, &current) != 0) return;
  const rlimit limit{std::min(soft, current.rlim_max), current.rlim_max};
  prlimit(pid, resource, &limit, nullptr);
}

// The reading process serves one drawing after the other, so that what GDAL sets up at its first drawing
// (and the memory it has faulted in) serves the next ones too; a drawing that passes a limit ends it, and
// the next drawing starts a new one. Each request is the file's length and bytes; each answer the stream.
[[noreturn]] void serve(int requests, int replies, pid_t parent) {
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
  // The reader goes with the program, however the program ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
  std::set_new_handler(out_of_memory);
  std::vector<unsigned char> bytes;
  for (;;) {
    std::uint64_t size = 0;
    if (!receive_all(requests, &size, sizeof size) || size > dwg_max_file_bytes) _exit(0);
    try {
      bytes.resize(static_cast<std::size_t>(size));
      if (!receive_all(requests, bytes.data(), bytes.size())) _exit(0);
      if (captured >= 0 && ftruncate(captured, 0) == 0) lseek(captured, 0, SEEK_SET);
      cad_stream_writer stream(replies);
      const gdal_cad_dataset open(bytes, child_error_handler);
      if (open.dataset() == nullptr) {
        if (!stream.failed(open.not_handed_over() ? std::string("The DWG file could not be handed to GDAL")
                                                  : dwg_damage_reason(captured_text(captured))))
          _exit(0);
        continue;
      }
      std::string error;
      const bool whole = walk_cad_dataset(open.dataset(), stream, {dwg_max_entities, dwg_max_points}, error);
      // A walk the parent stopped listening to ends the reader: the parent has given up on it.
      if (whole ? !stream.done() : error.empty() || !stream.failed(error)) _exit(0);
    } catch (const std::bad_alloc&) {
      _exit(kChildOutOfMemory);
    } catch (...) {
      _exit(kChildFailed);
    }
  }
}

// The reading process of this program while it lives; none before the first DWG drawing and after one
// that passed a limit.
struct reader_process {
  pid_t pid = -1;
  int requests = -1;  // a socket: the request of a reader that died shows as a failed send, not a signal
  int replies = -1;
};

std::mutex g_reader_mutex;
reader_process g_reader;

// Drawings refused once, by their bytes and the limits they were read under: the same bytes under the same
// limits are refused again, so a drawing that repeats (under any name) costs its reading once.
std::unordered_map<std::string, std::string> g_refused;

// The key of `bytes` read under `limits`: their SHA-256 (a crafted file cannot pose as another one) and the
// limits; empty when it cannot be made.
std::string refusal_key(std::span<const unsigned char> bytes, const dwg_read_limits& limits) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  std::string key(reinterpret_cast<const char*>(digest), length);
  key.append(reinterpret_cast<const char*>(&limits.cpu_seconds), sizeof limits.cpu_seconds);
  key.append(reinterpret_cast<const char*>(&limits.wall_seconds), sizeof limits.wall_seconds);
  key.append(reinterpret_cast<const char*>(&limits.memory_bytes), sizeof limits.memory_bytes);
  return key;
}

bool start_reader(reader_process& reader, std::string& error) {
  int requests[2];
  int replies[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0) {
    error = std::string("The DWG drawing cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(replies, O_CLOEXEC) != 0) {
    error = std::string("The DWG drawing cannot be read: ") + std::strerror(errno);
    ::close(requests[0]);
    ::close(requests[1]);
    return false;
  }
  // A pipe that holds much of a drawing's stream lets the reader walk on while this side is not scheduled.
  fcntl(replies[1], F_SETPIPE_SZ, 1 << 20);
  register_cad_driver();  // once here rather than in every reader
  // Free heap pages go back to the system first: pages the fork leaves shared are copied at the first
  // write on either side (a fault and a flush of every processor's address cache each), and the heap's
  // free pages are just those both sides write to next.
  malloc_trim(0);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(requests[0]);
    ::close(replies[0]);
    serve(requests[1], replies[1], parent);
  }
  ::close(requests[1]);
  ::close(replies[1]);
  if (pid < 0) {
    error = std::string("The DWG drawing cannot be read: ") + std::strerror(errno);
    ::close(requests[0]);
    ::close(replies[0]);
    return false;
  }
  reader = {pid, requests[0], replies[0]};
  return true;
}

// Ends the reader (killed unless it ends by itself once its request socket closes) and waits for it, at
// most until `deadline`; false when it could not be waited for.
bool stop_reader(reader_process& reader, bool kill_it, clock_type::time_point deadline, int& status, rusage& usage) {
  ::close(reader.requests);
  ::close(reader.replies);
  if (kill_it) kill(reader.pid, SIGKILL);
  const bool reaped = reap(reader.pid, deadline, status, usage);
  reader = {};
  return reaped;
}

std::string whole_seconds(double seconds) { return std::to_string(static_cast<long long>(std::ceil(seconds))); }

}  // namespace

dwg_read_limits dwg_default_limits(std::span<const unsigned char> bytes) {
  const std::size_t held = dwg_object_bytes(bytes);
  const double megabytes = static_cast<double>(held) / kMiB;
  dwg_read_limits limits;
  limits.cpu_seconds = 5 + megabytes;
  limits.wall_seconds = 2 * limits.cpu_seconds + 10;
  limits.memory_bytes = 256 * kMiB + bytes.size() + 32 * held;
  return limits;
}

namespace {

// read_dwg_bounded after the checks, in the reader (started when there is none); `refused` tells whether a
// failure is the drawing's (and comes again for the same bytes) rather than the reader's start.
dwg_read_result read_in_reader(std::span<const unsigned char> bytes, qndxf::dxf_drawing& drawing,
                               const dwg_read_limits& limits, bool& refused) {
  dwg_read_result result;
  refused = false;
  const clock_type::time_point deadline =
      clock_type::now() + std::chrono::duration_cast<clock_type::duration>(
                              std::chrono::duration<double>(std::max(0.0, limits.wall_seconds)));
  // A reader that died while it waited fails the request: one new reader is started for it.
  const std::uint64_t size = bytes.size();
  double cpu_start = 0;
  std::size_t baseline = 0;
  for (int attempt = 0;; ++attempt) {
    if (g_reader.pid < 0 && !start_reader(g_reader, result.error)) return result;
    // The limits count from here: processor time and memory beyond what the reader has now.
    cpu_start = std::max(0.0, cpu_seconds_of(g_reader.pid));
    set_soft_limit(g_reader.pid, RLIMIT_CPU,
                   static_cast<rlim_t>(std::ceil(cpu_start + std::max(1.0, limits.cpu_seconds))));
    std::size_t reader_size = 0;
    memory_of(g_reader.pid, reader_size, baseline);
    if (kAddressSpaceLimit && reader_size > 0)
      set_soft_limit(g_reader.pid, RLIMIT_AS, static_cast<rlim_t>(reader_size + limits.memory_bytes));
    if (send_all(g_reader.requests, &size, sizeof size) && send_all(g_reader.requests, bytes.data(), bytes.size()))
      break;
    int status = 0;
    rusage usage{};
    stop_reader(g_reader, true, deadline, status, usage);
    if (attempt > 0) {
      result.error = "The DWG drawing cannot be read: its reader does not start";
      return result;
    }
  }

  refused = true;
  cad_record_builder builder(drawing, result);
  cad_stream_reader stream(builder);
  bool past_wall = false;
  bool past_memory = false;
  bool past_cpu = false;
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
      // sanitizer build takes. Processor time is watched too, in case the limit could not be set.
      std::size_t reader_size = 0;
      std::size_t reader_resident = 0;
      if (memory_of(g_reader.pid, reader_size, reader_resident) && reader_resident > baseline + limits.memory_bytes) {
        past_memory = true;
        break;
      }
      if (cpu_seconds_of(g_reader.pid) > cpu_start + limits.cpu_seconds + 1) {
        past_cpu = true;
        break;
      }
      next_look = now + std::chrono::milliseconds(100);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::min(deadline, next_look) - now);
    pollfd ready{g_reader.replies, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::max<long long>(1, wait.count())));
    if (polled < 0 && errno != EINTR) break;
    if (polled <= 0) continue;
    const ssize_t n = ::read(g_reader.replies, chunk.data(), chunk.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    if (stream.take(chunk.data(), static_cast<std::size_t>(n)) != cad_stream_reader::state::reading) break;
  }
  const cad_stream_reader::state end = stream.current();
  if (end == cad_stream_reader::state::done) {
    result.ok = true;
    result.error.clear();
    return result;
  }
  if (end == cad_stream_reader::state::failed) {
    result.error = stream.reason();
    return result;
  }
  // The reader did not answer whole: it ends here, and the next drawing starts another.
  int status = 0;
  rusage usage{};
  const bool reaped = stop_reader(g_reader, true, deadline, status, usage);
  const double cpu_used = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6 - cpu_start;
  if (past_memory || (reaped && WIFEXITED(status) && WEXITSTATUS(status) == kChildOutOfMemory)) {
    result.error =
        "The DWG drawing needs more than " + std::to_string(limits.memory_bytes / kMiB) + " MB of memory to be read";
  } else if (past_cpu || (reaped && WIFSIGNALED(status) &&
                          (WTERMSIG(status) == SIGXCPU || (!past_wall && cpu_used >= limits.cpu_seconds)))) {
    result.error = "The DWG drawing was not read within " + whole_seconds(limits.cpu_seconds) + " s of processor time";
  } else if (past_wall) {
    result.error = "The DWG drawing was not read within " + whole_seconds(limits.wall_seconds) + " s";
  } else if (end == cad_stream_reader::state::malformed) {
    result.error = "The DWG reader handed back what cannot be read";
  } else if (reaped && WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) {
    result.error = std::string("The DWG drawing is damaged: its reader stopped (") + strsignal(WTERMSIG(status)) + ")";
  } else {
    result.error = "The DWG drawing is damaged: its reader ended without it";
  }
  return result;
}

}  // namespace

dwg_read_result read_dwg_bounded(std::span<const unsigned char> bytes, qndxf::dxf_drawing& drawing,
                                 const dwg_read_limits& limits) {
  dwg_read_result result;
  result.error = dwg_refusal(bytes);
  if (!result.error.empty()) return result;
  const std::string key = refusal_key(bytes, limits);
  const std::lock_guard<std::mutex> lock(g_reader_mutex);
  if (const auto refusal = g_refused.find(key); !key.empty() && refusal != g_refused.end()) {
    result.error = refusal->second;
    return result;
  }
  bool refused = false;
  result = read_in_reader(bytes, drawing, limits, refused);
  if (!result.ok && refused && !key.empty()) g_refused.emplace(key, result.error);
  return result;
}

}  // namespace qndwg
