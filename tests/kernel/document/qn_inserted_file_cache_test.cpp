// Inserted files read before in the process: a file unchanged on disk is not decoded again, a file changed
// in place (same size, new modification time) or replaced by a rename (a new inode) is read again, and
// every evaluation sees the file as it is.
#include "kernel/document/qn_inserted_file_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
  void SetUp() override {
    qn_inserted_file_cache::instance().clear();
    folder = fs::path(std::getenv("TMPDIR")) /
             (std::string("inserted_cache_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    save_leaf(folder / "leaf.qns", 1);
    settle(folder / "leaf.qns", 0);
    // The top document inserts the leaf as a part traced by one entity.
    qndocument top;
    qnexternaldoc* insert = qn_test::add_insert(top, u"leaf");
    insert->get_id()->value = 1;
    insert->set_file_path(qn_wstring(u"leaf.qns"));
    qnvariant entity;
    get_id_slot(entity)->value = 15;
    qn_result result;
    get_rxd(entity)->link_index = top.make_reference(qn_table_docs, 0, result).link_index;
    top.get_entities()->set_item(-1, &entity, false);
    top.get_file_path()->value = qn_test::wide_path(folder / "top.qns");
    ASSERT_EQ(top.save(false).code, 1);
  }
  void TearDown() override { qn_inserted_file_cache::instance().clear(); }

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

  // A leaf file of another value with the same size as the one on disk, written beside it; its path.
  fs::path same_sized_leaf() {
    const auto size = fs::file_size(folder / "leaf.qns");
    for (int value = 2; value < 100; ++value) {
      const fs::path candidate = folder / "candidate.qns";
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

  // A fresh top document opened and evaluated: the leaf's value as its child holds it, and how it was read.
  evaluation evaluate() {
    evaluation out;
    qn_test::log_capture log("inserted_cache.log");
    qndocument top;
    if (top.open(qn_test::wide_path(folder / "top.qns").c_str()).code != 1) return out;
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
  const evaluation first = evaluate();
  EXPECT_EQ(first.value, 1);
  EXPECT_EQ(first.reads, 1);
  const evaluation second = evaluate();
  EXPECT_EQ(second.value, 1);
  EXPECT_EQ(second.reads, 0) << "decoded from what the first read kept";
  EXPECT_EQ(second.reads_again, 1);
}

TEST_F(InsertedFileCache, AFileJustWrittenIsReadAgain) {
  // Its time may not tell a change made within the same tick.
  save_leaf(folder / "leaf.qns", 1);
  EXPECT_EQ(evaluate().reads, 1);
  EXPECT_EQ(evaluate().reads, 1);
}

TEST_F(InsertedFileCache, AFileChangedInPlaceOrReplacedIsReadAgain) {
  const struct {
    const char* how;
    bool rename;
  } cases[] = {{"rewritten in place, same size, a later modification time", false},
               {"replaced by a rename: another inode, same size and modification time", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    qn_inserted_file_cache::instance().clear();
    save_leaf(folder / "leaf.qns", 1);
    settle(folder / "leaf.qns", 0);
    ASSERT_EQ(evaluate().value, 1);
    const fs::path other = same_sized_leaf();
    if (other.empty()) GTEST_SKIP() << "no value gives a file of the same size";
    const auto modified = fs::last_write_time(folder / "leaf.qns");
    if (c.rename) {
      fs::last_write_time(other, modified);
      fs::rename(other, folder / "leaf.qns");
    } else {
      const std::vector<char> content = bytes_of(other);
      std::fstream out(folder / "leaf.qns", std::ios::binary | std::ios::in | std::ios::out);
      out.write(content.data(), static_cast<std::streamsize>(content.size()));
      out.close();
      settle(folder / "leaf.qns", 1);
    }
    const evaluation after = evaluate();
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
