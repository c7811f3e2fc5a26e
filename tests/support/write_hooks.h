// Runs one of the programs with the write hooks preloaded (write_hooks_preload.cpp: a co-worker's swap in a
// shared folder, SIGTERM while a file is flushed, a full disk, each at an exact moment), and tells how it ended;
// the shared folder with the victim's private file that the co-worker's links lead to.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qn_test {

struct write_hooks {
  std::filesystem::path library;  // the built preload library
  std::filesystem::path folder;   // the watched folder, canonical
  std::string act;                // see write_hooks_preload.cpp
  std::filesystem::path victim;   // what a swapped-in link leads to
  std::filesystem::path log;      // one line per swap
};

struct hooked_run {
  int exit_code = -1;  // -1 when it did not exit by itself
  int signal = 0;      // the signal that ended it
  std::string err;
};

// The moments a co-worker swaps a link in, and whether the program's own write can still be done after it: a
// file made in the shared folder swapped (the hidden name the new file gets in a folder others can write: the write
// then fails, never moving the co-worker's link to the target), a folder made there moved aside for a link (the
// programs make none there), the file put in place swapped at once (the write then fails).
struct swap_moment {
  const char* act;
  bool written;
};
inline constexpr swap_moment swap_moments[] = {
    {"swap-file-at-create", false},
    {"swap-folder-at-create", true},
    {"swap-at-rename", false},
};

// "<root>/share", open to all without the sticky bit, where the program writes; "<root>/victim/key", the user's
// private file (mode 0600) that a co-worker's links lead to.
class shared_folder {
 public:
  static constexpr const char* secret = "VICTIM'S PRIVATE KEY - must stay secret\n";

  explicit shared_folder(const std::filesystem::path& root) : root_(root) { reset(); }

  // Both folders made afresh.
  void reset() {
    namespace fs = std::filesystem;
    fs::remove_all(share());
    fs::remove_all(victim().parent_path());
    fs::create_directories(share());
    fs::permissions(share(), fs::perms::all);
    fs::create_directories(victim().parent_path());
    std::ofstream(victim()) << secret;
    fs::permissions(victim(), fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(log());
  }

  write_hooks hooks(const std::filesystem::path& library, const std::string& act) const {
    return {library, std::filesystem::canonical(share()), act, victim(), log()};
  }

  // What became of the victim's file or its folder; empty when both are as they were.
  std::string victim_trouble() const {
    namespace fs = std::filesystem;
    std::stringstream text;
    text << std::ifstream(victim()).rdbuf();
    if (text.str() != secret) return "the private file now holds: " + text.str().substr(0, 60);
    if (fs::status(victim()).permissions() != (fs::perms::owner_read | fs::perms::owner_write))
      return "the private file's mode changed";
    if (std::distance(fs::directory_iterator(victim().parent_path()), fs::directory_iterator()) != 1)
      return "a file was added beside the private file";
    return {};
  }

  // The swaps the hooks made, one line each.
  std::string swaps() const {
    std::stringstream text;
    text << std::ifstream(log()).rdbuf();
    return text.str();
  }

  std::set<std::string> listing() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(share())) names.insert(entry.path().filename());
    return names;
  }

  std::filesystem::path share() const { return root_ / "share"; }
  std::filesystem::path victim() const { return root_ / "victim" / "key"; }
  std::filesystem::path log() const { return root_ / "swaps.log"; }

 private:
  std::filesystem::path root_;
};

// Runs `program` with `arguments` in `folder` and the hooks, the environment plus `env`; killed after a minute.
// A sanitizer's runtime then comes after the preloaded hooks, which it is told to allow.
inline hooked_run run_with_write_hooks(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                       const std::filesystem::path& folder, const write_hooks& hooks,
                                       std::map<std::string, std::string> env = {}) {
  env["LD_PRELOAD"] = hooks.library.string();
  env["QN_WRITE_HOOK_FOLDER"] = hooks.folder.string();
  env["QN_WRITE_HOOK_ACT"] = hooks.act;
  env["QN_WRITE_HOOK_VICTIM"] = hooks.victim.string();
  env["QN_WRITE_HOOK_LOG"] = hooks.log.string();
  std::string options = "verify_asan_link_order=0";
  if (const auto given = env.find("ASAN_OPTIONS"); given != env.end()) options = given->second + ":" + options;
  if (const char* outer = std::getenv("ASAN_OPTIONS"); outer != nullptr && *outer != '\0')
    options = std::string(outer) + ":" + options;
  env["ASAN_OPTIONS"] = options;
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (env.count(entry.substr(0, entry.find('='))) == 0) env_text.push_back(entry);
  }
  for (const auto& [name, value] : env) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::filesystem::path err = hooks.log.parent_path() / "hooked-stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  hooked_run run;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::stringstream text;
  text << std::ifstream(err).rdbuf();
  run.err = text.str();
  std::filesystem::remove(err);
  return run;
}

}  // namespace qn_test
