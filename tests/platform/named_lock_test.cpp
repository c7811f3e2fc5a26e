#include "platform/named_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/temp_folder.h"
#include "support/child_end.h"
#include "support/scoped_tmpdir.h"

namespace {

// Whether some descriptor of this process refers to the file, and whether all such are close-on-exec.
struct descriptor_check {
  bool found = false;
  bool close_on_exec = true;
};

descriptor_check descriptors_of(const std::filesystem::path& file) {
  descriptor_check check;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != file) continue;
    check.found = true;
    const int fd = std::stoi(entry.path().filename().string());
    if ((fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) check.close_on_exec = false;
  }
  return check;
}

}  // namespace

TEST(NamedLock, LockFileNamesAreSafeAndDistinct) {
  EXPECT_EQ(platform::lock_file_name("qn_shared_memory_mutex"), "qn_shared_memory_mutex.lock");
  EXPECT_EQ(platform::lock_file_name("a/b\\..c"), "a%2Fb%5C%2E%2Ec.lock");
  EXPECT_EQ(platform::lock_file_name(".."), "%2E%2E.lock");
  const std::string long_a(400, 'a');
  const std::string long_b = long_a + "b";
  EXPECT_LE(platform::lock_file_name(long_a).size(), 170u);
  EXPECT_NE(platform::lock_file_name(long_a), platform::lock_file_name(long_b));
}

TEST(NamedLock, ExcludesOtherThreadsAndHonoursTimeouts) {
  qn_test::scoped_tmpdir tmp;
  platform::named_lock first("test_lock");
  platform::named_lock second("test_lock");
  ASSERT_TRUE(first.valid());
  ASSERT_TRUE(first.wait(-1));

  bool taken = true;
  std::chrono::steady_clock::duration waited{};
  std::thread other([&] {
    const auto start = std::chrono::steady_clock::now();
    taken = second.wait(100);
    waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(first.release()) << "only the holding thread may release";
  });
  other.join();
  EXPECT_FALSE(taken);
  EXPECT_GE(waited, std::chrono::milliseconds(90));

  std::thread blocked([&] {
    taken = second.wait(-1);
    EXPECT_TRUE(second.release());
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(first.release());
  blocked.join();
  EXPECT_TRUE(taken);
}

TEST(NamedLock, HoldingThreadMayWaitAgainAndMustReleaseEachWait) {
  qn_test::scoped_tmpdir tmp;
  platform::named_lock lock("test_lock");
  platform::named_lock same("test_lock");
  ASSERT_TRUE(lock.wait(-1));
  ASSERT_TRUE(same.wait(0));
  EXPECT_TRUE(lock.release());

  bool taken = true;
  std::thread([&] { taken = platform::named_lock("test_lock").wait(0); }).join();
  EXPECT_FALSE(taken) << "one wait is still held";

  EXPECT_TRUE(same.release());
  EXPECT_FALSE(same.release());
  std::thread([&] {
    platform::named_lock other("test_lock");
    taken = other.wait(0);
    other.release();
  }).join();
  EXPECT_TRUE(taken);
}

TEST(NamedLock, LockOfEndedThreadIsTakenByNextWaiter) {
  qn_test::scoped_tmpdir tmp;
  platform::named_lock lock("test_lock");
  std::thread([&] { ASSERT_TRUE(lock.wait(-1)); }).join();
  EXPECT_TRUE(lock.wait(1000));
  EXPECT_TRUE(lock.release());
}

TEST(NamedLock, KilledHolderProcessDoesNotBlockTheNext) {
  qn_test::scoped_tmpdir tmp;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    platform::named_lock lock("test_lock");
    char taken = lock.wait(-1) ? 1 : 0;
    if (write(ready[1], &taken, 1) != 1) _exit(2);
    close(ready[1]);
    pause();
    _exit(0);
  }
  // The child's word, or the end of the pipe where it went without one; a child that never takes the lock is ended.
  close(ready[1]);
  const std::string taken = qn_test::read_until(ready[0], qn_test::child_clock::now() + std::chrono::minutes(1));
  close(ready[0]);
  if (taken != "\1") {
    qn_test::end_child(child);
    waitpid(child, nullptr, 0);
  }
  ASSERT_EQ(taken, "\1") << "the other process did not take the lock";

  platform::named_lock lock("test_lock");
  EXPECT_FALSE(lock.wait(50)) << "held by the other process";
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(lock.wait(2000));
  EXPECT_TRUE(lock.release());
}

TEST(NamedLock, LockFileIsPrivateAndNotInheritedByStartedPrograms) {
  qn_test::scoped_tmpdir tmp;
  platform::named_lock lock("test_lock");
  ASSERT_TRUE(lock.wait(-1));
  const std::filesystem::path file = platform::user_temp_folder() / "test_lock.lock";
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  const descriptor_check check = descriptors_of(file);
  EXPECT_TRUE(check.found);
  EXPECT_TRUE(check.close_on_exec);
  EXPECT_TRUE(lock.release());
}

TEST(NamedLock, UnnamedLocksArePrivateAndLeaveNoFile) {
  qn_test::scoped_tmpdir tmp;
  platform::named_lock first;
  platform::named_lock second;
  ASSERT_TRUE(first.wait(-1));
  bool taken = false;
  std::thread([&] {
    taken = second.wait(0);
    second.release();
  }).join();
  EXPECT_TRUE(taken) << "two unnamed locks are independent";
  std::thread([&] { taken = first.wait(20); }).join();
  EXPECT_FALSE(taken);
  EXPECT_TRUE(first.release());
  const std::filesystem::path folder = platform::system_temp_folder();
  EXPECT_TRUE(std::filesystem::is_empty(folder) || std::filesystem::is_empty(platform::user_temp_folder()));
}

TEST(NamedLock, LockWithoutPrivateFolderFailsEveryWait) {
  qn_test::scoped_tmpdir tmp;
  std::filesystem::create_directory_symlink(tmp.path(), tmp.path() / ("qnlab-" + std::to_string(geteuid())));
  platform::named_lock lock("test_lock");
  EXPECT_FALSE(lock.valid());
  EXPECT_FALSE(lock.wait(0));
  EXPECT_FALSE(lock.release());
}
