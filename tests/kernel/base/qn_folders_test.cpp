#include "kernel/base/qn_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "kernel/base/qn_os_path.h"
#include "support/scoped_tmpdir.h"

namespace {

qn_wstring wide(const std::string& text) { return qn_wstring(text.c_str()); }

std::filesystem::path user_folder() {
  return std::filesystem::path(std::getenv("TMPDIR")) / ("qnlab-" + std::to_string(geteuid()));
}

// A fresh folder below the test's temporary folder.
std::filesystem::path scratch(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

TEST(Folders, FileAndFolderTests) {
  const std::filesystem::path root = scratch("exists");
  std::filesystem::create_directory(root / "dir");
  std::ofstream(root / "dir" / "f.txt") << "x";
  const struct {
    std::string path;
    bool file;
    bool folder;
  } cases[] = {
      {(root / "dir" / "f.txt").string(), true, false},
      {root.string() + "\\dir\\f.txt", true, false},
      {(root / "dir").string(), false, true},
      {(root / "missing").string(), false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qn_file_exists(wide(c.path)), c.file) << c.path;
    EXPECT_EQ(qn_dir_exists(wide(c.path)), c.folder) << c.path;
  }
}

TEST(Folders, MakeDirsCreatesMissingParentsWithoutMovingTheCurrentFolder) {
  const std::filesystem::path root = scratch("make");
  const std::filesystem::path before = std::filesystem::current_path();
  EXPECT_TRUE(qn_make_dirs(wide(root.string() + "\\x/y\\z")));
  EXPECT_TRUE(std::filesystem::is_directory(root / "x" / "y" / "z"));
  EXPECT_TRUE(qn_make_dirs(wide((root / "x" / "y").string())));
  EXPECT_EQ(std::filesystem::current_path(), before);

  std::ofstream(root / "file") << "x";
  EXPECT_FALSE(qn_make_dirs(wide((root / "file" / "sub").string())));
  EXPECT_FALSE(qn_make_dirs(qn_wstring()));
  EXPECT_FALSE(qn_make_dirs(static_cast<const char16_t*>(nullptr)));
}

TEST(Folders, DeleteFile) {
  const std::filesystem::path root = scratch("delete");
  std::ofstream(root / "f") << "x";
  EXPECT_TRUE(qn_delete_file(wide((root / "f").string())));
  EXPECT_FALSE(std::filesystem::exists(root / "f"));
  EXPECT_TRUE(qn_delete_file(wide((root / "f").string()))) << "a missing file counts as deleted";
  EXPECT_FALSE(qn_delete_file(qn_wstring()));
}

TEST(Folders, TemporaryFoldersLieInTheUsersPrivateFolder) {
  qn_wstring system;
  qn_wstring kernel;
  ASSERT_TRUE(qn_get_tmp_folder(system, false));
  ASSERT_TRUE(qn_get_tmp_folder(kernel, true));
  EXPECT_EQ(qn_utf8(system), user_folder().string() + "/");
  EXPECT_EQ(qn_utf8(kernel), user_folder().string() + "/qnlab_tmp_folder/");
  EXPECT_TRUE(std::filesystem::is_directory(user_folder() / "qnlab_tmp_folder"));
}

// A cleaner that empties the temporary folder under a running session takes the kernel's folders with
// it: the next temporary name lies in the folders made again, not in a folder that is gone.
TEST(Folders, TemporaryFoldersRemovedMeanwhileAreMadeAgain) {
  const qn_test::scoped_tmpdir own;  // the other cases of this program keep their folders meanwhile
  qn_forget_tmp_folder();
  qn_wstring kernel;
  ASSERT_TRUE(qn_get_tmp_folder(kernel, true));
  std::filesystem::remove_all(user_folder());
  qn_wstring name;
  ASSERT_TRUE(qn_make_tmp_file_name(name, qn_wstring(u"xml")));
  EXPECT_EQ(qn_utf8(name).rfind(qn_utf8(kernel), 0), 0u) << qn_utf8(name);
  EXPECT_TRUE(std::filesystem::is_directory(user_folder() / "qnlab_tmp_folder"));
  std::ofstream(qn_os_path(name)) << "x";
  EXPECT_TRUE(qn_file_exists(name));
}

TEST(Folders, TemporaryNamesHaveGuidDateAndExtension) {
  qn_wstring kernel;
  ASSERT_TRUE(qn_get_tmp_folder(kernel, true));
  const std::string prefix = qn_utf8(kernel) + "qntmp_";
  const std::regex form(
      "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}_[1-9][0-9]{3}(_([1-9][0-9]*|0)){6}(\\.xml)?");

  qn_wstring first;
  qn_wstring second;
  qn_wstring bare;
  ASSERT_TRUE(qn_make_tmp_file_name(first, qn_wstring(u"xml")));
  ASSERT_TRUE(qn_make_tmp_file_name(second, qn_wstring(u"xml")));
  ASSERT_TRUE(qn_make_tmp_file_name(bare, qn_wstring()));
  for (const qn_wstring* name : {&first, &second, &bare}) {
    const std::string text = qn_utf8(*name);
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_TRUE(std::regex_match(text.substr(prefix.size()), form)) << text;
  }
  EXPECT_NE(qn_utf8(first), qn_utf8(second));
  EXPECT_EQ(qn_utf8(first).substr(qn_utf8(first).size() - 4), ".xml");
  EXPECT_EQ(qn_utf8(bare).find('.', prefix.size()), std::string::npos);
}

TEST(Folders, RootFolderAndFeatureFileFollowTheEnvironment) {
  const struct {
    const char* root;
    const char* file;
  } cases[] = {
      {"/opt/k", "/opt/k/kernel/features/3d/features.qn3"},
      {"/opt/k/", "/opt/k/kernel/features/3d/features.qn3"},
      {"D:\\k\\", "D:\\k\\kernel/features/3d/features.qn3"},
  };
  qn_wstring out;
  for (const auto& c : cases) {
    setenv("QNLAB_API_ROOT_PATH", c.root, 1);
    ASSERT_TRUE(qn_get_features_3d_file(out)) << c.root;
    EXPECT_EQ(qn_utf8(out), c.file);
  }
  unsetenv("QNLAB_API_ROOT_PATH");
  EXPECT_FALSE(qn_get_api_root_path(out));
  EXPECT_FALSE(qn_get_features_3d_path(out));
  EXPECT_FALSE(qn_get_features_3d_file(out));
}

TEST(Folders, RelativePaths) {
  const std::filesystem::path root = scratch("relative");
  std::filesystem::create_directories(root / "a" / "b");
  std::ofstream(root / "a" / "file.txt") << "x";
  const std::string r = root.string();
  const struct {
    std::string from;
    std::string to;
    bool strip;
    bool made;
    std::string relative;
  } cases[] = {
      {r + "/a/b", r + "/a/c/f.txt", false, true, "./../c/f.txt"},
      {r + "\\a", r + "\\a\\f.txt", false, true, "./f.txt"},
      {r + "/A/B", r + "/a/c/f.txt", false, true, "./../c/f.txt"},
      {r + "/a/file.txt", r + "/a/c/f.txt", false, true, "./c/f.txt"},
      {r + "/a/b", r + "/a/", false, true, "./../"},
      {r + "/a/b", r + "/a/", true, true, "./.."},
      {r + "/a/b", r + "/a/b", false, false, ""},
      {"C:\\a\\b", "D:\\x", false, false, ""},
  };
  for (const auto& c : cases) {
    qn_wstring out(u"stale");
    EXPECT_EQ(qn_get_relative_path(wide(c.from), wide(c.to), out, c.strip), c.made) << c.from << " -> " << c.to;
    EXPECT_EQ(qn_utf8(out), c.relative) << c.from << " -> " << c.to;
  }
}

TEST(Folders, LastSeparator) {
  const struct {
    const char16_t* path;
    int index;
  } cases[] = {{u"a/b\\c", 3}, {u"a\\b/c", 3}, {u"abc", -1}, {u"", -1}, {u"/", 0}};
  for (const auto& c : cases) EXPECT_EQ(qn_last_separator(qn_wstring(c.path)), c.index);
}
