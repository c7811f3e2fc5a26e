// The print program's document type as a desktop entry in a scratch XDG data folder: the entry's text with
// its open, print and print-to commands, quoting of awkward program paths, and removal.
#include "printpreview/core/shell_file_types.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShellFileTypes : public testing::Test {
 protected:
  void SetUp() override { setenv("XDG_DATA_HOME", (tmp_.path() / "data").c_str(), 1); }
  qn_test::scoped_env env_{"XDG_DATA_HOME", "HOME"};
  qn_test::scoped_tmpdir tmp_;
};

TEST_F(ShellFileTypes, RegisteringWritesTheEntryAndItsIconWithoutAFileType) {
  const fs::path data = tmp_.path() / "data";
  ASSERT_TRUE(vubra::RegisterShellFileTypes("/opt/quantrel/bin/Ext/Vubra32", "PNG bytes"));
  const fs::path entry = data / "applications" / "Vubra.Document.desktop";
  const fs::path icon = data / "icons" / "hicolor" / "32x32" / "apps" / "Vubra.Document.png";
  EXPECT_EQ(vubra::DesktopEntryPath(), entry);
  EXPECT_EQ(ReadAll(icon), "PNG bytes");
  EXPECT_EQ(ReadAll(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.4\n"
            "Name=Vubra Document\n"
            "Comment=CAD Print / Preview\n"
            "Icon=" +
                icon.string() +
                "\n"
                "Exec=\"/opt/quantrel/bin/Ext/Vubra32\" %f\n"
                "Terminal=false\n"
                "Actions=Print;PrintTo;\n"
                "\n"
                "[Desktop Action Print]\n"
                "Name=Print\n"
                "Exec=\"/opt/quantrel/bin/Ext/Vubra32\" -p %f\n"
                "\n"
                "[Desktop Action PrintTo]\n"
                "Name=Print to\n"
                "Exec=\"/opt/quantrel/bin/Ext/Vubra32\" -pt %f\n");
  EXPECT_EQ(ReadAll(entry).find("MimeType"), std::string::npos);
  EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0);

  // Registering again leaves an unchanged entry as it is.
  struct stat before {};
  ASSERT_EQ(stat(entry.c_str(), &before), 0);
  ASSERT_TRUE(vubra::RegisterShellFileTypes("/opt/quantrel/bin/Ext/Vubra32", "PNG bytes"));
  struct stat after {};
  ASSERT_EQ(stat(entry.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);

  EXPECT_TRUE(vubra::UnregisterShellFileTypes());
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(fs::exists(icon));
  EXPECT_TRUE(vubra::UnregisterShellFileTypes()) << "nothing left is all removed";
}

// Program paths reach the desktop as one argument each: quotes, "$", "`" and backslashes escaped inside
// the quotes and backslashes doubled once more for the string value, "%" doubled. A control character
// cannot be written into an entry: nothing is registered.
TEST_F(ShellFileTypes, ProgramPathsAreQuotedForTheExecLine) {
  const struct {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/opt/My Apps/Vubra32", "Exec=\"/opt/My Apps/Vubra32\" %f\n"},
      {"/opt/a\"b$c`d/Vubra32", "Exec=\"/opt/a\\\\\"b\\\\$c\\\\`d/Vubra32\" %f\n"},
      {"/opt/back\\slash/Vubra32", "Exec=\"/opt/back\\\\\\\\slash/Vubra32\" %f\n"},
      {"/opt/100%/Vubra32", "Exec=\"/opt/100%%/Vubra32\" %f\n"},
  };
  for (const auto& c : cases) {
    const std::string text = vubra::DesktopEntryText(c.program, "/icon.png");
    EXPECT_NE(text.find(c.exec), std::string::npos) << c.program << "\n" << text;
  }
  EXPECT_EQ(vubra::DesktopEntryText("/opt/new\nline/Vubra32", "/icon.png"), "");
  EXPECT_FALSE(vubra::RegisterShellFileTypes("/opt/new\nline/Vubra32", "PNG"));
  EXPECT_FALSE(fs::exists(vubra::DesktopEntryPath()));
}

TEST_F(ShellFileTypes, TheDataFolderFallsBackToTheHomeFolder) {
  setenv("HOME", (tmp_.path() / "home").c_str(), 1);
  for (const char* data : {"", "relative/data"}) {
    setenv("XDG_DATA_HOME", data, 1);
    EXPECT_EQ(vubra::DesktopEntryPath(),
              tmp_.path() / "home" / ".local" / "share" / "applications" / "Vubra.Document.desktop")
        << data;
  }
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_EQ(vubra::DesktopEntryPath(), fs::path());
  EXPECT_FALSE(vubra::RegisterShellFileTypes("/opt/Vubra32", "PNG"));
  EXPECT_FALSE(vubra::UnregisterShellFileTypes());
}

// What cannot be removed (here a folder in the entry's place) is reported; the rest goes all the same.
TEST_F(ShellFileTypes, UnregisteringReportsWhatStays) {
  ASSERT_TRUE(vubra::RegisterShellFileTypes("/opt/Vubra32", "PNG"));
  fs::remove(vubra::DesktopEntryPath());
  fs::create_directories(vubra::DesktopEntryPath() / "kept");
  EXPECT_FALSE(vubra::UnregisterShellFileTypes());
  EXPECT_FALSE(fs::exists(vubra::DesktopIconPath()));
  EXPECT_TRUE(fs::exists(vubra::DesktopEntryPath()));
}

// A desktop entry is UTF-8 text of lines: a program or icon path with a byte that is not UTF-8 or a
// control character cannot be written into one, so no entry is written, and the reason names the path as
// readable text.
TEST_F(ShellFileTypes, APathNoEntryCanHoldRegistersNothingAndSaysWhy) {
  const struct {
    const char* what;
    std::string program;
    std::string data;  // the XDG data folder below the scratch folder
  } cases[] = {
      {"a Latin-1 folder name", "/opt/lat\xe9in/bin/Ext/Vubra32", "data"},
      {"an overlong slash",
       "/opt/a\xc0\xaf"
       "b/Vubra32",
       "data"},
      {"a line break", "/opt/new\nline/Vubra32", "data"},
      {"a Latin-1 data folder", "/opt/Vubra32", "d\xe4ten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("XDG_DATA_HOME", (tmp_.path() / c.data).c_str(), 1);
    std::string problem;
    EXPECT_FALSE(vubra::RegisterShellFileTypes(c.program, "PNG", &problem));
    EXPECT_FALSE(fs::exists(tmp_.path() / c.data)) << "nothing written";
    EXPECT_NE(problem.find("not UTF-8 text without control characters"), std::string::npos) << problem;
    EXPECT_NE(problem.find("\xef\xbf\xbd"), std::string::npos) << "the odd byte shown as U+FFFD: " << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    EXPECT_TRUE(platform::is_valid_utf8(problem)) << problem;
  }
}

// A folder standing where the entry goes is someone else's: registering leaves it and no temporary file
// beside it, and says so; unregistering leaves it too (also when it is empty) and reports what stays.
TEST_F(ShellFileTypes, AFolderInTheEntrysPlaceIsLeftAndSaid) {
  const fs::path entry = vubra::DesktopEntryPath();
  fs::create_directories(entry);
  for (int start = 0; start < 2; ++start) {
    std::string problem;
    EXPECT_FALSE(vubra::RegisterShellFileTypes("/opt/Vubra32", "PNG", &problem));
    EXPECT_NE(problem.find('"' + entry.string() + "\" is not a regular file"), std::string::npos) << problem;
  }
  std::vector<fs::path> left;
  for (const auto& item : fs::directory_iterator(entry.parent_path())) left.push_back(item.path());
  EXPECT_EQ(left, std::vector<fs::path>{entry}) << "no temporary file beside it";
  EXPECT_TRUE(fs::exists(vubra::DesktopIconPath()));

  EXPECT_FALSE(vubra::UnregisterShellFileTypes());
  EXPECT_TRUE(fs::is_directory(entry));
  EXPECT_FALSE(fs::exists(vubra::DesktopIconPath()));
}

}  // namespace
