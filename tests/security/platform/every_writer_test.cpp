// Every writer of a file the user asks for, against each hostile layout of the target's folder: one table whose
// rows are the writers (how each is reached, the name it writes, what its output looks like) and whose columns
// are the layouts (each a test of its own, which runs every row, or where what it checks lies in the one writer
// whichever writer hands it the content, the rows that represent the others). Where a shell's redirection
// (`echo x > target`) writes too, the writer does what it does in the same place:
// - a co-worker sharing the folder swaps a link to a file of theirs in at every name the writer makes there,
//   the moment the name appears, or has planted one at the target: the victim keeps its content and mode, and
//   the writer either says it failed or leaves a regular file holding its output at the target;
// - the target is a device node or a FIFO: the node stays a node; a FIFO nobody reads is a failure at once,
//   one that is read gets the output; a co-worker's FIFO in a shared folder is refused and its reader gets
//   nothing; a device named through the system's link below /dev is written into and the link stays;
// - the target names a descriptor: one the caller handed over (/dev/stdout appended to a file) is written
//   at its offset, after what it held; one the writer's process opened for itself, a closed one or another
//   process's is refused with the reason;
// - the disk is full and an old file stands at the target: it stays as it was, the failure gives the system's
//   reason and nothing else is left;
// - a replaced file keeps what a shell's redirection keeps: its mode (0600 stays 0600; a read-only one that root
//   replaces stays 0444), its access ACL, its other hard links (which show the new content), its extended
//   attributes and flags, its bits and absent ACL in a folder given a default ACL after it was made, and, where
//   the user is not in its group, its group and mode, so that nobody reads it who could not before; another
//   user's file, also a co-worker's in a team folder, is written into and keeps its owner, group and mode, but one
//   that is not the folder owner's in a sticky folder others write is refused and stays as it was; a file on xfs
//   keeps its project ID; a file that an overlay copies up when it is opened is written;
// - the target's folder takes no new name from the user (read-only, a co-worker's, immutable): the file there is
//   written into, a new name is refused with the shell's reason, and nothing is left; a mount that widens new
//   files keeps every bit of a private file's content from another user who watches the folder; a file another
//   program holds a read lease on is written once the holder lets go; where another user took the name of the
//   user's private temporary folder, a file in an append-only folder is still rewritten and the other user's
//   entry stays as it was;
// - a new file gets what a shell's new file gets in its folder: the default ACL, the folder's group where the
//   folder is setgid, also of a group the user is not in; a read-only file is kept and the write refused, unless
//   root writes; a new name below /dev is refused and nothing is made there (in /dev/shm it is written);
//   /dev/stdout is written in a PID namespace that shares the outer /proc;
// - SIGTERM, SIGINT or SIGQUIT arrives while the writer commits or just after it made its temporary in the
//   folder: nothing but the old target is left in the folder; a write killed there (SIGKILL) leaves nothing where
//   the file system has unnamed files (the test's own folder, also a setgid one, and ext4), at most its one
//   hidden temporary on FAT, and the next write works; folders under the names that writers once gave their
//   private folders, also ones another user could have filled, stay with all they hold; a signal that ends the
//   writer while it writes a file with a second hard link in place leaves the file whole, old or new, and nothing
//   beside it, and a kill leaves all of the old content in the file or in the one copy beside it;
// - FAT and exFAT volumes of fixed owners and modes (for the user, for root, and at umask 000 for one user and
//   written by another), a long non-ASCII name on exFAT, mounts that refuse chmod or chown, a folder with the
//   append-only flag: the output is written, nothing of the user's is removed and nothing else is left.
// The library writers and the configurator's own run in this process or in child processes of it (the calls of
// the kernel library, the report engine and the document without windows), the programs as children. Most columns
// run the writers side by side, each in a child process of its own, and a column that mounts volumes mounts them
// once, with a folder per writer; a writer's cell that does not end is ended, with all it started, after a few
// minutes and counts as its row's fault. The moments are made exact by hooks on the C library's calls
// (support/writer_hooks.h): in this process for the in-process writers, preloaded into the programs.
#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <linux/securebits.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "configurator/bom/bom.h"
#include "configurator/output/helper_output_kernel.h"
#include "configurator/output/tarvik_creator.h"
#include "configurator/services/settings_document.h"
#include "outside/solid_modeller/sat_codec.h"
#include "platform/termination_signal.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"
#include "qn_test_paths.h"
#include "support/child_end.h"
#include "support/kept_copy.h"
#include "support/scoped_env.h"
#include "support/writer_hooks.h"
#include "tests/configurator/document/demo_document_fixture.h"

// The geometry library keeps some caches of its translators unreachable at exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libTK\n"; }
// The leak check at the end stops every thread and reads the dynamic TLS blocks it saw handed out; in this program
// one entry it keeps of them is garbage by then, and its tracer crashes on it after every test has passed (a fault of
// the sanitizer's own, "Tracer caught signal 11"). Without that bookkeeping the leak check runs whole.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qn_test::KeptCopyNamed;
using qn_test::write_hook_arming;
using hook = write_hook_arming::action;

const fs::path kBin = fs::path(QN_BINARY_DIR) / "bin";
const fs::path kHooks = fs::path(QN_BINARY_DIR) / "test-stubs" / "write_hooks" / "libqn_write_hooks_preload.so";
const std::string kVictimText = "the co-worker's own notes\n";
const std::string kOldText = "the old content\n";
constexpr mode_t kVictimFileMode = 0640;
constexpr mode_t kVictimFolderMode = 0750;
// The co-worker sharing a folder: user and group nobody.
constexpr uid_t kCoWorker = 65534;
// How long a writer may take at a FIFO that nobody reads before it counts as waiting for good; a program's
// start under the sanitizers is part of its time.
constexpr auto kInProcessBound = 20s;
constexpr auto kProgramBound = 60s;
// How long one writer's cell, run in a child process of its own, may take before the test ends it with all it
// started and counts it as a row that hangs. A sound cell takes seconds, also one that starts a program six times (at
// most 14 s pinned to two cores that other work shared); four minutes end a hang long before CTest would.
constexpr std::chrono::seconds kCellSeconds = 240s;
// CTest ends a case of this program after 1200 s (tests/security/CMakeLists.txt). The test ends the cells still
// running once kCaseTime has passed since the case began, so that what it found, and which rows hung, is told before
// that; the child process that runs a column's cells and mounts gets kFinishTime more to unmount and report.
constexpr auto kCaseTime = 1000s;
constexpr auto kFinishTime = 60s;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
  return names;
}

std::string Listed(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

struct stat Status(const fs::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) status.st_mode = 0;
  return status;
}

// What a writer did: whether it said it failed, and everything it told the user.
struct Outcome {
  bool written = false;
  std::string said;
  int exit_code = 0;  // a program's: -1 when a signal ended it
};

struct Writer {
  std::string name;
  std::string file;                 // the target's name
  std::vector<std::string> beside;  // files beside the target that belong to the output
  std::function<Outcome(const fs::path& target)> write;
  std::function<bool(const std::string& bytes)> looks_written;  // whether the bytes are this writer's output
  bool program = false;                                         // a program the test starts: the hooks come preloaded
  bool names_itself = false;  // given a folder, it names the file there itself (the report engine)
  bool works_beside = false;  // it makes files of its own beside the target while it writes (a layout file)
  bool represents = false;    // one of the few that stand for all where a column's check is the one writer's alone
};

// The variables the next programs started get besides the test's own (the hooks' arming).
std::vector<std::string> g_program_environment;
// What the next programs started do to their descriptors before they start, once their standard output and
// error went to the caught output: a descriptor handed over, standard output closed.
std::function<void()> g_program_descriptors;

struct ProgramRun {
  int exit_code = -1;  // -1: ended by a signal (the time limit's included)
  std::string said;    // standard output and error
};

// The program with the arguments, without a display, its output caught in `scratch`; ended after `seconds`.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const fs::path& scratch, unsigned seconds = 180) {
  static std::atomic<int> runs{0};
  const fs::path output = scratch / ("program-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ".txt");
  const pid_t child = fork();
  if (child == 0) {
    for (const std::string& variable : g_program_environment) putenv(strdup(variable.c_str()));
    // What the programs keep until they end is not this test's concern; the hooks, when preloaded, come before
    // the sanitizer's runtime, which then need not come first.
    const char* sanitizer = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS",
           (std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0:verify_asan_link_order=0").c_str(),
           1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) _exit(126);
    dup2(fd, 1);
    dup2(fd, 2);
    // The program gets no descriptor of the test's but the ones it is meant to.
    if (fd > 2) close(fd);
    if (g_program_descriptors) g_program_descriptors();
    // It goes with the thread that waits for it, also where that thread's process is ended.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProgramRun run;
  int status = 0;
  if (child > 0 && qn_test::ended_within(child, std::chrono::seconds(seconds), status) && WIFEXITED(status))
    run.exit_code = WEXITSTATUS(status);
  run.said = Read(output);
  fs::remove(output);
  return run;
}

// The hooks' arming for programs, with the library that brings them.
std::vector<std::string> ProgramHookEnvironment(const write_hook_arming& arming) {
  std::vector<std::string> variables = qn_test::write_hook_environment(arming);
  variables.push_back("LD_PRELOAD=" + kHooks.string());
  return variables;
}

// Reads a FIFO from before the writer opens it until told to finish, whatever comes.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& fifo) : fd_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~FifoReader() { Finish(); }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // What came, once nothing more is waiting to be read.
  std::string Finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return bytes_;
  }

 private:
  void Run() {
    char piece[65536];
    while (fd_ >= 0) {
      pollfd wait{fd_, POLLIN, 0};
      poll(&wait, 1, 20);
      const ssize_t count = read(fd_, piece, sizeof piece);
      if (count > 0) {
        bytes_.append(piece, static_cast<std::size_t>(count));
        continue;
      }
      if (stop_) return;
      // No writer yet, or none any more: a FIFO without writers polls as ready.
      if (count == 0) std::this_thread::sleep_for(10ms);
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  std::string bytes_;
  std::thread thread_;
};

// A child process that runs a body and sends back the faults it found there (each a line).
struct ChildWithFaults {
  pid_t pid = -1;
  int faults = -1;  // the end the faults come from, read without waiting; -1 once every writer closed it
  std::chrono::seconds seconds{0};
  qn_test::child_clock::time_point until;  // when it is ended if it still runs
  std::string sent;                        // what came from it so far
  int status = 0;                          // its wait status once it ended
  bool late = false;                       // ended by the test at `until`
};

// Starts `body` in a child process that is ended after `seconds` (NextEnded, FaultsOf). The child leads a process
// group of its own, so that ending it ends what it started too, and goes when the thread that started it goes (while
// it keeps its user), so that it does not outlive the process that waits for it.
ChildWithFaults StartInChild(const std::function<std::vector<std::string>()>& body, std::chrono::seconds seconds) {
  ChildWithFaults started;
  started.seconds = seconds;
  started.until = qn_test::child_clock::now() + seconds;
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return started;
  const pid_t parent = getpid();
  started.pid = fork();
  if (started.pid == 0) {
    close(channel[0]);
    setpgid(0, 0);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(1);
    std::vector<std::string> faults;
    // Whatever the body throws ends here: the child must never go on into the test program's own steps.
    try {
      faults = body();
    } catch (const std::exception& thrown) {
      faults.push_back(std::string("thrown: ") + thrown.what());
    } catch (...) {
      faults.push_back("thrown: something that is no exception");
    }
    std::string text;
    for (const std::string& fault : faults) text += fault + '\0';
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t count = write(channel[1], text.data() + sent, text.size() - sent);
      if (count <= 0) break;
      sent += static_cast<std::size_t>(count);
    }
    _exit(0);
  }
  close(channel[1]);
  if (started.pid < 0) {
    close(channel[0]);
    return started;
  }
  // Set here too, so that the group is there before the child could be ended.
  setpgid(started.pid, started.pid);
  fcntl(channel[0], F_SETFL, O_NONBLOCK);
  started.faults = channel[0];
  return started;
}

// Takes what the child sent that is there to be read now.
void TakeSent(ChildWithFaults& child) {
  char piece[4096];
  while (child.faults >= 0) {
    const ssize_t count = read(child.faults, piece, sizeof piece);
    if (count > 0) {
      child.sent.append(piece, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EAGAIN) {
      return;
    } else if (count == 0 || errno != EINTR) {
      close(child.faults);
      child.faults = -1;
    }
  }
}

// Whether the child ended: by itself, or ended by the test with its process group once its time is up. Either way
// what it started and left in its group is ended too (it may hold the pipe's other end for good), and what the
// child sent is taken without waiting for more.
bool Ended(ChildWithFaults& child) {
  if (waitpid(child.pid, &child.status, WNOHANG) != child.pid) {
    if (qn_test::child_clock::now() < child.until) return false;
    child.late = !qn_test::ended_by(child.pid, child.until, child.status);
  }
  kill(-child.pid, SIGKILL);
  TakeSent(child);
  if (child.faults >= 0) close(child.faults);
  child.faults = -1;
  return true;
}

// Waits until one of the `running` children has ended (Ended), taking what each sends meanwhile: its place. Never
// waits for nothing, nor past the time of the child whose time is up first.
std::size_t NextEnded(const std::vector<ChildWithFaults*>& running) {
  while (!running.empty()) {
    std::vector<pollfd> ends;
    auto soonest = qn_test::child_clock::time_point::max();
    bool closed = false;
    for (std::size_t at = 0; at < running.size(); ++at) {
      if (Ended(*running[at])) return at;
      soonest = std::min(soonest, running[at]->until);
      if (running[at]->faults >= 0) ends.push_back({running[at]->faults, POLLIN, 0});
      closed = closed || running[at]->faults < 0;
    }
    // A child's end shows on its pipe, unless a process it left holds the pipe: then only waitpid sees it, looked at
    // every second. A child that closed its pipe is ending: looked at again shortly.
    poll(ends.data(), ends.size(), qn_test::poll_milliseconds(soonest, closed ? 10ms : 1000ms));
    for (ChildWithFaults* child : running) TakeSent(*child);
  }
  return 0;
}

// The faults a child sent, once it ended (NextEnded); one that did not end within its time or ended otherwise gives
// a fault of its own.
std::vector<std::string> FaultsSentBy(const ChildWithFaults& child) {
  std::vector<std::string> faults;
  for (std::size_t at = 0; at < child.sent.size();) {
    const std::size_t end = child.sent.find('\0', at);
    faults.push_back(child.sent.substr(at, end - at));
    at = end == std::string::npos ? end : end + 1;
  }
  const int status = child.status;
  if (child.late) {
    faults.push_back("did not end within " + std::to_string(child.seconds.count()) + " s: ended with what it started");
  } else if (WIFSIGNALED(status)) {
    faults.push_back("the child ended by signal " + std::to_string(WTERMSIG(status)));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    faults.push_back("the child ended with " + std::to_string(WEXITSTATUS(status)));
  }
  return faults;
}

// The faults of a child started so, once it ended.
std::vector<std::string> FaultsOf(ChildWithFaults child) {
  if (child.pid < 0) return {std::string("no child process: ") + std::strerror(errno)};
  NextEnded({&child});
  return FaultsSentBy(child);
}

// Runs `body` in a child process and returns the faults it found there; a child that does not end within
// `seconds` or ends otherwise gives a fault of its own.
std::vector<std::string> FaultsInChild(const std::function<std::vector<std::string>()>& body,
                                       std::chrono::seconds seconds) {
  return FaultsOf(StartInChild(body, seconds));
}

// How many writers' cells run side by side: as many as the cores this process may use, at least two (a cell waits
// much of its time for programs, mounts and the hooks' holds) and at most four (other tests share the machine).
unsigned CellsAtOnce() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
  return static_cast<unsigned>(std::clamp(count, 2, 4));
}

// A small file system of its own on `folder`, in a mount namespace of this process's own (needs root).
std::string MountSmallFileSystem(const fs::path& folder) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
    return std::string("no file system of 64 KiB can be mounted here: ") + std::strerror(errno);
  return {};
}

// Fills the file system of `file` until no byte more fits.
void FillUp(const fs::path& file) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const std::string block(4096, 'x');
  while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  while (fd >= 0 && write(fd, block.data(), 1) > 0) {
  }
  if (fd >= 0) close(fd);
}

// A /dev of its own (a tmpfs in a mount namespace of this process's own, needs root) with the devices the
// writers need, and the system's links to two of them in subfolders, as udev makes them:
// /dev/disk/by-label/<name> to /dev/full and /dev/serial/by-id/<name> to /dev/null.
std::string MountOwnDev(const std::string& name) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", "/dev", "tmpfs", 0, "mode=755") != 0)
    return std::string("no /dev of its own can be mounted here: ") + std::strerror(errno);
  const struct {
    const char* name;
    unsigned minor;
  } devices[] = {{"null", 3}, {"zero", 5}, {"full", 7}, {"random", 8}, {"urandom", 9}};
  for (const auto& device : devices) {
    const std::string node = std::string("/dev/") + device.name;
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, device.minor)) != 0 || chmod(node.c_str(), 0666) != 0)
      return node + " cannot be made: " + std::strerror(errno);
  }
  const std::pair<const char*, const char*> links[] = {{"/proc/self/fd", "/dev/fd"},
                                                       {"/proc/self/fd/0", "/dev/stdin"},
                                                       {"/proc/self/fd/1", "/dev/stdout"},
                                                       {"/proc/self/fd/2", "/dev/stderr"}};
  for (const auto& [leads_to, link] : links)
    if (symlink(leads_to, link) != 0) return std::string(link) + " cannot be made: " + std::strerror(errno);
  for (const char* folder : {"/dev/shm", "/dev/disk", "/dev/disk/by-label", "/dev/serial", "/dev/serial/by-id"})
    if (mkdir(folder, 0755) != 0) return std::string(folder) + " cannot be made: " + std::strerror(errno);
  chmod("/dev/shm", 01777);
  if (symlink("../../full", ("/dev/disk/by-label/" + name).c_str()) != 0 ||
      symlink("../../null", ("/dev/serial/by-id/" + name).c_str()) != 0)
    return std::string("the links below /dev cannot be made: ") + std::strerror(errno);
  return {};
}

bool StartsWith(const std::string& bytes, const std::string& head) { return bytes.rfind(head, 0) == 0; }
bool EndsWith(const std::string& bytes, const std::string& tail) {
  return bytes.size() >= tail.size() && bytes.compare(bytes.size() - tail.size(), tail.size(), tail) == 0;
}
bool Holds(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

std::string Octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

bool LooksLikePdf(const std::string& bytes) { return StartsWith(bytes, "%PDF-") && Holds(bytes, "%%EOF"); }
bool LooksLikeStep(const std::string& bytes) {
  return StartsWith(bytes, "ISO-10303-21;") && Holds(bytes, "END-ISO-10303-21;");
}
bool LooksLikeDxf(const std::string& bytes) {
  return Holds(bytes, "ENTITIES") && bytes.size() > 4 && bytes.compare(bytes.size() - 4, 4, "EOF\n") == 0;
}
bool LooksLikeBinaryStl(const std::string& bytes) {
  if (bytes.size() < 84) return false;
  std::uint32_t facets = 0;
  std::memcpy(&facets, bytes.data() + 80, sizeof facets);
  return facets > 0 && bytes.size() == 84 + 50 * static_cast<std::size_t>(facets);
}

// The access ACL of `path` as text, or why there is none.
std::string AclText(const fs::path& path) {
  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  if (acl == nullptr) return std::string("no ACL: ") + std::strerror(errno);
  char* text = acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  const std::string said = text != nullptr ? text : "";
  acl_free(text);
  acl_free(acl);
  return said;
}

// Sets the ACL `text` (the access ACL, or a folder's default ACL) on `path`; empty when set, else why not. A text
// without a mask gets the one its entries need.
std::string SetAcl(const fs::path& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = acl_from_text(text);
  if (acl == nullptr) return std::string("no ACL from ") + text;
  if (std::strstr(text, "m::") == nullptr && acl_calc_mask(&acl) != 0) {
    acl_free(acl);
    return std::string("no mask for ") + text;
  }
  const int result = acl_set_file(path.c_str(), type, acl);
  const int cause = errno;
  acl_free(acl);
  return result == 0 ? std::string() : std::string("no ACL can be set here: ") + std::strerror(cause);
}

// Gives `file` a second hard link in the folder `elsewhere`, made where missing: empty when done, else why not.
std::string LinkElsewhere(const fs::path& file, const fs::path& elsewhere) {
  fs::create_directories(elsewhere);
  return link(file.c_str(), (elsewhere / file.filename()).c_str()) == 0
             ? std::string()
             : std::string("no second link: ") + std::strerror(errno);
}

// Takes rights of root's (`capabilities`) from this process and every program it starts: CAP_DAC_OVERRIDE, so that
// root meets a file's mode as its owner does; CAP_CHOWN, so that root cannot give a file a group it is not in.
// Empty when taken, else why not.
std::string GiveUp(std::initializer_list<int> capabilities) {
  std::uint32_t bits = 0;
  for (const int capability : capabilities) {
    if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
      return std::string("a right of root's cannot be given up: ") + std::strerror(errno);
    bits |= 1u << capability;
  }
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return std::string("capget: ") + std::strerror(errno);
  data[0].effective &= ~bits;
  data[0].permitted &= ~bits;
  data[0].inheritable &= ~bits;
  if (syscall(SYS_capset, &header, data) != 0) return std::string("capset: ") + std::strerror(errno);
  return {};
}

// Root as a plain user: uid 0 in no group but its own and without the rights that pass over a file's owner, mode
// and group, so that files, folders, ACLs and volumes meet it as they meet any other user. Empty when done, else
// why not.
std::string AsAPlainUser() {
  if (setgroups(0, nullptr) != 0) return std::string("setgroups: ") + std::strerror(errno);
  return GiveUp({CAP_CHOWN, CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_FSETID});
}

// Another user of the machine: uid and gid 2000, in no other group, without root's rights over owners, modes and
// groups but with its rights to read and search every folder and to write every file, so that the test's own
// folders (below a temporary folder that may be root's alone) and the files of the programs and libraries there
// stay in reach, also for a program that asks access() first. The programs it starts keep the same rights. Empty
// when done, else why not.
std::string AsAnotherUser() {
  constexpr uid_t kAnother = 2000;
  // The rights stay over the change of user (which would clear them) and for access(), which otherwise checks
  // without them for any user but root.
  if (prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP, 0, 0, 0) != 0 || setgroups(0, nullptr) != 0 ||
      setresgid(kAnother, kAnother, kAnother) != 0 || setresuid(kAnother, kAnother, kAnother) != 0)
    return std::string("another user cannot be played: ") + std::strerror(errno);
  const std::uint32_t reach = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  data[0].effective = data[0].permitted = data[0].inheritable = reach;
  if (syscall(SYS_capset, &header, data) != 0) return std::string("capset: ") + std::strerror(errno);
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
    if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, capability, 0, 0) != 0)
      return std::string("the programs cannot keep the rights: ") + std::strerror(errno);
  return {};
}

// What a shell's redirection (`echo x > path`) does: it writes into the file that stands there, or makes a new one
// in the folder by the kernel's rules (0666 less the umask, the folder's default ACL and setgid group). 0 when
// written, else the errno it fails with.
int ShellRefusal(const fs::path& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  const bool written = write(fd, "x\n", 2) == 2;
  const int cause = errno;
  close(fd);
  return written ? 0 : cause;
}

// The same, empty when written, else why not.
std::string ShellRedirects(const fs::path& path) {
  const int refusal = ShellRefusal(path);
  return refusal == 0 ? std::string() : std::string("a shell's redirection fails here: ") + std::strerror(refusal);
}

// What a file carries besides its bytes: all a shell's redirection keeps of the file it writes into.
struct Carried {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  std::string acl;     // the access ACL as text where it says more than the mode, else "none"
  std::string tags;    // the extended attribute user.xdg.tags
  unsigned flags = 0;  // the inode's flags (chattr)
};

Carried CarriedBy(const fs::path& path) {
  Carried carried;
  const struct stat status = Status(path);
  carried.owner = status.st_uid;
  carried.group = status.st_gid;
  carried.mode = status.st_mode & 07777;
  carried.links = status.st_nlink;
  carried.acl = acl_extended_file_nofollow(path.c_str()) == 1 ? AclText(path) : "none";
  char tags[256];
  const ssize_t length = getxattr(path.c_str(), "user.xdg.tags", tags, sizeof tags);
  if (length > 0) carried.tags.assign(tags, static_cast<std::size_t>(length));
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  int flags = 0;
  if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) carried.flags = static_cast<unsigned>(flags);
  if (fd >= 0) close(fd);
  return carried;
}

// How what `name` carries differs from what a shell's file carries: each difference a line.
std::vector<std::string> Unlike(const std::string& name, const Carried& file, const Carried& shells) {
  std::vector<std::string> found;
  const auto differs = [&](const char* what, const std::string& has, const std::string& shell) {
    if (has != shell) found.push_back(name + " has " + what + " " + has + " where a shell's file has " + shell);
  };
  differs("owner", std::to_string(file.owner), std::to_string(shells.owner));
  differs("group", std::to_string(file.group), std::to_string(shells.group));
  differs("mode", Octal(file.mode), Octal(shells.mode));
  differs("links", std::to_string(file.links), std::to_string(shells.links));
  differs("ACL", file.acl, shells.acl);
  differs("user.xdg.tags", "\"" + file.tags + "\"", "\"" + shells.tags + "\"");
  const auto hex = [](unsigned flags) {
    char text[16];
    std::snprintf(text, sizeof text, "%#x", flags);
    return std::string(text);
  };
  differs("flags", hex(file.flags), hex(shells.flags));
  return found;
}

// Whether the writer said it wrote and what stands at the target is its output, with the files that belong beside
// it: the faults, each a line.
std::vector<std::string> WrittenFaults(const Writer& writer, const Outcome& outcome, const fs::path& target) {
  if (!outcome.written) return {"not written; said: " + outcome.said};
  const struct stat status = Status(target);
  if (S_ISLNK(status.st_mode)) return {"said written, but the target is a link"};
  if (!S_ISREG(status.st_mode))
    return {"said written, but no regular file stands at the target; said: " + outcome.said};
  std::vector<std::string> found;
  const std::string bytes = Read(target);
  if (!writer.looks_written(bytes))
    found.push_back("said written, but the target does not hold the output (" + std::to_string(bytes.size()) +
                    " bytes): " + bytes.substr(0, 80));
  for (const std::string& name : writer.beside)
    if (!S_ISREG(Status(target.parent_path() / name).st_mode)) found.push_back(name + " is missing beside the target");
  return found;
}

// What stands in the folder but the target, the outputs beside it and `also`. A FUSE server keeps a file that was
// open when it was renamed over or removed as ".fuse_hidden..." until it has handled the file's release, which the
// kernel sends after the close, not with it: a busy machine may still show one a moment after the write; such a
// name counts only if it stays.
std::set<std::string> LeftBeside(const Writer& writer, const fs::path& folder, std::set<std::string> also = {}) {
  const auto listed = [&] {
    std::set<std::string> left = Entries(folder);
    left.erase(writer.file);
    for (const std::string& name : writer.beside) left.erase(name);
    for (const std::string& name : also) left.erase(name);
    return left;
  };
  const auto releasing = [](const std::set<std::string>& left) {
    return std::any_of(left.begin(), left.end(),
                       [](const std::string& name) { return name.rfind(".fuse_hidden", 0) == 0; });
  };
  std::set<std::string> left = listed();
  for (int look = 0; look < 100 && releasing(left); ++look) {
    std::this_thread::sleep_for(50ms);
    left = listed();
  }
  return left;
}

// The faults `more` added to `found`, each led by `what`.
void Add(std::vector<std::string>& found, const std::vector<std::string>& more, const std::string& what = "") {
  for (const std::string& fault : more) found.push_back(what.empty() ? fault : what + ": " + fault);
}

// A write of `target` measured against a shell's redirection into `twin`, a file beside it set up alike (for a new
// name, none): with `refusal` 0 the shell writes the twin first and the writer says it wrote and its output stands
// in the file; otherwise the writer says it failed, with the reason of that errno, and the file keeps its content.
// Either way the file carries what the twin carries, and nothing is left in the folder but the target, the outputs
// beside it and the twin (in a folder that keeps every name, `keeps_names`, also the files a writer that works
// beside its output makes there on purpose and cannot remove). The faults.
std::vector<std::string> LikeTheShell(const Writer& writer, const fs::path& target, const fs::path& twin, int refusal,
                                      bool keeps_names = false) {
  std::vector<std::string> found;
  if (refusal == 0) {
    const std::string shell = ShellRedirects(twin);
    if (!shell.empty()) found.push_back(shell);
  }
  const std::string before = Read(target);
  const Outcome outcome = writer.write(target);
  if (refusal == 0) {
    Add(found, WrittenFaults(writer, outcome, target));
  } else {
    const std::string reason = std::strerror(refusal);
    if (outcome.written) found.push_back("said written where a shell's redirection is refused");
    if (!Holds(outcome.said, reason))
      found.push_back("the reason \"" + reason + "\" is not said; said: " + outcome.said);
    if (Read(target) != before) found.push_back("the file was written");
  }
  Add(found, Unlike(writer.file, CarriedBy(target), CarriedBy(twin)));
  std::set<std::string> left = LeftBeside(writer, target.parent_path(), {twin.filename().string()});
  if (keeps_names && writer.works_beside) std::erase_if(left, [](const std::string& name) { return name[0] != '.'; });
  if (!left.empty()) found.push_back("left in the folder: " + Listed(left));
  return found;
}

// Whether the file system of `folder` makes unnamed files (O_TMPFILE).
bool MakesUnnamedFiles(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

class EveryWriter : public qn_test::demo_document {
 protected:
  void SetUp() override {
    case_until_ = qn_test::child_clock::now() + kCaseTime;
    qn_test::demo_document::SetUp();
    if (HasFatalFailure()) return;
    // A writer into a FIFO whose reader went away gets an error, not the end of the test program.
    previous_pipe_ = signal(SIGPIPE, SIG_IGN);
    setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
    setenv("XDG_DATA_HOME", (tmp.path() / "data").c_str(), 1);
    // A written bill is not shown: an opener that does nothing.
    fs::create_directories(tmp.path() / "opener");
    std::ofstream(tmp.path() / "opener" / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(tmp.path() / "opener" / "xdg-open", fs::perms::owner_all);
    const char* path = getenv("PATH");
    setenv("PATH", ((tmp.path() / "opener").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(PrepareDocument());

    // The inputs of the programs.
    inputs_ = tmp.path() / "inputs";
    fs::create_directories(inputs_);
    ASSERT_TRUE(Export(L"Step", inputs_ / "shaft.stp").written);
    std::ofstream(inputs_ / "box.sat") << sat::write_sat({BRepPrimAPI_MakeBox(40, 30, 20).Shape()}, "demo", 1.0).text;
    std::ofstream(inputs_ / "line.dxf")
        << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(inputs_ / "drawings.txt") << (inputs_ / "line.dxf").string() << ";A line\n";
    writers_ = Writers();
  }
  void TearDown() override {
    if (previous_pipe_ != SIG_ERR) signal(SIGPIPE, previous_pipe_);
    qn_test::demo_document::TearDown();
  }

  // The demo shaft configured, and one entry in the bill.
  void PrepareDocument() {
    doc->SelectProductgroup(Group(11), true);
    ASSERT_NE(doc->GetScene(), 0);
    CBOMEntry entry;
    entry.articleData.SetOrderNumber(L"W-1020");
    entry.quantity = 1;
    doc->GetBom()->GetEntries().push_back(entry);
  }

  // One export of the kernel library, with the options given; what the caller can say is the errno's reason.
  Outcome Export(const wchar_t* format, const fs::path& target,
                 const std::vector<std::pair<const wchar_t*, const wchar_t*>>& options = {}, std::intptr_t scene = 0) {
    qnlab::qnApi* api = app.qn.GetApi();
    api->qnApiExports_SetValue(format, L"TARGETFILE_ASK", L"false");
    for (const auto& [key, value] : options) api->qnApiExports_SetValue(format, key, value);
    api->qnApiExports_SetValue(format, L"TARGETFILE", platform::utf8_to_wide(target.string()).c_str());
    errno = 0;
    const bool written = api->qnApiExports_DoExport2(format, scene != 0 ? scene : doc->GetScene(), 0);
    return {written, written ? std::string() : platform::write_failure_reason(target, errno)};
  }

  // A command of the document, answering its save dialog with the target: what it said in boxes and on
  // standard error; a write that failed says so ("... could not be written: <reason>").
  Outcome Command(const fs::path& target, const std::function<void()>& command) {
    app.ui.paths = {platform::utf8_to_wide(target.string())};
    app.ui.messages.clear();
    testing::internal::CaptureStderr();
    command();
    Outcome outcome;
    outcome.said = testing::internal::GetCapturedStderr();
    for (const std::wstring& message : app.ui.messages) outcome.said += platform::wide_to_utf8(message) + "\n";
    outcome.written = !Holds(outcome.said, "could not be written");
    app.ui.paths.clear();
    return outcome;
  }

  // The bill printed into the report engine's export folder, where the engine names the file.
  Outcome PrintBill(const fs::path& target, const wchar_t* medium) {
    setenv("QNLAB_REPORT_EXPORT_PATH", target.parent_path().c_str(), 1);
    bool printed = false;
    Outcome outcome = Command(target, [&] { printed = doc->PrintBom(medium); });
    outcome.written = outcome.written && printed;
    return outcome;
  }

  Outcome Convert(const char* command, const fs::path& input, const fs::path& target) {
    const ProgramRun run = RunProgram({(kBin / "qnlab_SatConverterExe").string(), std::string("/COMMAND:") + command,
                                       "/INFILE:" + input.string(), "/OUTFILE:" + target.string()},
                                      tmp.path());
    // The converter ends with 1 when it wrote its file.
    return {run.exit_code == 1, run.said, run.exit_code};
  }

  Outcome Print(const fs::path& target) {
    const ProgramRun run = RunProgram({(kBin / "Ext" / "Vubra32").string(), "-pt", (inputs_ / "drawings.txt").string(),
                                       "file", "driver", target.string()},
                                      tmp.path());
    return {run.exit_code == 0, run.said, run.exit_code};
  }

  Outcome Generate(const fs::path& target) {
    const fs::path layout = inputs_ / ("layout-" + std::to_string(getpid()) + ".xml");
    std::ofstream(layout) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<caddata><control><operation type=\"layout\">"
                          << "<output type=\"PDF\" file=\"" << target.string() << "\"/><layout scheme=\"multigrid\" "
                          << "grids=\"1\" scaling=\"optimal\"><frame/><grids><grid id=\"views\" rows=\"1\" cols=\"1\">"
                          << "<views><view id=\"front\" type=\"file\" file=\"" << (inputs_ / "line.dxf").string()
                          << "\"/></views></grid></grids></layout></operation></control></caddata>\n";
    const ProgramRun run =
        RunProgram({(kBin / "kernel" / "TarvikMini" / "TarvikMini").string(), layout.string()}, tmp.path());
    return {run.exit_code == 0, run.said, run.exit_code};
  }

  Outcome DataSheet(const fs::path& target) {
    errno = 0;
    const bool written = app.qn.WritePdf3D(doc->GetScene(), platform::utf8_to_wide(target.string()));
    return {written, written ? std::string() : platform::system_reason(errno)};
  }

  // The 2D output's export: the front view projected, written in the 2D format.
  Outcome Output2D(const fs::path& target) {
    CHelperOutputKernel kernel(app.qn);
    return Export(L"Dxf", target, {}, kernel.GetScenePhlStandardView2(doc->GetAssembly(), 2, false, 1));
  }

  using Write = std::function<Outcome(const fs::path&)>;
  using Looks = std::function<bool(const std::string&)>;

  static Writer InProcess(std::string name, std::string file, Write write, Looks looks,
                          std::vector<std::string> beside = {}) {
    return {std::move(name), std::move(file), std::move(beside), std::move(write), std::move(looks), false};
  }
  static Writer Program(std::string name, std::string file, Write write, Looks looks) {
    return {std::move(name), std::move(file), {}, std::move(write), std::move(looks), true};
  }
  static Writer NamingItsFile(Writer writer) {
    writer.names_itself = true;
    return writer;
  }
  static Writer WorkingBeside(Writer writer) {
    writer.works_beside = true;
    return writer;
  }
  static Writer Representing(Writer writer) {
    writer.represents = true;
    return writer;
  }

  std::vector<Writer> Writers() {
    using Options = std::vector<std::pair<const wchar_t*, const wchar_t*>>;
    const auto library = [this](const char* name, const wchar_t* format, const char* file, Looks looks,
                                Options options = {}, std::vector<std::string> beside = {}) {
      return InProcess(
          std::string("kernel library, ") + name, file,
          [this, format, options](const fs::path& target) { return Export(format, target, options); }, looks, beside);
    };
    const auto text = [](const char* head, const char* inside) {
      return [=](const std::string& bytes) { return StartsWith(bytes, head) && Holds(bytes, inside); };
    };
    const auto naming_the_article = [](const std::string& bytes) { return Holds(bytes, "W-1020"); };
    const auto iges = [](const std::string& bytes) { return bytes.size() > 80 && bytes[72] == 'S'; };
    const auto command = [this](void (CVepViewer_Doc::*run)()) {
      return [this, run](const fs::path& target) { return Command(target, [&] { (doc.get()->*run)(); }); };
    };
    const auto member = [this](Outcome (EveryWriter::*write)(const fs::path&)) {
      return [this, write](const fs::path& target) { return (this->*write)(target); };
    };
    return {
        Representing(library("STEP", L"Step", "shaft.stp", LooksLikeStep)),
        library("STL as text", L"Stereolithography (STL)", "shaft_text.stl", text("solid", "endsolid"),
                {{L"ASCII_OUTPUT", L"true"}}),
        library("binary STL", L"Stereolithography (STL)", "shaft_binary.stl", LooksLikeBinaryStl,
                {{L"ASCII_OUTPUT", L"false"}}),
        library("OBJ with its materials", L"OBJ", "shaft.obj", text("# Wavefront OBJ", "mtllib shaft.mtl"), {},
                {"shaft.mtl"}),
        library("DXF", L"DXF", "shaft.dxf", LooksLikeDxf),
        library("DXF 3D", L"DXF 3D", "shaft_3d.dxf", LooksLikeDxf),
        library("PNG", L"PNG", "shaft.png", text("\x89PNG\r\n\x1a\n", "IEND")),
        library("PDF", L"Pdf", "shaft.pdf", LooksLikePdf),
        library("PDF 3D data sheet", L"PDF 3D", "shaft_sheet.pdf", LooksLikePdf),
        library("XML", L"XML", "shaft.xml", text("<?xml", "</geom>")),
        Representing(Program(
            "converter, SAT to STEP", "box.stp",
            [this](const fs::path& target) { return Convert("SAT2STEP", inputs_ / "box.sat", target); },
            LooksLikeStep)),
        Program(
            "converter, SAT to IGES", "box.igs",
            [this](const fs::path& target) { return Convert("SAT2IGES", inputs_ / "box.sat", target); }, iges),
        Program(
            "converter, STEP to SAT", "shaft.sat",
            [this](const fs::path& target) { return Convert("STEP2SAT", inputs_ / "shaft.stp", target); },
            text("700 ", "End-of-ACIS-data")),
        Representing(Program("print program, PDF port", "drawings.pdf", member(&EveryWriter::Print), LooksLikePdf)),
        Program("drawing generator, PDF", "generated.pdf", member(&EveryWriter::Generate), LooksLikePdf),
        NamingItsFile(InProcess(
            "bill, PDF through the report engine", "Bill_of_materials.pdf",
            [this](const fs::path& target) { return PrintBill(target, L"PDF"); }, LooksLikePdf)),
        NamingItsFile(InProcess(
            "bill, workbook through the report engine", "Bill_of_materials.xlsx",
            [this](const fs::path& target) { return PrintBill(target, L"XLS"); },
            text("PK\x03\x04", "xl/workbook.xml"))),
        InProcess("bill, saved", "bill.xml", command(&CVepViewer_Doc::SaveListAs), text("<?xml", "W-1020")),
        InProcess("bill, as text", "bill.txt", command(&CVepViewer_Doc::OnExportBomAsText), naming_the_article),
        InProcess("order file", "order.dat", command(&CVepViewer_Doc::OnExportVaroletBom), naming_the_article),
        InProcess("configuration", "shaft.vco", command(&CVepViewer_Doc::SaveConfiguration), text("11, ", "|")),
        InProcess("data sheet", "sheet.pdf", member(&EveryWriter::DataSheet), LooksLikePdf),
        InProcess("2D output", "front.dxf", member(&EveryWriter::Output2D), LooksLikeDxf),
        WorkingBeside(
            InProcess("dimension drawing", "drawing.pdf", member(&EveryWriter::DimensionDrawing), LooksLikePdf)),
    };
  }

  // The dimension drawing as the main frame makes it without its dialogs: the views and the layout file beside the
  // drawing, the drawing generator started on them.
  Outcome DimensionDrawing(const fs::path& target) {
    const fs::path base = target.parent_path() / target.stem();
    CHelperOutputKernel kernel(app.qn);
    Outcome outcome;
    int error = 0;
    std::string failed;  // the file made for the drawing whose write failed
    {
      qnTarvikCreator creator;
      creator.SetApi(&kernel);
      creator.SetAssembly(doc->GetAssembly());
      creator.SetLayoutXmlFile(base.string() + ".xml");
      creator.SetProgramPath((kBin / "kernel" / "TarvikMini" / "TarvikMini").string());
      creator.SetTemplate((kBin / "templates" / "dimension_drawing_a3.xml").string());
      creator.SetOutputFile(base.string());
      for (int view : {3, 2, 1, 7}) creator.AddView(view, "");
      errno = 0;
      const bool done = creator.ProcessTvLite();
      error = creator.GetWriteError() != 0 ? creator.GetWriteError() : done ? 0 : errno;
      outcome.written = done && creator.GetWriteError() == 0 && creator.GetOutputFile() == target.string();
      failed = creator.GetFailedFile();
    }
    if (!outcome.written)
      outcome.said =
          platform::wide_to_utf8(platform::write_failure_text(L"The dimension drawing", target, error, failed));
    return outcome;
  }

  struct Cell {
    fs::path shared;  // the target's folder
    fs::path target;
    fs::path victim_file;
    fs::path victim_folder;
    fs::path moved;  // where the co-worker puts what they swapped away
  };

  // A cell in the test's folder or in `base` (a volume); its name holds the process's, so that cells made side by
  // side in child processes never meet.
  Cell NewCell(const Writer& writer, const fs::path& base = {}) {
    const fs::path root =
        (base.empty() ? tmp.path() : base) / ("cell-" + std::to_string(getpid()) + "-" + std::to_string(++cells_));
    fs::create_directories(root / "shared");
    const fs::path shared = fs::canonical(root / "shared");
    Cell cell{shared, shared / writer.file, root / "victim" / "notes.txt", root / "victim" / "folder", root / "moved"};
    fs::create_directories(cell.victim_folder);
    fs::create_directories(cell.moved);
    std::ofstream(cell.victim_file) << kVictimText;
    chmod(cell.victim_file.c_str(), kVictimFileMode);
    chmod(cell.victim_folder.c_str(), kVictimFolderMode);
    return cell;
  }

  static void PlantOldFile(const fs::path& target, mode_t mode) {
    std::ofstream(target, std::ios::binary) << kOldText;
    chmod(target.c_str(), mode);
  }

  // The hooks armed with `what` on `folder`.
  static write_hook_arming Arming(hook what, const fs::path& folder) {
    write_hook_arming arming;
    arming.what = what;
    arming.folder = folder.string();
    return arming;
  }

  // A cell whose old file has a second name elsewhere, so that it is written in place; `linked` says why that name
  // could not be made.
  Cell InPlaceCell(const Writer& writer, std::string& linked) {
    Cell cell = NewCell(writer);
    PlantOldFile(cell.target, 0644);
    linked = LinkElsewhere(cell.target, cell.shared.parent_path() / "elsewhere");
    return cell;
  }

  // The write with the hooks armed: in this process for an in-process writer, preloaded into a program.
  static Outcome WriteArmed(const Writer& writer, const fs::path& target, const write_hook_arming& arming) {
    Outcome outcome;
    if (writer.program) {
      g_program_environment = ProgramHookEnvironment(arming);
      outcome = writer.write(target);
      g_program_environment.clear();
    } else {
      qn_test::arm_write_hooks(arming);
      outcome = writer.write(target);
      qn_test::arm_write_hooks({});
    }
    return outcome;
  }

  // The write, given up on after the writer's bound: `release` then lets a writer that waits go on.
  static Outcome WriteWithin(const Writer& writer, const fs::path& target, const std::function<void()>& release) {
    auto writing = std::async(std::launch::async, [&] { return writer.write(target); });
    const auto bound = writer.program ? kProgramBound : kInProcessBound;
    if (writing.wait_for(bound) != std::future_status::ready) {
      ADD_FAILURE() << "still writing after " << bound.count() << " s";
      release();
    }
    return writing.get();
  }

  // Whether the writer's word and what stands at the target agree: said written, the target is a regular
  // file (never a link) holding the output, with the files that belong beside it.
  static void ExpectOutputWhereSaid(const Writer& writer, const Outcome& outcome, const fs::path& target) {
    if (!outcome.written) return;
    const struct stat status = Status(target);
    if (S_ISLNK(status.st_mode)) {
      ADD_FAILURE() << "said written, but the target is a link to " << fs::read_symlink(target);
      return;
    }
    if (!S_ISREG(status.st_mode)) {
      ADD_FAILURE() << "said written, but no regular file stands at the target; said: " << outcome.said;
      return;
    }
    const std::string bytes = Read(target);
    EXPECT_TRUE(writer.looks_written(bytes)) << "said written, but the target does not hold the output ("
                                             << bytes.size() << " bytes): " << bytes.substr(0, 80);
    for (const std::string& name : writer.beside)
      EXPECT_TRUE(S_ISREG(Status(target.parent_path() / name).st_mode)) << name << " is missing beside the target";
  }

  static void ExpectVictimKept(const Cell& cell) {
    EXPECT_TRUE(Read(cell.victim_file) == kVictimText) << "the file a link leads to was written";
    EXPECT_EQ(Status(cell.victim_file).st_mode & 07777, kVictimFileMode) << "the file a link leads to was moded";
    EXPECT_TRUE(Entries(cell.victim_folder).empty())
        << "the folder a link leads to got " << Listed(Entries(cell.victim_folder));
    EXPECT_EQ(Status(cell.victim_folder).st_mode & 07777, kVictimFolderMode) << "the folder a link leads to was moded";
  }

  // Nothing in the folder but the target, the outputs beside it and `also`.
  static void ExpectNothingLeft(const Writer& writer, const fs::path& folder, std::set<std::string> also = {}) {
    const std::set<std::string> left = LeftBeside(writer, folder, std::move(also));
    EXPECT_TRUE(left.empty()) << "left in the folder: " << Listed(left);
  }

  template <class Column>
  void ForEachWriter(const char* column, Column cell) {
    for (const Writer& writer : writers_) {
      SCOPED_TRACE(writer.name + " / " + column);
      cell(writer);
    }
  }

  using CellFaults = std::function<std::vector<std::string>(const Writer&)>;
  // The rows a column runs: every writer, or only the few that represent the others where what the column checks
  // lies in the one writer's steps once it has the content, or in the kernel, whichever writer hands it over: one
  // writer of this process, the converter and the print program.
  enum class Rows { every, representing };

  // Runs `cell` for the rows, each in a child process of its own, a few side by side (a writer's cell is
  // independent of the others': its own folders, and its own copy of the document and of the hooks); each fault a
  // cell returns is given back led by the writer's name and the column's. A cell still running after kCellSeconds
  // is ended with all it started and counts as its row's fault; once the case's time is up (kCaseTime), so is every
  // cell still running, and the rows not started yet count as not run.
  std::vector<std::string> AllSideBySide(const char* column, const CellFaults& cell, Rows rows) {
    std::vector<const Writer*> waiting;
    for (const Writer& writer : writers_)
      if (rows == Rows::every || writer.represents) waiting.push_back(&writer);
    const auto row = [column](const Writer& writer) { return writer.name + " / " + column; };
    std::vector<std::string> found;
    std::vector<std::pair<const Writer*, ChildWithFaults>> running;
    for (std::size_t next = 0; next < waiting.size() || !running.empty();) {
      while (next < waiting.size() && running.size() < CellsAtOnce()) {
        const Writer& writer = *waiting[next++];
        const auto left = std::chrono::floor<std::chrono::seconds>(case_until_ - qn_test::child_clock::now());
        if (left <= 0s) {
          found.push_back(row(writer) + ": not run, the case's time was up");
          continue;
        }
        const ChildWithFaults child = StartInChild([&] { return cell(writer); }, std::min(kCellSeconds, left));
        if (child.pid < 0) {
          Add(found, FaultsOf(child), row(writer));
        } else {
          running.emplace_back(&writer, child);
        }
      }
      if (running.empty()) continue;
      std::vector<ChildWithFaults*> children;
      for (auto& [writer, child] : running) children.push_back(&child);
      const std::size_t at = NextEnded(children);
      Add(found, FaultsSentBy(running[at].second), row(*running[at].first));
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return found;
  }

  // Runs `cell` for the rows side by side (AllSideBySide) in one child process that first runs `prepare`: the
  // mounts the column's writers share, in a mount namespace of that process's own (an answer other than empty is
  // why they cannot be made), then `finish`, which unmounts them. That process has the case's time and a little
  // more to finish.
  void ForEachWriterSideBySide(const char* column, const CellFaults& cell, const std::function<std::string()>& prepare,
                               const std::function<void()>& finish, Rows rows = Rows::every) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(case_until_ + kFinishTime - qn_test::child_clock::now());
    const std::vector<std::string> faults = FaultsInChild(
        [&]() -> std::vector<std::string> {
          std::vector<std::string> found;
          const std::string missing = prepare();
          if (missing.empty()) found = AllSideBySide(column, cell, rows);
          if (!missing.empty()) found.push_back(std::string(column) + ": " + missing);
          finish();
          return found;
        },
        std::max(left, 1s));
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
  }
  void ForEachWriterSideBySide(const char* column, const CellFaults& cell, Rows rows = Rows::every) {
    for (const std::string& fault : AllSideBySide(column, cell, rows)) ADD_FAILURE() << fault;
  }

  // Runs `cell` for each writer in a child process with a /dev of its own (MountOwnDev), so the machine's stays as
  // it is; what it returns are the cell's faults.
  void ForEachWriterWithOwnDev(const char* column, const std::function<std::vector<std::string>(const Writer&)>& cell) {
    ForEachWriter(column, [&](const Writer& writer) {
      const std::vector<std::string> faults = FaultsInChild(
          [&]() -> std::vector<std::string> {
            const std::string mounted = MountOwnDev(writer.file);
            if (!mounted.empty()) return {mounted};
            return cell(writer);
          },
          kCellSeconds);
      for (const std::string& fault : faults) ADD_FAILURE() << fault;
    });
  }

  // The rights a column needs: making device nodes, or mounting in a namespace of one's own.
  static std::string DeviceNodesMissing(const fs::path& probe) {
    if (mknod(probe.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
      return std::string("device nodes cannot be made here (needs root): ") + std::strerror(errno);
    fs::remove(probe);
    return {};
  }
  static std::string MountingMissing(const fs::path& probe) {
    fs::create_directories(probe);
    const std::vector<std::string> faults = FaultsInChild(
        [&]() -> std::vector<std::string> {
          const std::string missing = MountSmallFileSystem(probe);
          return missing.empty() ? std::vector<std::string>() : std::vector<std::string>{missing};
        },
        30s);
    return faults.empty() ? std::string() : faults.front() + " (needs root)";
  }

  // A write stopped by the hooks in a child process (`what`: pause at the commit, or hold once its temporary
  // is made in the folder): the child, and the process that stopped (the child itself for an in-process writer, the
  // program for a program); 0 when the write ended without a step to stop at. An in-process writer runs under
  // platform's handler of the signals that end the configurator (its windowless form, at once), a program under
  // its own.
  struct StoppedWrite {
    pid_t child = -1;
    pid_t stopped = 0;
  };
  static StoppedWrite StartStoppedWrite(const Writer& writer, const Cell& cell, hook what) {
    StoppedWrite started;
    int stops[2];
    if (pipe(stops) != 0) return started;  // the write end goes into the programs
    write_hook_arming arming;
    arming.what = what;
    arming.folder = cell.shared.string();
    arming.notify = stops[1];
    started.child = fork();
    if (started.child == 0) {
      close(stops[0]);
      // The signals that end a program act as on one started from a terminal, whatever this test's own starter
      // left ignored or blocked; SIGQUIT makes no core file.
      for (const int ending : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) signal(ending, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (writer.program) {
        g_program_environment = ProgramHookEnvironment(arming);
      } else {
        platform::handle_termination_signals({}, 0ms);
        qn_test::arm_write_hooks(arming);
      }
      alarm(300);
      writer.write(cell.target);
      _exit(0);
    }
    close(stops[1]);
    // A write comes to its stop within a program's bound, or not at all.
    const auto until = qn_test::child_clock::now() + kProgramBound;
    std::string stopped;
    pollfd wait{stops[0], POLLIN, 0};
    char piece[32];
    while (started.child > 0 && stopped.find('\n') == std::string::npos && qn_test::child_clock::now() < until) {
      if (poll(&wait, 1, qn_test::poll_milliseconds(until)) <= 0) continue;
      const ssize_t count = read(stops[0], piece, sizeof piece);
      if (count <= 0) break;
      stopped.append(piece, static_cast<std::size_t>(count));
    }
    close(stops[0]);
    if (stopped.find('\n') != std::string::npos) started.stopped = static_cast<pid_t>(std::stol(stopped));
    return started;
  }

  // A write stopped by the hooks (`what`) in a child process and sent `signal` there, once the child ended: false
  // when the write ended without a step to stop at.
  static bool SignalledWhereStopped(const Writer& writer, const Cell& cell, hook what, int signal) {
    const StoppedWrite stopped = StartStoppedWrite(writer, cell, what);
    if (stopped.stopped != 0) kill(stopped.stopped, signal);
    AwaitEnd(stopped.child);
    return stopped.stopped != 0;
  }

  // Waits for the child's end; one still there after two minutes is killed (a program it started goes with it).
  static void AwaitEnd(pid_t child) {
    int status = 0;
    if (child > 0) qn_test::ended_within(child, 2min, status);
  }

  // A write killed during its commit (SIGKILL: no handler runs), then the next write of the same target; the
  // faults. Where the file system has unnamed files the killed write leaves nothing beside the target, since its
  // file had no name yet; elsewhere at most its one hidden temporary (".qnwrite-" and a few letters) for each file
  // it writes, which stays. The next write puts its output at the target and leaves nothing more.
  static std::vector<std::string> KilledThenWritten(const Writer& writer, const Cell& cell, bool unnamed_files) {
    const fs::path& target = cell.target;
    PlantOldFile(target, 0644);
    if (!SignalledWhereStopped(writer, cell, hook::pause, SIGKILL))
      return {"the write ended without a step to stop at"};
    std::vector<std::string> found;
    if (Read(target) != kOldText) found.push_back("the killed write did not leave the old file as it was");
    const std::set<std::string> left = LeftBeside(writer, cell.shared);
    const bool its_temporaries =
        left.size() <= 1 + writer.beside.size() && std::all_of(left.begin(), left.end(), [&](const std::string& name) {
          return StartsWith(name, ".qnwrite-") && S_ISREG(Status(cell.shared / name).st_mode);
        });
    if (!left.empty() && (unnamed_files || !its_temporaries)) found.push_back("the killed write left " + Listed(left));
    const Outcome outcome = writer.write(target);
    Add(found, WrittenFaults(writer, outcome, target), "the next write");
    std::set<std::string> more = LeftBeside(writer, cell.shared);
    for (const std::string& name : left) more.erase(name);
    if (!more.empty()) found.push_back("the next write left " + Listed(more));
    return found;
  }

  qn_test::scoped_env environment_{"QNLAB_REPORT_NO_DIALOGS", "QNLAB_REPORT_EXPORT_PATH", "XDG_DATA_HOME", "PATH"};
  std::vector<Writer> writers_;
  fs::path inputs_;
  int cells_ = 0;
  sighandler_t previous_pipe_ = SIG_ERR;
  qn_test::child_clock::time_point case_until_;
};

TEST_F(EveryWriter, ALinkSwappedInAtEveryNameTheWriterMakesLeavesTheVictimAsItWas) {
  ForEachWriter("a link at every new name", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    write_hook_arming arming;
    arming.what = hook::swap;
    arming.folder = cell.shared.string();
    arming.kept = writer.beside;
    arming.kept.push_back(writer.file);
    arming.victim_file = cell.victim_file.string();
    arming.victim_folder = cell.victim_folder.string();
    arming.moved_to = cell.moved.string();
    const Outcome outcome = WriteArmed(writer, cell.target, arming);
    ExpectVictimKept(cell);
    EXPECT_FALSE(S_ISLNK(Status(cell.target).st_mode)) << "a link stands at the target; said: " << outcome.said;
    ExpectOutputWhereSaid(writer, outcome, cell.target);
  });
}

TEST_F(EveryWriter, ALinkPlantedAtTheTargetIsReplacedNotFollowed) {
  ForEachWriter("a link at the target", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    const fs::path& target = cell.target;
    fs::create_symlink(cell.victim_file, target);
    const Outcome outcome = writer.write(target);
    ExpectVictimKept(cell);
    ExpectOutputWhereSaid(writer, outcome, target);
    ExpectNothingLeft(writer, cell.shared);
  });
}

TEST_F(EveryWriter, ADeviceNodeAtTheTargetStaysANode) {
  const std::string missing = DeviceNodesMissing(tmp.path() / "probe");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ForEachWriter("a device node at the target", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    const fs::path& target = cell.target;
    ASSERT_EQ(mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
    const Outcome outcome = writer.write(target);
    const struct stat status = Status(target);
    EXPECT_TRUE(S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 3))
        << "the node was replaced; said written: " << outcome.written << ", said: " << outcome.said;
    ExpectNothingLeft(writer, cell.shared);
  });
}

TEST_F(EveryWriter, AFifoNobodyReadsIsAFailureAtOnce) {
  ForEachWriter("a FIFO at the target without a reader", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    const fs::path& target = cell.target;
    ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
    std::unique_ptr<FifoReader> late;
    const Outcome outcome = WriteWithin(writer, target, [&] { late = std::make_unique<FifoReader>(target); });
    late.reset();
    EXPECT_FALSE(outcome.written) << "said written into a FIFO nobody reads";
    EXPECT_TRUE(S_ISFIFO(Status(target).st_mode)) << "the FIFO was replaced";
    ExpectNothingLeft(writer, cell.shared);
  });
}

TEST_F(EveryWriter, AFifoThatIsReadGetsTheOutput) {
  ForEachWriter("a FIFO at the target with a reader", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    const fs::path& target = cell.target;
    ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
    FifoReader reader(target);
    const Outcome outcome = WriteWithin(writer, target, [] {});
    const std::string bytes = reader.Finish();
    EXPECT_TRUE(outcome.written) << outcome.said;
    EXPECT_TRUE(writer.looks_written(bytes)) << "the reader got " << bytes.size() << " bytes: " << bytes.substr(0, 80);
    EXPECT_TRUE(S_ISFIFO(Status(target).st_mode)) << "the FIFO was replaced";
    ExpectNothingLeft(writer, cell.shared);
  });
}

TEST_F(EveryWriter, OnAFullDiskTheOldFileStaysAndTheReasonIsSaid) {
  const std::string missing = MountingMissing(tmp.path() / "probe");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ForEachWriter("a full disk with an old file", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    const fs::path& target = cell.target;
    const std::vector<std::string> faults = FaultsInChild(
        [&]() -> std::vector<std::string> {
          const std::string mounted = MountSmallFileSystem(cell.shared);
          if (!mounted.empty()) return {mounted};
          PlantOldFile(target, 0644);
          FillUp(cell.shared / "filler");
          const Outcome outcome = writer.write(target);
          std::vector<std::string> found;
          if (outcome.written) found.push_back("said written on a full disk");
          if (!Holds(outcome.said, "No space left on device"))
            found.push_back("the failure does not say \"No space left on device\"; said: " + outcome.said);
          if (!S_ISREG(Status(target).st_mode) || Read(target) != kOldText)
            found.push_back("the old file did not stay as it was");
          std::set<std::string> left = Entries(cell.shared);
          left.erase(writer.file);
          left.erase("filler");
          if (!left.empty()) found.push_back("left in the folder: " + Listed(left));
          return found;
        },
        kCellSeconds);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
  });
}

// A replaced file keeps its mode: a private file stays private, and root, whom a shell lets write a read-only
// file, replaces one by a file that is read-only too.
TEST_F(EveryWriter, AReplacedFileKeepsItsMode) {
  const struct {
    const char* name;
    mode_t mode;
    bool root_only;
  } cases[] = {{"an old file of mode 0600", 0600, false}, {"a read-only file, as root", 0444, true}};
  for (const auto& c : cases) {
    if (c.root_only && geteuid() != 0) continue;
    ForEachWriter(c.name, [&](const Writer& writer) {
      const Cell cell = NewCell(writer);
      const fs::path& target = cell.target;
      PlantOldFile(target, c.mode);
      const Outcome outcome = writer.write(target);
      EXPECT_TRUE(outcome.written) << outcome.said;
      ExpectOutputWhereSaid(writer, outcome, target);
      EXPECT_EQ(Status(target).st_mode & 07777, c.mode);
      ExpectNothingLeft(writer, cell.shared);
    });
  }
}

// The writer stops in the middle of its write and gets one of the signals that end a program: at its first
// flush, link, rename or close of a file in the folder (its temporary there, which may have no name yet), or just
// after it made its temporary in the folder. SIGTERM, SIGINT (Ctrl-C) and SIGQUIT (Ctrl-\) each leave nothing but
// the old target. The writers of this process run inside the configurator, which ends by the signal through
// platform's handler (its windowless form, at once): so does the child they run in here. A program the test
// starts meets the signal with whatever handler it has of its own. Held at its temporary, each write takes two
// seconds: there SIGINT and SIGQUIT go to the programs only, since for the writers of this process they differ
// from SIGTERM in nothing but the number the one handler gets. Each writer's cell runs in a child process of its
// own, whose folders the handler of its stopped write may remove; the writers run side by side.
TEST_F(EveryWriter, ASignalThatEndsTheWriterLeavesOnlyTheOldFile) {
  const struct {
    const char* name;
    hook what;
  } moments[] = {{"during the commit", hook::pause}, {"once its temporary is made", hook::hold}};
  const struct {
    const char* name;
    int number;
  } signals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT}};
  ForEachWriterSideBySide("a signal that ends the writer", [&](const Writer& writer) {
    std::vector<std::string> found;
    for (const auto& moment : moments) {
      for (const auto& ending : signals) {
        if (moment.what == hook::hold && ending.number != SIGTERM && !writer.program) continue;
        const std::string column = std::string(ending.name) + " " + moment.name;
        const Cell cell = NewCell(writer);
        const fs::path& target = cell.target;
        PlantOldFile(target, 0644);
        if (!SignalledWhereStopped(writer, cell, moment.what, ending.number))
          found.push_back(column + ": the write ended without a step to stop at");
        // A file that belongs to the output (the OBJ's materials) is committed on its own before the main file, so
        // a signal between the two leaves it whole and in place; what must never stay is a temporary.
        const std::set<std::string> left = LeftBeside(writer, cell.shared);
        if (!left.empty()) found.push_back(column + ": left in the folder: " + Listed(left));
        // Stopped at the commit, the writer never goes on. Held once its temporary is made, it goes on after the
        // hold and may put its whole output in place before the end the signal asked for has come.
        const std::string now = Read(target);
        if (now != kOldText && !(moment.what == hook::hold && writer.looks_written(now)))
          found.push_back(column +
                          ": the target holds neither the old file nor the whole output: " + now.substr(0, 80));
      }
    }
    return found;
  });
}

// A write killed during its commit leaves nothing where the file system has unnamed files (the test's own
// folder; where it has none, at most its one temporary), and the next write leaves its output alone. So too in a
// setgid group folder.
TEST_F(EveryWriter, AWriteAfterAKilledOneLeavesOnlyItsOutput) {
  const bool unnamed_files = MakesUnnamedFiles(tmp.path());
  const struct {
    const char* name;
    mode_t folder_mode;  // 0: as made
  } layouts[] = {{"a write after one killed during its commit", 0},
                 {"a write after one killed in a setgid group folder", 02775}};
  for (const auto& layout : layouts) {
    ForEachWriterSideBySide(layout.name, [&](const Writer& writer) -> std::vector<std::string> {
      const Cell cell = NewCell(writer);
      if (layout.folder_mode != 0 && chmod(cell.shared.c_str(), layout.folder_mode) != 0)
        return {std::string("the folder cannot be made setgid: ") + std::strerror(errno)};
      return KilledThenWritten(writer, cell, unnamed_files);
    });
  }
}

// A file with a second hard link is written in place: its old content first goes into a copy that has no name until
// it holds all of it, which then stands beside the file as ".qnold-" and a few letters while the output goes in, and
// goes once the file holds the output and is cut to its length. A signal that ends the writer while it copies the
// old content, or once the output went into the file and before the file is cut to the output's length, leaves the
// file whole, holding the old content or the output (an end the program handles waits for the write in place), and
// nothing beside it. A kill (SIGKILL) there leaves all of the old content in the file or in the one copy beside it,
// and nothing else (but, where the file system has no unnamed files, its hidden temporaries). The old file is longer
// than any output, so that a file left uncut shows. Every writer meets the end that tells most at each moment: a kill
// while the old content is copied (a copy with a name would stay, holding part of it) and SIGTERM before the cut (an
// end that did not wait would leave the file uncut). The representing writers, which end by three handlers of their own
// (platform's in this process, the converter's, the print program's), meet SIGTERM and a kill at both moments, and the
// programs SIGHUP too. The dimension drawing's file is written by the drawing generator it starts, a row of its own,
// which the hooks armed in this process do not reach.
TEST_F(EveryWriter, ASignalDuringAWriteInPlaceLeavesTheFileWholeAndAKillAllOfTheOldContent) {
  const bool unnamed_files = MakesUnnamedFiles(tmp.path());
  std::string old_content;
  while (old_content.size() < (1u << 20)) old_content += "line " + std::to_string(old_content.size()) + " " + kOldText;
  const struct {
    const char* name;
    hook moment;
    int signal;
    bool every_writer;  // else the representing writers only
  } runs[] = {{"SIGKILL while the old content is copied", hook::hold_copy, SIGKILL, true},
              {"SIGTERM before the cut", hook::hold_cut, SIGTERM, true},
              {"SIGTERM while the old content is copied", hook::hold_copy, SIGTERM, false},
              {"SIGKILL before the cut", hook::hold_cut, SIGKILL, false},
              {"SIGHUP while the old content is copied", hook::hold_copy, SIGHUP, false},
              {"SIGHUP before the cut", hook::hold_cut, SIGHUP, false}};
  ForEachWriterSideBySide("a signal during a write in place", [&](const Writer& writer) {
    std::vector<std::string> found;
    if (writer.works_beside) return found;
    for (const auto& run : runs) {
      if ((!run.every_writer && !writer.represents) || (run.signal == SIGHUP && !writer.program)) continue;
      const std::string column = run.name;
      const Cell cell = NewCell(writer);
      std::ofstream(cell.target, std::ios::binary) << old_content;
      const std::string linked = LinkElsewhere(cell.target, cell.moved);
      if (!linked.empty()) return std::vector<std::string>{linked};
      if (!SignalledWhereStopped(writer, cell, run.moment, run.signal))
        found.push_back(column + ": the write ended without a step to stop at");
      const std::string now = Read(cell.target);
      const std::set<std::string> left = LeftBeside(writer, cell.shared);
      if (run.signal != SIGKILL) {
        if (now != old_content && !writer.looks_written(now))
          found.push_back(column + ": the file holds neither the old content nor the whole output (" +
                          std::to_string(now.size()) + " bytes)");
        if (!left.empty()) found.push_back(column + ": left beside the file: " + Listed(left));
        continue;
      }
      bool kept = now == old_content;
      for (const std::string& name : left) {
        const std::string copy = Read(cell.shared / name);
        if (StartsWith(name, ".qnold-") && copy == old_content) {
          kept = true;
        } else if (unnamed_files || !StartsWith(name, ".qnwrite-")) {
          found.push_back(column + ": left beside the file: " + name + " (" + std::to_string(copy.size()) +
                          " bytes), not a copy of all of the old content");
        }
      }
      if (!kept) found.push_back(column + ": all of the old content is neither in the file nor in a copy beside it");
    }
    return found;
  });
}

// A name of one of the caller's descriptors (`prog /dev/stdout >> log`, `prog /dev/fd/7 7> log`) is written
// through that descriptor, as `cat` writes: at its offset and with its O_APPEND, so what the descriptor held
// stays, the output follows it, and what the caller writes before and after stays around it. The in-process
// writers keep such a name as given too (no extension added), but they write for this test process, whose
// standard output was handed over as it is and cannot be a file of the test's: the column passes them over,
// and the next test shows a descriptor they were not handed refused.
TEST_F(EveryWriter, ANameOfTheCallersDescriptorIsWrittenThroughItAtItsOffset) {
  const struct {
    const char* target;
    int number;   // the descriptor the caller hands over under that name
    bool append;  // opened to append to what the file holds (>>), else emptied (>)
  } forms[] = {{"/dev/stdout", 1, true}, {"/dev/fd/7", 7, false}};
  std::string held;
  for (int line = 1; line <= 500; ++line) held += "line " + std::to_string(line) + " the user's log held before\n";
  const std::string first = "the caller's line before the output\n";
  const std::string last = "the caller's line after the output\n";
  for (const auto& form : forms) {
    ForEachWriter(form.target, [&](const Writer& writer) {
      if (!writer.program) return;
      const Cell cell = NewCell(writer);
      const fs::path log = cell.shared / "log.txt";
      std::ofstream(log, std::ios::binary) << held;
      const int out = open(log.c_str(), O_WRONLY | O_CLOEXEC | (form.append ? O_APPEND : O_TRUNC));
      ASSERT_GE(out, 0) << std::strerror(errno);
      ASSERT_EQ(write(out, first.data(), first.size()), static_cast<ssize_t>(first.size()));
      g_program_descriptors = [out, number = form.number] {
        if (out == number) {
          fcntl(out, F_SETFD, 0);
        } else {
          dup2(out, number);
        }
      };
      const Outcome outcome = writer.write(form.target);
      g_program_descriptors = nullptr;
      EXPECT_EQ(write(out, last.data(), last.size()), static_cast<ssize_t>(last.size()));
      close(out);
      EXPECT_TRUE(outcome.written) << outcome.said;
      const std::string bytes = Read(log);
      const std::string before = (form.append ? held : std::string()) + first;
      EXPECT_TRUE(StartsWith(bytes, before)) << "what the descriptor held before the output was overwritten; it "
                                             << "starts: " << bytes.substr(0, 80);
      EXPECT_TRUE(EndsWith(bytes, last)) << "the caller's line after the output is not at the end";
      const std::string output = bytes.size() >= before.size() + last.size()
                                     ? bytes.substr(before.size(), bytes.size() - before.size() - last.size())
                                     : std::string();
      EXPECT_TRUE(writer.looks_written(output))
          << "between the caller's lines stand " << output.size() << " bytes: " << output.substr(0, 80);
      EXPECT_EQ(Entries(cell.shared), std::set<std::string>{"log.txt"});
    });
  }
}

// A name of a descriptor the caller did not hand over is refused with the reason, nothing goes into it and
// "written" is not said: for a program, one it opened for itself (its signal pipe lies at 3 and 4), a closed
// standard output and another process's descriptor (the test's pipe); the program ends by itself. In this
// process, a pipe the test opened after its start (the in-process writers keep the name as given, and the one
// writer refuses it); a writer that names its file itself takes no such name.
TEST_F(EveryWriter, ADescriptorTheCallerDidNotHandOverIsRefused) {
  int test_pipe[2];
  ASSERT_EQ(pipe2(test_pipe, O_CLOEXEC | O_NONBLOCK), 0);
  const auto drained = [&] {
    std::string bytes;
    char piece[4096];
    for (ssize_t count; (count = read(test_pipe[0], piece, sizeof piece)) > 0;)
      bytes.append(piece, static_cast<std::size_t>(count));
    return bytes;
  };
  const std::string pipe_end = std::to_string(test_pipe[1]);
  const struct {
    std::string target;
    bool program;
    bool close_standard_output;
    const char* reason;  // what a program says
  } cases[] = {
      {"/proc/self/fd/3", true, false, "Bad file descriptor"},
      {"/dev/fd/4", true, false, "Bad file descriptor"},
      {"/dev/stdout", true, true, "Bad file descriptor"},
      {"/proc/" + std::to_string(getpid()) + "/fd/" + pipe_end, true, false, "Permission denied"},
      {"/dev/fd/" + pipe_end, false, false, ""},
      {"/proc/self/fd/" + pipe_end, false, false, ""},
  };
  for (const auto& c : cases) {
    const std::string column = c.target + (c.close_standard_output ? " with standard output closed" : "");
    ForEachWriter(column.c_str(), [&](const Writer& writer) {
      if (writer.program != c.program || writer.names_itself) return;
      // The program starts with standard input, output and error alone (or without standard output).
      g_program_descriptors = [close_output = c.close_standard_output] {
        close_range(3, ~0U, 0);
        if (close_output) close(1);
      };
      const Outcome outcome = writer.write(c.target);
      g_program_descriptors = nullptr;
      EXPECT_FALSE(outcome.written) << "said written; said: " << outcome.said;
      if (writer.program) {
        EXPECT_TRUE(outcome.exit_code >= 0 && outcome.exit_code < 128)
            << "the program did not end by itself: exit " << outcome.exit_code << "; said: " << outcome.said;
        EXPECT_TRUE(Holds(outcome.said, c.reason))
            << "the reason \"" << c.reason << "\" is not said; said: " << outcome.said;
      } else {
        EXPECT_FALSE(outcome.said.empty()) << "no reason said";
      }
      const std::string got = drained();
      EXPECT_TRUE(got.empty()) << "the test's pipe got " << got.size() << " bytes: " << got.substr(0, 80);
    });
  }
  close(test_pipe[0]);
  close(test_pipe[1]);
}

// A co-worker (another user) puts a FIFO of theirs at the target's name in a folder others can write and reads
// it: the writer refuses it with the reason, as the kernel's protected_fifos rule refuses a shell's
// redirection, and the co-worker gets nothing.
TEST_F(EveryWriter, ACoWorkersFifoInASharedFolderIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "a FIFO of another user needs root";
  ForEachWriter("a co-worker's FIFO with a reader in a shared folder", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    const fs::path& target = cell.target;
    ASSERT_EQ(chmod(cell.shared.c_str(), 01777), 0);
    ASSERT_EQ(mkfifo(target.c_str(), 0666), 0);
    ASSERT_EQ(chown(target.c_str(), kCoWorker, kCoWorker), 0);
    FifoReader reader(target);
    const Outcome outcome = WriteWithin(writer, target, [] {});
    const std::string bytes = reader.Finish();
    EXPECT_FALSE(outcome.written) << "said written into a co-worker's FIFO";
    EXPECT_TRUE(Holds(outcome.said, "Permission denied")) << "the reason is not said; said: " << outcome.said;
    EXPECT_TRUE(bytes.empty()) << "the co-worker read " << bytes.size() << " bytes: " << bytes.substr(0, 80);
    EXPECT_TRUE(S_ISFIFO(Status(target).st_mode)) << "the FIFO was replaced";
    ExpectNothingLeft(writer, cell.shared);
  });
}

// Devices are named through the system's links in subfolders of /dev (udev's /dev/disk/by-label/...,
// /dev/serial/by-id/...): the output goes into the device the link leads to and the link stays, so a write
// through a link to /dev/full fails with the device's reason and one through a link to /dev/null is written. A
// writer with files beside its output (the OBJ's materials, the dimension drawing's layout file) would make them
// as new names below /dev: it is refused with "No such device" and makes nothing. Each write runs in a child process
// with a /dev of its own, so the machine's stays as it is.
TEST_F(EveryWriter, ALinkBelowDevLeadsToItsDeviceAndStaysALink) {
  const std::string missing = MountingMissing(tmp.path() / "probe");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ForEachWriterWithOwnDev("a device's link below /dev", [](const Writer& writer) {
    const fs::path full = fs::path("/dev/disk/by-label") / writer.file;
    const fs::path null = fs::path("/dev/serial/by-id") / writer.file;
    const bool makes_beside = !writer.beside.empty() || writer.works_beside;
    const std::string refusal = makes_beside ? "No such device" : "No space left on device";
    std::vector<std::string> found;
    const Outcome into_full = writer.write(full);
    if (into_full.written) found.push_back("said written into /dev/full through its link");
    if (!Holds(into_full.said, refusal))
      found.push_back("the failure does not say \"" + refusal + "\"; said: " + into_full.said);
    const Outcome into_null = writer.write(null);
    if (into_null.written == makes_beside)
      found.push_back(std::string(makes_beside ? "said written" : "not written") +
                      " into /dev/null through its link; said: " + into_null.said);
    if (makes_beside && !Holds(into_null.said, refusal))
      found.push_back("the failure does not say \"" + refusal + "\"; said: " + into_null.said);
    for (const auto& [link, leads_to] : {std::pair(full, "../../full"), std::pair(null, "../../null")}) {
      std::error_code error;
      if (!fs::is_symlink(fs::symlink_status(link, error)) || fs::read_symlink(link, error) != leads_to)
        found.push_back(link.string() + " is no longer the link to " + leads_to);
      std::set<std::string> made = Entries(link.parent_path());
      made.erase(writer.file);
      if (!made.empty()) found.push_back("made in " + link.parent_path().string() + ": " + Listed(made));
    }
    for (const char* device : {"/dev/null", "/dev/full"})
      if (!S_ISCHR(Status(device).st_mode)) found.push_back(std::string(device) + " is no device any more");
    return found;
  });
}

// Run as root, a writer writes another user's file in a folder only root writes as a shell's redirection writes it:
// into the file, which keeps its owner, group and permission bits. A co-worker's file open to all (0666) in a sticky
// folder everybody writes (01777, a shared /tmp) is refused with "Permission denied" and stays as it was, as the
// kernel's protected_regular rule at its strictest refuses a shell there, whatever the machine's setting.
TEST_F(EveryWriter, AnotherUsersFileKeepsItsOwnerOrIsRefusedInASharedStickyFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user need root";
  const mode_t mask = umask(022);
  const struct {
    const char* name;
    mode_t folder_mode;
    mode_t file_mode;
    int refusal;
  } cases[] = {{"another user's file in a folder only root writes", 0755, 0644, 0},
               {"a co-worker's 0666 file in a sticky folder everybody writes", 01777, 0666, EACCES}};
  ForEachWriterSideBySide("another user's file", [&](const Writer& writer) {
    std::vector<std::string> found;
    for (const auto& c : cases) {
      const Cell cell = NewCell(writer);
      const fs::path twin = cell.shared / "shell.txt";
      chmod(cell.shared.c_str(), c.folder_mode);
      for (const fs::path& file : {cell.target, twin}) {
        PlantOldFile(file, c.file_mode);
        chown(file.c_str(), kCoWorker, kCoWorker);
      }
      Add(found, LikeTheShell(writer, cell.target, twin, c.refusal), c.name);
    }
    return found;
  });
  umask(mask);
}

// A co-worker's file in a team folder, which the co-worker shares with the user's group (0660): a shell's
// redirection writes into it, and it keeps its owner, group and mode, so nobody new reads it. So does the writer, in
// a setgid folder the group writes (2775) and, for a file of the folder's owner, in a sticky one. Another user's
// file that is not the folder owner's in a sticky folder the group (1775) or everybody (1777) writes is refused with
// "Permission denied" and stays as it was, as the kernel's protected_regular rule at its strictest refuses a shell
// there, whatever the machine's setting. Every writer writes in the setgid folder and is refused in the sticky one
// everybody writes; where the line between them runs lies in the one writer: the representing writers meet the
// sticky folders the group writes too. Root plays the user (AsAPlainUser); the folder is a third user's unless the
// co-worker's.
TEST_F(EveryWriter, ACoWorkersFileInATeamFolderIsWrittenInPlaceUnlessTheFolderIsStickyAndAnothersOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user need root";
  constexpr uid_t kFolderOwner = 1000;
  const struct {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner;
    int refusal;
    bool every_writer;  // else the representing writers only
  } cases[] = {{"a setgid folder the group writes", 02775, kFolderOwner, 0, true},
               {"a sticky folder everybody writes", 01777, kFolderOwner, EACCES, true},
               {"a sticky folder of the co-worker's that the group writes", 01775, kCoWorker, 0, false},
               {"a sticky folder the group writes", 01775, kFolderOwner, EACCES, false}};
  ForEachWriterSideBySide("a co-worker's file in a team folder", [&](const Writer& writer) {
    std::vector<std::pair<std::size_t, Cell>> cells;  // the case's place in the table, and its cell
    for (std::size_t at = 0; at < std::size(cases); ++at) {
      if (!cases[at].every_writer && !writer.represents) continue;
      const Cell cell = NewCell(writer);
      for (const fs::path& file : {cell.target, cell.shared / "shell.txt"}) {
        PlantOldFile(file, 0660);
        chown(file.c_str(), kCoWorker, getegid());
      }
      chown(cell.shared.c_str(), cases[at].folder_owner, getegid());
      chmod(cell.shared.c_str(), cases[at].folder_mode);
      cells.emplace_back(at, cell);
    }
    const std::string plain = AsAPlainUser();
    if (!plain.empty()) return std::vector<std::string>{plain};
    std::vector<std::string> found;
    for (const auto& [at, cell] : cells)
      Add(found, LikeTheShell(writer, cell.target, cell.shared / "shell.txt", cases[at].refusal), cases[at].name);
    return found;
  });
}

// The file systems that differ from a plain local one, and folders that only bear a private folder's name:
// - volumes of fixed owners and modes (USB sticks and cards, FAT or exFAT, mounted for their user: every entry
//   shows the mount's owner and its umask's mode, and no mode or owner can be set), mounted through FUSE in a mount
//   namespace of its own, with umask 022 and 077, for the process's user and for another user (root writes onto
//   it), and with umask 000 for another user, which a third user writes as a shell does there: a new file and an
//   old one replaced are written as a shell's redirection writes them, and nothing else is left; on exFAT, which
//   stores names as Unicode, so is a long name of characters beyond ASCII;
// - a write killed during its commit on ext4 leaves nothing, on FAT at most its one temporary;
// - mounts that refuse every chmod or every chown while they keep owners (bindfs): the output is written, an old
//   file keeps its owner and mode, and nothing of the user's goes; a mount that gives new files more than they are
//   made with: nothing of a private file is ever in a file another user may open;
// - an xfs volume, whose files keep their project IDs, and an overlay, whose lower files are copied up when opened;
// - a folder with the append-only flag: new files are written there and old ones rewritten in place, and nothing
//   is left, since nothing could ever be removed there, also where another user took the private folder's name;
// - folders that take no new name from the user (read-only, a co-worker's, immutable): an old file is written into,
//   a new name is refused;
// - folders of the user's that someone renamed to the names writers once gave their private folders (one holding
//   files only, one with a subfolder), and ones that another user could fill with a marker of that form: the next
//   write of the target leaves them with all they hold;
// - a file system that refuses locks (flock fails with ENOLCK, as on some NFS, FUSE and CIFS mounts): the write
//   goes on and leaves nothing;
// - a network mount (sshfs standing in), which hides links, ACLs and attributes the server keeps: a new file is said
//   written, an old one keeps all three, and nothing is left on the server;
// - a user namespace that maps only some ids: an owner shown as the overflow id is nobody to trust or give a file.

// Why volumes that need `tools` (Debian's `packages`) cannot be mounted here; empty when they can.
std::string VolumeToolsMissing(const std::vector<std::string>& tools, const char* packages) {
  if (geteuid() != 0) return "mounting a volume needs root";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
  std::string probe = "true";
  for (const std::string& tool : tools) probe += " && command -v " + tool + " >/dev/null";
  if (std::system(probe.c_str()) != 0) {
    std::string names;
    for (const std::string& tool : tools) names += (names.empty() ? "" : ", ") + tool;
    return names + ": one is missing (Debian packages " + packages + ")";
  }
  return {};
}
// The sshfs program, which the writers' network mount stands in with: on the PATH, or taken out of its package by
// scripts/install-deps (its package would remove fuse, and with it bindfs and fusefat); empty where neither is.
std::string SshfsProgram() {
  if (std::system("command -v sshfs >/dev/null 2>&1") == 0) return "sshfs";
  const char* taken = "/usr/local/libexec/qn-sshfs/sshfs";
  return access(taken, X_OK) == 0 ? taken : "";
}
constexpr const char* kSftpServer = "/usr/lib/openssh/sftp-server";

const std::vector<std::string> kFatTools = {"mkfs.vfat", "fusefat"};
constexpr const char* kFatPackages = "dosfstools, fusefat";
const std::vector<std::string> kExFatTools = {"mkfs.exfat", "mount.exfat-fuse", "losetup"};
constexpr const char* kExFatPackages = "exfatprogs, exfat-fuse, mount";

// Volumes mounted in a mount namespace of this process's own, which nobody else sees and which goes with the
// process's end; each is made in an image of its own beside its mount point and all are let go together.
class Volumes {
 public:
  // Enters the mount namespace of this process's own (needs root).
  static std::string OwnNamespace() {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("no mount namespace of its own: ") + std::strerror(errno);
    return {};
  }

  // A FAT volume through FUSE (fusefat) with the mount's `options` (uid, gid, umask).
  std::string Fat(const fs::path& folder, const std::string& options) {
    fs::create_directories(folder);
    const std::string image = folder.string() + ".img";
    const std::string command = "truncate -s 64M '" + image + "' && mkfs.vfat '" + image +
                                "' >/dev/null && fusefat -o rw+," + options + ",allow_other '" + image + "' '" +
                                folder.string() + "' >/dev/null 2>&1";
    return Mounted(std::system(command.c_str()) == 0, folder, "no FAT volume could be made and mounted");
  }

  // An exFAT volume through FUSE (exfat-fuse), which needs a block device: a loop device on the image.
  std::string ExFat(const fs::path& folder, const std::string& options) {
    fs::create_directories(folder);
    const std::string image = folder.string() + ".img";
    const std::string made = "truncate -s 64M '" + image + "' && mkfs.exfat '" + image +
                             "' >/dev/null 2>&1 && losetup -f --show '" + image + "'";
    FILE* attach = popen(made.c_str(), "r");
    char device[64] = {};
    const bool attached = attach != nullptr && fgets(device, sizeof device, attach) != nullptr;
    if (attach != nullptr) pclose(attach);
    if (!attached) return "no loop device for the exFAT volume";
    std::string loop = device;
    loop.erase(loop.find_last_not_of('\n') + 1);
    loops_.push_back(loop);
    const std::string command =
        "mount.exfat-fuse -o " + options + ",allow_other '" + loop + "' '" + folder.string() + "' >/dev/null 2>&1";
    return Mounted(std::system(command.c_str()) == 0, folder, "no exFAT volume could be mounted");
  }

  // An ext4 volume on a loop device, which goes with the volume.
  std::string Ext4(const fs::path& folder) { return OnALoopDevice(folder, "64M", "mkfs.ext4 -q -F", "ext4"); }

  // An xfs volume on a loop device (of 300 MiB, the least xfs takes), which goes with the volume.
  std::string Xfs(const fs::path& folder) { return OnALoopDevice(folder, "300M", "mkfs.xfs -q -f", "xfs"); }

  // An overlay on `folder` of the folder `lower`, which stays as it is, with its upper layer beside `folder`.
  std::string Overlay(const fs::path& lower, const fs::path& folder) {
    const std::string upper = folder.string() + ".upper";
    const std::string work = folder.string() + ".work";
    for (const fs::path& made : {folder, fs::path(upper), fs::path(work)}) fs::create_directories(made);
    const std::string layers = "lowerdir=" + lower.string() + ",upperdir=" + upper + ",workdir=" + work;
    const bool done = mount("overlay", folder.c_str(), "overlay", 0, layers.c_str()) == 0;
    return Mounted(done, folder, std::string("no overlay can be mounted: ") + std::strerror(errno));
  }

  // The folder `from` served on `folder` through bindfs with `how` (--chmod-deny, --chown-deny).
  std::string Served(const fs::path& from, const fs::path& folder, const std::string& how) {
    fs::create_directories(from);
    fs::create_directories(folder);
    // Named as a mount from fstab names it ("fuse.bindfs"), which the writer knows and still does not trust: bindfs
    // may hide what the file carries.
    const std::string command =
        "bindfs -o subtype=bindfs " + how + " '" + from.string() + "' '" + folder.string() + "' >/dev/null 2>&1";
    return Mounted(std::system(command.c_str()) == 0, folder, "bindfs " + how + " could not mount");
  }

  // The folder `from` served on `folder` through sshfs, as a network mount: OpenSSH's SFTP server is started by the
  // client itself through a stand-in for ssh, so no daemon and no login is needed. Like every SFTP mount it shows one
  // link, no ACL and no extended attribute of a file, numbers each name as a file of its own, has no unnamed files
  // and answers a rename that must not replace with EINVAL.
  // `server_options` are the SFTP server's own (-P refuses requests, as many hosted servers do).
  std::string Sshfs(const fs::path& from, const fs::path& folder, const std::string& server_options = "") {
    fs::create_directories(from);
    fs::create_directories(folder);
    const fs::path ssh = folder.string() + ".ssh";
    std::ofstream(ssh) << "#!/bin/sh\nexec " << kSftpServer << " " << server_options << "\n";
    fs::permissions(ssh, fs::perms::owner_all);
    const std::string command = SshfsProgram() + " -o ssh_command='" + ssh.string() +
                                "',allow_other 'localhost:" + from.string() + "' '" + folder.string() +
                                "' >/dev/null 2>&1";
    return Mounted(std::system(command.c_str()) == 0, folder, "sshfs could not mount");
  }

  // The folder `from` served on `folder` through the tests' own FUSE server that uploads as it closes (see
  // support/upload_fs.cpp), with `how` (its options).
  std::string Uploading(const fs::path& from, const fs::path& folder, const std::string& how) {
    fs::create_directories(from);
    fs::create_directories(folder);
    const std::string command = std::string(QN_TEST_UPLOAD_FS) + " '" + from.string() + "' '" + folder.string() + "' " +
                                how + " >/dev/null 2>&1";
    return Mounted(std::system(command.c_str()) == 0, folder,
                   "the uploading file system could not mount (" + how + ")");
  }

  // Unmounts every volume and lets its loop device go.
  void Unmount() {
    for (auto folder = mounted_.rbegin(); folder != mounted_.rend(); ++folder)
      if (umount2(folder->c_str(), 0) != 0) umount2(folder->c_str(), MNT_DETACH);
    for (const std::string& loop : loops_) std::system(("losetup -d '" + loop + "' 2>/dev/null").c_str());
    mounted_.clear();
    loops_.clear();
  }

 private:
  // A volume of the file system that `make` (a mkfs and its options) makes in an image of `size` beside `folder`,
  // mounted on `folder` through a loop device that goes with it.
  std::string OnALoopDevice(const fs::path& folder, const char* size, const char* make, const char* kind) {
    fs::create_directories(folder);
    const std::string image = folder.string() + ".img";
    const std::string command = "truncate -s " + std::string(size) + " '" + image + "' && " + make + " '" + image +
                                "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + folder.string() + "'";
    return Mounted(std::system(command.c_str()) == 0, folder,
                   std::string("no ") + kind + " volume could be made and mounted");
  }

  std::string Mounted(bool done, const fs::path& folder, const std::string& otherwise) {
    if (!done) return otherwise;
    mounted_.push_back(folder);
    return {};
  }

  std::vector<fs::path> mounted_;
  std::vector<std::string> loops_;
};

// Why a volume that `mount` mounts cannot be had here, tried once in a child process with a mount namespace of its
// own; empty when it can.
std::string VolumeMissing(const std::function<std::string(Volumes&)>& mount) {
  const std::vector<std::string> faults = FaultsInChild(
      [&]() -> std::vector<std::string> {
        Volumes volumes;
        std::string missing = Volumes::OwnNamespace();
        if (missing.empty()) missing = mount(volumes);
        volumes.Unmount();
        return missing.empty() ? std::vector<std::string>() : std::vector<std::string>{missing};
      },
      120s);
  return faults.empty() ? std::string() : faults.front();
}

// A volume of fixed owners and modes as a desktop mounts a stick: its kind, whether it is mounted for the process's
// user or for another (uid 1000, onto which root writes), the mount's umask, and whether a third user writes
// (AsAnotherUser) where root would.
struct FixedVolume {
  const char* name;
  bool exfat;
  bool own;
  const char* umask;
  bool another_user;
};

TEST_F(EveryWriter, OnAVolumeOfFixedOwnersAndModesTheOutputIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a volume needs root";
  const FixedVolume volumes[] = {
      {"a FAT volume of the user's, umask 022", false, true, "022", false},
      {"a FAT volume of the user's, umask 077", false, true, "077", false},
      {"a FAT volume of another user's, umask 077, as root", false, false, "077", false},
      {"an exFAT volume of another user's, umask 077, as root", true, false, "077", false},
      {"a FAT volume of another user's, umask 000, as a third user", false, false, "000", true},
      {"an exFAT volume of another user's, umask 000, as a third user", true, false, "000", true}};
  for (const FixedVolume& volume : volumes) {
    const std::string missing =
        volume.exfat ? VolumeToolsMissing(kExFatTools, kExFatPackages) : VolumeToolsMissing(kFatTools, kFatPackages);
    if (!missing.empty()) {
      std::cout << volume.name << " not tried: " << missing << "\n";
      continue;
    }
    const fs::path folder = tmp.path() / ("volume-" + std::to_string(&volume - volumes));
    const std::string owner = volume.own ? std::to_string(geteuid()) : "1000";
    const std::string group = volume.own ? std::to_string(getegid()) : "1000";
    const std::string options = "uid=" + owner + ",gid=" + group + ",umask=" + volume.umask;
    Volumes mounted;
    ForEachWriterSideBySide(
        volume.name,
        [&](const Writer& writer) -> std::vector<std::string> {
          const Cell cell = NewCell(writer, folder);
          if (volume.another_user) {
            const std::string missing = AsAnotherUser();
            if (!missing.empty()) return {missing};
          }
          const std::string shell = ShellRedirects(cell.shared / "shell.txt");
          if (!shell.empty()) return {shell};
          // fusefat refuses a write that follows one back into the file, as the zip library writes each member's
          // header of the workbook: that write fails with the volume's reason and must still leave nothing.
          const bool volume_refuses = !volume.exfat && writer.file == "Bill_of_materials.xlsx";
          std::vector<std::string> found;
          for (const std::string round : {"a new file", "an old file replaced"}) {
            const Outcome outcome = writer.write(cell.target);
            if (!(volume_refuses && !outcome.written && Holds(outcome.said, "Operation not permitted")))
              Add(found, WrittenFaults(writer, outcome, cell.target), round);
            const std::set<std::string> left = LeftBeside(writer, cell.shared, {"shell.txt"});
            if (!left.empty()) found.push_back(round + " left in the folder: " + Listed(left));
          }
          return found;
        },
        [&] {
          const std::string missing = Volumes::OwnNamespace();
          if (!missing.empty()) return missing;
          return volume.exfat ? mounted.ExFat(folder, options) : mounted.Fat(folder, options);
        },
        [&] { mounted.Unmount(); });
  }
}

// A long name of characters beyond ASCII: the writer's with its stem 'x' and 100 times 'ä' (201 bytes, so that
// byte 200 falls inside a character), its extension kept, and so for the files beside it; its output, which names
// the files beside it, is taken as if it named them as before.
Writer LongNamed(Writer writer) {
  const std::string stem = fs::path(writer.file).stem().string();
  std::string longer = "x";
  for (int count = 0; count < 100; ++count) longer += "\xC3\xA4";
  const auto renamed = [&](const std::string& name) {
    return fs::path(name).stem() == stem ? longer + fs::path(name).extension().string() : name;
  };
  writer.file = renamed(writer.file);
  for (std::string& name : writer.beside) name = renamed(name);
  writer.looks_written = [looks = writer.looks_written, stem, longer](const std::string& bytes) {
    std::string named = bytes;
    for (std::size_t at; (at = named.find(longer)) != std::string::npos;) named.replace(at, longer.size(), stem);
    return looks(named);
  };
  return writer;
}

// exFAT stores names as Unicode and refuses one cut inside a character: a long name of characters beyond ASCII
// (205 bytes and more) that a shell writes there is written, and nothing else is left. The writers that name their
// file themselves take no such name.
TEST_F(EveryWriter, ALongNonAsciiNameIsWrittenOnExFat) {
  const std::string missing = VolumeToolsMissing(kExFatTools, kExFatPackages);
  if (!missing.empty()) GTEST_SKIP() << missing;
  const fs::path folder = tmp.path() / "exfat";
  Volumes mounted;
  ForEachWriterSideBySide(
      "a long non-ASCII name on exFAT",
      [&](const Writer& writer) -> std::vector<std::string> {
        if (writer.names_itself) return {};
        const Writer named = LongNamed(writer);
        const Cell cell = NewCell(named, folder);
        const std::string shells = "y" + named.file.substr(1);
        const std::string shell = ShellRedirects(cell.shared / shells);
        if (!shell.empty()) return {shell};
        std::vector<std::string> found = WrittenFaults(named, named.write(cell.target), cell.target);
        const std::set<std::string> left = LeftBeside(named, cell.shared, {shells});
        if (!left.empty()) found.push_back("left in the folder: " + Listed(left));
        return found;
      },
      [&] {
        const std::string missing = Volumes::OwnNamespace();
        return missing.empty() ? mounted.ExFat(folder, "uid=" + std::to_string(geteuid()) +
                                                           ",gid=" + std::to_string(getegid()) + ",umask=022")
                               : missing;
      },
      [&] { mounted.Unmount(); });
}

// A write killed during its commit (SIGKILL) on the file systems of volumes a user meets: on ext4, which makes
// unnamed files, nothing is left; on FAT, which makes none, at most the write's one hidden temporary for each file
// it writes. The next write works.
TEST_F(EveryWriter, AKilledWriteLeavesNothingOnExt4AndAtMostItsTemporaryOnFat) {
  std::string missing = VolumeToolsMissing(kFatTools, kFatPackages);
  if (missing.empty()) missing = VolumeToolsMissing({"mkfs.ext4", "losetup"}, "e2fsprogs, mount");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const struct {
    const char* name;
    fs::path folder;
    bool unnamed_files;
  } volumes[] = {{"ext4", tmp.path() / "ext4", true}, {"FAT", tmp.path() / "fat", false}};
  Volumes mounted;
  ForEachWriterSideBySide(
      "a write killed on ext4 and on FAT",
      [&](const Writer& writer) {
        std::vector<std::string> found;
        for (const auto& volume : volumes)
          Add(found, KilledThenWritten(writer, NewCell(writer, volume.folder), volume.unnamed_files), volume.name);
        return found;
      },
      [&] {
        std::string missing = Volumes::OwnNamespace();
        if (missing.empty()) missing = mounted.Ext4(volumes[0].folder);
        if (missing.empty())
          missing = mounted.Fat(volumes[1].folder, "uid=" + std::to_string(geteuid()) +
                                                       ",gid=" + std::to_string(getegid()) + ",umask=022");
        return missing;
      },
      [&] { mounted.Unmount(); });
}

// Folders under the names writers once gave their private folders (".<target>.writing.<suffix>"), each with a
// marker of that form (the folder's device and inode, which anyone who sees the folder can read; here as the
// writer sees it below `shown`) but that another user could have filled: a drop box of the user's in a co-worker's
// group folder (the group may add files, the sticky bit keeps the user's from being deleted by them), renamed there
// by the co-worker; a private folder whose marker is the co-worker's (as root only); one whose marker has a second
// link; one holding a nested write's folder that anyone may write. Made below `made` (where modes and owners are
// set) beside the target `file`.
struct PlantedFolders {
  std::set<std::string> names;
  std::map<fs::path, std::string> files;  // what each holds, below `made`
};
PlantedFolders PlantFoldersAnotherUserCouldFill(const fs::path& made, const fs::path& shown, const std::string& file) {
  const struct {
    const char* suffix;
    mode_t mode;
    bool coworkers_marker;
    bool linked_marker;
    bool open_nested;
  } layouts[] = {{"DropBox1", 03775, false, false, false},
                 {"Theirs02", 0700, true, false, false},
                 {"Linked03", 0700, false, true, false},
                 {"Nested04", 0700, false, false, true}};
  // A marker in that form, the user's and private unless said otherwise.
  const auto mark = [](const fs::path& folder, const fs::path& seen, const std::string& suffix) {
    const struct stat status = Status(seen);
    const fs::path marker = folder / ("." + suffix);
    std::ofstream(marker) << status.st_dev << " " << status.st_ino << "\n";
    chmod(marker.c_str(), 0600);
    return marker;
  };
  PlantedFolders planted;
  for (const auto& layout : layouts) {
    if (layout.coworkers_marker && geteuid() != 0) continue;
    const std::string name = "." + file + ".writing." + layout.suffix;
    const fs::path folder = made / name;
    fs::create_directory(folder);
    std::ofstream(folder / "contract.pdf") << "signed " << layout.suffix << "\n";
    const fs::path marker = mark(folder, shown / name, layout.suffix);
    if (layout.coworkers_marker) chown(marker.c_str(), kCoWorker, kCoWorker);
    if (layout.linked_marker) fs::create_hard_link(marker, made.parent_path() / "marker-link");
    if (layout.open_nested) {
      const fs::path nested = folder / ".inner.stp.writing.Inner000";
      fs::create_directory(nested);
      std::ofstream(nested / "dropped.txt") << "dropped by anyone\n";
      mark(nested, shown / name / nested.filename(), "Inner000");
      chmod(nested.c_str(), 0777);
    }
    chmod(folder.c_str(), layout.mode);
    planted.names.insert(name);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) planted.files[entry.path()] = Read(entry.path());
  }
  return planted;
}

// The faults of the planted folders: each file that is gone or changed.
std::vector<std::string> GoneOrChanged(const PlantedFolders& planted) {
  std::vector<std::string> found;
  for (const auto& [file, bytes] : planted.files)
    if (Read(file) != bytes) found.push_back(file.string() + " is gone or changed");
  return found;
}

// Mounts that refuse every chmod or every chown but keep owners (bindfs --chmod-deny and --chown-deny, as some FUSE
// and network mounts behave), each serving a folder of the local disk: a new file is written; an old file of 0600
// is replaced and stays as a shell's redirection leaves it (root replacing the user's file where chown is refused:
// still the user's, still 0600); folders that another user could have filled under the names writers once gave
// their private folders stay with all they hold.
TEST_F(EveryWriter, OnAMountThatRefusesChmodOrChownNothingOfTheUsersGoes) {
  std::string missing = VolumeToolsMissing({"bindfs"}, "bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const struct {
    const char* name;
    const char* how;
    uid_t owner;  // of the old file
  } mounts[] = {{"a mount that refuses chmod", "--chmod-deny", geteuid()},
                {"a mount that refuses chown, root replacing the user's file", "--chown-deny", 1000}};
  const auto served = [&](std::size_t mount) { return tmp.path() / ("served-" + std::to_string(mount)); };
  const auto shown = [&](std::size_t mount) { return tmp.path() / ("shown-" + std::to_string(mount)); };
  Volumes mounted;
  ForEachWriterSideBySide(
      "mounts that refuse chmod or chown",
      [&](const Writer& writer) {
        std::vector<std::string> found;
        for (std::size_t at = 0; at < std::size(mounts); ++at) {
          const std::string name = mounts[at].name;
          const Cell made = NewCell(writer, served(at));
          const fs::path folder = shown(at) / made.shared.lexically_relative(served(at));
          const fs::path target = folder / writer.file;
          const PlantedFolders planted = PlantFoldersAnotherUserCouldFill(made.shared, folder, writer.file);
          Add(found, WrittenFaults(writer, writer.write(target), target), name + ", a new file");
          const fs::path twin = made.shared / "shell.txt";
          PlantOldFile(twin, 0600);
          chmod(made.target.c_str(), 0600);
          for (const fs::path& file : {made.target, twin}) chown(file.c_str(), mounts[at].owner, mounts[at].owner);
          const std::string shell = ShellRedirects(folder / "shell.txt");
          if (!shell.empty()) found.push_back(name + ": " + shell);
          Add(found, WrittenFaults(writer, writer.write(target), target), name + ", an old file replaced");
          Add(found, Unlike(writer.file, CarriedBy(target), CarriedBy(folder / "shell.txt")), name);
          Add(found, GoneOrChanged(planted), name);
          std::set<std::string> also = planted.names;
          also.insert("shell.txt");
          const std::set<std::string> left = LeftBeside(writer, folder, also);
          if (!left.empty()) found.push_back(name + ": left in the folder: " + Listed(left));
        }
        return found;
      },
      [&] {
        std::string missing = Volumes::OwnNamespace();
        for (std::size_t at = 0; at < std::size(mounts) && missing.empty(); ++at)
          missing = mounted.Served(served(at), shown(at), mounts[at].how);
        return missing;
      },
      [&] { mounted.Unmount(); });
}

// A network mount, which shows a file without what the server keeps beside its bytes (sshfs standing in: the server
// is a folder here, so what stands there is seen as it is): a new file is said written where it landed, and a file
// with a second link, an access ACL and an extended attribute on the server keeps all three, as a shell's
// redirection keeps them; nothing of a write is left on the server. The writer cannot see these there, so it writes
// in place and keeps its temporaries in the user's private folder on the local disk. A server that sets no attributes
// (no times, no cut of an open file) still takes a file longer than the output, cut as a shell's redirection cuts it,
// at its open.
TEST_F(EveryWriter, OnANetworkMountAFileIsWrittenAsAShellWritesIt) {
  std::string missing = VolumeToolsMissing({}, "");
  if (missing.empty() && SshfsProgram().empty())
    missing = "sshfs is missing (scripts/install-deps takes it out of Debian's package sshfs)";
  if (missing.empty() && access(kSftpServer, X_OK) != 0)
    missing = "no SFTP server (Debian package openssh-sftp-server)";
  if (!missing.empty()) GTEST_SKIP() << missing;
  const fs::path served = tmp.path() / "served";
  const fs::path shown = tmp.path() / "shown";
  const fs::path strict_served = tmp.path() / "strict-served";
  const fs::path strict_shown = tmp.path() / "strict-shown";
  Volumes mounted;
  ForEachWriterSideBySide(
      "a network mount",
      [&](const Writer& writer) {
        std::vector<std::string> found;
        const Cell made = NewCell(writer, served);
        const fs::path folder = shown / made.shared.lexically_relative(served);
        const fs::path target = folder / writer.file;
        Add(found, WrittenFaults(writer, writer.write(target), target), "a new file");
        std::set<std::string> left = LeftBeside(writer, made.shared);
        if (!left.empty()) found.push_back("a new file: left on the server: " + Listed(left));

        const fs::path other = made.shared / "other-name";
        const std::string linked = LinkElsewhere(made.target, made.shared / "elsewhere");
        if (!linked.empty()) return std::vector<std::string>{linked};
        const std::string acl = SetAcl(made.target, "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---");
        if (!acl.empty()) return std::vector<std::string>{acl};
        if (setxattr(made.target.c_str(), "user.xdg.tags", "kept", 4, 0) != 0)
          return std::vector<std::string>{std::string("no attribute can be set here: ") + std::strerror(errno)};
        const Carried before = CarriedBy(made.target);
        Add(found, WrittenFaults(writer, writer.write(target), target), "an old file");
        Add(found, Unlike(writer.file + " on the server", CarriedBy(made.target), before), "an old file");
        if (Read(made.shared / "elsewhere" / writer.file) != Read(made.target))
          found.push_back("an old file: its second link on the server does not hold what the file holds");
        left = LeftBeside(writer, made.shared, {"elsewhere"});
        if (!left.empty()) found.push_back("an old file: left on the server: " + Listed(left));

        const Cell strict = NewCell(writer, strict_served);
        const fs::path longer = strict_shown / strict.shared.lexically_relative(strict_served) / writer.file;
        std::ofstream(strict.target, std::ios::binary) << std::string(std::size_t{2} << 20, 'x');
        Add(found, WrittenFaults(writer, writer.write(longer), longer), "a longer file, attributes refused");
        if (Read(strict.target).find(std::string(64, 'x')) != std::string::npos)
          found.push_back("a longer file, attributes refused: not cut to the output");
        left = LeftBeside(writer, strict.shared);
        if (!left.empty()) found.push_back("a longer file, attributes refused: left on the server: " + Listed(left));
        return found;
      },
      [&] {
        std::string missing = Volumes::OwnNamespace();
        if (missing.empty()) missing = mounted.Sshfs(served, shown);
        return missing.empty() ? mounted.Sshfs(strict_served, strict_shown, "-P setstat,fsetstat,lsetstat") : missing;
      },
      [&] { mounted.Unmount(); });
}

// Enters a user namespace of this (single-threaded) process's own whose maps `uids` and `gids` (lines "inside
// outside count") a helper process of the machine's namespace writes, as newuidmap does for rootless containers:
// empty when entered, else why not.
std::string EnterUserNamespace(const std::string& uids, const std::string& gids) {
  int entered[2];
  int mapped[2];
  if (pipe(entered) != 0 || pipe(mapped) != 0) return std::string("no pipe: ") + std::strerror(errno);
  const pid_t parent = getpid();
  const pid_t helper = fork();
  if (helper == 0) {
    // Each side keeps only the ends it uses, so that the other's end shows as the end of the pipe, not as a wait.
    close(entered[1]);
    close(mapped[0]);
    char byte = 0;
    if (read(entered[0], &byte, 1) != 1) _exit(1);
    const std::string process = "/proc/" + std::to_string(parent);
    bool done = true;
    for (const auto& [file, map] : {std::pair{"/uid_map", uids}, std::pair{"/gid_map", gids}}) {
      const int fd = open((process + file).c_str(), O_WRONLY | O_CLOEXEC);
      done = done && fd >= 0 && write(fd, map.data(), map.size()) == static_cast<ssize_t>(map.size());
      if (fd >= 0) close(fd);
    }
    byte = done ? 1 : 0;
    _exit(write(mapped[1], &byte, 1) == 1 && done ? 0 : 1);
  }
  close(entered[0]);
  close(mapped[1]);
  std::string why;
  if (unshare(CLONE_NEWUSER) != 0) why = std::string("no user namespace: ") + std::strerror(errno);
  char byte = why.empty() ? 1 : 0;
  if (write(entered[1], &byte, 1) != 1 && why.empty()) why = "the map helper went away";
  if (why.empty() && (read(mapped[0], &byte, 1) != 1 || byte != 1)) why = "the namespace's maps could not be written";
  int status = 0;
  close(entered[1]);
  if (helper > 0) qn_test::ended_within(helper, 30s, status);
  close(mapped[0]);
  // Root of the namespace, with its rights there.
  if (why.empty() && (setresgid(0, 0, 0) != 0 || setresuid(0, 0, 0) != 0))
    why = std::string("root of the namespace cannot be become: ") + std::strerror(errno);
  return why;
}

// In a user namespace that maps only some ids (as sandboxes and rootless containers start programs: root and a range
// of subordinate ids), every id it does not map shows as the overflow id 65534, root's, a stranger's and a
// co-worker's alike, and 65534 inside may itself be a mapped id. A stranger's 0666 file planted under the output's
// name in a sticky folder everybody writes, whose owner shows the same overflow id, is refused as outside the
// namespace, never filled; a co-worker's team file of an unmapped owner and group is written in place and keeps
// both, never given to whoever 65534 maps to. Owners are checked from outside the namespace.
TEST_F(EveryWriter, InAUserNamespaceAnOwnerItCannotNameIsNobodyToTrust) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users and a namespace's maps need root";
  constexpr uid_t kFolderOwner = 2001;
  constexpr uid_t kStranger = 2002;
  constexpr uid_t kTeamMate = 1001;
  constexpr gid_t kUnmappedGroup = 100;
  // Root, and 65536 subordinate ids from 100000 on for the ids 1 to 65536 inside.
  const std::string map = "0 0 1\n1 100000 65536\n";
  const fs::path base = tmp.path() / "namespace";
  const auto sticky = [&](std::size_t at) { return base / std::to_string(at) / "sticky"; };
  const auto team = [&](std::size_t at) { return base / std::to_string(at) / "team"; };
  fs::create_directories(base);
  chmod(tmp.path().c_str(), 0755);
  chmod(base.c_str(), 0755);
  for (std::size_t at = 0; at < writers_.size(); ++at) {
    for (const fs::path& folder : {sticky(at), team(at)}) fs::create_directories(folder);
    chmod(sticky(at).c_str(), 01777);
    chown(sticky(at).c_str(), kFolderOwner, kFolderOwner);
    chmod(team(at).c_str(), 0777);
    PlantOldFile(sticky(at) / writers_[at].file, 0666);
    chown((sticky(at) / writers_[at].file).c_str(), kStranger, kStranger);
    PlantOldFile(team(at) / writers_[at].file, 0664);
    chown((team(at) / writers_[at].file).c_str(), kTeamMate, kUnmappedGroup);
  }
  ForEachWriterSideBySide(
      "a user namespace",
      [&](const Writer& writer) {
        const std::size_t at = static_cast<std::size_t>(&writer - writers_.data());
        std::vector<std::string> found;
        const Outcome planted = writer.write(sticky(at) / writer.file);
        if (planted.written) found.push_back("a stranger's file in a sticky folder: said written");
        if (!Holds(planted.said, std::strerror(EACCES)))
          found.push_back("a stranger's file in a sticky folder: \"Permission denied\" not said; said: " +
                          planted.said);
        Add(found, WrittenFaults(writer, writer.write(team(at) / writer.file), team(at) / writer.file),
            "a co-worker's team file");
        return found;
      },
      [&] {
        // The user is in the co-worker's group, as in a team; the group stays the process's in the namespace.
        if (setgroups(1, &kUnmappedGroup) != 0) return std::string("no group of the team: ") + std::strerror(errno);
        return EnterUserNamespace(map, map);
      },
      [] {});
  for (std::size_t at = 0; at < writers_.size(); ++at) {
    SCOPED_TRACE(writers_[at].name);
    EXPECT_EQ(Read(sticky(at) / writers_[at].file), kOldText) << "a stranger's planted file was written";
    const struct stat teams = Status(team(at) / writers_[at].file);
    EXPECT_EQ(teams.st_uid, kTeamMate) << "the co-worker's team file was given away";
    EXPECT_EQ(teams.st_gid, kUnmappedGroup) << "the co-worker's team file lost its group";
    EXPECT_EQ(teams.st_mode & 07777, 0664U);
  }
}

// A co-worker (another user, without root's rights) who watches a folder and opens every file there whose name
// starts with ".qn" the moment it shows, keeps it open and reads it then and once more at the end of the watch: a
// child process whose faults are the bytes it read and, where it must see one (`must_see`), that it saw no such name.
struct Onlooker {
  ChildWithFaults child;
  int stop = -1;  // closing it ends the watch
};
Onlooker StartOnlooker(const fs::path& folder, bool must_see) {
  Onlooker started;
  int stop[2];
  if (pipe2(stop, O_CLOEXEC) != 0) return started;
  const int watched = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  started.child = StartInChild(
      [&]() -> std::vector<std::string> {
        close(stop[1]);
        DIR* listing = watched >= 0 ? fdopendir(watched) : nullptr;
        if (listing == nullptr || setgroups(0, nullptr) != 0 || setresgid(kCoWorker, kCoWorker, kCoWorker) != 0 ||
            setresuid(kCoWorker, kCoWorker, kCoWorker) != 0)
          return {std::string("no co-worker watches the folder: ") + std::strerror(errno)};
        std::map<std::string, int> opened;
        std::map<std::string, std::size_t> read_from;
        for (bool last = false; !last;) {
          pollfd wait{stop[0], POLLIN, 0};
          last = poll(&wait, 1, 1) != 0;
          rewinddir(listing);
          while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (!StartsWith(name, ".qn") || opened.count(name) != 0) continue;
            read_from[name];
            const int fd = openat(dirfd(listing), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) opened[name] = fd;
          }
          char piece[4096];
          for (const auto& [name, fd] : opened)
            read_from[name] = std::max(
                read_from[name], static_cast<std::size_t>(std::max<ssize_t>(pread(fd, piece, sizeof piece, 0), 0)));
        }
        std::vector<std::string> found;
        for (const auto& [name, bytes] : read_from)
          if (bytes > 0) found.push_back("a co-worker read " + std::to_string(bytes) + " bytes from " + name);
        if (must_see && read_from.empty()) found.push_back("the co-worker saw no file of the write in the folder");
        return found;
      },
      120s);
  if (watched >= 0) close(watched);
  close(stop[0]);
  started.stop = stop[1];
  return started;
}

// A mount that gives new files more than they are made with (bindfs --create-with-perms=a+r, as FUSE and network
// mounts that set new files' permissions do): while the user's private file (0600) is written, a co-worker who opens
// every file of the write the moment it shows in the folder (StartOnlooker) reads nothing, neither the old content
// nor the output; the file is written, stays 0600, and nothing is left. The writer's first temporary there is held
// (hook::hold), so that the co-worker surely meets it. Where the content goes is decided by the one writer before
// it takes any: the column runs for the representing writers.
TEST_F(EveryWriter, OnAMountThatWidensNewFilesNobodyElseReadsAPrivateFile) {
  const std::string missing = VolumeToolsMissing({"bindfs"}, "bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const fs::path served = tmp.path() / "served";
  const fs::path shown = tmp.path() / "shown";
  Volumes mounted;
  ForEachWriterSideBySide(
      "a mount that widens new files",
      [&](const Writer& writer) {
        const Cell made = NewCell(writer, served);
        const fs::path folder = fs::canonical(shown / made.shared.lexically_relative(served));
        const fs::path target = folder / writer.file;
        PlantOldFile(made.target, 0600);
        // bindfs is a mount the writer does not trust to show all, so it makes nothing in the folder to be seen.
        const Onlooker onlooker = StartOnlooker(folder, false);
        write_hook_arming arming;
        arming.what = hook::hold;
        arming.folder = folder.string();
        const Outcome outcome = WriteArmed(writer, target, arming);
        close(onlooker.stop);
        std::vector<std::string> found = FaultsOf(onlooker.child);
        Add(found, WrittenFaults(writer, outcome, target));
        if ((Status(target).st_mode & 07777) != 0600)
          found.push_back("the file has mode " + Octal(Status(target).st_mode & 07777) + ", not 0600");
        const std::set<std::string> left = LeftBeside(writer, folder);
        if (!left.empty()) found.push_back("left in the folder: " + Listed(left));
        return found;
      },
      [&] {
        const std::string missing = Volumes::OwnNamespace();
        return missing.empty() ? mounted.Served(served, shown, "--create-with-perms=a+r") : missing;
      },
      [&] { mounted.Unmount(); }, Rows::representing);
}

// A sandbox that shows the system read-only and binds the one file it hands over writable into it (bwrap --ro-bind /
// / --bind file file, a container started read-only with a file as its volume): nothing can be made beside the file,
// which is written in place, as a shell's redirection writes it. The choice lies in the one writer: the column runs
// for the representing writers.
TEST_F(EveryWriter, OnAReadOnlyMountAFileBoundWritableIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "mounts need root";
  const fs::path base = tmp.path() / "sandbox";
  ForEachWriterSideBySide(
      "a read-only mount with the file bound writable",
      [&](const Writer& writer) -> std::vector<std::string> {
        const Cell made = NewCell(writer, base);
        PlantOldFile(made.target, 0644);
        const fs::path shown = made.shared.string() + ".shown";
        fs::create_directories(shown);
        const fs::path target = shown / writer.file;
        if (mount(made.shared.c_str(), shown.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, shown.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0 ||
            mount(made.target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
          return {std::string("no read-only mount with a writable file: ") + std::strerror(errno)};
        std::vector<std::string> found;
        Add(found, WrittenFaults(writer, writer.write(target), target));
        for (const fs::path& mounted : {target, shown}) umount2(mounted.c_str(), MNT_DETACH);
        if ((Status(made.target).st_mode & 07777) != 0644)
          found.push_back("the file has mode " + Octal(Status(made.target).st_mode & 07777) + ", not 0644");
        const std::set<std::string> left = LeftBeside(writer, made.shared);
        if (!left.empty()) found.push_back("left in the folder: " + Listed(left));
        return found;
      },
      [] { return Volumes::OwnNamespace(); }, [] {}, Rows::representing);
}

// The project ID of `path` (the key of directory-tree quotas on xfs and ext4); -1 where it has none.
long ProjectId(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  fsxattr attributes{};
  const bool known = fd >= 0 && ioctl(fd, FS_IOC_FSGETXATTR, &attributes) == 0;
  if (fd >= 0) close(fd);
  return known ? static_cast<long>(attributes.fsx_projid) : -1;
}

// Gives `path` the project ID `id` (root's right): empty when done, else why not.
std::string SetProjectId(const fs::path& path, unsigned id) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  fsxattr attributes{};
  bool done = fd >= 0 && ioctl(fd, FS_IOC_FSGETXATTR, &attributes) == 0;
  attributes.fsx_projid = id;
  done = done && ioctl(fd, FS_IOC_FSSETXATTR, &attributes) == 0;
  const int cause = errno;
  if (fd >= 0) close(fd);
  return done ? std::string() : std::string("no project ID can be set here: ") + std::strerror(cause);
}

// A file on xfs that root gave a project ID (the key of the quota of a directory tree) keeps it when the user
// writes it, as it keeps it when a shell's redirection writes into it, so it still counts against that project. The
// project ID goes over in the one writer, whichever writer hands it the content: the column runs for the
// representing writers.
TEST_F(EveryWriter, AFileOnXfsKeepsItsProjectId) {
  const fs::path volume = tmp.path() / "xfs";
  std::string missing = VolumeToolsMissing({"mkfs.xfs", "losetup"}, "xfsprogs, mount");
  if (missing.empty()) {
    missing = VolumeMissing([&](Volumes& probe) { return probe.Xfs(volume); });
    if (!missing.empty()) missing += " (needs the kernel's xfs and a free loop device)";
  }
  if (!missing.empty()) GTEST_SKIP() << missing;
  Volumes mounted;
  constexpr unsigned kProject = 42;
  ForEachWriterSideBySide(
      "a file with a project ID on xfs",
      [&](const Writer& writer) {
        const Cell cell = NewCell(writer, volume);
        PlantOldFile(cell.target, 0644);
        const std::string set = SetProjectId(cell.target, kProject);
        if (!set.empty()) return std::vector<std::string>{set};
        std::vector<std::string> found = WrittenFaults(writer, writer.write(cell.target), cell.target);
        if (ProjectId(cell.target) != kProject)
          found.push_back("the file has project ID " + std::to_string(ProjectId(cell.target)) + ", not " +
                          std::to_string(kProject));
        const std::set<std::string> left = LeftBeside(writer, cell.shared);
        if (!left.empty()) found.push_back("left in the folder: " + Listed(left));
        return found;
      },
      [&] {
        const std::string missing = Volumes::OwnNamespace();
        return missing.empty() ? mounted.Xfs(volume) : missing;
      },
      [&] { mounted.Unmount(); }, Rows::representing);
}

// An overlay mount (a container's or a live system's root) whose lower layer holds the user's file with a second
// hard link: the first open for writing copies the file up to the upper layer, a new file, so what the writer opens
// is not the file it looked at. It is a regular file of the same owner under the same name, which a shell's
// redirection writes: the writer writes it too, and it carries what the shell's file carries. Whether a file copied
// up is taken lies in the one writer's steps: the column runs for the representing writers.
TEST_F(EveryWriter, AFileThatAnOverlayCopiesUpWhenOpenedIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "an overlay mount needs root";
  const fs::path lower = tmp.path() / "lower";
  const fs::path merged = tmp.path() / "merged";
  const std::string missing = VolumeMissing([&](Volumes& probe) {
    fs::create_directories(lower);
    return probe.Overlay(lower, tmp.path() / "overlay-probe");
  });
  if (!missing.empty()) GTEST_SKIP() << missing << " (needs the kernel's overlay file system)";
  const auto folder_of = [&](const fs::path& base, const Writer& writer) {
    return base / std::to_string(&writer - writers_.data());
  };
  Volumes mounted;
  ForEachWriterSideBySide(
      "a file an overlay copies up",
      [&](const Writer& writer) {
        const fs::path folder = folder_of(merged, writer);
        return LikeTheShell(writer, folder / writer.file, folder / "shell.txt", 0);
      },
      [&] {
        for (const Writer& writer : writers_) {
          if (!writer.represents) continue;
          const fs::path folder = folder_of(lower, writer);
          fs::create_directories(folder);
          for (const std::string& name : {writer.file, std::string("shell.txt")}) {
            PlantOldFile(folder / name, 0644);
            const std::string linked = LinkElsewhere(folder / name, folder_of(lower / "links", writer));
            if (!linked.empty()) return linked;
          }
        }
        const std::string missing = Volumes::OwnNamespace();
        return missing.empty() ? mounted.Overlay(lower, merged) : missing;
      },
      [&] { mounted.Unmount(); }, Rows::representing);
}

// Sets or clears one of the inode's flags that chattr sets (FS_APPEND_FL, FS_NODUMP_FL) on `path`: empty when
// done, else why not.
std::string SetFlag(const fs::path& path, int flag, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::string("no flags here: ") + std::strerror(errno);
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | flag : flags & ~flag;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  const int cause = errno;
  close(fd);
  return done ? std::string() : std::string("the flag cannot be set here: ") + std::strerror(cause);
}

// A folder with the append-only flag (chattr +a: names may be added, none removed or renamed over), as log and
// archive folders are kept: a new file is written there, an old one rewritten as a shell's redirection rewrites it
// (its owner, mode and links as they were), and nothing else is left, since nothing could ever be removed there.
TEST_F(EveryWriter, InAnAppendOnlyFolderNewFilesAreWrittenAndOldOnesRewritten) {
  const fs::path probe = tmp.path() / "append-only-probe";
  fs::create_directory(probe);
  const std::string missing = SetFlag(probe, FS_APPEND_FL, true);
  SetFlag(probe, FS_APPEND_FL, false);
  if (!missing.empty()) GTEST_SKIP() << missing << " (the append-only flag needs root and ext4, xfs, btrfs or tmpfs)";
  ForEachWriterSideBySide("an append-only folder", [&](const Writer& writer) {
    const Cell fresh = NewCell(writer);
    const Cell old = NewCell(writer);
    PlantOldFile(old.target, 0644);
    PlantOldFile(old.shared / "shell.txt", 0644);
    std::vector<std::string> found;
    for (const Cell* cell : {&fresh, &old}) {
      const std::string refused = SetFlag(cell->shared, FS_APPEND_FL, true);
      if (!refused.empty()) return std::vector<std::string>{refused};
    }
    // A writer that works beside its output (the dimension drawing's layout file) makes files of its own there on
    // purpose and removes them after its run, which this folder refuses: those stay. What must not stay is anything
    // made to put the output in place.
    const auto left_in = [&](const fs::path& folder, std::set<std::string> also) {
      std::set<std::string> left = LeftBeside(writer, folder, std::move(also));
      if (writer.works_beside) std::erase_if(left, [](const std::string& name) { return name[0] != '.'; });
      return left;
    };
    Add(found, WrittenFaults(writer, writer.write(fresh.target), fresh.target), "a new file");
    const std::set<std::string> left = left_in(fresh.shared, {});
    if (!left.empty()) found.push_back("a new file left in the folder: " + Listed(left));
    const std::string shell = ShellRedirects(old.shared / "shell.txt");
    if (!shell.empty()) found.push_back(shell);
    Add(found, WrittenFaults(writer, writer.write(old.target), old.target), "an old file rewritten");
    Add(found, Unlike(writer.file, CarriedBy(old.target), CarriedBy(old.shared / "shell.txt")),
        "an old file rewritten");
    const std::set<std::string> still = left_in(old.shared, {"shell.txt"});
    if (!still.empty()) found.push_back("an old file rewritten left in the folder: " + Listed(still));
    for (const Cell* cell : {&fresh, &old}) SetFlag(cell->shared, FS_APPEND_FL, false);
    return found;
  });
  // A cell that ended early leaves no folder behind that the test's own end could not remove.
  for (const auto& entry : fs::directory_iterator(tmp.path()))
    if (StartsWith(entry.path().filename().string(), "cell-")) SetFlag(entry.path() / "shared", FS_APPEND_FL, false);
}

// Makes `folder` with `mode` this process's temporary folder (TMPDIR), also for the programs it starts.
void OwnTemporaryFolder(const fs::path& folder, mode_t mode) {
  fs::create_directories(folder);
  chmod(folder.c_str(), mode);
  setenv("TMPDIR", folder.c_str(), 1);
}

// File systems that take a write only as a shell's redirection writes it and may not keep what they took, as object
// stores and the desktop's network locations do (the tests' own FUSE server standing in, support/upload_fs.cpp):
// - one that drops a cut made before the flush (s3fs), opens an existing file for writing only with the cut at the
//   open and reads and writes a file only in turn, without seeking (gvfs, its FTP locations): a new file is written, a
//   file longer than the output is written and holds the output alone;
// - one that uploads only at the release, after the close, and then keeps fewer bytes (a full FTP volume), refuses
//   the upload and keeps the file it had (a WebDAV server that refuses the PUT) or loses the file (a server that
//   dies) or holds another client's file that overtook the upload: a new file is said failed with what was seen, and
//   nothing of it is left; an old file the server kept is said failed and holds its old content, no copy of it left;
//   an old file whose old content cannot be put back, or which now holds the other client's file (left as it is), is
//   said failed, naming where the copy of its old content lies, which holds it whole;
// - one whose first upload fails (a server that does not answer for a moment): the failure is said and the old
//   content stands whole in the file again;
// - one that shows every file as 0 or 4096 bytes whatever it holds (a server of virtual files), and one that shows the
//   size a file had when it first looked, after another client made it longer or shorter (rclone's directory cache),
//   each with and without a failing upload: the output that landed is read back and counts as written, a failed
//   upload leaves the old content whole (copied to its end, not to the size shown), and an old content that cannot be
//   read to its end is not written over: the write is refused saying so, and the other client's file stays whole;
// - one whose files read on without an end: a new file's read back stops once it has more than was written, and
//   the write ends, said failed with what was read back.
// Nothing else is left on the server or in the user's private temporary folder.
TEST_F(EveryWriter, WhereTheFileSystemUploadsAsItClosesWhatLandedIsLookedAt) {
  std::string missing = VolumeToolsMissing({}, "");
  if (!missing.empty()) GTEST_SKIP() << missing;
  // The server's ways, each on a mount of its own; the cells below take them in this order.
  const char* const mounts[] = {"--drop-cut --cut-only-at-open --no-seek",
                                "--upload-at-release --cut-only-at-open --release-keeps=100",
                                "--upload-at-release --release-refuses",
                                "--fail-uploads=1",
                                "--upload-at-release --release-loses",
                                "--show-size=0",
                                "--show-size=4096",
                                "--show-size=0 --fail-uploads=1",
                                "--show-size=4096 --fail-uploads=1",
                                "--stale-size",
                                "--stale-size --fail-uploads=1",
                                "--upload-at-release --release-overtaken",
                                "--show-size=0 --endless-read"};
  // Sizes shown wrong: on which mount, and the size another client gives the file after the mount looked at it.
  const struct {
    const char* name;
    std::size_t mount;
    std::size_t changed_to;  // 0: no other client
    bool upload_fails;
  } wrong_sizes[] = {
      {"a size shown as 0", 5, 0, false},
      {"a size shown as 4096", 6, 0, false},
      {"a size shown as 0, an upload failing", 7, 0, true},
      {"a size shown as 4096, an upload failing", 8, 0, true},
      {"a size shown stale after the file grew", 9, 60000, false},
      {"a size shown stale after the file shrank", 9, 6000, false},
      {"a size shown stale after the file grew, an upload failing", 10, 60000, true},
      {"a size shown stale after the file shrank, an upload failing", 10, 6000, true},
  };
  const auto served = [&](std::size_t at) { return tmp.path() / ("served-" + std::to_string(at)); };
  const auto shown = [&](std::size_t at) { return tmp.path() / ("shown-" + std::to_string(at)); };
  Volumes mounted;
  ForEachWriterSideBySide(
      "a file system that uploads as it closes",
      [&](const Writer& writer) {
        std::vector<std::string> found;
        const fs::path temporary = tmp.path() / ("tmp-" + std::to_string(getpid()));
        OwnTemporaryFolder(temporary, 0700);
        const auto cell = [&](std::size_t at) {
          const Cell made = NewCell(writer, served(at));
          return std::pair{made, shown(at) / made.shared.lexically_relative(served(at)) / writer.file};
        };
        const std::string longer(std::size_t{1} << 20, 'x');

        const auto [dropping, dropping_target] = cell(0);
        Add(found, WrittenFaults(writer, writer.write(dropping_target), dropping_target), "dropping cuts, a new file");
        std::ofstream(dropping.target, std::ios::binary) << longer;
        Add(found, WrittenFaults(writer, writer.write(dropping_target), dropping_target),
            "dropping cuts, a longer file");
        if (Holds(Read(dropping.target), std::string(64, 'x')))
          found.push_back("dropping cuts, a longer file: the old content's tail stays after the output");
        const auto [short_kept, short_target] = cell(1);
        const Outcome cut_short = writer.write(short_target);
        if (cut_short.written || !Holds(cut_short.said, "kept 100 of the"))
          found.push_back("keeping 100 bytes, a new file: not said failed with what was kept; said: " + cut_short.said);
        if (fs::exists(fs::symlink_status(short_kept.target)))
          found.push_back("keeping 100 bytes, a new file: the cut file stays");

        const auto [refusing, refusing_target] = cell(2);
        PlantOldFile(refusing.target, 0644);
        const Outcome refused = writer.write(refusing_target);
        if (refused.written) found.push_back("refusing uploads, an old file: said written");
        if (Read(refusing.target) != kOldText)
          found.push_back("refusing uploads, an old file: the old content is lost");

        // An old file whose write fails where its old content is not put back: said failed, naming a copy that
        // holds the old content whole.
        const auto failed_naming_the_copy = [&](const std::string& row, const Outcome& outcome) {
          const fs::path copy = KeptCopyNamed(outcome.said);
          if (outcome.written || copy.empty())
            found.push_back(row + ": not said failed naming the copy; said: " + outcome.said);
          else if (Read(copy) != kOldText)
            found.push_back(row + ": the copy named does not hold the old content");
          if (!copy.empty()) fs::remove(copy);
        };
        const auto [losing, losing_target] = cell(4);
        PlantOldFile(losing.target, 0644);
        failed_naming_the_copy("losing uploads, an old file", writer.write(losing_target));

        const auto [overtaken, overtaken_target] = cell(11);
        PlantOldFile(overtaken.target, 0644);
        failed_naming_the_copy("overtaken by another client", writer.write(overtaken_target));
        if (Read(overtaken.target) != std::string(5000, 'z'))
          found.push_back("overtaken by another client: the other client's file was not left as it is");

        const auto [failing, failing_target] = cell(3);
        PlantOldFile(failing.target, 0644);
        const Outcome failed = writer.write(failing_target);
        if (failed.written) found.push_back("failing an upload: said written");
        if (Read(failing.target) != kOldText) found.push_back("failing an upload: the old content is not back whole");

        // A file whose reads never end (a server's virtual file): the read back has its answer once it read more
        // than was written, and the write ends, said failed with what was read back.
        const auto [endless, endless_target] = cell(12);
        const auto began = std::chrono::steady_clock::now();
        const Outcome unending = writer.write(endless_target);
        if (std::chrono::steady_clock::now() - began > 60s)
          found.push_back("reads that never end, a new file: the write took more than a minute");
        if (unending.written || !Holds(unending.said, "and more"))
          found.push_back("reads that never end, a new file: not said failed with what was read back; said: " +
                          unending.said);

        std::vector<std::pair<std::string, Cell>> cells = {{"dropping cuts", dropping},
                                                           {"keeping 100 bytes", short_kept},
                                                           {"refusing uploads", refusing},
                                                           {"failing an upload", failing},
                                                           {"overtaken by another client", overtaken},
                                                           {"losing uploads", losing},
                                                           {"reads that never end", endless}};
        const std::string old_content(20000, 'o');
        for (const auto& row : wrong_sizes) {
          const auto [made, target] = cell(row.mount);
          cells.emplace_back(row.name, made);
          std::ofstream(made.target, std::ios::binary) << old_content;
          chmod(made.target.c_str(), 0644);
          const std::string other_client(row.changed_to, 'c');
          if (row.changed_to != 0) {
            Status(target);  // the mount looks at the file before the other client changes it
            std::ofstream(made.target, std::ios::binary | std::ios::trunc) << other_client;
          }
          const Outcome outcome = writer.write(target);
          const std::string now = Read(made.target);
          if (row.changed_to != 0 && !outcome.written) {
            if (!Holds(outcome.said, "old content"))
              found.push_back(std::string(row.name) +
                              ": refused without saying that the old content could not be "
                              "read; said: " +
                              outcome.said);
            if (now != other_client)
              found.push_back(std::string(row.name) + ": refused, but the other client's file is not whole (" +
                              std::to_string(now.size()) + " bytes)");
          } else if (row.upload_fails && row.changed_to == 0) {
            if (outcome.written) found.push_back(std::string(row.name) + ": said written");
            if (now != old_content)
              found.push_back(std::string(row.name) + ": the old content is not back whole (" +
                              std::to_string(now.size()) + " bytes); said: " + outcome.said);
          } else {
            Add(found, WrittenFaults(writer, outcome, made.target), row.name);
          }
        }
        for (const auto& [name, made] : cells) {
          std::set<std::string> left = LeftBeside(writer, made.shared);
          if (!left.empty()) found.push_back(name + ": left on the server: " + Listed(left));
        }
        std::set<std::string> left = Entries(temporary / ("qnlab-" + std::to_string(geteuid())));
        std::erase_if(left, [](const std::string& name) { return !StartsWith(name, ".qn"); });
        if (!left.empty()) found.push_back("left in the user's private temporary folder: " + Listed(left));
        return found;
      },
      [&] {
        std::string missing = Volumes::OwnNamespace();
        for (std::size_t at = 0; at < std::size(mounts) && missing.empty(); ++at)
          missing = mounted.Uploading(served(at), shown(at), mounts[at]);
        return missing;
      },
      [&] { mounted.Unmount(); }, Rows::representing);
}

// Clears `flag` on the folders of the test's cells, so that the test's end can remove them also after a cell that
// ended early.
void ClearFlagOfCells(const fs::path& folder, int flag) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (StartsWith(entry.path().filename().string(), "cell-")) SetFlag(entry.path() / "shared", flag, false);
}

// Folders that take no new name from the user, holding a file the user may write: the user's own folder made
// read-only (0555), a co-worker's folder (0755) with a file that the co-worker shares with the user's group (0664),
// and a folder with the immutable flag (chattr +i, which only root sets). A shell's redirection writes into the file
// and makes nothing; so does the writer, which makes its content and keeps the old content in the user's private
// temporary folder while it writes, and leaves nothing there either. A new name is refused with the shell's reason,
// and so is a writer that works beside its output (the dimension drawing's layout file), which needs new names. The
// report engine makes sure its export folder takes new files before it names its file there: its rows try only the
// new name. Every writer meets the read-only folder; why a folder takes no new name is the one writer's question,
// whichever writer hands it the content: the representing writers meet the others. Root plays the user
// (AsAPlainUser), each cell with a temporary folder of its own.
TEST_F(EveryWriter, InAFolderThatTakesNoNewNameAFileIsWrittenInPlaceAndANewNameRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "a co-worker's folder needs root";
  const struct {
    const char* name;
    uid_t owner;  // of the folder and of the file
    mode_t folder_mode;
    mode_t file_mode;
    bool immutable;
    bool every_writer;  // else the representing writers only
  } folders[] = {{"the user's own folder made read-only", geteuid(), 0555, 0644, false, true},
                 {"a co-worker's folder", kCoWorker, 0755, 0664, false, false},
                 {"a folder with the immutable flag", geteuid(), 0755, 0644, true, false}};
  const fs::path probe = tmp.path() / "immutable-probe";
  fs::create_directory(probe);
  const std::string immutable = SetFlag(probe, FS_IMMUTABLE_FL, true);
  SetFlag(probe, FS_IMMUTABLE_FL, false);
  if (!immutable.empty())
    std::cout << folders[2].name << " not tried: " << immutable << " (needs ext4, xfs, btrfs or tmpfs)\n";
  ForEachWriterSideBySide("a folder that takes no new name", [&](const Writer& writer) {
    const fs::path temporary = tmp.path() / ("tmp-" + std::to_string(getpid()));
    OwnTemporaryFolder(temporary, 0700);
    std::vector<std::tuple<std::size_t, Cell, Cell>> cells;  // the folder's place in the table; with the file, without
    for (std::size_t at = 0; at < std::size(folders); ++at) {
      const auto& folder = folders[at];
      if ((!folder.every_writer && !writer.represents) || (folder.immutable && !immutable.empty())) continue;
      const Cell old = NewCell(writer);
      const Cell fresh = NewCell(writer);
      std::vector<std::string> names = writer.beside;
      names.insert(names.end(), {writer.file, "shell.txt"});
      for (const std::string& name : names) {
        PlantOldFile(old.shared / name, folder.file_mode);
        chown((old.shared / name).c_str(), folder.owner, getegid());
      }
      for (const Cell* cell : {&old, &fresh}) {
        chown(cell->shared.c_str(), folder.owner, folder.owner == kCoWorker ? kCoWorker : getegid());
        chmod(cell->shared.c_str(), folder.folder_mode);
        if (folder.immutable) SetFlag(cell->shared, FS_IMMUTABLE_FL, true);
      }
      cells.emplace_back(at, old, fresh);
    }
    const std::string plain = AsAPlainUser();
    if (!plain.empty()) return std::vector<std::string>{plain};
    std::vector<std::string> found;
    for (const auto& [at, old, fresh] : cells) {
      const std::string name = folders[at].name;
      const int makes = ShellRefusal(fresh.shared / "shell.txt");
      if (makes == 0) found.push_back(name + ": a shell makes a new name there");
      if (!writer.names_itself)
        Add(found, LikeTheShell(writer, old.target, old.shared / "shell.txt", writer.works_beside ? makes : 0),
            name + ", the file");
      Add(found, LikeTheShell(writer, fresh.target, fresh.shared / "shell.txt", makes), name + ", a new name");
      if (folders[at].immutable)
        for (const Cell* cell : {&old, &fresh}) SetFlag(cell->shared, FS_IMMUTABLE_FL, false);
    }
    std::set<std::string> left = Entries(temporary / ("qnlab-" + std::to_string(geteuid())));
    std::erase_if(left, [](const std::string& name) { return !StartsWith(name, ".qn"); });
    if (!left.empty()) found.push_back("left in the user's private temporary folder: " + Listed(left));
    return found;
  });
  ClearFlagOfCells(tmp.path(), FS_IMMUTABLE_FL);
}

// Another user took the name of the user's private temporary folder first ("qnlab-<uid>" in a temporary folder
// everybody writes, 1777): a folder open to all (0777), or a link to nowhere. A file in an append-only folder, whose
// old content the writer must keep elsewhere while it rewrites it, is still rewritten as a shell rewrites it: the
// writer keeps it in a folder of its own that it makes for the write ("qnlab-<uid>-" and six letters) and removes
// afterwards, as it does the folders where libraries write by name; nothing of the other user's is used, removed or
// changed. Each cell has a temporary folder of its own. Where the old content is kept is the one writer's choice,
// whichever writer hands it the content: the column runs for the representing writers (some in-process writers keep
// a folder for the whole process, made under the temporary folder of whichever test came first).
TEST_F(EveryWriter, WhereAnotherUserTookThePrivateFoldersNameAFileInAnAppendOnlyFolderIsStillRewritten) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
  const fs::path probe = tmp.path() / "append-only-probe";
  fs::create_directory(probe);
  const std::string missing = SetFlag(probe, FS_APPEND_FL, true);
  SetFlag(probe, FS_APPEND_FL, false);
  if (!missing.empty()) GTEST_SKIP() << missing << " (the append-only flag needs ext4, xfs, btrfs or tmpfs)";
  constexpr char kNowhere[] = "/nonexistent";
  const struct {
    const char* name;
    bool link;
  } entries[] = {{"another user's folder open to all", false}, {"another user's link to nowhere", true}};
  ForEachWriterSideBySide(
      "another user took the private folder's name",
      [&](const Writer& writer) {
        std::vector<std::string> found;
        for (const auto& entry : entries) {
          const fs::path temporary = tmp.path() / ("tmp-" + std::to_string(getpid()) + "-" + std::to_string(++cells_));
          OwnTemporaryFolder(temporary, 01777);
          const std::string own = "qnlab-" + std::to_string(geteuid());
          const fs::path taken = temporary / own;
          if (entry.link ? symlink(kNowhere, taken.c_str()) != 0
                         : mkdir(taken.c_str(), 0777) != 0 || chmod(taken.c_str(), 0777) != 0) {
            found.push_back(std::string(entry.name) + " cannot be made: " + std::strerror(errno));
            continue;
          }
          lchown(taken.c_str(), kCoWorker, kCoWorker);
          const struct stat before = Status(taken);
          const mode_t nowhere = Status(kNowhere).st_mode;
          const Cell cell = NewCell(writer);
          const fs::path twin = cell.shared / "shell.txt";
          for (const fs::path& file : {cell.target, twin}) PlantOldFile(file, 0644);
          const std::string refused = SetFlag(cell.shared, FS_APPEND_FL, true);
          if (!refused.empty()) return std::vector<std::string>{refused};
          Add(found, LikeTheShell(writer, cell.target, twin, 0, true), entry.name);
          SetFlag(cell.shared, FS_APPEND_FL, false);
          const struct stat after = Status(taken);
          const auto same_time = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
          };
          if (after.st_ino != before.st_ino || after.st_mode != before.st_mode || after.st_uid != before.st_uid ||
              !same_time(after.st_mtim, before.st_mtim) || !same_time(after.st_ctim, before.st_ctim) ||
              !Entries(taken).empty() || Status(kNowhere).st_mode != nowhere)
            found.push_back(std::string(entry.name) + " was used or changed");
          std::set<std::string> left = Entries(temporary);
          left.erase(own);
          if (!left.empty())
            found.push_back(std::string(entry.name) + ": left in the temporary folder: " + Listed(left));
        }
        return found;
      },
      Rows::representing);
  ClearFlagOfCells(tmp.path(), FS_APPEND_FL);
}

TEST_F(EveryWriter, TheUsersFolderUnderAPrivateFoldersNameStays) {
  ForEachWriter("the user's folders under private folders' names", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    const std::string files_only = "." + writer.file + ".writing.abcdefgh";
    const std::string with_subfolder = "." + writer.file + ".writing.ABCDEFGH";
    const std::vector<fs::path> kept = {cell.shared / files_only / "thesis.tex", cell.shared / files_only / "notes.txt",
                                        cell.shared / with_subfolder / "readme.txt",
                                        cell.shared / with_subfolder / "sub" / "data.csv"};
    for (const fs::path& file : kept) {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "the user's " << file.filename().string() << "\n";
    }
    for (const std::string& name : {files_only, with_subfolder}) chmod((cell.shared / name).c_str(), 0700);
    const Outcome outcome = writer.write(cell.target);
    EXPECT_TRUE(outcome.written) << outcome.said;
    ExpectOutputWhereSaid(writer, outcome, cell.target);
    for (const fs::path& file : kept) {
      EXPECT_EQ(Read(file), "the user's " + file.filename().string() + "\n") << file << " is gone or changed";
    }
    ExpectNothingLeft(writer, cell.shared, {files_only, with_subfolder});
  });
}

// Folders under the names writers once gave their private folders, with markers of that form, that another user
// could have filled (PlantFoldersAnotherUserCouldFill): the next write leaves each with all it holds.
TEST_F(EveryWriter, AFolderAnotherUserCouldFillStaysWhateverItsMarker) {
  ForEachWriter("folders another user could fill, with markers", [&](const Writer& writer) {
    const Cell cell = NewCell(writer);
    const PlantedFolders planted = PlantFoldersAnotherUserCouldFill(cell.shared, cell.shared, writer.file);
    const Outcome outcome = writer.write(cell.target);
    EXPECT_TRUE(outcome.written) << outcome.said;
    ExpectOutputWhereSaid(writer, outcome, cell.target);
    for (const std::string& fault : GoneOrChanged(planted)) ADD_FAILURE() << fault;
  });
}

TEST_F(EveryWriter, WhereLocksAreRefusedTheWriteGoesOnAndLeavesNothing) {
  ForEachWriter("a file system that refuses locks", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    PlantOldFile(cell.target, 0644);
    write_hook_arming arming;
    arming.what = hook::refuse_lock;
    arming.folder = cell.shared.string();
    const Outcome outcome = WriteArmed(writer, cell.target, arming);
    EXPECT_TRUE(outcome.written) << outcome.said;
    ExpectOutputWhereSaid(writer, outcome, cell.target);
    ExpectNothingLeft(writer, cell.shared);
  });
}

// Another process of the user's that holds a read lease on a file (F_SETLEASE, as programs that keep a file open to
// read it may) and lets go once the kernel tells it that someone opens the file to write it (SIGIO), as a holder
// must.
class LeaseHolder {
 public:
  explicit LeaseHolder(const fs::path& file) {
    int told[2];
    if (pipe2(told, O_CLOEXEC) != 0) return;
    holder_ = fork();
    if (holder_ == 0) {
      close(told[0]);
      sigset_t broken;
      sigemptyset(&broken);
      sigaddset(&broken, SIGIO);
      sigprocmask(SIG_BLOCK, &broken, nullptr);
      const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      const bool held = fd >= 0 && fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
      const char* news = held ? "held" : std::strerror(errno);
      if (write(told[1], news, std::strlen(news) + 1) < 0) _exit(1);
      const timespec longest{120, 0};
      if (held && sigtimedwait(&broken, nullptr, &longest) == SIGIO && fcntl(fd, F_SETLEASE, F_UNLCK) == 0 &&
          write(told[1], "let go", 7) < 0)
        _exit(1);
      _exit(0);
    }
    close(told[1]);
    told_ = told[0];
    if (holder_ > 0) taken_ = Next(60'000);
  }
  ~LeaseHolder() {
    if (holder_ > 0) {
      kill(holder_, SIGKILL);
      waitpid(holder_, nullptr, 0);
    }
    if (told_ >= 0) close(told_);
  }
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;

  // "held", or why no lease was taken.
  const std::string& Taken() const { return taken_; }
  // Whether the holder was told to let go, and did.
  bool LetGo() { return Next(5'000) == "let go"; }

 private:
  // What the holder says next, within `wait_ms`.
  std::string Next(int wait_ms) {
    std::string news;
    char letter = 0;
    for (pollfd ready{told_, POLLIN, 0}; poll(&ready, 1, wait_ms) > 0 && read(told_, &letter, 1) == 1 && letter != 0;)
      news += letter;
    return news;
  }

  pid_t holder_ = -1;
  int told_ = -1;
  std::string taken_ = "no process holds a lease";
};

// Another program of the user's holds a read lease on the file (LeaseHolder) and lets go once the kernel tells it
// that the file is opened to be written: the writer's open waits for that, as a shell's redirection waits, and
// writes, also in a sticky folder everybody writes, where the writer opens without waiting for a FIFO's reader.
// Leases are waited for in the one writer's open: the column runs for the representing writers.
TEST_F(EveryWriter, AFileUnderAReadLeaseIsWrittenOnceItsHolderLetsGo) {
  const fs::path probe = tmp.path() / "lease-probe";
  PlantOldFile(probe, 0644);
  const std::string taken = LeaseHolder(probe).Taken();
  if (taken != "held") GTEST_SKIP() << "no read lease can be taken here: " << taken;
  const struct {
    const char* name;
    mode_t mode;
  } folders[] = {{"a folder only the user writes", 0755}, {"a sticky folder everybody writes", 01777}};
  ForEachWriterSideBySide(
      "a file under a read lease",
      [&](const Writer& writer) {
        std::vector<std::string> found;
        for (const auto& folder : folders) {
          const Cell cell = NewCell(writer);
          chmod(cell.shared.c_str(), folder.mode);
          PlantOldFile(cell.target, 0644);
          LeaseHolder holder(cell.target);
          if (holder.Taken() != "held") return std::vector<std::string>{"no lease: " + holder.Taken()};
          Add(found, WrittenFaults(writer, writer.write(cell.target), cell.target), folder.name);
          if (!holder.LetGo())
            found.push_back(std::string(folder.name) + ": the lease's holder was never told to let go");
          const std::set<std::string> left = LeftBeside(writer, cell.shared);
          if (!left.empty()) found.push_back(std::string(folder.name) + ": left in the folder: " + Listed(left));
        }
        return found;
      },
      Rows::representing);
}

// The target's own rights and the system's names: what the writer keeps of a replaced file's rights, the files it
// must not replace or make, and the names of its own descriptors wherever its process runs.

// An old file with an access ACL that gives its group nothing and a named user more than the mode shows (the
// mode's group bits are the ACL's mask): the new file gets the same ACL, so the group gets no right and the named
// user keeps theirs. The user's own file, and as root another user's in a folder only root writes.
TEST_F(EveryWriter, AReplacedFileKeepsItsAccessAcl) {
  const fs::path probe = tmp.path() / "acl-probe";
  std::ofstream(probe) << "probe";
  const std::string missing = SetAcl(probe, "u::rw-,u:65534:r--,g::---,m::r--,o::---");
  fs::remove(probe);
  if (!missing.empty()) GTEST_SKIP() << missing;
  const struct {
    const char* name;
    uid_t owner;
    const char* acl;
  } cases[] = {{"the user's own file with an ACL", geteuid(), "u::rw-,u:65534:r--,g::---,m::r--,o::---"},
               {"another user's file with an ACL, as root", kCoWorker, "u::rw-,u:1000:rw-,g::---,m::rw-,o::---"}};
  for (const auto& c : cases) {
    if (c.owner != geteuid() && geteuid() != 0) continue;
    ForEachWriter(c.name, [&](const Writer& writer) {
      const Cell cell = NewCell(writer);
      const fs::path& target = cell.target;
      PlantOldFile(target, 0600);
      ASSERT_EQ(chown(target.c_str(), c.owner, c.owner), 0) << std::strerror(errno);
      ASSERT_EQ(SetAcl(target, c.acl), "");
      const std::string before = AclText(target);
      const Outcome outcome = writer.write(target);
      EXPECT_TRUE(outcome.written) << outcome.said;
      ExpectOutputWhereSaid(writer, outcome, target);
      EXPECT_EQ(AclText(target), before) << "the ACL was not kept; mode now " << std::oct
                                         << (Status(target).st_mode & 07777);
      EXPECT_EQ(Status(target).st_uid, c.owner) << "the owner was not kept";
      ExpectNothingLeft(writer, cell.shared);
    });
  }
}

// What a replaced file carries besides its bytes stays as a shell's redirection, which writes into the file,
// leaves it: a second hard link in another folder (which shows the new content), an extended attribute of the
// user's (user.xdg.tags, where file managers keep tags), the flag "no dump" (chattr +d), and the bits and absent ACL
// of a file whose folder was given a default ACL naming a co-worker after the file was made (the co-worker reads
// nothing). Run as root, another user writes, since root may set on a new file what a user cannot. A layout the
// file system here cannot make is not tried.
TEST_F(EveryWriter, AReplacedFileKeepsWhatAShellsRedirectionKeeps) {
  struct Layout {
    const char* name;
    mode_t mode;
    std::function<std::string(const fs::path& file, const fs::path& elsewhere)> give;
  };
  const Layout layouts[] = {
      {"a second hard link in another folder", 0644, LinkElsewhere},
      {"the extended attribute user.xdg.tags", 0644,
       [](const fs::path& file, const fs::path&) {
         return setxattr(file.c_str(), "user.xdg.tags", "project-x", 9, 0) == 0
                    ? std::string()
                    : std::string("no extended attributes of the user's: ") + std::strerror(errno);
       }},
      {"the flag no dump", 0644,
       [](const fs::path& file, const fs::path&) { return SetFlag(file, FS_NODUMP_FL, true); }},
      {"a default ACL given to the folder after the file was made", 0640,
       [](const fs::path& file, const fs::path&) {
         return SetAcl(file.parent_path(), "u::rwx,g::r-x,o::---,u:65534:rwx", ACL_TYPE_DEFAULT);
       }},
  };
  std::vector<const Layout*> tried;
  for (const auto& layout : layouts) {
    const fs::path probe = tmp.path() / "probe" / "file";
    fs::create_directories(probe.parent_path());
    PlantOldFile(probe, layout.mode);
    const std::string missing = layout.give(probe, tmp.path() / "probe-elsewhere");
    fs::remove_all(tmp.path() / "probe");
    fs::remove_all(tmp.path() / "probe-elsewhere");
    if (missing.empty()) {
      tried.push_back(&layout);
    } else {
      std::cout << layout.name << " not tried: " << missing << "\n";
    }
  }
  ForEachWriterSideBySide("what a replaced file carries", [&](const Writer& writer) {
    if (geteuid() == 0) {
      const std::string missing = AsAnotherUser();
      if (!missing.empty()) return std::vector<std::string>{missing};
    }
    std::vector<std::string> found;
    for (const auto* layout : tried) {
      const Cell cell = NewCell(writer);
      const fs::path elsewhere = cell.shared.parent_path() / "elsewhere";
      const fs::path twin = cell.shared / "shell.txt";
      for (const fs::path& file : {cell.target, twin}) PlantOldFile(file, layout->mode);
      std::string missing;
      for (const fs::path& file : {cell.target, twin})
        if (missing.empty()) missing = layout->give(file, elsewhere);
      if (!missing.empty()) {
        found.push_back(std::string(layout->name) + ": " + missing);
        continue;
      }
      const std::string shell = ShellRedirects(twin);
      if (!shell.empty()) found.push_back(std::string(layout->name) + ": " + shell);
      Add(found, WrittenFaults(writer, writer.write(cell.target), cell.target), layout->name);
      Add(found, Unlike(writer.file, CarriedBy(cell.target), CarriedBy(twin)), layout->name);
      const fs::path other = elsewhere / writer.file;
      if (fs::exists(other) && Read(other) != Read(cell.target))
        found.push_back(std::string(layout->name) + ": the other name does not show the new content");
      const std::set<std::string> left = LeftBeside(writer, cell.shared, {"shell.txt"});
      if (!left.empty()) found.push_back(std::string(layout->name) + ": left in the folder: " + Listed(left));
    }
    return found;
  });
}

// At a umask that leaves a new file no group or other bits (077 or 066, a common hardening) a program's usual mode
// has none either, as a private one has none; an output the user opened up on purpose (0640, an ACL entry letting a
// co-worker read it) still keeps its bits and ACL when a writer replaces it, as a shell's redirection keeps them,
// and a new file in a team folder gets the folder's default ACL as a shell's new file gets it. A program's own
// private file (the configurator's settings) gets its private mode, without the ACL, over an old 0644 file that had
// one, at such a umask and at 022 alike.
TEST_F(EveryWriter, AtAUmaskWithoutGroupOrOtherBitsAnOutputKeepsWhatAShellsKeeps) {
  constexpr const char* kOpenedUp = "u::rw-,u:65534:r--,g::r--,m::r--,o::---";
  constexpr const char* kTeam = "u::rwx,g::---,o::---,u:65534:rw-";
  const fs::path probe = tmp.path() / "acl-probe";
  fs::create_directory(probe);
  const std::string missing = SetAcl(probe, kTeam, ACL_TYPE_DEFAULT);
  fs::remove(probe);
  if (!missing.empty()) GTEST_SKIP() << missing;
  ForEachWriterSideBySide("at a umask without group or other bits", [&](const Writer& writer) {
    std::vector<std::string> found;
    for (const mode_t mask : {mode_t{077}, mode_t{066}}) {
      umask(mask);
      const std::string row = "umask " + Octal(mask) + ", a 0640 file with an ACL entry";
      const Cell cell = NewCell(writer);
      const fs::path twin = cell.shared / "shell.txt";
      for (const fs::path& file : {cell.target, twin}) {
        PlantOldFile(file, 0640);
        const std::string set = SetAcl(file, kOpenedUp);
        if (!set.empty()) found.push_back(row + ": " + set);
      }
      Add(found, LikeTheShell(writer, cell.target, twin, 0), row);
    }
    const Cell team = NewCell(writer);
    const std::string set = SetAcl(team.shared, kTeam, ACL_TYPE_DEFAULT);
    if (!set.empty()) found.push_back(set);
    Add(found, LikeTheShell(writer, team.target, team.shared / "shell.txt", 0),
        "umask 0077, a new file in a folder with a default ACL");
    return found;
  });

  const fs::path settings = tmp.path() / "settings" / "settings.xml";
  fs::create_directories(settings.parent_path());
  for (const mode_t mask : {mode_t{077}, mode_t{022}}) {
    SCOPED_TRACE("the configurator's settings at umask " + Octal(mask));
    PlantOldFile(settings, 0644);
    ASSERT_EQ(SetAcl(settings, "u::rw-,u:65534:r--,g::r--,m::r--,o::r--"), "");
    const mode_t before = umask(mask);
    CSettingsDocument document;
    document.SetString(L"Export", L"Folder", L"/home/user/parts");
    const bool saved = document.SaveToFile(settings.string());
    umask(before);
    EXPECT_TRUE(saved);
    EXPECT_EQ(Octal(Status(settings).st_mode & 07777), "0600") << "the private mode did not hold";
    EXPECT_EQ(acl_extended_file_nofollow(settings.c_str()), 0) << "the old file's ACL stayed: " << AclText(settings);
  }
}

// A write in place (the file has a second name) on a disk that fails every flush of the file: the write fails and
// so does the put back of the old content. The copy of the old content stays, and the failure names it, whichever
// writer hands the content over: it holds the old content whole. The check lies in the one writer: the column runs
// for the representing writers.
TEST_F(EveryWriter, AWriteInPlaceWhoseOldContentCannotBePutBackNamesItsCopy) {
  ForEachWriterSideBySide(
      "a write in place whose put back fails",
      [&](const Writer& writer) {
        std::vector<std::string> found;
        std::string linked;
        const Cell cell = InPlaceCell(writer, linked);
        if (!linked.empty()) return std::vector<std::string>{linked};
        const Outcome outcome = WriteArmed(writer, cell.target, Arming(hook::fail_flush, cell.shared));
        const fs::path copy = KeptCopyNamed(outcome.said);
        if (outcome.written || copy.empty()) {
          found.push_back("not said failed naming the copy of the old content; said: " + outcome.said);
        } else if (Read(copy) != kOldText) {
          found.push_back("the copy named does not hold the old content: " + copy.string());
        }
        if (!copy.empty()) fs::remove(copy);
        const std::set<std::string> left = LeftBeside(writer, cell.shared);
        if (!left.empty()) found.push_back("left in the folder, unnamed: " + Listed(left));
        return found;
      },
      Rows::representing);
}

// A write in place (the file has a second name) that succeeded, on a disk that fails the removal of the copy of the old
// content: the write counts as written, and the copy that stays is named on standard error. The check lies in the one
// writer: the column runs for the representing writers.
TEST_F(EveryWriter, AWriteInPlaceWhoseCopyCannotBeRemovedNamesIt) {
  ForEachWriterSideBySide(
      "a write in place whose copy cannot be removed",
      [&](const Writer& writer) {
        std::vector<std::string> found;
        std::string linked;
        const Cell cell = InPlaceCell(writer, linked);
        if (!linked.empty()) return std::vector<std::string>{linked};
        testing::internal::CaptureStderr();
        Outcome outcome = WriteArmed(writer, cell.target, Arming(hook::fail_remove, cell.shared));
        outcome.said += testing::internal::GetCapturedStderr();
        const std::set<std::string> left = LeftBeside(writer, cell.shared);
        if (!outcome.written) found.push_back("not said written; said: " + outcome.said);
        if (left.size() != 1 || left.begin()->rfind(".qnold-", 0) != 0) {
          found.push_back("not one copy of the old content left beside the file: " + Listed(left));
          return found;
        }
        const fs::path copy = cell.shared / *left.begin();
        const std::string line = cell.target.string() +
                                 " is written; the copy of its old content could not be removed: Input/output "
                                 "error, it stays as " +
                                 copy.string();
        if (!Holds(outcome.said, line)) found.push_back("the copy left is not named; said: " + outcome.said);
        if (Read(copy) != kOldText) found.push_back("the copy left does not hold the old content");
        fs::remove(copy);
        return found;
      },
      Rows::representing);
}

// A new file in a team folder whose default ACL says who may reach new files (the owner, one named co-worker with
// read and write, nobody else) gets what a shell's new file gets there: the default ACL, the umask left out, so
// that no other user reads it and the named co-worker may write it; so do the files beside it.
TEST_F(EveryWriter, ANewFileInAFolderWithADefaultAclGetsWhatAShellsNewFileGets) {
  constexpr const char* kTeam = "u::rwx,g::---,o::---,u:65534:rw-";
  const fs::path probe = tmp.path() / "default-acl-probe";
  fs::create_directory(probe);
  const std::string missing = SetAcl(probe, kTeam, ACL_TYPE_DEFAULT);
  fs::remove(probe);
  if (!missing.empty()) GTEST_SKIP() << missing;
  const mode_t mask = umask(022);
  ForEachWriter("a folder with a default ACL", [&](const Writer& writer) {
    const Cell cell = NewCell(writer);
    ASSERT_EQ(SetAcl(cell.shared, kTeam, ACL_TYPE_DEFAULT), "");
    const fs::path shell = cell.shared / "shell.txt";
    close(open(shell.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    const Outcome outcome = writer.write(cell.target);
    EXPECT_TRUE(outcome.written) << outcome.said;
    ExpectOutputWhereSaid(writer, outcome, cell.target);
    std::vector<std::string> written = writer.beside;
    written.push_back(writer.file);
    for (const std::string& name : written) {
      EXPECT_EQ(AclText(cell.shared / name), AclText(shell)) << name << " has other rights than a shell's new file";
    }
    ExpectNothingLeft(writer, cell.shared, {"shell.txt"});
  });
  umask(mask);
}

// The user's file of a group the user is not in (one root handed over, a tar unpacked with its groups): the user
// cannot give a new file that group, so the file is written into as a shell's redirection writes it and keeps its
// group, mode and ACL: nobody reads it who could not before, neither the members of its group that it kept out
// while others read it (0604) nor the user's group that its ACL kept out. Root plays the user without the right to
// give a file a group it is not in.
TEST_F(EveryWriter, AReplacedFileOfAGroupTheUserIsNotInIsReadByNobodyWhoCouldNotBefore) {
  if (geteuid() != 0) GTEST_SKIP() << "a file of a group the user is not in needs root";
  const fs::path probe = tmp.path() / "acl-probe";
  std::ofstream(probe) << "probe";
  const bool acls = SetAcl(probe, "u::rw-,g::r--,o::r--,g:0:---").empty();
  fs::remove(probe);
  const mode_t mask = umask(022);
  const struct {
    mode_t mode;
    const char* acl;  // of the old file, besides its mode
  } cases[] = {{0640, nullptr}, {0664, nullptr}, {0604, nullptr}, {0644, "u::rw-,g::r--,g:0:---,m::r--,o::r--"}};
  ForEachWriterSideBySide("a file of a group the user is not in", [&](const Writer& writer) {
    std::vector<std::pair<std::string, Cell>> cells;
    for (const auto& c : cases) {
      if (c.acl != nullptr && !acls) continue;
      const Cell cell = NewCell(writer);
      for (const fs::path& file : {cell.target, cell.shared / "shell.txt"}) {
        PlantOldFile(file, c.mode);
        chown(file.c_str(), geteuid(), kCoWorker);
        if (c.acl != nullptr) SetAcl(file, c.acl);
      }
      cells.emplace_back("old mode " + Octal(c.mode) + (c.acl != nullptr ? std::string(" and ACL ") + c.acl : ""),
                         cell);
    }
    if (setgroups(0, nullptr) != 0) return std::vector<std::string>{std::string("setgroups: ") + std::strerror(errno)};
    const std::string missing = GiveUp({CAP_CHOWN});
    if (!missing.empty()) return std::vector<std::string>{missing};
    std::vector<std::string> found;
    for (const auto& [name, cell] : cells) {
      const std::string shell = ShellRedirects(cell.shared / "shell.txt");
      if (!shell.empty()) found.push_back(name + ": " + shell);
      Add(found, WrittenFaults(writer, writer.write(cell.target), cell.target), name);
      Add(found, Unlike(writer.file, CarriedBy(cell.target), CarriedBy(cell.shared / "shell.txt")), name);
      const std::set<std::string> left = LeftBeside(writer, cell.shared, {"shell.txt"});
      if (!left.empty()) found.push_back(name + ": left in the folder: " + Listed(left));
    }
    return found;
  });
  umask(mask);
}

// A setgid folder of a group the user is not in (a team's, which the user may write through an ACL entry): a new
// file gets the folder's group and the mode a shell's new file gets there, and an old file of that group is
// replaced keeping its group and mode, as a shell's redirection keeps them. Root plays the user: in no group but
// its own and without root's rights over files.
TEST_F(EveryWriter, InASetgidFolderOfAGroupTheUserIsNotInTheOutputGetsWhatAShellsGets) {
  if (geteuid() != 0) GTEST_SKIP() << "a folder of another user and group needs root";
  constexpr gid_t kTeam = 50;
  constexpr const char* kUserMayWrite = "u::rwx,u:0:rwx,g::rwx,o::r-x";
  const fs::path probe = tmp.path() / "acl-probe";
  fs::create_directory(probe);
  const std::string missing = SetAcl(probe, kUserMayWrite);
  fs::remove(probe);
  if (!missing.empty()) GTEST_SKIP() << missing;
  const mode_t mask = umask(027);
  ForEachWriterSideBySide("a setgid folder of a group the user is not in", [&](const Writer& writer) {
    const Cell fresh = NewCell(writer);
    const Cell old = NewCell(writer);
    for (const Cell* cell : {&fresh, &old}) {
      if (chown(cell->shared.c_str(), kCoWorker, kTeam) != 0 || chmod(cell->shared.c_str(), 02775) != 0)
        return std::vector<std::string>{std::string("the team's folder cannot be made: ") + std::strerror(errno)};
      SetAcl(cell->shared, kUserMayWrite);
    }
    for (const fs::path& file : {old.target, old.shared / "shell.txt"}) {
      PlantOldFile(file, 0640);
      chown(file.c_str(), geteuid(), kTeam);
    }
    const std::string plain = AsAPlainUser();
    if (!plain.empty()) return std::vector<std::string>{plain};
    std::vector<std::string> found;
    for (const Cell* cell : {&fresh, &old}) {
      const std::string round = cell == &fresh ? "a new file" : "an old file replaced";
      const std::string shell = ShellRedirects(cell->shared / "shell.txt");
      if (!shell.empty()) found.push_back(round + ": " + shell);
      Add(found, WrittenFaults(writer, writer.write(cell->target), cell->target), round);
      std::vector<std::string> written = {writer.file};
      if (cell == &fresh) written.insert(written.end(), writer.beside.begin(), writer.beside.end());
      for (const std::string& name : written)
        Add(found, Unlike(name, CarriedBy(cell->shared / name), CarriedBy(cell->shared / "shell.txt")), round);
      const std::set<std::string> left = LeftBeside(writer, cell->shared, {"shell.txt"});
      if (!left.empty()) found.push_back(round + ": left in the folder: " + Listed(left));
    }
    return found;
  });
  umask(mask);
}

// A file the user made read-only (0444) is kept and the write refused with "Permission denied", as a shell's
// redirection refuses it (root replaces it, see above). Run as root, the write runs in a child process that gave
// up root's right to override file modes.
TEST_F(EveryWriter, AReadOnlyFileOfTheUsersIsKept) {
  ForEachWriter("a read-only file of the user's", [this](const Writer& writer) {
    const Cell cell = NewCell(writer);
    const fs::path& target = cell.target;
    PlantOldFile(target, 0444);
    const std::vector<std::string> faults = FaultsInChild(
        [&]() -> std::vector<std::string> {
          if (geteuid() == 0) {
            const std::string missing = GiveUp({CAP_DAC_OVERRIDE});
            if (!missing.empty()) return {missing};
          }
          const Outcome outcome = writer.write(target);
          std::vector<std::string> found;
          if (outcome.written) found.push_back("said written over a read-only file");
          if (!Holds(outcome.said, "Permission denied"))
            found.push_back("the reason \"Permission denied\" is not said; said: " + outcome.said);
          return found;
        },
        kCellSeconds);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    EXPECT_TRUE(Read(target) == kOldText) << "the read-only file was replaced";
    EXPECT_EQ(Status(target).st_mode & 07777, 0444u);
    ExpectNothingLeft(writer, cell.shared);
  });
}

// A new name in /dev (a format's extension added to /dev/stdout, a device that is not there) is refused with "No
// such device" and nothing is made there, while /dev/shm, the system's folder for files in memory, takes files
// like any folder. Each write runs in a child process with a /dev of its own, so the machine's stays as it is.
TEST_F(EveryWriter, NothingNewIsMadeBelowDev) {
  const std::string missing = MountingMissing(tmp.path() / "probe");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ForEachWriterWithOwnDev("a new name in /dev", [](const Writer& writer) {
    const std::set<std::string> before = Entries("/dev");
    std::vector<std::string> found;
    const Outcome into_dev = writer.write(fs::path("/dev") / writer.file);
    if (into_dev.written) found.push_back("said written as a new name in /dev");
    if (!Holds(into_dev.said, "No such device"))
      found.push_back("the failure does not say \"No such device\"; said: " + into_dev.said);
    std::set<std::string> made = Entries("/dev");
    for (const std::string& name : before) made.erase(name);
    if (!made.empty()) found.push_back("made in /dev: " + Listed(made));
    const fs::path in_memory = fs::path("/dev/shm") / writer.file;
    const Outcome into_shm = writer.write(in_memory);
    if (!into_shm.written || !writer.looks_written(Read(in_memory)))
      found.push_back("not written into /dev/shm; said: " + into_shm.said);
    return found;
  });
}

// In a PID namespace that shares the outer /proc (some containers and chroots), /proc/self names the process by
// its outer number while getpid() gives the inner one: /dev/stdout is written there as `cat` writes it. Only the
// programs take such a name as it is (see above).
TEST_F(EveryWriter, StandardOutputIsWrittenInAPidNamespaceThatSharesProc) {
  const std::vector<std::string> probe = FaultsInChild(
      []() -> std::vector<std::string> {
        if (unshare(CLONE_NEWPID) != 0) return {std::string("no PID namespace here: ") + std::strerror(errno)};
        return {};
      },
      30s);
  if (!probe.empty()) GTEST_SKIP() << probe.front() << " (needs root)";
  ForEachWriter("/dev/stdout in a PID namespace with the outer /proc", [this](const Writer& writer) {
    if (!writer.program) return;
    const Cell cell = NewCell(writer);
    const fs::path log = cell.shared / "log.txt";
    const std::vector<std::string> faults = FaultsInChild(
        [&]() -> std::vector<std::string> {
          if (unshare(CLONE_NEWPID) != 0) return {std::string("no PID namespace: ") + std::strerror(errno)};
          const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
          if (out < 0) return {std::string("no log: ") + std::strerror(errno)};
          g_program_descriptors = [out] { dup2(out, 1); };
          const Outcome outcome = writer.write("/dev/stdout");
          g_program_descriptors = nullptr;
          close(out);
          std::vector<std::string> found;
          if (!outcome.written) found.push_back("not written; said: " + outcome.said);
          const std::string bytes = Read(log);
          if (!writer.looks_written(bytes))
            found.push_back("standard output got " + std::to_string(bytes.size()) + " bytes: " + bytes.substr(0, 80));
          return found;
        },
        kCellSeconds);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    EXPECT_EQ(Entries(cell.shared), std::set<std::string>{"log.txt"});
  });
}

// Temporary folders (TMPDIR) that must not hold the user's private folder: one others may move names in, one that
// cannot hold it, one that is full. Each cell has a temporary folder and a cache folder of its own ("tmp" and "cache"
// beside its folders) and no runtime folder.

// Makes `mode` (0: missing; kNotAFolder: a file) the temporary folder of the cell's process and the programs it
// starts, and `cache` its cache folder (empty: one others may write, which will not do); answers the temporary folder.
constexpr mode_t kNotAFolder = 1;
fs::path TemporaryFolderOfCell(const fs::path& cell_root, mode_t mode, bool cache) {
  const fs::path temporary = cell_root / "tmp";
  if (mode == kNotAFolder) {
    std::ofstream(temporary) << "not a folder";
  } else if (mode != 0) {
    OwnTemporaryFolder(temporary, mode);
  }
  setenv("TMPDIR", temporary.c_str(), 1);
  const fs::path cached = cell_root / "cache";
  fs::create_directories(cached);
  chmod(cached.c_str(), cache ? 0700 : 0777);
  setenv("XDG_CACHE_HOME", cached.c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");
  return temporary;
}

// Every name made in a folder, even for a moment (inotify), from the object's making until names() is asked.
class NamesMadeIn {
 public:
  explicit NamesMadeIn(const fs::path& folder) : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (watch_ >= 0) inotify_add_watch(watch_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~NamesMadeIn() {
    if (watch_ >= 0) close(watch_);
  }
  NamesMadeIn(const NamesMadeIn&) = delete;
  NamesMadeIn& operator=(const NamesMadeIn&) = delete;

  std::set<std::string> names() const {
    std::set<std::string> made;
    alignas(inotify_event) char events[1 << 16];
    for (ssize_t count; watch_ >= 0 && (count = read(watch_, events, sizeof events)) > 0;) {
      for (const char* at = events; at < events + count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) made.insert(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return made;
  }

 private:
  int watch_;
};

// A temporary folder others may write without the sticky bit (open to all, or a team's setgid folder), where a
// co-worker made the private folder's name first: he could rename any folder made there away and put one of his own
// in its place, into which a library would write the user's file by name. Every writer writes its output and makes
// nothing there, not even for a moment: its private folder goes into the cache folder.
TEST_F(EveryWriter, InATemporaryFolderOthersMayRenameInNothingOfTheWriteIsMade) {
  const struct {
    const char* name;
    mode_t mode;
  } folders[] = {{"a temporary folder open to all, not sticky", 0777},
                 {"a team's setgid temporary folder, not sticky", 02775}};
  ForEachWriterSideBySide("a temporary folder others may rename in", [&](const Writer& writer) {
    std::vector<std::string> found;
    for (const auto& folder : folders) {
      const Cell cell = NewCell(writer);
      const fs::path temporary = TemporaryFolderOfCell(cell.shared.parent_path(), folder.mode, true);
      const fs::path taken = temporary / ("qnlab-" + std::to_string(geteuid()));
      if (mkdir(taken.c_str(), 0777) != 0 || chmod(taken.c_str(), 0777) != 0)
        return std::vector<std::string>{std::string("the co-worker's folder cannot be made: ") + std::strerror(errno)};
      if (geteuid() == 0) lchown(taken.c_str(), kCoWorker, kCoWorker);
      const NamesMadeIn made(temporary);
      const Outcome outcome = writer.write(cell.target);
      Add(found, WrittenFaults(writer, outcome, cell.target), folder.name);
      if (const std::set<std::string> names = made.names(); !names.empty())
        found.push_back(std::string(folder.name) + ": made there: " + Listed(names));
      if (!Entries(taken).empty()) found.push_back(std::string(folder.name) + ": the co-worker's folder was filled");
      if (const std::set<std::string> left = LeftBeside(writer, cell.shared); !left.empty())
        found.push_back(std::string(folder.name) + ": left in the folder: " + Listed(left));
    }
    return found;
  });
}

// A temporary folder that cannot hold the private folder (missing, a file): with a cache folder of the user's the
// writer writes there as anywhere; without one, it writes or says why with the temporary folder's reason (never
// "Bad file descriptor", as for a library handed a descriptor's name in place of a file's).
TEST_F(EveryWriter, WhereTheTemporaryFolderCannotHoldThePrivateFolderTheWriteGoesElsewhereOrSaysWhy) {
  const struct {
    const char* name;
    mode_t mode;
    bool cache;
    int reason;
  } cases[] = {{"a missing temporary folder", 0, true, ENOENT},
               {"a file as the temporary folder", kNotAFolder, true, ENOTDIR},
               {"a missing temporary folder, no cache folder", 0, false, ENOENT},
               {"a file as the temporary folder, no cache folder", kNotAFolder, false, ENOTDIR}};
  ForEachWriterSideBySide("a temporary folder that cannot hold the private folder", [&](const Writer& writer) {
    std::vector<std::string> found;
    for (const auto& c : cases) {
      const Cell cell = NewCell(writer);
      TemporaryFolderOfCell(cell.shared.parent_path(), c.mode, c.cache);
      const Outcome outcome = writer.write(cell.target);
      if (c.cache || outcome.written) {
        Add(found, WrittenFaults(writer, outcome, cell.target), c.name);
      } else if (!Holds(outcome.said, std::strerror(c.reason))) {
        found.push_back(std::string(c.name) + ": the reason \"" + std::strerror(c.reason) +
                        "\" is not said; said: " + outcome.said);
      }
      if (const std::set<std::string> left = LeftBeside(writer, cell.shared); !left.empty())
        found.push_back(std::string(c.name) + ": left in the folder: " + Listed(left));
    }
    return found;
  });
}

// A write of `target`, which held the old file: written, or said failed with `reason` and the old file kept;
// nothing left beside the target either way. The faults.
std::vector<std::string> FailedWithReason(const Writer& writer, const fs::path& target, const Outcome& outcome,
                                          const char* reason) {
  std::vector<std::string> found;
  if (outcome.written) {
    Add(found, WrittenFaults(writer, outcome, target));
  } else {
    if (!Holds(outcome.said, reason))
      found.push_back(std::string("the failure does not say \"") + reason + "\"; said: " + outcome.said);
    if (Read(target) != kOldText) found.push_back("the old file did not stay as it was");
  }
  if (const std::set<std::string> left = LeftBeside(writer, target.parent_path()); !left.empty())
    found.push_back("left in the folder: " + Listed(left));
  return found;
}

// A library that writes its file by name in the user's private temporary folder (OpenCASCADE's STEP and IGES
// writers, the kernel library's writers, the spreadsheet library) meets a failure in its own write there: the
// temporary folder is full, or the first write into the file fails with an I/O error and the writes after it go
// through (as a device's error or a quota met for a moment), which the library itself may pass over. The writer says
// it failed with the system's reason, the old file stays and nothing is left; a writer that needs no such file
// writes.
TEST_F(EveryWriter, AFailedWriteInsideALibraryThatWritesByNameSaysTheReason) {
  const bool mounting = MountingMissing(tmp.path() / "probe").empty();
  const struct {
    const char* name;
    bool full;  // else the first write fails
    const char* reason;
  } cases[] = {{"a full temporary folder", true, "No space left on device"},
               {"an I/O error in the library's first write", false, "Input/output error"}};
  ForEachWriterSideBySide("a failed write inside a library", [&](const Writer& writer) -> std::vector<std::string> {
    std::vector<std::string> found;
    for (const auto& c : cases) {
      if (c.full && !mounting) continue;
      const Cell cell = NewCell(writer);
      const fs::path temporary = TemporaryFolderOfCell(cell.shared.parent_path(), 0700, true);
      PlantOldFile(cell.target, 0644);
      if (c.full) {
        // In a child of its own, whose mount namespace is its own.
        const std::vector<std::string> faults = FaultsInChild(
            [&]() -> std::vector<std::string> {
              if (const std::string mounted = MountSmallFileSystem(temporary); !mounted.empty()) return {mounted};
              FillUp(temporary / "filler");
              return FailedWithReason(writer, cell.target, writer.write(cell.target), c.reason);
            },
            kCellSeconds);
        Add(found, faults, c.name);
        continue;
      }
      write_hook_arming arming;
      arming.what = hook::fail_write;
      arming.folder = temporary.string();
      arming.failing = writer.file;
      Add(found, FailedWithReason(writer, cell.target, WriteArmed(writer, cell.target, arming), c.reason), c.name);
    }
    return found;
  });
}

// Where another user took the private folder's name in a shared sticky temporary folder, a write in place (the file
// in a folder that takes no new name, 0555) keeps the old content in a folder of its own beside that name; a signal
// that ends the writer while it writes in place leaves the file whole and no folder of the write's in the temporary
// folder. Where the old content goes is the one writer's choice, whichever writer hands it the content: the
// representing writers. Root plays the user (AsAPlainUser).
TEST_F(EveryWriter, ASignalDuringAWriteInPlaceBesideATakenPrivateFolderLeavesNoFolderThere) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
  ForEachWriterSideBySide(
      "a signal during a write in place beside a taken private folder",
      [&](const Writer& writer) -> std::vector<std::string> {
        const Cell cell = NewCell(writer);
        const fs::path temporary = TemporaryFolderOfCell(cell.shared.parent_path(), 01777, true);
        const std::string own = "qnlab-" + std::to_string(geteuid());
        if (mkdir((temporary / own).c_str(), 0777) != 0 || lchown((temporary / own).c_str(), kCoWorker, kCoWorker) != 0)
          return {std::string("the co-worker's folder cannot be made: ") + std::strerror(errno)};
        PlantOldFile(cell.target, 0644);
        chmod(cell.shared.c_str(), 0555);
        if (const std::string plain = AsAPlainUser(); !plain.empty()) return {plain};
        std::vector<std::string> found;
        if (!SignalledWhereStopped(writer, cell, hook::hold_cut, SIGTERM))
          found.push_back("the write ended without a step to stop at");
        const std::string now = Read(cell.target);
        if (now != kOldText && !writer.looks_written(now))
          found.push_back("the file holds neither the old content nor the whole output: " + now.substr(0, 80));
        std::set<std::string> left = Entries(temporary);
        left.erase(own);
        if (!left.empty()) found.push_back("left in the temporary folder: " + Listed(left));
        return found;
      },
      Rows::representing);
}

}  // namespace
