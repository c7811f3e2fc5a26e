// The one writer's special targets: names of the process's descriptors (/dev/stdout appended to, a descriptor
// the program opened for itself, a closed one, another process's), a co-worker's FIFO in a shared folder, links
// below /dev, a file of another owner replaced as root, one whose owner cannot be kept, what a replaced file keeps,
// an append-only folder, a folder that takes no new name, a file under a lease, a failed write into the old file,
// what a killed write leaves, and a log put in place to be written on. Cases that set up a process's descriptors
// run in a child process; the ones that need root (another owner, a mount namespace) are skipped
// without it.
#include "platform/replacement_file.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/replace_file.h"
#include "support/child_end.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kCoWorker = 65534;

std::string Read(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

struct stat Status(const fs::path& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status;
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A write in a child process still running after this is ended: it waits for nothing a sound write waits for.
constexpr std::chrono::minutes kWriteTime{1};

// The exit code of `child` once it ended; -1 when it did not end by itself within kWriteTime.
int ExitCode(pid_t child) {
  int status = 0;
  if (child < 0 || !qn_test::ended_within(child, kWriteTime, status) || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `body` in a child process; its result is the child's: 0 when written, else the errno of the failure
// (-1 when the child did not end by itself).
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  return ExitCode(child);
}

int WriteResult(const fs::path& target, std::string_view bytes) {
  int error = 0;
  return platform::replace_file(target, bytes, 0644, &error) ? 0 : error;
}

// A folder in /tmp that every user may enter, for cases that write as the co-worker: the test's own folder may lie
// in one the co-worker cannot enter.
struct FolderForAll {
  FolderForAll() {
    std::string made = "/tmp/qntest-folders-XXXXXX";
    if (mkdtemp(made.data()) != nullptr && chmod(made.c_str(), 0755) == 0) path = made;
  }
  ~FolderForAll() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  FolderForAll(const FolderForAll&) = delete;
  FolderForAll& operator=(const FolderForAll&) = delete;
  fs::path path;
};

// Writes `target` as the co-worker, with `temporary` as TMPDIR: 0 when written, else the errno (90: the co-worker
// could not be become).
int WriteAsCoWorker(const fs::path& target, const fs::path& temporary, std::string_view bytes) {
  return InChild([&] {
    if (setgroups(0, nullptr) != 0 || setresgid(kCoWorker, kCoWorker, kCoWorker) != 0 ||
        setresuid(kCoWorker, kCoWorker, kCoWorker) != 0)
      return 90;
    setenv("TMPDIR", temporary.c_str(), 1);
    return WriteResult(target, bytes);
  });
}

// Sets or clears `flag` (FS_APPEND_FL, FS_IMMUTABLE_FL) on the folder or file: false where it cannot be set.
bool SetFlag(const fs::path& path, int flag, bool on) {
  const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  const bool set = handle >= 0 && ioctl(handle, FS_IOC_GETFLAGS, &flags) == 0 &&
                   (flags = on ? flags | flag : flags & ~flag, ioctl(handle, FS_IOC_SETFLAGS, &flags) == 0);
  if (handle >= 0) close(handle);
  return set;
}

class ReplacementFileTargets : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.empty()); }
  static bool Root() { return geteuid() == 0; }
  const qn_test::scoped_tmpdir tmp_;
  const fs::path folder_ = tmp_.path();
};

const std::string kOutput = std::string(100000, 'n') + "\n";

// Started again by a case below as a program of its own, whose descriptors at the start are the ones its caller
// handed over: writes the target the environment names and ends with 0 when written, else with the errno.
// "OWN" in the target stands for a pipe the program opens for itself; QN_TEST_OPEN_FIRST opens /dev/null first.
const bool kStartedAsWriter = [] {
  const char* named = std::getenv("QN_TEST_WRITE_TARGET");
  if (named == nullptr) return false;
  std::string target = named;
  int own[2] = {-1, -1};
  if (const std::size_t at = target.find("OWN"); at != std::string::npos) {
    if (pipe2(own, O_NONBLOCK) != 0) _exit(120);
    target.replace(at, 3, std::to_string(own[1]));
  }
  if (std::getenv("QN_TEST_OPEN_FIRST") != nullptr) open("/dev/null", O_WRONLY);
  int error = 0;
  const bool written = platform::replace_file(target, kOutput, 0644, &error);
  char byte = 0;
  if (own[0] >= 0 && read(own[0], &byte, 1) == 1) _exit(121);  // the output went into the program's own pipe
  _exit(written ? 0 : error);
}();

// Starts this program as the writer of `target` once `prepare` has set up the descriptors it starts with; its
// exit code (see above), -1 when it did not end by itself.
int WriteAsProgram(const std::string& target, const std::function<void()>& prepare, bool open_first = false) {
  const pid_t child = fork();
  if (child == 0) {
    prepare();
    setenv("QN_TEST_WRITE_TARGET", target.c_str(), 1);
    if (open_first) setenv("QN_TEST_OPEN_FIRST", "1", 1);
    execl("/proc/self/exe", "writer", static_cast<char*>(nullptr));
    _exit(127);
  }
  return ExitCode(child);
}

// A name of one of the caller's descriptors is written through that descriptor, as `cat` writes: at its
// offset, honouring its O_APPEND, between what the caller wrote before and after
// (`{ echo FIRST; prog /dev/stdout; echo LAST; } >> log`).
TEST_F(ReplacementFileTargets, ANameOfTheCallersDescriptorWritesAtItsOffset) {
  const struct {
    const char* target;
    bool append;  // standard output appended to the file (>>), else the file emptied (>)
  } cases[] = {{"/dev/stdout", true}, {"/dev/stdout", false}, {"/dev/fd/1", true}, {"/proc/self/fd/1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.append ? " >>" : " >"));
    const fs::path log = folder_ / "log.txt";
    std::ofstream(log) << "old line 1\nold line 2\n";
    const int out = open(log.c_str(), O_WRONLY | O_CLOEXEC | (c.append ? O_APPEND : O_TRUNC));
    ASSERT_GE(out, 0);
    ASSERT_EQ(write(out, "FIRST\n", 6), 6);
    const int result = WriteAsProgram(c.target, [out] { dup2(out, 1); });
    ASSERT_EQ(write(out, "LAST\n", 5), 5);
    close(out);
    EXPECT_EQ(result, 0) << std::strerror(result);
    const std::string expected =
        std::string(c.append ? "old line 1\nold line 2\n" : "") + "FIRST\n" + kOutput + "LAST\n";
    const std::string got = Read(log);
    EXPECT_TRUE(got == expected) << "the log holds " << got.size() << " bytes, not " << expected.size() << ": "
                                 << got.substr(0, 40);
  }
}

// A descriptor the caller did not hand over (the program's own pipe, or the number of a closed standard output
// that the program's next file took), one handed over for reading, and another process's are refused with the
// reason; nothing goes into them.
TEST_F(ReplacementFileTargets, ADescriptorTheCallerDidNotHandOverIsRefused) {
  const int read_only = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(read_only, 0);
  const struct {
    std::string target;
    std::function<void()> prepare;
    bool open_first;
    int error;
  } cases[] = {
      {"/proc/self/fd/OWN", [] {}, false, EBADF},
      {"/dev/fd/OWN", [] {}, false, EBADF},
      {"/dev/stdout", [] { close(1); }, false, EBADF},
      {"/dev/stdout", [] { close(1); }, true, EBADF},
      {"/dev/stdin", [read_only] { dup2(read_only, 0); }, false, EBADF},
      {"/proc/" + std::to_string(getpid()) + "/fd/1", [] {}, false, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target + (c.open_first ? ", a file opened first" : ""));
    const int result = WriteAsProgram(c.target, c.prepare, c.open_first);
    EXPECT_EQ(result, c.error) << (result > 0 && result < 120 ? std::strerror(result) : std::to_string(result));
  }
  close(read_only);
}

// A FIFO, socket or device that another user put into a folder others can write is refused, as the kernel's
// protected_fifos rule refuses a shell's redirection; the user's own, root's and the folder owner's are written.
TEST_F(ReplacementFileTargets, ACoWorkersFifoInASharedFolderIsRefused) {
  if (!Root()) GTEST_SKIP() << "giving a FIFO to another user needs root";
  ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
  const struct {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t fifo_owner;
    int error;
  } cases[] = {
      {"co-worker's in a sticky shared folder", 01777, 0, kCoWorker, EACCES},
      {"co-worker's in a group-writable folder", 0775, 0, kCoWorker, EACCES},
      {"the user's own in a sticky shared folder", 01777, 0, 0, 0},
      {"the folder owner's in their shared folder", 01777, kCoWorker, kCoWorker, 0},
      {"co-worker's in a folder only root writes", 0755, 0, kCoWorker, 0},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path shared = folder_ / ("shared-" + std::to_string(++run));
    fs::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
    const fs::path fifo = shared / "part.stp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(chown(fifo.c_str(), c.fifo_owner, c.fifo_owner), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(WriteResult(fifo, "the user's output"), c.error);
    char bytes[64] = {};
    const ssize_t count = read(reader, bytes, sizeof bytes);
    close(reader);
    EXPECT_EQ(count > 0 ? std::string(bytes, count) : std::string(), c.error == 0 ? "the user's output" : "");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  }
}

// Links below /dev lead to devices: udev's /dev/disk/by-label/... is followed to the device, never replaced by a
// file, and a write into /dev/full through its link fails as /dev/full does. In a mount namespace of its own with
// a fresh /dev, so the machine's stays as it is.
TEST_F(ReplacementFileTargets, ALinkBelowDevLeadsToItsDeviceAndStaysALink) {
  if (!Root()) GTEST_SKIP() << "a /dev of its own needs root";
  const int result = InChild([] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/dev", "tmpfs", 0, "mode=755") != 0)
      return 90;
    mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3));
    mknod("/dev/full", S_IFCHR | 0666, makedev(1, 7));
    fs::create_directories("/dev/disk/by-label");
    fs::create_directories("/dev/serial/by-id");
    fs::create_directories("/dev/shm");
    chmod("/dev/shm", 01777);
    fs::create_symlink("../../full", "/dev/disk/by-label/DATA");
    fs::create_symlink("../../null", "/dev/serial/by-id/usb-port0");
    fs::create_symlink("../../sdz9", "/dev/disk/by-label/GONE");
    fs::create_symlink("/proc/self/fd", "/dev/fd");
    // A co-worker's link in the shared folder below /dev is no link of the system's: replaced, not followed.
    fs::create_symlink("/dev/null", "/dev/shm/planted");
    lchown("/dev/shm/planted", kCoWorker, kCoWorker);
    int faults = 0;
    if (WriteResult("/dev/disk/by-label/DATA", "x") != ENOSPC) faults |= 1;
    if (WriteResult("/dev/serial/by-id/usb-port0", "x") != 0) faults |= 2;
    if (WriteResult("/dev/disk/by-label/GONE", "x") != ENOENT) faults |= 4;
    for (const char* link : {"/dev/disk/by-label/DATA", "/dev/serial/by-id/usb-port0", "/dev/disk/by-label/GONE"})
      if (!fs::is_symlink(link)) faults |= 8;
    if (fs::exists("/dev/sdz9") || Entries("/dev/disk/by-label").size() != 2) faults |= 16;
    if (WriteResult("/dev/shm/planted", "x") != 0 || !fs::is_regular_file(fs::symlink_status("/dev/shm/planted")))
      faults |= 32;
    if (!fs::is_character_file("/dev/null")) faults |= 64;
    return faults;
  });
  if (result == 90) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(result, 0) << "faults (bits): 1 /dev/full's link said written, 2 the null device's link failed, "
                          "4 a dangling link gave no ENOENT, 8 a link was replaced, 16 something was made below "
                          "/dev, 32 a co-worker's link was followed, 64 /dev/null changed";
}

// As root, a replaced file keeps its owner and group, and its permission bits with them.
TEST_F(ReplacementFileTargets, AReplacedFileKeepsItsOwnerAndGroup) {
  if (!Root()) GTEST_SKIP() << "files of other users need root";
  ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
  const fs::path shared = folder_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  // Files of other users are written into, keeping all they have, except a co-worker's file in a sticky folder
  // everybody writes, which is refused and stays as it was, as the kernel's protected_regular rule refuses a shell.
  const struct {
    fs::path target;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool refused;
  } cases[] = {
      {folder_ / "nobodys.stp", kCoWorker, kCoWorker, 0644, false},
      {folder_ / "group.stp", 0, kCoWorker, 0664, false},
      {folder_ / "private.stp", kCoWorker, kCoWorker, 0600, false},
      {shared / "cowork.stp", kCoWorker, kCoWorker, 0666, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    std::ofstream(c.target) << "old";
    ASSERT_EQ(chown(c.target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(c.target.c_str(), c.mode), 0);
    int error = 0;
    const bool written = platform::replace_file(c.target, "new", 0640, &error);
    EXPECT_EQ(written, !c.refused) << std::strerror(error);
    if (c.refused) {
      EXPECT_EQ(error, EACCES);
    }
    struct stat status {};
    ASSERT_EQ(lstat(c.target.c_str(), &status), 0);
    EXPECT_EQ(Read(c.target), c.refused ? "old" : "new");
    EXPECT_EQ(status.st_uid, c.owner);
    EXPECT_EQ(status.st_gid, c.group);
    EXPECT_EQ(status.st_mode & 07777, c.mode);
  }
  EXPECT_EQ(Entries(shared), std::set<std::string>{"cowork.stp"});
}

// A file the user may write in a folder that takes no new name from the user (no write right for the user, the
// immutable flag) is written in place, as a shell's redirection writes it: its new content and the copy of the old
// one are made in the user's private temporary folder, and nothing is left there or beside the file.
TEST_F(ReplacementFileTargets, AFileInAFolderThatTakesNoNewNameIsWrittenInPlace) {
  if (!Root()) GTEST_SKIP() << "a folder the writer may not write needs another user, the immutable flag root";
  const FolderForAll shared;
  const fs::path& reachable = shared.path;
  ASSERT_FALSE(reachable.empty());
  const struct {
    const char* name;
    mode_t mode;
    bool immutable;
  } cases[] = {{"read-only", 0555, false}, {"immutable", 0755, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = reachable / c.name;
    const fs::path own = reachable / (std::string(c.name) + "-tmp");
    const fs::path target = folder / "part.stp";
    fs::create_directory(folder);
    fs::create_directory(own);
    std::ofstream(target) << "the old content";
    for (const fs::path& made : {folder, own, target}) ASSERT_EQ(chown(made.c_str(), kCoWorker, kCoWorker), 0);
    ASSERT_EQ(chmod(own.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    if (c.immutable && !SetFlag(folder, FS_IMMUTABLE_FL, true))
      GTEST_SKIP() << "the immutable flag cannot be set here: " << std::strerror(errno);
    const ino_t inode = Status(target).st_ino;
    const int result = WriteAsCoWorker(target, own, "new");
    if (c.immutable) SetFlag(folder, FS_IMMUTABLE_FL, false);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(result, 0) << (result > 0 && result < 90 ? std::strerror(result) : std::to_string(result));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Status(target).st_ino, inode) << "the file was replaced, not written";
    EXPECT_EQ(Entries(folder), std::set<std::string>{"part.stp"});
    const fs::path temporary = own / ("qnlab-" + std::to_string(kCoWorker));
    if (fs::exists(temporary)) {
      EXPECT_EQ(Entries(temporary), std::set<std::string>{});
    }
  }
}

// A file another process holds a read lease on (as a file server takes for its clients) is written once the
// holder lets go, as a shell's open waits for the lease to be broken, whether the writer renames a new file over
// it or writes into it (a second link).
TEST_F(ReplacementFileTargets, AFileUnderALeaseIsWrittenOnceTheHolderLetsGo) {
  for (const bool second_link : {false, true}) {
    SCOPED_TRACE(second_link ? "written in place" : "renamed over");
    const fs::path target = folder_ / (second_link ? "linked.stp" : "part.stp");
    std::ofstream(target) << "old";
    if (second_link) fs::create_hard_link(target, folder_ / "other.stp");
    int ready[2] = {-1, -1};
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
      static int leased = -1;
      leased = open(target.c_str(), O_RDONLY);
      signal(SIGIO, [](int) {
        fcntl(leased, F_SETLEASE, F_UNLCK);
        _exit(0);
      });
      const char said = fcntl(leased, F_SETLEASE, F_RDLCK) == 0 ? 'y' : 'n';
      if (write(ready[1], &said, 1) != 1 || said == 'n') _exit(1);
      sleep(30);
      _exit(2);
    }
    close(ready[1]);
    char said = 'n';
    const bool told = read(ready[0], &said, 1) == 1;
    close(ready[0]);
    if (!told || said != 'y') {
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
      GTEST_SKIP() << "no lease can be taken here";
    }
    int error = 0;
    EXPECT_TRUE(platform::replace_file(target, "new", 0644, &error)) << std::strerror(error);
    EXPECT_EQ(Read(target), "new");
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the holder was not asked to let go";
  }
}

// A user who cannot take over a file (root's, with an access ACL that lets the user write it) writes into it, as a
// shell's redirection does: it keeps its owner and its ACL, so no class gains or loses a right.
TEST_F(ReplacementFileTargets, AFileTheUserCannotTakeOverIsWrittenInPlace) {
  if (!Root()) GTEST_SKIP() << "a file of another user needs root";
  const FolderForAll shared;
  ASSERT_FALSE(shared.path.empty());
  const fs::path users = shared.path / "users";
  fs::create_directory(users);
  ASSERT_EQ(chown(users.c_str(), kCoWorker, kCoWorker), 0);
  const fs::path target = users / "part.stp";
  std::ofstream(target) << "old";
  acl_t acl = acl_from_text("u::rw-,u:65534:rw-,g::---,m::rw-,o::r--");
  ASSERT_NE(acl, nullptr);
  const int set = acl_set_file(target.c_str(), ACL_TYPE_ACCESS, acl);
  acl_free(acl);
  if (set != 0) GTEST_SKIP() << "no ACL can be set here: " << std::strerror(errno);
  struct stat before {};
  ASSERT_EQ(lstat(target.c_str(), &before), 0);
  const int result = InChild([&] {
    if (setgroups(0, nullptr) != 0 || setresgid(kCoWorker, kCoWorker, kCoWorker) != 0 ||
        setresuid(kCoWorker, kCoWorker, kCoWorker) != 0)
      return 90;
    if (access(users.c_str(), W_OK | X_OK) != 0) return 91;
    return WriteResult(target, "new");
  });
  if (result == 91) GTEST_SKIP() << "the co-worker cannot reach the test's folder";
  ASSERT_EQ(result, 0) << (result > 0 && result < 90 ? std::strerror(result) : std::to_string(result));
  struct stat status {};
  ASSERT_EQ(lstat(target.c_str(), &status), 0);
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(status.st_ino, before.st_ino) << "the file was replaced, not written";
  EXPECT_EQ(status.st_uid, 0u);
  acl_t kept = acl_get_file(target.c_str(), ACL_TYPE_ACCESS);
  ASSERT_NE(kept, nullptr);
  char* text = acl_to_any_text(kept, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  EXPECT_STREQ(text, "u::rw-,u:65534:rw-,g::---,m::rw-,o::r--");
  acl_free(text);
  acl_free(kept);
  EXPECT_EQ(Entries(users), std::set<std::string>{"part.stp"});
}

// What a replaced file of the user's had stays, whether the writer renames a new file over it or writes into it:
// its other hard link (which then shows the new content), an extended attribute, a flag, bits that a default ACL
// added to the folder later does not widen, an access ACL; a private mode the program asks for holds over the old
// bits. Nothing else is left in the folder.
TEST_F(ReplacementFileTargets, AReplacedFileKeepsWhatItHad) {
  const fs::path probe = folder_ / "probe";
  std::ofstream(probe) << "probe";
  const bool attributes = setxattr(probe.c_str(), "user.xdg.tags", "red", 3, 0) == 0;
  int probe_fd = open(probe.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  const bool chattr = ioctl(probe_fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags |= FS_NODUMP_FL, ioctl(probe_fd, FS_IOC_SETFLAGS, &flags) == 0);
  close(probe_fd);
  fs::remove(probe);
  const struct {
    const char* name;
    std::function<std::string(const fs::path& folder, const fs::path& target)> prepare;
    std::function<std::string(const fs::path& folder, const fs::path& target)> check;  // empty: as it should be
    bool keep_private = false;  // the writer's own private file, asked for with mode 0600
  } cases[] = {
      {"a second hard link",
       [](const fs::path& folder, const fs::path& target) {
         fs::create_hard_link(target, folder / "other-name.stp");
         return std::string();
       },
       [](const fs::path& folder, const fs::path&) {
         return Read(folder / "other-name.stp") == "new" ? "" : "the other name keeps the old content";
       }},
      {"an extended attribute",
       [&](const fs::path&, const fs::path& target) {
         if (!attributes) return std::string("skip: no user attributes here");
         setxattr(target.c_str(), "user.xdg.tags", "red", 3, 0);
         return std::string();
       },
       [](const fs::path&, const fs::path& target) {
         char value[8] = {};
         return getxattr(target.c_str(), "user.xdg.tags", value, sizeof value) == 3 && std::string(value) == "red"
                    ? ""
                    : "the attribute is gone";
       }},
      {"the no-dump flag",
       [&](const fs::path&, const fs::path& target) {
         if (!chattr) return std::string("skip: no flags here");
         const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
         int set = FS_NODUMP_FL;
         ioctl(fd, FS_IOC_GETFLAGS, &set);
         set |= FS_NODUMP_FL;
         ioctl(fd, FS_IOC_SETFLAGS, &set);
         close(fd);
         return std::string();
       },
       [](const fs::path&, const fs::path& target) {
         const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
         int now = 0;
         ioctl(fd, FS_IOC_GETFLAGS, &now);
         close(fd);
         return (now & FS_NODUMP_FL) != 0 ? "" : "the flag is gone";
       }},
      {"a default ACL added to the folder after the file",
       [](const fs::path& folder, const fs::path& target) {
         chmod(target.c_str(), 0640);
         acl_t team = acl_from_text("u::rwx,u:65534:rw-,g::r-x,m::rwx,o::---");
         const int set = team != nullptr ? acl_set_file(folder.c_str(), ACL_TYPE_DEFAULT, team) : -1;
         acl_free(team);
         return set == 0 ? std::string() : std::string("skip: no ACL can be set here");
       },
       [](const fs::path&, const fs::path& target) {
         struct stat status {};
         stat(target.c_str(), &status);
         if ((status.st_mode & 07777) != 0640) return "the bits changed";
         acl_t acl = acl_get_file(target.c_str(), ACL_TYPE_ACCESS);
         const bool plain = acl != nullptr && acl_equiv_mode(acl, nullptr) == 0;
         acl_free(acl);
         return plain ? "" : "the file took the folder's default ACL";
       }},
      {"a private mode asked for over 0644", [](const fs::path&, const fs::path&) { return std::string(); },
       [](const fs::path&, const fs::path& target) {
         struct stat status {};
         stat(target.c_str(), &status);
         return (status.st_mode & 07777) == 0600 ? "" : "the private mode did not hold";
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    fs::create_directory(folder);
    const fs::path target = folder / "part.stp";
    std::ofstream(target) << "old";
    chmod(target.c_str(), 0644);
    const std::string prepared = c.prepare(folder, target);
    if (prepared.rfind("skip", 0) == 0) continue;
    ASSERT_EQ(prepared, "");
    const std::set<std::string> before = Entries(folder);
    int error = 0;
    ASSERT_TRUE(c.keep_private ? platform::replace_file(target, "new", platform::private_mode{0600}, &error)
                               : platform::replace_file(target, "new", 0644, &error))
        << std::strerror(error);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(c.check(folder, target), "");
    EXPECT_EQ(Entries(folder), before);
  }
}

// A folder with the append-only flag takes new names but lets none be removed or renamed over: a new file is
// written, an existing one is rewritten in place as a shell rewrites it, and nothing is left there or in the
// user's private temporary folder, where the old content waits meanwhile.
TEST_F(ReplacementFileTargets, AnAppendOnlyFolderIsWrittenAsAShellWritesIt) {
  const fs::path logs = folder_ / "logs";
  fs::create_directory(logs);
  std::ofstream(logs / "old.stp") << "old";
  const int folder = open(logs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int flags = 0;
  const bool set = ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 &&
                   (flags |= FS_APPEND_FL, ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0);
  if (!set) {
    close(folder);
    GTEST_SKIP() << "the append-only flag cannot be set here (needs root on ext4, xfs or btrfs)";
  }
  int error = 0;
  EXPECT_TRUE(platform::replace_file(logs / "new.stp", "new", 0644, &error)) << std::strerror(error);
  EXPECT_TRUE(platform::replace_file(logs / "old.stp", "rewritten", 0644, &error)) << std::strerror(error);
  EXPECT_TRUE(platform::replace_file(logs / "new.stp", "newer", 0644, &error)) << std::strerror(error);
  flags &= ~FS_APPEND_FL;
  ioctl(folder, FS_IOC_SETFLAGS, &flags);
  close(folder);
  EXPECT_EQ(Read(logs / "new.stp"), "newer");
  EXPECT_EQ(Read(logs / "old.stp"), "rewritten");
  EXPECT_EQ(Entries(logs), (std::set<std::string>{"new.stp", "old.stp"}));
  const fs::path own = folder_ / ("qnlab-" + std::to_string(geteuid()));
  if (fs::exists(own)) {
    EXPECT_EQ(Entries(own), std::set<std::string>{});
  }
}

// An append-only folder the user may add names to but not list (0733: a drop folder) is seen for what it is, and
// an old file there rewritten in place, as a shell rewrites it, with nothing left beside it for good.
TEST_F(ReplacementFileTargets, AnAppendOnlyFolderTheUserMayNotListIsWrittenAsAShellWritesIt) {
  if (!Root()) GTEST_SKIP() << "a folder the writer may not list needs another user, the append-only flag root";
  const FolderForAll shared;
  ASSERT_FALSE(shared.path.empty());
  const fs::path drop = shared.path / "drop";
  const fs::path own = shared.path / "own";
  fs::create_directory(drop);
  fs::create_directory(own);
  std::ofstream(drop / "old.stp") << "old";
  for (const fs::path& made : {own, drop / "old.stp"}) ASSERT_EQ(chown(made.c_str(), kCoWorker, kCoWorker), 0);
  ASSERT_EQ(chmod(own.c_str(), 0700), 0);
  ASSERT_EQ(chmod(drop.c_str(), 0733), 0);
  if (!SetFlag(drop, FS_APPEND_FL, true)) GTEST_SKIP() << "the append-only flag cannot be set here";
  const int result = WriteAsCoWorker(drop / "old.stp", own, "rewritten");
  SetFlag(drop, FS_APPEND_FL, false);
  EXPECT_EQ(result, 0) << (result > 0 && result < 90 ? std::strerror(result) : std::to_string(result));
  EXPECT_EQ(Read(drop / "old.stp"), "rewritten");
  EXPECT_EQ(Entries(drop), std::set<std::string>{"old.stp"});
}

// A write takes a file capability from the file, as every write into a file does (the kernel removes it, also
// when root writes): whether the writer renames a new file over it or writes into it (a second link).
TEST_F(ReplacementFileTargets, AWriteTakesAFileCapabilityAsEveryWriteDoes) {
  if (!Root()) GTEST_SKIP() << "a file capability needs root";
  for (const bool second_link : {false, true}) {
    SCOPED_TRACE(second_link ? "written in place" : "renamed over");
    const fs::path target = folder_ / (second_link ? "linked" : "tool");
    std::ofstream(target) << "old";
    if (second_link) fs::create_hard_link(target, folder_ / "other");
    vfs_cap_data capability{};
    capability.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    capability.data[0].permitted = 1u << CAP_NET_RAW;
    if (setxattr(target.c_str(), "security.capability", &capability, sizeof capability, 0) != 0)
      GTEST_SKIP() << "no file capability can be set here: " << std::strerror(errno);
    int error = 0;
    ASSERT_TRUE(platform::replace_file(target, "new", 0755, &error)) << std::strerror(error);
    EXPECT_EQ(Read(target), "new");
    EXPECT_LT(getxattr(target.c_str(), "security.capability", nullptr, 0), 0) << "the capability stayed";
  }
}

// A write into the old file that fails (the disk fills up as the new content grows past the old) puts the old
// content back at every name of the file, gives the system's reason and leaves nothing beside it.
TEST_F(ReplacementFileTargets, AFailedWriteInPlacePutsTheOldContentBack) {
  if (!Root()) GTEST_SKIP() << "a small file system of its own needs root";
  const fs::path small = folder_ / "small";
  fs::create_directory(small);
  const std::string old_content(100 * 1024, 'o');
  const int result = InChild([&]() -> int {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0) return 90;
    const fs::path target = small / "part.stp";
    std::ofstream(target) << old_content;
    // A second name makes the writer write into the file rather than rename a new one over it.
    fs::create_hard_link(target, small / "other.stp");
    platform::replacement_file file(target, 0644);
    if (!file.write(std::string(300 * 1024, 'n'))) return 91;
    // What is left fits the copy of the old content, not the new content's growth.
    std::ofstream filler(small / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
    filler.close();
    fs::resize_file(small / "filler", fs::file_size(small / "filler") - 150 * 1024);
    const bool committed = file.commit();
    const int cause = file.error();
    if (committed) return 92;
    if (cause != ENOSPC) return 93;
    if (Read(target) != old_content || Read(small / "other.stp") != old_content) return 94;
    if (Entries(small) != std::set<std::string>{"part.stp", "other.stp", "filler"}) return 95;
    return 0;
  });
  if (result == 90) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(result, 0) << "91: not written into the temporary, 92: said written on a full disk, 93: not ENOSPC, "
                          "94: the old content is not back at both names, 95: something was left beside it";
}

// A write killed without a chance to clean up (as SIGKILL: no destructor runs) leaves nothing beside the target
// where the file system has unnamed files; the next write removes nothing it did not make, whatever it is named:
// folders and files of the user's named as earlier writers named their temporaries, or as this one does.
TEST_F(ReplacementFileTargets, AKilledWriteLeavesNothingAndNoWriteRemovesWhatItDidNotMake) {
  const fs::path target = folder_ / "part.stp";
  std::ofstream(target) << "old";
  const int killed = InChild([&] {
    platform::replacement_file file(target, 0644);
    file.write("the new content");
    _exit(0);
    return 0;
  });
  ASSERT_EQ(killed, 0);
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"part.stp"});
  EXPECT_EQ(Read(target), "old");

  const std::vector<fs::path> users = {folder_ / ".part.stp.writing.Files000" / "thesis.tex",
                                       folder_ / ".qnwrite-abcdEFG1", folder_ / ".qnold-abcdEFG1"};
  for (const fs::path& file : users) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "the user's work";
  }
  chmod((folder_ / ".part.stp.writing.Files000").c_str(), 0700);
  ASSERT_TRUE(platform::replace_file(target, "newer", 0644));
  EXPECT_EQ(Read(target), "newer");
  for (const fs::path& file : users) EXPECT_EQ(Read(file), "the user's work") << file;
}

// Two programs that write one file at the same moment end as two shells' redirections in a row do: both say
// written, and the file holds one of the two contents whole, whether it is replaced (one link) or written in place
// (a second link), with nothing left beside it. The contents differ in length, so a cut that runs over the other
// write's content, or two writes into one file at once, show as a mix.
TEST_F(ReplacementFileTargets, TwoWritesOfOneFileAtOnceEndAsOneOfThemWhole) {
  const std::string first(3 << 20, 'a');
  const std::string second(1 << 20, 'b');
  const struct {
    const char* name;
    bool second_link;
    int rounds;
  } cases[] = {{"a file replaced", false, 60}, {"a file written in place", true, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / (c.second_link ? "linked" : "single");
    fs::create_directories(folder);
    const fs::path target = folder / "part.stp";
    std::ofstream(target) << "old";
    if (c.second_link) fs::create_hard_link(target, folder / "other-name");
    for (int round = 0; round < c.rounds; ++round) {
      pid_t writers[2] = {-1, -1};
      for (int at = 0; at < 2; ++at) {
        writers[at] = fork();
        if (writers[at] == 0) _exit(WriteResult(target, at == 0 ? first : second));
      }
      const int said[2] = {ExitCode(writers[0]), ExitCode(writers[1])};
      ASSERT_EQ(said[0], 0) << "round " << round << ": " << std::strerror(said[0]);
      ASSERT_EQ(said[1], 0) << "round " << round << ": " << std::strerror(said[1]);
      const std::string now = Read(target);
      ASSERT_TRUE(now == first || now == second) << "round " << round << ": a mix of " << now.size() << " bytes";
      if (c.second_link) {
        ASSERT_EQ(Read(folder / "other-name"), now) << "round " << round;
      }
      const std::set<std::string> names =
          c.second_link ? std::set<std::string>{"part.stp", "other-name"} : std::set<std::string>{"part.stp"};
      ASSERT_EQ(Entries(folder), names) << "round " << round;
    }
  }
}

// A log is put in place at once and written on through the descriptor handed over; a link at its name is
// replaced, the descriptor of /dev/stdout is the caller's own.
TEST_F(ReplacementFileTargets, ALogIsPutInPlaceAndWrittenOn) {
  const fs::path precious = folder_ / "precious.txt";
  std::ofstream(precious) << "keep me";
  const fs::path log = folder_ / "run.log";
  fs::create_symlink(precious, log);
  int error = 0;
  const int fd = platform::open_log_file(log, false, &error);
  ASSERT_GE(fd, 0) << std::strerror(error);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
  EXPECT_EQ(write(fd, "first line\n", 11), 11);
  EXPECT_EQ(Read(log), "first line\n") << "the log is not in place while it is written";
  close(fd);
  const int continued = platform::open_log_file(log, true, &error);
  ASSERT_GE(continued, 0) << std::strerror(error);
  EXPECT_EQ(write(continued, "second line\n", 12), 12);
  close(continued);
  EXPECT_EQ(Read(log), "first line\nsecond line\n");
  EXPECT_EQ(Read(precious), "keep me");
  EXPECT_EQ(Entries(folder_), (std::set<std::string>{"precious.txt", "run.log"}));
}

}  // namespace
