// A ".tmp" list handed over in a folder of the shared temporary folder, whose owner changes what its names
// lead to while the print program reads and deletes the list: the folder swapped for a link to another
// user's folder, or the list swapped for another file. Only the file that was read may go, never a file of
// that name elsewhere nor one put in its place.
//
// The swaps happen at set moments: when the list, read, is closed, or at the very moment it is deleted.
// This program's own close, unlink and unlinkat stand in front of the C library's, make the swap when the
// list comes, and then do as asked.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/temp_folder.h"
#include "printpreview/core/drawing_list.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

enum class moment { closed, deleted };

// What happens when the list named `name` is closed or about to be deleted; nothing once done.
struct pending_swap {
  std::string name;
  moment when = moment::deleted;
  std::function<void()> swap;
};
pending_swap g_swap;

void swap_at(moment now, const fs::path& path) {
  if (g_swap.name.empty() || g_swap.when != now || path.filename() != g_swap.name) return;
  g_swap.name.clear();
  g_swap.swap();
}

// The path a descriptor was opened with, as the system knows it.
fs::path opened_path(int fd) {
  char path[4096] = {};
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  return n > 0 ? fs::path(std::string(path, static_cast<std::size_t>(n))) : fs::path();
}

template <class Function>
Function* next_definition(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int close(int fd) {
  static auto* const real = next_definition<int(int)>("close");
  if (!g_swap.name.empty() && g_swap.when == moment::closed) swap_at(moment::closed, opened_path(fd));
  return real(fd);
}

extern "C" int unlink(const char* path) {
  static auto* const real = next_definition<int(const char*)>("unlink");
  swap_at(moment::deleted, path);
  return real(path);
}

extern "C" int unlinkat(int folder, const char* path, int flags) {
  static auto* const real = next_definition<int(int, const char*, int)>("unlinkat");
  swap_at(moment::deleted, path);
  return real(folder, path, flags);
}

namespace {

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HandOverList : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TMPDIR", shared_.c_str(), 1);
    ASSERT_EQ(platform::system_temp_folder(), shared_);
    fs::create_directories(victim_);
    fs::create_directories(shared_ / "att");
    write(victim_ / "list.tmp", "the victim's own document\n");
    write(shared_ / "att" / "list.tmp", "/tmp/shaft.dxf;Shaft\n");
  }
  void TearDown() override { g_swap = {}; }

  qn_test::scoped_tmpdir tmp_;
  qn_test::scoped_env env_{"TMPDIR"};
  const fs::path shared_ = tmp_.path() / "shared";
  const fs::path victim_ = tmp_.path() / "victim";
};

TEST_F(HandOverList, DeletesOnlyTheFileItReadWhateverItsNameLeadsToMeanwhile) {
  const fs::path att = shared_ / "att";
  const struct {
    const char* what;
    moment when;
    std::function<void()> swap;
    fs::path read;  // the list that was read: deleted
    fs::path kept;  // what stands where the swap put it: kept with its text
    const char* text;
  } cases[] = {
      {"the folder swapped for a link to another folder as the list goes", moment::deleted,
       [&] {
         fs::rename(att, shared_ / "att.real");
         fs::create_directory_symlink(victim_, att);
       },
       shared_ / "att.real" / "list.tmp", victim_ / "list.tmp", "the victim's own document\n"},
      {"the list swapped for another file once read",
       moment::closed,
       [&] {
         write(att / "other", "a file put in the list's place\n");
         fs::rename(att / "other", att / "list.tmp");
       },
       {},
       att / "list.tmp",
       "a file put in the list's place\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(att);
    fs::remove_all(shared_ / "att.real");
    fs::create_directories(att);
    write(att / "list.tmp", "/tmp/shaft.dxf;Shaft\n");
    g_swap = {"list.tmp", c.when, c.swap};
    vubra::CDrawingList list;
    ASSERT_TRUE(list.Open(att / "list.tmp", false));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_TRUE(g_swap.name.empty()) << "the swap never came";
    if (!c.read.empty()) {
      EXPECT_FALSE(fs::exists(c.read));
    }
    EXPECT_EQ(read(c.kept), c.text);
  }
}

// The plain cases around it: a link named like a hand-over is removed itself, never its target; the
// temporary folder may itself be a link; a list reached through "../" from it is outside and stays.
TEST_F(HandOverList, RemovesALinkNotItsTargetAndFollowsALinkedTemporaryFolder) {
  const fs::path target = victim_ / "target.tmp";
  write(target, "/tmp/shaft.dxf;Shaft\n");
  fs::create_symlink(target, shared_ / "link.tmp");
  vubra::CDrawingList list;
  ASSERT_TRUE(list.Open(shared_ / "link.tmp", false));
  EXPECT_FALSE(fs::exists(fs::symlink_status(shared_ / "link.tmp")));
  EXPECT_EQ(read(target), "/tmp/shaft.dxf;Shaft\n");

  write(victim_ / "outside.tmp", "/tmp/shaft.dxf;Shaft\n");
  ASSERT_TRUE(list.Open(shared_ / ".." / "victim" / "outside.tmp", false));
  EXPECT_TRUE(fs::exists(victim_ / "outside.tmp"));

  fs::create_directory_symlink(shared_, tmp_.path() / "linked-shared");
  setenv("TMPDIR", (tmp_.path() / "linked-shared").c_str(), 1);
  ASSERT_TRUE(list.Open(shared_ / "att" / "list.tmp", false));
  EXPECT_FALSE(fs::exists(shared_ / "att" / "list.tmp"));
}

}  // namespace
