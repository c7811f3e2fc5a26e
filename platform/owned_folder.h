// Folders of one process in the user's private temporary folder, removed with their objects or at an end by a
// signal. Each that goes whole holds a lock file that its process keeps locked (flock) while the folder is in use, so
// a later start tells a folder whose process has gone (ended by a signal, a crash, a power cut) from one still in
// use, and removes it; a process id alone could be reused.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

class owned_folder {
 public:
  // What goes with the folder: everything in it, or the folder alone and only while it is empty (what a failed
  // write could not put back stays, with its folder).
  enum class removal { whole, when_empty };

  // Makes a folder as make_private_folder(prefix) does ("<user temporary folder>/<prefix><random>", mode 0700);
  // path() is empty, with errno, when it cannot be made. A folder removed only while empty has no lock file, so no
  // sweep of a later start ever removes what it keeps.
  explicit owned_folder(const std::string& prefix, removal rule = removal::whole);
  // Removes the folder as its rule says, unless a program started through start_holding() still runs: the folder is
  // then left to the sweep of a later start.
  ~owned_folder();
  owned_folder(const owned_folder&) = delete;
  owned_folder& operator=(const owned_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Runs `start`, which starts programs that read from the folder after it returns; they (and the programs they
  // start) hold the folder's lock while they run, so it is not removed under them. Returns what `start` returns.
  bool start_holding(const std::function<bool()>& start);

 private:
  std::filesystem::path path_;
  int lock_ = -1;
  removal rule_ = removal::whole;
  bool lent_ = false;
};

// Removes the folders in the user's private temporary folder whose process has gone: those with a lock file
// that nobody holds. A folder without a lock file is left (it may be being made, or it is not such a folder).
// Returns how many were removed.
int sweep_abandoned_folders();

// Removes every folder this process owns now, for a process that ends by a signal without its own end; a
// folder that started programs hold is left to the sweep. What a thread still makes in a folder while it goes (a
// library writing its file there by name) goes too. The objects stay; the process is expected to end. With
// `for_good`, no folder is made any more in this process (one that would be waits for the end).
void remove_owned_folders(bool for_good = false);

}  // namespace platform
