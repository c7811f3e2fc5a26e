// Kernel documents made to hurt: a binary document without its properties table, one whose content
// cannot be written back as it was read, and inserts that multiply (a document inserting itself twice,
// levels inserting the next one twice). Each ends at once, in bounded memory, with a clear result.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/base/qn_crypter.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/document_test_support.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_insert_session.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"
#include "qn_test_paths.h"

namespace {

using namespace qnlab;

std::filesystem::path corpus(const char* name) {
  return std::filesystem::path(QN_SOURCE_DIR) / "fuzz/document_bin/corpus" / name;
}

std::filesystem::path scratch(const std::string& name) {
  const auto path = std::filesystem::path(std::getenv("TMPDIR")) / name;
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

qn_wstring wide(const std::filesystem::path& path) { return qn_wstring(path.c_str()); }

class HostileDocuments : public ::testing::Test {
 protected:
  void SetUp() override { qn_suppress_password_check = true; }
  void TearDown() override {
    qn_suppress_password_check = false;
    qn_set_string_coding_mode(QN_CODING_UTF8);
  }
};

TEST_F(HostileDocuments, ABinaryDocumentWithoutItsTablesIsRefusedAndStaysWhole) {
  // The file's tables record is empty: the properties table, and every other, is missing.
  qndocument document;
  const qn_result result = document.open(wide(corpus("without_properties.bin")).c_str());
  EXPECT_NE(result.code, 1);
  ASSERT_NE(document.get_properties(), nullptr) << "the refused document keeps a full set of empty tables";
  EXPECT_EQ(document.get_variables()->get_count(), 0);
  qn_question_recorder recorder;
  EXPECT_EQ(document.evaluate(recorder, qn_wstring(), true).code, 1);
}

TEST_F(HostileDocuments, ADocumentThatOpensIsSavedSoThatItOpensAgain) {
  // A record item whose key is no XML name ("$at") was written as an element the reader refuses.
  const auto folder = scratch("reopen");
  qndocument document;
  if (document.open(wide(corpus("key_not_a_name.bin")).c_str()).code != 1) return;  // refusing it is sound too
  document.get_file_path()->value = wide(folder / "saved.qn3");
  ASSERT_EQ(document.save(false).code, 1);
  qndocument again;
  EXPECT_EQ(again.open(wide(folder / "saved.qn3").c_str()).code, 1);
}

// A document with one question and, for each of the given files, an insert traced as a part by
// `traces` entities.
void save_inserting(const std::filesystem::path& path, const std::vector<std::string>& inserted, int traces = 1) {
  qndocument document;
  qnvariable question;
  question.get_name_object()->set_value(u"X", true);
  question.get_dat()->set_number(1);
  document.get_variables()->add(question);
  for (const std::string& file : inserted) {
    qnexternaldoc insert;
    insert.get_name_object()->set_value(u"part", true);
    insert.get_id()->value = 1;
    insert.set_file_path(qn_wstring(file.c_str()));
    const int32_t position = document.get_inserts()->set_item(-1, &insert, false);
    for (int trace = 0; trace < traces; ++trace) {
      qnvariant entity;
      get_id_slot(entity)->value = 15;
      qn_result result;
      get_rxd(entity)->link_index = document.make_reference(qn_table_docs, position, result).link_index;
      document.get_entities()->set_item(-1, &entity, false);
    }
  }
  document.get_file_path()->value = wide(path);
  ASSERT_EQ(document.save(false).code, 1);
}

struct evaluation {
  int32_t code = 1;
  int32_t errors = 0;
  int32_t opened = 0;
};

// The documents the inserts of document and of its open children hold open.
int32_t open_below(qndocument& document) {
  int32_t opened = 0;
  for (int32_t i = 0; i < document.get_inserts()->get_count(); ++i) {
    if (qndocument* child = document.get_inserts()->get_insert(i)->get_child()) opened += 1 + open_below(*child);
  }
  return opened;
}

evaluation evaluate(const std::filesystem::path& path) {
  qndocument top;
  evaluation out;
  if (top.open(wide(path).c_str()).code != 1) {
    out.code = 0;
    return out;
  }
  qn_question_recorder recorder;
  out.code = top.evaluate(recorder, qn_wstring(), true).code;
  out.errors = recorder.errors.size();
  out.opened = open_below(top);
  return out;
}

TEST_F(HostileDocuments, InsertsThatMultiplyEndAtTheBoundOnOpenedDocumentsWithOneError) {
  // A document inserting itself twice reaches 2^32 documents within the depth bound; levels inserting
  // the next twice reach 2^16 without any cycle.
  const auto folder = scratch("multiplying");
  save_inserting(folder / "self.qns", {"self.qns", "self.qns"});
  for (int level = 0; level < 16; ++level) {
    const std::string next = "level_" + std::to_string(level + 1) + ".qns";
    save_inserting(folder / ("level_" + std::to_string(level) + ".qns"), {next, next});
  }
  save_inserting(folder / "level_16.qns", {});
  // A small bound keeps the test quick under the sanitizers; the default bounds the same way.
  qn_set_max_opened_documents(100);
  for (const char* top : {"self.qns", "level_0.qns"}) {
    SCOPED_TRACE(top);
    const evaluation result = evaluate(folder / top);
    EXPECT_NE(result.code, 1);
    EXPECT_EQ(result.errors, 1) << "the walk goes on past the bound, but says it once";
    EXPECT_EQ(result.opened, 100);
  }
  qn_set_max_opened_documents(0);
  EXPECT_EQ(qn_max_opened_documents(), qn_default_max_opened_documents);
}

TEST_F(HostileDocuments, AnInsertTracedOverAndOverEndsAtTheBoundOnTracesWithOneError) {
  // One document opened, traced by more entities than the bound on traces (four per document one
  // evaluation may open) allows: the bound on opened documents is never reached, the one on traces is.
  const auto folder = scratch("traced_over");
  save_inserting(folder / "leaf.qns", {});
  qn_set_max_opened_documents(2);
  const struct {
    int traces;
    bool refused;
  } cases[] = {{8, false}, {9, true}, {40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.traces);
    const auto top = folder / ("top_" + std::to_string(c.traces) + ".qns");
    save_inserting(top, {"leaf.qns"}, c.traces);
    const evaluation result = evaluate(top);
    EXPECT_EQ(result.code != 1, c.refused);
    EXPECT_EQ(result.errors, c.refused ? 1 : 0);
    EXPECT_EQ(result.opened, 1);
  }
  qn_set_max_opened_documents(0);
}

TEST_F(HostileDocuments, AFileInsertedManyTimesWithinTheBoundIsReadOnce) {
  // Eight levels inserting the next twice: 510 inserted documents, within the bound, from eight files.
  // Every insert holds a whole document of its own; each file is read once.
  const auto folder = scratch("within_bound");
  for (int level = 0; level < 8; ++level) {
    const std::string next = "level_" + std::to_string(level + 1) + ".qns";
    save_inserting(folder / ("level_" + std::to_string(level) + ".qns"), {next, next});
  }
  save_inserting(folder / "level_8.qns", {});
  qndocument top;
  ASSERT_EQ(top.open(wide(folder / "level_0.qns").c_str()).code, 1);
  qn_question_recorder recorder;
  {
    qn_test::log_capture log("reads.log");
    EXPECT_EQ(top.evaluate(recorder, qn_wstring(), true).code, 1);
    int reads = 0;
    for (const std::string& entry : log.entries()) {
      // Only this folder's reads: the log is shared with whatever runs beside the test.
      if (entry.rfind("qndocument::open(", 0) == 0 && entry.find("within_bound") != std::string::npos &&
          entry.find("done") == std::string::npos) {
        ++reads;
      }
    }
    EXPECT_EQ(reads, 8) << "one read per inserted file";
  }
  EXPECT_EQ(recorder.errors.size(), 0);
  EXPECT_EQ(open_below(top), 510);
  for (qndocument* level = &top; level != nullptr;
       level = level->get_inserts()->get_count() > 0 ? level->get_inserts()->get_insert(1)->get_child() : nullptr) {
    EXPECT_EQ(level->get_variables()->get_count(), 1) << "a copy holds what reading gives";
  }
}

TEST_F(HostileDocuments, AFileInsertedAgainIsReadFromWhatItsFirstReadKept) {
  // Three inserts of one file in one evaluation: the file is read once, the second insert reads the
  // document from the content that read kept, the third takes a copy; all three hold the whole document.
  const auto folder = scratch("inserted_again");
  save_inserting(folder / "leaf.qns", {});
  save_inserting(folder / "top.qns", {"leaf.qns", "leaf.qns", "leaf.qns"});
  qndocument top;
  ASSERT_EQ(top.open(wide(folder / "top.qns").c_str()).code, 1);
  qn_question_recorder recorder;
  int reads = 0;
  int reads_from_content = 0;
  {
    qn_test::log_capture log("reads_again.log");
    EXPECT_EQ(top.evaluate(recorder, qn_wstring(), true).code, 1);
    for (const std::string& entry : log.entries()) {
      if (entry.find("inserted_again") == std::string::npos || entry.find("leaf.qns") == std::string::npos ||
          entry.find("done") != std::string::npos) {
        continue;
      }
      if (entry.rfind("qndocument::open(", 0) == 0) ++reads;
      if (entry.rfind("qndocument::open_again(", 0) == 0) ++reads_from_content;
    }
  }
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(reads_from_content, 1);
  EXPECT_EQ(recorder.errors.size(), 0);
  ASSERT_EQ(top.get_inserts()->get_count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    qndocument* leaf = top.get_inserts()->get_insert(i)->get_child();
    ASSERT_NE(leaf, nullptr) << "insert " << i;
    ASSERT_EQ(leaf->get_variables()->get_count(), 1) << "insert " << i;
    EXPECT_TRUE(leaf->get_variable(0)->get_name_text().equals_text(u"X")) << "insert " << i;
    EXPECT_EQ(leaf->get_type(), top.get_inserts()->get_insert(0)->get_child()->get_type());
  }
}

}  // namespace
