// The kernel's temporary folders and the shared record when the user's private folder was left open
// to others with a link planted towards another user's folder, or a FIFO sits at the record's path.
#include "kernel/base/qn_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "kernel/base/qn_os_path.h"
#include "kernel/base/qn_shared_memory.h"

namespace {

namespace fs = std::filesystem;

// Runs in a process of its own (the kernel settles its folders once per process, and another test of
// this program may have settled them already) under a temporary folder of its own; exits 0 when sound.
void planted_link_scenario() {
  const auto fail = [](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::_Exit(1);
  };
  std::string pattern = std::string(std::getenv("TMPDIR")) + "/planted-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) fail("no scenario folder");
  setenv("TMPDIR", pattern.c_str(), 1);
  const fs::path tmp = pattern;
  const fs::path theirs = tmp / "their-folder";
  fs::create_directory(theirs);
  const fs::path ours = tmp / ("qnlab-" + std::to_string(geteuid()));
  fs::create_directory(ours);
  chmod(ours.c_str(), 0777);
  fs::create_directory_symlink(theirs, ours / "qnlab_tmp_folder");

  qn_wstring kernel;
  if (!qn_get_tmp_folder(kernel, true)) fail("no kernel temporary folder");
  if (qn_utf8(kernel) != (ours / "qnlab_tmp_folder").string() + "/") fail("another kernel temporary folder");
  if (!fs::is_directory(fs::symlink_status(ours / "qnlab_tmp_folder"))) fail("the planted link is still there");
  qn_shared_record record;
  record.state = 1;
  if (!qn_shared_memory().write(&record)) fail("the shared record was not written");
  if (!fs::is_empty(theirs)) fail("something reached the other user's folder");
  if (!fs::exists(ours / "qnlab_tmp_folder" / "qn_shared_memory_data.bin")) fail("no shared record in our folder");
  std::_Exit(0);
}

TEST(KernelTempFolder, APlantedLinkInAFolderOpenToOthersIsNotWrittenThrough) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(planted_link_scenario(), ::testing::ExitedWithCode(0), "");
}

TEST(KernelTempFolder, AFifoAtTheSharedRecordDoesNotHangAReader) {
  const fs::path record_path = qn_os_path(qn_shared_memory::file_path());
  ASSERT_FALSE(record_path.empty());
  fs::remove(record_path);
  ASSERT_EQ(mkfifo(record_path.c_str(), 0600), 0);
  // Read on a thread of its own, so that a reader that blocks fails the test instead of hanging it.
  auto answer = std::make_shared<std::promise<int>>();
  std::future<int> state = answer->get_future();
  std::thread([answer] {
    qn_shared_record record;
    qn_shared_memory().read(&record);
    answer->set_value(record.state);
  }).detach();
  ASSERT_EQ(state.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(state.get(), -1) << "the defaults";
}

}  // namespace
