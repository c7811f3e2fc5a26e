// The program where no display server is: "-pt" jobs run without the toolkit's windows, to a file port and to
// a queue that cannot be reached, and end with their exit code instead of aborting in the toolkit; so does
// every other form: unregistering does its work, a window form ends with one line and its exit code. What
// stands in the place of the desktop entry or the profile is left alone and said.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qn_test_paths.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kVubra = fs::path(QN_BINARY_DIR) / "bin" / "Ext" / "Vubra32";

struct ProgramRun {
  int exitCode = -1;  // -1: killed after the time limit or ended by a signal
  std::string err;
};

// Runs the print program in `folder` without DISPLAY and WAYLAND_DISPLAY (or with a DISPLAY that names no
// server); killed after 60 seconds.
ProgramRun RunWithoutDisplay(const std::vector<std::string>& arguments, const fs::path& folder,
                             const char* display = nullptr) {
  qn_test::scoped_env env{"DISPLAY", "WAYLAND_DISPLAY", "ASAN_OPTIONS"};
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  if (display != nullptr) setenv("DISPLAY", display, 1);
  // Cairo's and fontconfig's caches live until the process ends; they are not ours to free.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  std::vector<std::string> text{kVubra.string()};
  text.insert(text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const fs::path err = folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(err);
  std::ostringstream text_err;
  text_err << in.rdbuf();
  run.err = text_err.str();
  return run;
}

class VubraWithoutDisplay : public testing::Test {
 protected:
  void SetUp() override {
    // One line of a drawing, and a list naming it by a relative path.
    std::ofstream(tmp_.path() / "single_line.dxf")
        << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(tmp_.path() / "list.txt") << "single_line.dxf;one line\n";
    setenv("XDG_CONFIG_HOME", (tmp_.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp_.path() / "data").c_str(), 1);
  }
  qn_test::scoped_env env_{"XDG_CONFIG_HOME", "XDG_DATA_HOME"};
  qn_test::scoped_tmpdir tmp_;
};

TEST_F(VubraWithoutDisplay, PrintToAFilePortWritesThePdf) {
  const fs::path pdf = tmp_.path() / "out.pdf";
  const ProgramRun run = RunWithoutDisplay({"-pt", "list.txt", "printer", "driver", pdf.string()}, tmp_.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  EXPECT_EQ(run.err.find("Gtk"), std::string::npos) << run.err;
  // Print mode registers the document type too, without a window system.
  EXPECT_TRUE(fs::exists(tmp_.path() / "data" / "applications" / "Vubra.Document.desktop"));
  EXPECT_GT(fs::file_size(tmp_.path() / "data" / "icons" / "hicolor" / "32x32" / "apps" / "Vubra.Document.png"), 0u);
}

TEST_F(VubraWithoutDisplay, AQueueThatCannotBeReachedEndsWithExitCode2) {
  const ProgramRun run = RunWithoutDisplay({"-pt", "list.txt", "no_such_printer", "driver", "port"}, tmp_.path());
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("Could not start print job."), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Gtk"), std::string::npos) << run.err;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<fs::path> FolderContent(const fs::path& folder) {
  std::vector<fs::path> content;
  for (const auto& item : fs::directory_iterator(folder)) content.push_back(item.path());
  return content;
}

// A file port that is a device or a FIFO gets the document as a shell's redirection would give it, and stays
// what it is; a FIFO that nobody reads ends the job at once with the reason. A PDF the user made private stays
// private when it is replaced.
TEST_F(VubraWithoutDisplay, AFilePortThatIsANodeIsWrittenIntoAndAPrivatePdfStaysPrivate) {
  const fs::path fifo = tmp_.path() / "port.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> job{"-pt", "list.txt", "printer", "driver", fifo.string()};
  const ProgramRun unread = RunWithoutDisplay(job, tmp_.path());
  EXPECT_EQ(unread.exitCode, 2);
  EXPECT_NE(unread.err.find("port.fifo could not be written: No such device or address"), std::string::npos)
      << unread.err;
  // A reader that is there first; one page of one line fits the pipe's buffer.
  const int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const ProgramRun printed = RunWithoutDisplay(job, tmp_.path());
  EXPECT_EQ(printed.exitCode, 0) << printed.err;
  std::string received;
  char piece[4096];
  for (ssize_t n; (n = read(reader, piece, sizeof piece)) > 0;) received.append(piece, static_cast<std::size_t>(n));
  close(reader);
  EXPECT_TRUE(received.starts_with("%PDF-")) << received.substr(0, 20);
  EXPECT_NE(received.find("%%EOF"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));

  const fs::path pdf = tmp_.path() / "private.pdf";
  std::ofstream(pdf) << "private";
  ASSERT_EQ(chmod(pdf.c_str(), 0600), 0);
  const mode_t mask = umask(022);
  const ProgramRun replaced = RunWithoutDisplay({"-pt", "list.txt", "printer", "driver", pdf.string()}, tmp_.path());
  umask(mask);
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_TRUE(ReadAll(pdf).starts_with("%PDF-"));
  struct stat status {};
  ASSERT_EQ(stat(pdf.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// Every form but printing wants the toolkit, which aborts where it finds no display. Unregistering needs
// none: it removes the entry, the icon and the profile and says so in the message box's line. The window
// forms register the document type as every start does, then end with one line and exit code 3; so do
// they where DISPLAY names no server.
TEST_F(VubraWithoutDisplay, EveryFormEndsSoundlyAndUnregisteringDoesItsWork) {
  const std::string needsDisplay =
      "Vubra32: The window needs a display (DISPLAY or WAYLAND_DISPLAY); \"Vubra32 -pt LIST PRINTER DRIVER PORT\" "
      "prints a list without one.";
  const std::string removed =
      "Vubra Windows Application: System registry entries have been removed and the INI file (if any) was deleted.";
  const struct {
    std::vector<std::string> arguments;
    const char* display;
    int exitCode;
    bool unregisters;
    std::string lastLine;  // empty: nothing said at all
  } cases[] = {
      {{}, nullptr, 3, false, needsDisplay},
      {{"list.txt"}, nullptr, 3, false, needsDisplay},
      {{"-Register"}, nullptr, 3, false, needsDisplay},
      {{"-dde"}, nullptr, 3, false, needsDisplay},
      {{"list.txt", "-Preview"}, ":59999", 3, false, needsDisplay},
      {{"-Unregister"}, nullptr, 0, true, removed},
      {{"-UNREGSERVER"}, nullptr, 0, true, removed},
      {{"-Unregister", "-Embedding"}, nullptr, 0, true, ""},
      {{"-Unregister"}, ":59999", 0, true, removed},
  };
  const fs::path entry = tmp_.path() / "data" / "applications" / "Vubra.Document.desktop";
  const fs::path icon = tmp_.path() / "data" / "icons" / "hicolor" / "32x32" / "apps" / "Vubra.Document.png";
  const fs::path profile = tmp_.path() / "config" / "Quantrel" / "Vubra32.ini";
  for (const auto& c : cases) {
    std::string name;
    for (const std::string& argument : c.arguments) name += argument + " ";
    SCOPED_TRACE(name + (c.display ? "with a display that cannot be opened" : "without a display"));
    for (const fs::path& file : {entry, icon, profile}) {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "stale";
    }
    const ProgramRun run = RunWithoutDisplay(c.arguments, tmp_.path(), c.display);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    if (c.lastLine.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), c.lastLine) << run.err;
    }
    if (c.display == nullptr) {
      EXPECT_EQ(lines.size(), c.lastLine.empty() ? 0u : 1u) << run.err;
    }
    if (c.unregisters) {
      EXPECT_FALSE(fs::exists(entry));
      EXPECT_FALSE(fs::exists(icon));
      EXPECT_FALSE(fs::exists(profile));
    } else {
      EXPECT_NE(ReadAll(entry).find("Exec=\"" + kVubra.string() + "\" %f\n"), std::string::npos) << ReadAll(entry);
      EXPECT_EQ(ReadAll(profile), "stale") << "no window, no profile written";
    }
  }
}

// A folder or FIFO where the profile goes: a print job still prints, says once per run that the profile is not
// written, waits on nothing and leaves no temporary file beside it. A profile of its own is the user's alone.
TEST_F(VubraWithoutDisplay, TheProfileIsWrittenOnlyIntoARegularFile) {
  const fs::path folder = tmp_.path() / "config" / "Quantrel";
  const fs::path profile = folder / "Vubra32.ini";
  const fs::path pdf = tmp_.path() / "out.pdf";
  const std::vector<std::string> job{"-pt", "list.txt", "printer", "driver", pdf.string()};
  const std::string notWritten =
      "Vubra32: The profile \"" + profile.string() + "\" is not written: it is not a regular file.";
  const struct {
    const char* what;
    bool fifo;
  } cases[] = {{"a folder", false}, {"a FIFO", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (c.fifo) {
      ASSERT_EQ(mkfifo(profile.c_str(), 0600), 0);
    } else {
      fs::create_directories(profile);
    }
    for (int run = 0; run < 2; ++run) {
      const ProgramRun printed = RunWithoutDisplay(job, tmp_.path());
      EXPECT_EQ(printed.exitCode, 0) << printed.err;
      EXPECT_EQ(Lines(printed.err), std::vector<std::string>{notWritten});
    }
    EXPECT_EQ(FolderContent(folder), std::vector<fs::path>{profile}) << "no temporary file left";
  }
  fs::remove(profile);
  const ProgramRun printed = RunWithoutDisplay(job, tmp_.path());
  EXPECT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_NE(ReadAll(profile).find("File1=" + (tmp_.path() / "list.txt").string()), std::string::npos)
      << ReadAll(profile);
  struct stat status {};
  ASSERT_EQ(stat(profile.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A folder where the desktop entry goes is someone else's: every start says once that the document type is not
// registered and goes on; unregistering leaves the folder (empty as it is) and says not all was removed.
TEST_F(VubraWithoutDisplay, AFolderInTheDesktopEntrysPlaceIsSaidAndLeft) {
  const fs::path entry = tmp_.path() / "data" / "applications" / "Vubra.Document.desktop";
  fs::create_directories(entry);
  const std::string notRegistered = "Vubra32: The document type is not registered with the desktop: \"" +
                                    entry.string() + "\" is not a regular file and is left as it is.";
  for (int run = 0; run < 2; ++run) {
    const ProgramRun printed =
        RunWithoutDisplay({"-pt", "list.txt", "printer", "driver", (tmp_.path() / "out.pdf").string()}, tmp_.path());
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(Lines(printed.err), std::vector<std::string>{notRegistered});
  }
  EXPECT_EQ(FolderContent(entry.parent_path()), std::vector<fs::path>{entry}) << "no temporary file left";
  const ProgramRun unregistered = RunWithoutDisplay({"-Unregister"}, tmp_.path());
  EXPECT_EQ(unregistered.exitCode, 0);
  EXPECT_EQ(unregistered.err,
            "Vubra Windows Application: Not all of the system registry entries (or INI file) were removed.\n");
  EXPECT_TRUE(fs::is_directory(entry));
  EXPECT_FALSE(fs::exists(tmp_.path() / "data" / "icons" / "hicolor" / "32x32" / "apps" / "Vubra.Document.png"));
  EXPECT_FALSE(fs::exists(tmp_.path() / "config" / "Quantrel" / "Vubra32.ini"));
}

}  // namespace

namespace {

// What is named as the list but is none ends the job at once with exit code 2 and the reason, and writes no
// page: a folder, a FIFO nobody writes to, and a document that names no drawing (kept, whatever its name).
TEST_F(VubraWithoutDisplay, WhatIsNoListEndsTheJobWithExitCode2) {
  fs::create_directories(tmp_.path() / "folder.txt");
  ASSERT_EQ(mkfifo((tmp_.path() / "fifo.txt").c_str(), 0600), 0);
  std::ofstream(tmp_.path() / "report.TMP") << "Quarterly figures - not a drawing list\n";
  const struct {
    const char* list;
    std::string line;
  } cases[] = {
      {"folder.txt", "Vubra32: Could not open the drawing list \"folder.txt\": it is not a regular file."},
      {"fifo.txt", "Vubra32: Could not open the drawing list \"fifo.txt\": it is not a regular file."},
      {"report.TMP",
       "Vubra32: The drawing list \"report.TMP\" names no drawing (no line \"path;caption\"): nothing is printed."},
  };
  const fs::path pdf = tmp_.path() / "out.pdf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const ProgramRun run = RunWithoutDisplay({"-pt", c.list, "printer", "driver", pdf.string()}, tmp_.path());
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(Lines(run.err), std::vector<std::string>{c.line});
    EXPECT_FALSE(fs::exists(pdf));
  }
  EXPECT_EQ(ReadAll(tmp_.path() / "report.TMP"), "Quarterly figures - not a drawing list\n");
}

// The applications, icons and Quantrel folders are links to folders elsewhere: nothing is written, read or
// removed through them; each run says so once for the desktop entry with its icon (each link named) and once for the
// profile. A profile that
// is itself a link is not read (the other file's lines never join the profile) and is replaced, its target
// left as it was.
TEST_F(VubraWithoutDisplay, NothingIsWrittenReadOrRemovedThroughLinkedFolders) {
  const fs::path elsewhere = tmp_.path() / "elsewhere";
  for (const char* folder : {"apps", "icons", "quantrel"}) fs::create_directories(elsewhere / folder);
  fs::create_directories(tmp_.path() / "data");
  fs::create_directories(tmp_.path() / "config");
  fs::create_directory_symlink(elsewhere / "apps", tmp_.path() / "data" / "applications");
  fs::create_directory_symlink(elsewhere / "icons", tmp_.path() / "data" / "icons");
  fs::create_directory_symlink(elsewhere / "quantrel", tmp_.path() / "config" / "Quantrel");
  const std::vector<std::string> job{"-pt", "list.txt", "printer", "driver", (tmp_.path() / "out.pdf").string()};
  const ProgramRun printed = RunWithoutDisplay(job, tmp_.path());
  EXPECT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_EQ(Lines(printed.err),
            (std::vector<std::string>{
                "Vubra32: The document type is not registered with the desktop: \"" +
                    (tmp_.path() / "data" / "applications").string() + "\" is a symbolic link and is not followed; \"" +
                    (tmp_.path() / "data" / "icons").string() + "\" is a symbolic link and is not followed.",
                "Vubra32: The profile \"" + (tmp_.path() / "config" / "Quantrel" / "Vubra32.ini").string() +
                    "\" is not written: \"" + (tmp_.path() / "config" / "Quantrel").string() +
                    "\" is a symbolic link and is not followed."}));
  EXPECT_EQ(FolderContent(elsewhere / "apps"), std::vector<fs::path>{});
  EXPECT_EQ(FolderContent(elsewhere / "icons"), std::vector<fs::path>{});
  EXPECT_EQ(FolderContent(elsewhere / "quantrel"), std::vector<fs::path>{});

  // Files of these names behind the links were never the program's: unregistering leaves them.
  const std::vector<fs::path> others{elsewhere / "apps" / "Vubra.Document.desktop",
                                     elsewhere / "quantrel" / "Vubra32.ini"};
  for (const fs::path& file : others) std::ofstream(file) << "not the program's";
  const ProgramRun unregistered = RunWithoutDisplay({"-Unregister"}, tmp_.path());
  EXPECT_EQ(unregistered.err,
            "Vubra Windows Application: Not all of the system registry entries (or INI file) were removed.\n");
  for (const fs::path& file : others) EXPECT_EQ(ReadAll(file), "not the program's") << file;

  fs::remove(tmp_.path() / "config" / "Quantrel");
  fs::create_directories(tmp_.path() / "config" / "Quantrel");
  const fs::path other = elsewhere / "other.ini";
  const std::string otherText = "[Recent File List]\nFile1=/home/other/their-list.txt\n";
  std::ofstream(other) << otherText;
  const fs::path profile = tmp_.path() / "config" / "Quantrel" / "Vubra32.ini";
  fs::create_symlink(other, profile);
  EXPECT_EQ(RunWithoutDisplay(job, tmp_.path()).exitCode, 0);
  EXPECT_EQ(ReadAll(other), otherText);
  EXPECT_FALSE(fs::is_symlink(profile));
  EXPECT_EQ(ReadAll(profile).find("their-list"), std::string::npos) << ReadAll(profile);
  EXPECT_NE(ReadAll(profile).find("File1=" + (tmp_.path() / "list.txt").string()), std::string::npos)
      << ReadAll(profile);
}

// Without XDG_CONFIG_HOME and HOME no folder of the user's own is known: the job prints and keeps no profile
// (a fallback into the shared /tmp would be another user's to make first), and says so once.
TEST_F(VubraWithoutDisplay, WithoutAConfigurationFolderNoProfileIsKept) {
  qn_test::scoped_env env{"HOME"};
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  const ProgramRun printed =
      RunWithoutDisplay({"-pt", "list.txt", "printer", "driver", (tmp_.path() / "out.pdf").string()}, tmp_.path());
  EXPECT_EQ(printed.exitCode, 0) << printed.err;
  const std::vector<std::string> lines = Lines(printed.err);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Vubra32: The profile is not written: neither XDG_CONFIG_HOME nor HOME names a folder for it."),
            1)
      << printed.err;
  EXPECT_TRUE(fs::exists(tmp_.path() / "out.pdf"));
}

}  // namespace
