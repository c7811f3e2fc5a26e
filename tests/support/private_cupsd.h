// A print server of the test's own for tests that print or ask whether printing can happen.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qn_test {

namespace fs = std::filesystem;

// A cupsd of the test's own: configuration, spool and socket in a short temporary folder, one raw queue
// "capture" (the default) whose backend copies each job to `Captured()`.
class PrivateCupsd {
 public:
  PrivateCupsd() {
    // The socket path must stay short, so the folder is directly in /tmp.
    std::string pattern = "/tmp/qncups-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "bin/backend", "bin/daemon", "out"})
      fs::create_directories(root_ / sub);
    std::ofstream(root_ / "conf" / "cupsd.conf") << "Listen " << Socket().string()
                                                 << "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                                    "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                                    "  Allow all\n</Location>\n";
    std::ofstream files(root_ / "conf" / "cups-files.conf");
    files << "ServerRoot " << (root_ / "conf").string() << "\nServerBin " << (root_ / "bin").string()
          << "\nRequestRoot " << (root_ / "spool").string() << "\nTempDir " << (root_ / "spool").string()
          << "\nCacheDir " << (root_ / "cache").string() << "\nStateDir " << (root_ / "state").string() << "\nErrorLog "
          << (root_ / "log" / "error_log").string() << "\nAccessLog " << (root_ / "log" / "access_log").string()
          << "\nPageLog " << (root_ / "log" / "page_log").string() << "\nSandboxing relaxed\n";
    files.close();
    std::ofstream(root_ / "conf" / "printers.conf")
        << "<DefaultPrinter capture>\nDeviceURI capture:" << Captured().string()
        << "\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n";
    // The backend writes beside the target and renames, so a reader never sees half a job.
    const fs::path backend = root_ / "bin" / "backend" / "capture";
    std::ofstream(backend) << "#!/bin/sh\nout=\"${DEVICE_URI#capture:}\"\n"
                              "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.part\" && mv \"$out.part\" "
                              "\"$out\"\n";
    fs::permissions(backend, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_symlink("/usr/lib/cups/daemon/cups-exec", root_ / "bin" / "daemon" / "cups-exec");

    std::vector<std::string> argvText{"cupsd", "-f",
                                      "-c",    (root_ / "conf" / "cupsd.conf").string(),
                                      "-s",    (root_ / "conf" / "cups-files.conf").string()};
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (root_ / "log" / "cupsd.out").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // cupsd lives in sbin, which a user's PATH may not hold.
    const std::string program = fs::exists("/usr/sbin/cupsd") ? "/usr/sbin/cupsd" : "cupsd";
    if (posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (pid_ != 0 && !fs::exists(Socket()) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~PrivateCupsd() {
    if (pid_ != 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (waitpid(pid_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    std::error_code error;
    if (!root_.empty()) fs::remove_all(root_, error);
  }
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  bool Running() const { return pid_ != 0 && fs::exists(Socket()); }
  fs::path Socket() const { return root_ / "cups.sock"; }
  fs::path Captured() const { return root_ / "out" / "job.pdf"; }
  std::string Log() const { return Read(root_ / "log" / "error_log") + Read(root_ / "log" / "cupsd.out"); }

  // Waits until the backend has written a job; its bytes.
  std::string WaitForJob() const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(Captured()) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Read(Captured());
  }

 private:
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
  pid_t pid_ = 0;
};

}  // namespace qn_test
