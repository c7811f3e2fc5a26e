// The user's folders from the environment, and a file named by its whole path: checked as the user's file
// when it lies below one of the user's folders, however the path is spelt, and taken as named elsewhere.
#include "platform/user_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;
using platform::user_folder;

TEST(UserFile, TheFoldersComeFromAbsoluteValuesOnly) {
  const qn_test::scoped_env env{"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"};
  const struct {
    const char* xdg;   // null: unset
    const char* home;  // null: unset
    const char* config;
    const char* data;
  } cases[] = {
      {"/x/cfg", "/h", "/x/cfg", "/x/cfg"},
      {"rel", "/h", "/h/.config", "/h/.local/share"},
      {"", "/h", "/h/.config", "/h/.local/share"},
      {nullptr, "/h", "/h/.config", "/h/.local/share"},
      {nullptr, "h", "", ""},
      {"rel", nullptr, "", ""},
      {nullptr, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      if (c.xdg)
        setenv(name, c.xdg, 1);
      else
        unsetenv(name);
    }
    if (c.home)
      setenv("HOME", c.home, 1);
    else
      unsetenv("HOME");
    const std::string which = std::string(c.xdg ? c.xdg : "-") + " " + (c.home ? c.home : "-");
    EXPECT_EQ(platform::user_folder_path(user_folder::config), fs::path(c.config)) << which;
    EXPECT_EQ(platform::user_folder_path(user_folder::data), fs::path(c.data)) << which;
  }
}

// A path below the configuration folder, also written with a trailing separator in the variable or with
// ".." on the way, is refused through a linked folder; a path elsewhere is written as named, link or not.
TEST(UserFile, AWholePathBelowTheUsersFolderGetsItsChecks) {
  const qn_test::scoped_env env{"XDG_CONFIG_HOME", "XDG_DATA_HOME"};
  const qn_test::scoped_tmpdir tmp;
  const fs::path config = tmp.path() / "cfg";
  fs::create_directories(config);
  fs::create_directories(tmp.path() / "elsewhere");
  fs::create_directories(tmp.path() / "cfgother");
  fs::create_directory_symlink(tmp.path() / "elsewhere", config / "Quantrel");
  fs::create_directory_symlink(tmp.path() / "elsewhere", tmp.path() / "cfgother" / "Quantrel");
  setenv("XDG_CONFIG_HOME", (config.string() + "/").c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  const struct {
    fs::path path;
    bool written;
  } cases[] = {
      {config / "Quantrel" / "a.xml", false},
      {tmp.path() / "cfgother" / ".." / "cfg" / "Quantrel" / "b.xml", false},
      {tmp.path() / "cfgother" / "Quantrel" / "c.xml", true},
  };
  for (const auto& c : cases) {
    const platform::user_file file = platform::user_file::at(c.path);
    const platform::user_file_outcome outcome = file.write("x", platform::private_mode{0600});
    EXPECT_EQ(static_cast<bool>(outcome), c.written) << c.path;
    if (!c.written) {
      EXPECT_EQ(outcome.link, config / "Quantrel") << c.path;
    }
    std::string bytes;
    EXPECT_EQ(file.read(16, bytes), c.written ? platform::file_read::read : platform::file_read::not_regular) << c.path;
  }
  EXPECT_EQ(fs::exists(tmp.path() / "elsewhere" / "c.xml"), true);
  EXPECT_EQ(fs::exists(tmp.path() / "elsewhere" / "a.xml"), false);
}

// Folders made for a user file are the user's alone; a folder that was there keeps its mode.
TEST(UserFile, MissingFoldersAreMadeForTheUserAlone) {
  const qn_test::scoped_env env{"XDG_DATA_HOME"};
  const qn_test::scoped_tmpdir tmp;
  fs::create_directories(tmp.path() / "there");
  fs::permissions(tmp.path() / "there", fs::perms(0755));
  setenv("XDG_DATA_HOME", (tmp.path() / "there" / "data").c_str(), 1);
  ASSERT_TRUE(platform::user_file(user_folder::data, "a/b/c.txt").write("x", platform::private_mode{0600}));
  for (const char* folder : {"there/data", "there/data/a", "there/data/a/b"}) {
    struct stat status {};
    ASSERT_EQ(stat((tmp.path() / folder).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_EQ(fs::status(tmp.path() / "there").permissions(), fs::perms(0755));
}

}  // namespace
