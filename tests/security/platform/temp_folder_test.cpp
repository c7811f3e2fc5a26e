// The private temporary folder as another user could leave it, simulated: our folder opened to
// everyone with a link planted in it towards "their" folder, and FIFOs where private files belong.
#include "platform/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(PrivateTempFolder, AFolderOthersCouldEnterIsNarrowedAndEmptied) {
  qn_test::scoped_tmpdir tmp;
  const fs::path theirs = tmp.path() / "their-folder";
  fs::create_directory(theirs);
  const fs::path ours = tmp.path() / ("qnlab-" + std::to_string(geteuid()));
  fs::create_directory(ours);
  chmod(ours.c_str(), 0777);
  fs::create_directory_symlink(theirs, ours / "qnlab_tmp_folder");
  std::ofstream(ours / "planted.lock") << "x";
  fs::create_directories(ours / "sub" / "deeper");
  std::ofstream(ours / "sub" / "deeper" / "file") << "x";

  const fs::path folder = platform::user_temp_folder();
  ASSERT_EQ(folder, ours);
  EXPECT_EQ(mode_of(ours), 0700u);
  EXPECT_TRUE(fs::is_empty(ours));
  EXPECT_TRUE(fs::is_directory(theirs)) << "their folder is left alone";

  // The kernel's folder below is then made afresh, and is private.
  const fs::path kernel = platform::private_subfolder(folder, "qnlab_tmp_folder");
  ASSERT_EQ(kernel, ours / "qnlab_tmp_folder");
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(kernel)));
  EXPECT_EQ(mode_of(kernel), 0700u);
}

TEST(PrivateTempFolder, ASubfolderMustBeARealFolderOfOursWithMode0700) {
  qn_test::scoped_tmpdir tmp;
  const fs::path folder = platform::user_temp_folder();
  ASSERT_FALSE(folder.empty());
  const fs::path elsewhere = tmp.path() / "elsewhere";
  fs::create_directory(elsewhere);

  fs::create_directory_symlink(elsewhere, folder / "link");
  EXPECT_TRUE(platform::private_subfolder(folder, "link").empty());
  std::ofstream(folder / "file") << "x";
  EXPECT_TRUE(platform::private_subfolder(folder, "file").empty());
  for (const char* name : {"", ".", "..", "a/b"})
    EXPECT_TRUE(platform::private_subfolder(folder, name).empty()) << name;

  fs::create_directory(folder / "open");
  chmod((folder / "open").c_str(), 0755);
  EXPECT_EQ(platform::private_subfolder(folder, "open"), folder / "open");
  EXPECT_EQ(mode_of(folder / "open"), 0700u);
  EXPECT_EQ(platform::private_subfolder(folder, "fresh"), folder / "fresh");
  EXPECT_EQ(mode_of(folder / "fresh"), 0700u);
}

TEST(PrivateTempFolder, AFifoIsRefusedWithoutWaitingForAWriter) {
  qn_test::scoped_tmpdir tmp;
  const fs::path fifo = tmp.path() / "qn_shared_memory_data.bin";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(platform::open_private_file(fifo, O_RDONLY), -1);
  EXPECT_EQ(platform::open_private_file(fifo, O_WRONLY | O_CREAT), -1);
  EXPECT_EQ(platform::open_private_file(fifo, O_RDWR | O_CREAT), -1);

  const int fd = platform::open_private_file(tmp.path() / "regular", O_RDWR | O_CREAT);
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);
}

}  // namespace

// Where the user's private folder and the folders made in it go, by what the temporary folder (TMPDIR), the runtime
// folder and the cache folder are: only into a folder where no other user may move a name (the user's own, or
// sticky), never into one others may write without the sticky bit, whatever stands there; where the temporary folder
// cannot hold it, or others may move names there, into the runtime folder when only the user reaches it, else into
// the cache folder (made 0700 when missing); beside a name another user took in a sticky temporary folder; nowhere,
// with the temporary folder's reason, where no place will do. Nothing is made in a temporary folder not used.
TEST(PrivateTempFolder, IsMadeOnlyWhereNoOtherUserMayMoveItsName) {
  enum class place { tmp, beside, runtime, cache, home_cache, none };
  constexpr mode_t kMissing = 0;
  constexpr mode_t kFile = 1;  // a regular file stands there
  const struct {
    const char* name;
    mode_t tmp;
    bool taken;      // a link stands under the private folder's name in the temporary folder
    mode_t runtime;  // kMissing: XDG_RUNTIME_DIR unset
    mode_t cache;    // kMissing: not there (made); with cache_from_home, ~/.cache
    bool cache_from_home;
    place expected;
    int error;  // where no place will do
  } cases[] = {
      {"the user's own temporary folder", 0700, false, 0700, 0700, false, place::tmp, 0},
      {"a sticky temporary folder all may write", 01777, false, 0700, 0700, false, place::tmp, 0},
      {"a sticky temporary folder where the name is taken", 01777, true, 0700, 0700, false, place::beside, 0},
      {"open to all without the sticky bit", 0777, false, 0700, 0700, false, place::runtime, 0},
      {"open to all, the name taken, no runtime folder", 0777, true, kMissing, kMissing, false, place::cache, 0},
      {"a team's setgid folder, a runtime folder others read", 02775, false, 0755, 0700, false, place::cache, 0},
      {"a team's setgid folder, the cache in the home folder", 02775, false, kMissing, kMissing, true,
       place::home_cache, 0},
      {"missing", kMissing, false, kMissing, 0700, false, place::cache, 0},
      {"a file", kFile, false, kMissing, 0700, false, place::cache, 0},
      {"open to all, a cache others may write", 0777, false, kMissing, 0777, false, place::none, EACCES},
      {"missing, a cache others may write", kMissing, false, 0750, 0777, false, place::none, ENOENT},
  };
  const qn_test::scoped_env environment{"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"};
  const std::string own = "qnlab-" + std::to_string(geteuid());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qn_test::scoped_tmpdir outer;
    const fs::path tmp = outer.path() / "tmp";
    const fs::path runtime = outer.path() / "runtime";
    const fs::path home = outer.path() / "home";
    const fs::path cache = c.cache_from_home ? home / ".cache" : outer.path() / "cache";
    if (c.tmp == kFile) {
      std::ofstream(tmp) << "not a folder";
    } else if (c.tmp != kMissing) {
      fs::create_directory(tmp);
      chmod(tmp.c_str(), c.tmp);
    }
    if (c.taken) fs::create_directory_symlink(outer.path(), tmp / own);
    for (const auto& [folder, mode] : {std::pair{runtime, c.runtime}, std::pair{cache, c.cache}}) {
      if (mode == kMissing) continue;
      fs::create_directories(folder);
      chmod(folder.c_str(), mode);
    }
    fs::create_directories(home);
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    if (c.runtime != kMissing) {
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    if (c.cache_from_home) {
      unsetenv("XDG_CACHE_HOME");
    } else {
      setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    }
    const std::set<std::string> before = fs::is_directory(tmp) ? Entries(tmp) : std::set<std::string>();

    errno = 0;
    const fs::path users = platform::user_temp_folder();
    const fs::path made = platform::make_private_folder("write-");
    const int error = errno;

    fs::path parent;
    switch (c.expected) {
      case place::tmp:
        parent = tmp;
        break;
      case place::runtime:
        parent = runtime;
        break;
      case place::cache:
      case place::home_cache:
        parent = cache;
        break;
      case place::beside:
      case place::none:
        break;
    }
    if (!parent.empty()) {
      EXPECT_EQ(users, parent / own);
      EXPECT_EQ(made.parent_path(), parent / own);
      EXPECT_EQ(mode_of(parent / own), 0700u);
      if (parent == cache) {
        EXPECT_EQ(mode_of(cache), c.cache == kMissing ? 0700u : c.cache) << "the cache folder";
      }
    } else {
      EXPECT_TRUE(users.empty()) << users;
    }
    if (c.expected == place::beside) {
      EXPECT_EQ(made.parent_path(), tmp);
      EXPECT_EQ(made.filename().string().rfind(own + "-write-", 0), 0u) << made;
      EXPECT_EQ(mode_of(made), 0700u);
    }
    if (c.expected == place::none) {
      EXPECT_TRUE(made.empty()) << made;
      EXPECT_EQ(error, c.error) << std::strerror(error);
    }
    if (c.expected != place::tmp && c.expected != place::beside && fs::is_directory(tmp)) {
      EXPECT_EQ(Entries(tmp), before) << "something was made in the temporary folder";
    }
    std::error_code ignored;
    if (!made.empty()) fs::remove(made, ignored);
  }
}
