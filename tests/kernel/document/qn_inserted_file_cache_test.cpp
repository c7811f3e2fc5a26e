// Inserted files read before in the process: a file unchanged on disk is not decoded again, a file changed
// in place (same size, new modification time, or its old one put back) or replaced by a rename (a new inode)
// is read again, and every evaluation sees the file as it is.
#include "kernel/document/qn_inserted_file_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "document_test_support.h"
#include "fixture_folder.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qnvariabledefinition.h"

namespace {

using namespace qnlab;
namespace fs = std::filesystem;

std::vector<char> bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InsertedFileCache : public ::testing::Test {
 protected:
  // The leaf is compressed, and other whole numbers make a file of the same size as this one does (as
  // changing the leaf in place needs); 1 has none.
  static constexpr double leaf_value = 10;

  void SetUp() override {
    qn_inserted_file_cache::instance().clear();
    folder = fs::path(std::getenv("TMPDIR")) /
             (std::string("inserted_cache_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    make_top_and_leaf(folder);
  }
  void TearDown() override { qn_inserted_file_cache::instance().clear(); }

  // A top document in dir that inserts the leaf beside it as a part traced by one entity.
  static void make_top_and_leaf(const fs::path& dir) {
    fs::create_directories(dir);
    save_leaf(dir / "leaf.qns", leaf_value);
    settle(dir / "leaf.qns", 0);
    qndocument top;
    qnexternaldoc* insert = qn_test::add_insert(top, u"leaf");
    insert->get_id()->value = 1;
    insert->set_file_path(qn_wstring(u"leaf.qns"));
    qnvariant entity;
    get_id_slot(entity)->value = 15;
    qn_result result;
    get_rxd(entity)->link_index = top.make_reference(qn_table_docs, 0, result).link_index;
    top.get_entities()->set_item(-1, &entity, false);
    top.get_file_path()->value = qn_test::wide_path(dir / "top.qns");
    ASSERT_EQ(top.save(false).code, 1);
  }

  static void save_leaf(const fs::path& path, double value) {
    qndocument leaf;
    qn_test::add_number_variable(leaf, u"X", value);
    leaf.get_file_path()->value = qn_test::wide_path(path);
    ASSERT_EQ(leaf.save(false).code, 1);
  }

  // The file's modification time set well before now (and `seconds` later than that), so that its content
  // may be kept: a file written within the last second is read again anyway.
  static void settle(const fs::path& path, int seconds) {
    const auto past = fs::file_time_type::clock::now() - std::chrono::seconds(60) + std::chrono::seconds(seconds);
    fs::last_write_time(path, past);
  }

  // Setting a file's modification time moves its change time to now, and a file changed within the last
  // second is read again: waits until every file below dir changed longer ago than that.
  static void wait_until_settled(const fs::path& dir) {
    std::chrono::nanoseconds latest{0};
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(dir)) {
      struct stat status {};
      if (stat(file.path().c_str(), &status) != 0) continue;
      latest = std::max(latest,
                        std::chrono::seconds(status.st_ctim.tv_sec) + std::chrono::nanoseconds(status.st_ctim.tv_nsec));
    }
    const std::chrono::system_clock::time_point changed(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(latest));
    std::this_thread::sleep_until(changed + std::chrono::milliseconds(1100));
  }

  // A leaf file of another value with the same size as the one in dir, written beside it; its path.
  fs::path same_sized_leaf(const fs::path& dir) {
    const auto size = fs::file_size(dir / "leaf.qns");
    for (int value = 2; value < 100; ++value) {
      if (value == leaf_value) continue;
      const fs::path candidate = dir / "candidate.qns";
      save_leaf(candidate, value);
      if (fs::file_size(candidate) == size) {
        new_value = value;
        return candidate;
      }
    }
    return {};
  }

  struct evaluation {
    double value = -1;
    int reads = 0;        // the file read and decoded
    int reads_again = 0;  // the document read from content kept before
  };

  // A fresh top document in dir opened and evaluated: the leaf's value as its child holds it, and how it was
  // read.
  evaluation evaluate(const fs::path& dir) {
    evaluation out;
    qn_test::log_capture log("inserted_cache.log");
    qndocument top;
    if (top.open(qn_test::wide_path(dir / "top.qns").c_str()).code != 1) return out;
    qn_question_recorder recorder;
    top.evaluate(recorder, qn_wstring(), true);
    qndocument* child = top.get_inserts()->get_insert(0)->get_child();
    if (child != nullptr && child->get_variable(0) != nullptr) {
      qnfloat number;
      child->get_variable(0)->get_number(*child, number, nullptr);
      out.value = number.value;
    }
    for (const std::string& entry : log.entries()) {
      if (entry.find("leaf.qns") == std::string::npos || entry.find("done") != std::string::npos) continue;
      if (entry.rfind("qndocument::open(", 0) == 0) ++out.reads;
      if (entry.rfind("qndocument::open_again(", 0) == 0) ++out.reads_again;
    }
    return out;
  }

  fs::path folder;
  int new_value = 0;
};

TEST_F(InsertedFileCache, AnUnchangedFileIsNotDecodedAgain) {
  wait_until_settled(folder);
  const evaluation first = evaluate(folder);
  EXPECT_EQ(first.value, leaf_value);
  EXPECT_EQ(first.reads, 1);
  const evaluation second = evaluate(folder);
  EXPECT_EQ(second.value, leaf_value);
  EXPECT_EQ(second.reads, 0) << "decoded from what the first read kept";
  EXPECT_EQ(second.reads_again, 1);
}

TEST_F(InsertedFileCache, AFileJustWrittenIsReadAgain) {
  // Its times may not tell a change made within the same tick, also when only its change time moved.
  const struct {
    const char* how;
    bool old_time_put_back;
  } cases[] = {{"written just now", false}, {"written just now, an old modification time put back", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    qn_inserted_file_cache::instance().clear();
    save_leaf(folder / "leaf.qns", leaf_value);
    if (c.old_time_put_back) settle(folder / "leaf.qns", 0);
    EXPECT_EQ(evaluate(folder).reads, 1);
    EXPECT_EQ(evaluate(folder).reads, 1);
  }
}

TEST_F(InsertedFileCache, AFileChangedInPlaceOrReplacedIsReadAgain) {
  enum class change { later_time, old_time_put_back, rename };
  const struct {
    const char* how;
    change kind;
  } cases[] = {
      {"rewritten in place, same size, a later modification time", change::later_time},
      {"rewritten in place, same size, its old modification time put back (cp -p, rsync -t, touch -r)",
       change::old_time_put_back},
      {"replaced by a rename: another inode, same size and modification time", change::rename},
  };
  // Each case in a folder of its own, all made first: one wait lets their files settle.
  for (size_t i = 0; i < std::size(cases); ++i) make_top_and_leaf(folder / std::to_string(i));
  wait_until_settled(folder);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].how);
    const fs::path dir = folder / std::to_string(i);
    const fs::path leaf = dir / "leaf.qns";
    qn_inserted_file_cache::instance().clear();
    ASSERT_EQ(evaluate(dir).value, leaf_value);
    ASSERT_GT(qn_inserted_file_cache::instance().kept_bytes(), 0u) << "the first read was kept";
    const fs::path other = same_sized_leaf(dir);
    if (other.empty()) GTEST_SKIP() << "no value gives a file of the same size";
    const auto modified = fs::last_write_time(leaf);
    if (cases[i].kind == change::rename) {
      fs::last_write_time(other, modified);
      fs::rename(other, leaf);
    } else {
      const std::vector<char> content = bytes_of(other);
      std::fstream out(leaf, std::ios::binary | std::ios::in | std::ios::out);
      out.write(content.data(), static_cast<std::streamsize>(content.size()));
      out.close();
      if (cases[i].kind == change::later_time) settle(leaf, 1);
      if (cases[i].kind == change::old_time_put_back) fs::last_write_time(leaf, modified);
    }
    ASSERT_EQ(fs::last_write_time(leaf) == modified, cases[i].kind != change::later_time);
    const evaluation after = evaluate(dir);
    EXPECT_EQ(after.value, new_value);
    EXPECT_EQ(after.reads, 1);
  }
}

TEST(InsertedFileCacheLimit, KeepsAtMostItsLimitDroppingTheLeastRecentlyUsed) {
  qn_inserted_file_cache cache;
  cache.set_limit(100);
  const qn_inserted_file_cache::identity file{1, 2, 3, 4, 5};
  cache.keep(qn_wstring(u"/a"), file, std::vector<unsigned char>(40, 1));
  cache.keep(qn_wstring(u"/b"), file, std::vector<unsigned char>(40, 2));
  ASSERT_NE(cache.find(qn_wstring(u"/a"), file), nullptr);
  cache.keep(qn_wstring(u"/c"), file, std::vector<unsigned char>(40, 3));
  EXPECT_NE(cache.find(qn_wstring(u"/a"), file), nullptr) << "used last";
  EXPECT_EQ(cache.find(qn_wstring(u"/b"), file), nullptr);
  EXPECT_NE(cache.find(qn_wstring(u"/c"), file), nullptr);
  EXPECT_EQ(cache.kept_bytes(), 80u);
  cache.keep(qn_wstring(u"/big"), file, std::vector<unsigned char>(101, 4));
  EXPECT_EQ(cache.find(qn_wstring(u"/big"), file), nullptr) << "larger than the limit";
  qn_inserted_file_cache::identity other = file;
  other.inode = 9;
  EXPECT_EQ(cache.find(qn_wstring(u"/a"), other), nullptr);
  EXPECT_EQ(cache.kept_bytes(), 40u) << "what a changed file had is dropped";
}

}  // namespace
