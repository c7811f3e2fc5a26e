// Vubra32's window ended by SIGTERM (a logout, a service stop): the program closes as when its window is
// closed, so the profile is written, and then ends by the signal, so whoever waits for it sees what the signal
// alone would have given. A dialog of the toolkit's own open at the signal (GTK's file chooser, GTK's print
// dialog with a loop of its own) leaves the window standing under it until the grace is over, when the program
// ends all the same, by the signal. Either way no file of the process is left in its temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

// X11 comes last: its macros (None, Bool, Status) would break the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include "support/window_pid.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

const fs::path kVubra = fs::path(QN_BINARY_DIR) / "bin" / "Ext" / "Vubra32";
// The program's grace for its own end (platform::window_end::default_grace) and what a loaded machine adds.
constexpr auto kGrace = std::chrono::seconds(5);
constexpr auto kSlack = std::chrono::seconds(10);

bool WaitFor(const fs::path& file, std::chrono::seconds limit) {
  const auto until = steady_clock::now() + limit;
  while (!fs::exists(file) && steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(file);
}

// The viewable top-level windows of one process on the test's display, known by their process id.
class ProcessWindows {
 public:
  explicit ProcessWindows(pid_t pid) : display_(XOpenDisplay(nullptr)), pid_(pid) {}
  ~ProcessWindows() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool HasDisplay() const { return display_ != nullptr; }

  std::vector<Window> Shown() {
    std::vector<Window> found;
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (Pid(children[i]) == pid_ && XGetWindowAttributes(display_, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        found.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // Waits until `count` windows are shown, or the limit passes; the windows shown then.
  std::vector<Window> WaitUntilShown(size_t count, std::chrono::seconds limit) {
    const auto until = steady_clock::now() + limit;
    std::vector<Window> shown = Shown();
    while (shown.size() < count && steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      shown = Shown();
    }
    return shown;
  }

  // Ctrl and a letter typed into the window, as the user types them (through the X server's test extension).
  void TypeControlKey(Window window, KeySym letter) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L), key = XKeysymToKeycode(display_, letter);
    XTestFakeKeyEvent(display_, control, True, 0);
    XTestFakeKeyEvent(display_, key, True, 0);
    XTestFakeKeyEvent(display_, key, False, 0);
    XTestFakeKeyEvent(display_, control, False, 0);
    XSync(display_, False);
  }

 private:
  pid_t Pid(Window window) { return qn_test::window_pid(display_, window); }

  Display* display_;
  pid_t pid_;
};

struct DialogCase {
  const char* name;
  KeySym key;        // Ctrl and this key open the dialog; 0: none is opened
  bool closesClean;  // the window closes as by the user (the profile written) before the grace is over
};

TEST(VubraWindow, SigtermClosesTheWindowAsAUserWouldThenEndsByTheSignal) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "the window needs a display (Xvfb)";
  const DialogCase cases[] = {
      {"no dialog", 0, true},
      {"the file chooser", XK_o, false},
      {"GTK's print dialog (the toolkit's own loop)", XK_p, false},
  };
  for (const DialogCase& with : cases) {
    SCOPED_TRACE(with.name);
    qn_test::scoped_tmpdir tmp;
    std::ofstream(tmp.path() / "line.dxf")
        << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(tmp.path() / "list.txt") << "line.dxf;one line\n";
    // The program's temporary folder apart from the test's files, to see what it leaves there.
    const fs::path programTmp = tmp.path() / "tmp";
    fs::create_directory(programTmp);
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      if (!entry.starts_with("XDG_CONFIG_HOME=") && !entry.starts_with("XDG_DATA_HOME=") &&
          !entry.starts_with("ASAN_OPTIONS=") && !entry.starts_with("TMPDIR="))
        env_text.push_back(entry);
    }
    env_text.push_back("XDG_CONFIG_HOME=" + (tmp.path() / "config").string());
    env_text.push_back("XDG_DATA_HOME=" + (tmp.path() / "data").string());
    env_text.push_back("TMPDIR=" + programTmp.string());
    // The toolkit's caches live until the process ends; they are not ours to free.
    env_text.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = kVubra.string();
    std::string list = "list.txt";
    char* argv[] = {program.data(), list.data(), nullptr};
    const fs::path err = tmp.path() / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, tmp.path().c_str());
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The desktop entry is registered once the program handles the signal; the window comes right after.
    const bool started =
        WaitFor(tmp.path() / "data" / "applications" / "Vubra.Document.desktop", std::chrono::seconds(60));
    bool dialogShown = true;
    {
      ProcessWindows windows(pid);
      ASSERT_TRUE(windows.HasDisplay());
      const std::vector<Window> shown = windows.WaitUntilShown(1, std::chrono::seconds(60));
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      if (with.key != 0 && !shown.empty()) {
        windows.TypeControlKey(shown.front(), with.key);
        dialogShown = windows.WaitUntilShown(2, std::chrono::seconds(30)).size() >= 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
    }
    const auto signalled = steady_clock::now();
    kill(pid, SIGTERM);
    const auto until = signalled + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (steady_clock::now() > until) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "still running 30 s after SIGTERM";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto took = steady_clock::now() - signalled;
    std::stringstream said;
    said << std::ifstream(err).rdbuf();
    ASSERT_TRUE(started) << said.str();
    EXPECT_TRUE(dialogShown) << said.str();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status << ": " << said.str();
    EXPECT_LT(took, kGrace + kSlack);
    if (with.closesClean) {
      std::stringstream profile;
      profile << std::ifstream(tmp.path() / "config" / "Quantrel" / "Vubra32.ini").rdbuf();
      EXPECT_NE(profile.str().find("list.txt"), std::string::npos)
          << "the profile written as at a close: " << profile.str();
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(programTmp))
      if (!entry.is_directory()) left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

}  // namespace
