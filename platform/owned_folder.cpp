// A folder's lock file is made and locked under another name and then renamed into place, so a sweep never
// finds a lock file that nobody holds yet. Programs started through start_holding() inherit the locked
// descriptor: the lock then lasts until the last of them and this process have closed it.
#include "platform/owned_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/temp_folder.h"

namespace platform {

namespace {

constexpr const char* kLockFile = ".owner.lock";
constexpr const char* kNewLockFile = ".owner.lock.new";
// How often a folder that a thread still fills is gone through again at an end by a signal.
constexpr int kRemovalRounds = 100;

struct owned_entry {
  std::filesystem::path path;
  int lock = -1;
  owned_folder::removal rule = owned_folder::removal::whole;
  bool lent = false;
};

// The folders of this process, for the removal at an end by a signal. Never destroyed, so folders that live
// in static objects can leave it during the program's exit in any order.
struct registry {
  std::mutex mutex;
  std::map<const owned_folder*, owned_entry> folders;
};

registry& owned() {
  static registry* const folders = new registry;
  return *folders;
}

void remove_tree(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// Removes the folder with everything in it while its owner may still make files there (an end by a signal comes
// while a library writes its file by name): what appears during a round goes in the next, until the folder itself
// is gone, after which nothing can be made in it.
void remove_tree_in_use(const std::filesystem::path& folder) {
  for (int round = 0; round < kRemovalRounds; ++round) {
    if (round > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    remove_tree(folder);
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 && errno == ENOENT) return;
  }
}

void remove_by_rule(const owned_entry& entry, bool in_use) {
  if (entry.rule == owned_folder::removal::when_empty) {
    rmdir(entry.path.c_str());
  } else if (in_use) {
    remove_tree_in_use(entry.path);
  } else {
    remove_tree(entry.path);
  }
}

// Removes the folder when its lock file is there and nobody holds it; the lock is held while it goes, so no
// second sweep works on it at the same time.
bool remove_when_unheld(const std::filesystem::path& folder) {
  const int fd = open_private_file(folder / kLockFile, O_RDONLY);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (free) remove_tree(folder);
  close(fd);
  return free;
}

// The locked descriptor of a new lock file in the folder; -1 when it cannot be made.
int make_lock(const std::filesystem::path& folder) {
  const std::filesystem::path made = folder / kNewLockFile;
  const int fd = open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(made.c_str(), (folder / kLockFile).c_str()) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

owned_folder::owned_folder(const std::string& prefix, removal rule) : rule_(rule) {
  // Held from before the folder exists until it is listed, so that an end by a signal meanwhile waits for it.
  registry& folders = owned();
  std::lock_guard<std::mutex> guard(folders.mutex);
  // Where another user took the private folder's name first, the folder is made beside it (no later sweep finds it
  // there; the process's end removes it).
  const std::string pattern = make_private_folder(prefix).string();
  if (pattern.empty()) return;
  if (rule == removal::whole) {
    lock_ = make_lock(pattern);
    if (lock_ < 0) {
      const int cause = errno;
      remove_tree(pattern);
      errno = cause;
      return;
    }
  }
  path_ = pattern;
  folders.folders[this] = owned_entry{path_, lock_, rule, false};
}

owned_folder::~owned_folder() {
  if (path_.empty()) return;
  // Listed until it is gone, so that an end by a signal meanwhile waits for it rather than leaving half of it.
  registry& folders = owned();
  std::lock_guard<std::mutex> guard(folders.mutex);
  folders.folders.erase(this);
  // The lock file is closed before it is removed: a file system that keeps a removed file while it is open (FUSE's
  // .fuse_hidden) would keep the folder too. A sweep that takes the lock meanwhile only removes it as well.
  if (lock_ >= 0) close(lock_);
  if (lent_) {
    remove_when_unheld(path_);
  } else {
    remove_by_rule(owned_entry{path_, -1, rule_, false}, false);
  }
}

bool owned_folder::start_holding(const std::function<bool()>& start) {
  if (lock_ < 0) return start();
  // A copy of the locked descriptor that is not closed on exec, for the programs started meanwhile.
  const int inherited = fcntl(lock_, F_DUPFD, 3);
  const bool started = start();
  if (inherited >= 0) close(inherited);
  lent_ = true;
  registry& folders = owned();
  std::lock_guard<std::mutex> guard(folders.mutex);
  folders.folders[this].lent = true;
  return started;
}

int sweep_abandoned_folders() {
  const std::filesystem::path parent = user_temp_folder();
  if (parent.empty()) return 0;
  int removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
    std::error_code status_error;
    if (it->symlink_status(status_error).type() != std::filesystem::file_type::directory) continue;
    if (remove_when_unheld(it->path())) ++removed;
  }
  return removed;
}

void remove_owned_folders(bool for_good) {
  registry& folders = owned();
  folders.mutex.lock();
  for (const auto& [folder, entry] : folders.folders) {
    if (entry.lent) continue;
    // For good, no object closes its lock file any more: it is closed first, as the object would (see there).
    if (for_good && entry.lock >= 0) close(entry.lock);
    remove_by_rule(entry, true);
  }
  // For good: the lock stays taken, so a folder that would be made now, or an object's end, waits for the process's
  // end.
  if (!for_good) folders.mutex.unlock();
}

}  // namespace platform
