// The program itself on the demo catalogue, started on the demo shaft in a window of the test's display and
// closed as a window manager closes it: its standard error tells of no GTK critical, no pixman bug (a
// window sized or drawn with a negative size) and no wx assertion, from the start to the end of the run; framed
// as a window manager frames it, the window comes back where and as large as it was left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/owned_folder.h"
#include "platform/temp_folder.h"
#include "qn_test_paths.h"
#include "support/child_end.h"
#include "support/scoped_tmpdir.h"

// X11 comes last: its macros (None, Bool, Status) would break the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

#include "support/window_pid.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of the program's standard error that tell of a fault.
std::vector<std::string> FaultLines(const std::string& text) {
  static const std::regex fault(R"(CRITICAL|\*\*\* BUG \*\*\*|assert ".*" failed|Gtk-ERROR|runtime error)");
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (std::regex_search(line, fault)) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The program's top-level window on the display, known by its process id; 0 until it is there.
class ProgramWindow {
 public:
  explicit ProgramWindow(pid_t pid) : display_(XOpenDisplay(nullptr)), pid_(pid) {}
  ~ProgramWindow() {
    if (display_) XCloseDisplay(display_);
  }
  bool HasDisplay() const { return display_ != nullptr; }

  // The viewable top-level window of the process once its title is no longer the toolkit's first one.
  Window Find(const std::string& first) {
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i)
      if (Pid(children[i]) == pid_ && Viewable(children[i]) && !Title(children[i]).empty() &&
          Title(children[i]) != first)
        found = children[i];
    if (children) XFree(children);
    return found;
  }

  // A picture of the window's top-left part, to see when the drawing has settled.
  std::string Picture(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return {};
    const int width = std::min(attributes.width, 800), height = std::min(attributes.height, 600);
    XImage* image = XGetImage(display_, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::string bytes(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * height);
    XDestroyImage(image);
    return bytes;
  }

  // Tells the window the extents of the frame put around it, as a window manager does once it has framed it.
  void Frame(Window window, long left, long right, long top, long bottom) {
    const long extents[4] = {left, right, top, bottom};
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    XFlush(display_);
  }

  // Frames the window as a reparenting window manager does: the frame's corner stands where the window
  // asked to stand, so the window itself moves right and down by the frame's left and top extents; the
  // extents are announced only after that, as they may reach a program late.
  void FrameAround(Window window, long left, long right, long top, long bottom) {
    const std::pair<int, int> at = Corner(window);
    XMoveWindow(display_, window, at.first + static_cast<int>(left), at.second + static_cast<int>(top));
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Frame(window, left, right, top, bottom);
  }

  // The window's inner corner on the screen.
  std::pair<int, int> Corner(Window window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
  }

  // Asks the window to close, as a window manager's close button does.
  void Close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

 private:
  pid_t Pid(Window window) { return qn_test::window_pid(display_, window); }
  bool Viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
  }
  std::string Title(Window window) {
    XTextProperty property;
    std::string title;
    if (XGetWMName(display_, window, &property) && property.value) {
      title.assign(reinterpret_cast<char*>(property.value), property.nitems);
      XFree(property.value);
    }
    return title;
  }

  Display* display_;
  pid_t pid_;
};

struct ProgramEnd {
  std::string errors;  // the program's standard error
  int status = -1;     // its wait status
};

// One run of the program on the demo shaft with private settings below `folder` (kept from run to run):
// its window is found once the start is over and drawn, `shown` acts on it, and `end` ends it.
ProgramEnd RunUntilEnded(const fs::path& folder, const std::function<void(ProgramWindow&, Window)>& shown,
                         const std::function<void(ProgramWindow&, Window, pid_t)>& end) {
  const fs::path program = fs::path(QN_BINARY_DIR) / "bin" / "ORU_CAD";
  const fs::path start = fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml";
  const fs::path errors = folder / "stderr.txt", output = folder / "stdout.txt";
  EXPECT_TRUE(fs::exists(program));
  EXPECT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";

  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (text.rfind("XDG_CONFIG_HOME=", 0) != 0 && text.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
        text.rfind("ASAN_OPTIONS=", 0) != 0)
      environment.push_back(text);
  }
  environment.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
  environment.push_back("XDG_RUNTIME_DIR=" + folder.string());
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string argument = "-f=" + start.string(), name = program.string();
  char* argv[] = {name.data(), argument.data(), nullptr};

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
  // The signals that end it reach it even when the tests run with them ignored (nohup).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, name.c_str(), &files, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  EXPECT_EQ(spawned, 0);
  if (spawned != 0) return {};

  int status = 0;
  bool ended = false;
  const auto ends = [&](std::chrono::seconds limit) {
    const auto until = Clock::now() + limit;
    while (!ended && Clock::now() < until) {
      if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ended;
  };

  {
    ProgramWindow windows(pid);
    EXPECT_TRUE(windows.HasDisplay());
    // The start is over once the frame carries the catalogue's title in place of the program name; the
    // window is drawn once two looks at it a moment apart agree.
    Window frame = 0;
    const auto until = Clock::now() + std::chrono::seconds(120);
    while (windows.HasDisplay() && !frame && !ended && Clock::now() < until) {
      frame = windows.Find("ORU_CAD");
      if (!frame && waitpid(pid, &status, WNOHANG) == pid) ended = true;
      if (!frame) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(frame, 0u) << "no window; standard error:\n" << ReadText(errors);
    if (frame) {
      std::string before = windows.Picture(frame), now;
      for (int looks = 0; looks < 100; ++looks) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        now = windows.Picture(frame);
        if (!now.empty() && now == before) break;
        before = now;
      }
      shown(windows, frame);
      end(windows, frame, pid);
    }
  }
  if (!ends(std::chrono::seconds(60))) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the program did not end when asked";
  }
  return {ReadText(errors), status};
}

// The run closed as a window manager closes the window. Answers the program's standard error.
std::string RunUntilClosed(const fs::path& folder, const std::function<void(ProgramWindow&, Window)>& shown) {
  const ProgramEnd run =
      RunUntilEnded(folder, shown, [](ProgramWindow& windows, Window frame, pid_t) { windows.Close(frame); });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  return run.errors;
}

// A folder such as a copy ended by a signal or a crash leaves: made by a child process that ends without
// removing it.
fs::path LeftByAnEndedCopy() {
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const auto* folder = new platform::owned_folder("document-");
    const std::string path = folder->path().string();
    _exit(write(report[1], path.data(), path.size()) == static_cast<ssize_t>(path.size()) ? 0 : 1);
  }
  close(report[1]);
  const auto until = qn_test::child_clock::now() + std::chrono::minutes(1);
  const std::string path = qn_test::read_until(report[0], until);
  close(report[0]);
  int status = 0;
  qn_test::ended_by(child, until, status);
  return path;
}

TEST(CleanStart, TheProgramStartsShowsTheShaftAndQuitsWithoutFaultsOnStandardError) {
  qn_test::scoped_tmpdir tmp;
  const std::string text = RunUntilClosed(tmp.path(), [](ProgramWindow&, Window) {});
  std::string faults;
  for (const std::string& line : FaultLines(text)) faults += line + "\n";
  EXPECT_TRUE(faults.empty()) << faults;
}

// Framed by a window manager (border 1, title bar 24) and closed without being moved, the window comes back
// at the size and place it had, start after start: the profile keeps one placement.
TEST(CleanStart, TheWindowComesBackAtTheSizeAndPlaceItWasLeft) {
  qn_test::scoped_tmpdir tmp;
  std::vector<std::string> placements;
  for (int start = 0; start < 3; ++start) {
    RunUntilClosed(tmp.path(), [](ProgramWindow& windows, Window frame) {
      windows.Frame(frame, 1, 1, 24, 1);
      std::this_thread::sleep_for(std::chrono::seconds(2));
    });
    const std::string profile = ReadText(tmp.path() / "config" / "Quantrel" / "ORU_CAD.ini");
    const size_t section = profile.find("[Window/MainFrame]");
    ASSERT_NE(section, std::string::npos) << profile;
    placements.push_back(profile.substr(section, profile.find('[', section + 1) - section));
  }
  EXPECT_EQ(placements[1], placements[0]);
  EXPECT_EQ(placements[2], placements[0]);
}

// Framed as a window manager frames it, with the frame's sizes arriving after the window was placed in
// it, and closed without being moved, the window comes back where it was left, start after start: the
// profile keeps the frame's outer corner, not the window's inner one, which would move it right and down
// by the frame at each start.
TEST(CleanStart, TheWindowComesBackWhereItWasLeftThoughItsFrameIsKnownLate) {
  qn_test::scoped_tmpdir tmp;
  std::vector<std::string> placements;
  std::vector<std::pair<int, int>> corners;
  for (int start = 0; start < 5; ++start) {
    RunUntilClosed(tmp.path(), [&](ProgramWindow& windows, Window frame) {
      windows.FrameAround(frame, 1, 1, 24, 1);
      std::this_thread::sleep_for(std::chrono::seconds(2));
      corners.push_back(windows.Corner(frame));
    });
    const std::string profile = ReadText(tmp.path() / "config" / "Quantrel" / "ORU_CAD.ini");
    const size_t section = profile.find("[Window/MainFrame]");
    ASSERT_NE(section, std::string::npos) << profile;
    placements.push_back(profile.substr(section, profile.find('[', section + 1) - section));
  }
  for (int start = 1; start < 5; ++start) {
    EXPECT_EQ(placements[start], placements[0]) << start;
    EXPECT_EQ(corners[start], corners[0]) << start;
  }
}

// Ended by SIGTERM or SIGHUP (a logout, a service stop), the program ends as when its window is closed, without
// the question to save the bill: its placement is saved, and it ends by the signal, faultless, with no folder of
// its own left. A folder a copy ended earlier left is swept at the start.
TEST(CleanStart, EndedBySignalItClosesAsByItsWindowAndLeavesNoFolder) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    qn_test::scoped_tmpdir tmp;
    const fs::path stale = LeftByAnEndedCopy();
    ASSERT_FALSE(stale.empty());
    ASSERT_TRUE(fs::exists(stale));
    const ProgramEnd run = RunUntilEnded(
        tmp.path(), [](ProgramWindow&, Window) {}, [signal](ProgramWindow&, Window, pid_t pid) { kill(pid, signal); });
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal) << run.status;
    std::string faults;
    for (const std::string& line : FaultLines(run.errors)) faults += line + "\n";
    EXPECT_TRUE(faults.empty()) << faults;
    EXPECT_NE(ReadText(tmp.path() / "config" / "Quantrel" / "ORU_CAD.ini").find("[Window/MainFrame]"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(stale));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(platform::user_temp_folder()))
      if (fs::exists(entry.path() / ".owner.lock")) left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

}  // namespace
