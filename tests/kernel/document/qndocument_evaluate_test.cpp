// Evaluation into questions: a part whose value table lives in an inserted value-table document,
// the recorded answer choosing the line, and a document that inserts itself ending at the bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document_test_support.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qnValuetable.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qnvariabledefinition.h"
#include "kernel/scene/qn_quest_answ_item.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

std::filesystem::path folder() {
  const auto path = std::filesystem::path(std::getenv("TMPDIR")) / "models";
  std::filesystem::create_directories(path);
  return path;
}

qn_wstring wide(const std::filesystem::path& path) { return qn_wstring(path.c_str()); }

void save_value_table(const std::filesystem::path& path) {
  qndocument table;
  qnvariable* size = qn_test::add_number_variable(table, u"size", 0);
  qn_result result;
  size->get_quest()->link_index = table.add_text(qn_wstring(u"Size?"), true, result).link_index;
  qn_test::add_number_variable(table, u"length", 0);
  auto* rows = dynamic_cast<qnValuetable*>(table.get_values());
  const std::pair<const char16_t*, double> lines[] = {{u"S", 10}, {u"M", 20}, {u"L", 30}};
  for (const auto& [key, length] : lines) {
    qnValuetableRow row;
    qnvariabledefinition first;
    first.get_dat()->set_string(qn_wstring(key));
    qnvariabledefinition second;
    second.get_dat()->set_number(length);
    row.get_values()->set_item(-1, &first, false);
    row.get_values()->set_item(-1, &second, false);
    rows->set_item(-1, &row, false);
  }
  table.get_file_path()->value = wide(path);
  ASSERT_EQ(table.save(false).code, 1);
}

void save_part(const std::filesystem::path& path) {
  qndocument part;
  qn_test::add_number_variable(part, u"size", 0);
  qn_test::add_number_variable(part, u"length", 0);
  qnexternaldoc* insert = qn_test::add_insert(part, u"table");
  insert->get_id()->value = 3;
  insert->set_file_path(qn_wstring(u"table.qnv"));
  qn_result result;
  part.get_properties()->get_vtab()->link_index = part.make_reference(qn_table_docs, 0, result).link_index;
  part.get_file_path()->value = wide(path);
  ASSERT_EQ(part.save(false).code, 1);
}

double length_of(qndocument& document) {
  qnfloat number;
  document.get_variables()->find_by_text(qn_wstring(u"length"))->get_number(document, number, nullptr);
  return number.value;
}

TEST(QnDocumentEvaluate, AValueTableInsertAsksItsSelectorAndHandsItsLineBack) {
  save_value_table(folder() / "table.qnv");
  save_part(folder() / "part.qn3");
  qndocument part;
  ASSERT_EQ(part.open(wide(folder() / "part.qn3").c_str()).code, 1);
  qn_question_recorder recorder;
  EXPECT_EQ(part.evaluate(recorder, qn_wstring(), true).code, 1);
  ASSERT_EQ(recorder.recorded.size(), 1);
  const qnQuestAnswItem* question = recorder.recorded.item_at(0);
  EXPECT_EQ(question->get_kind(), 2);
  EXPECT_EQ(utf8(question->get_question_text(false)), "Size?");
  EXPECT_EQ(question->get_answer_count(), 3);
  EXPECT_EQ(length_of(part), 10) << "the first line";

  // The user's answer, recorded, chooses the line at the next evaluation.
  qnQuestAnswItem answered(*question);
  answered.set_answer(u"M", false);
  recorder.recorded.set_item(0, answered);
  recorder.position = 0;
  EXPECT_EQ(part.evaluate(recorder, qn_wstring(), true).code, 1);
  EXPECT_EQ(length_of(part), 20);
}

// The table's path is resolved only when it is wanted: a missing table still names it in full.
TEST(QnDocumentEvaluate, AMissingValueTableIsReportedWithItsResolvedPath) {
  const auto alone = folder() / "without_table";
  std::filesystem::create_directories(alone);
  save_part(alone / "part.qn3");
  qndocument part;
  ASSERT_EQ(part.open(wide(alone / "part.qn3").c_str()).code, 1);
  qn_question_recorder recorder;
  const qn_result result = part.evaluate(recorder, qn_wstring(), true);
  EXPECT_EQ(result.code, -12);
  EXPECT_NE(utf8(result.message).find((alone / "table.qnv").string()), std::string::npos) << utf8(result.message);
}

TEST(QnDocumentEvaluate, PathsFromContentStayBelowTheDocumentFolders) {
  const auto inner = folder() / "inner";
  std::filesystem::create_directories(inner);
  save_value_table(folder() / "table.qnv");
  for (const char16_t* path : {u"../table.qnv", u"/etc/hostname", u"link.qnv"}) {
    SCOPED_TRACE(utf8(qn_wstring(path)));
    std::error_code error;
    std::filesystem::remove(inner / "link.qnv", error);
    std::filesystem::create_symlink(folder() / "table.qnv", inner / "link.qnv", error);
    qndocument part;
    part.get_file_path()->value = wide(inner / "part.qn3");
    qnexternaldoc* insert = qn_test::add_insert(part, u"table");
    insert->get_id()->value = 3;
    insert->set_file_path(qn_wstring(path));
    part.get_file_path()->value = wide(inner / "part.qn3");
    ASSERT_EQ(part.save(false).code, 1);
    qndocument opened;
    ASSERT_EQ(opened.open(wide(inner / "part.qn3").c_str()).code, 1);
    qn_result result;
    EXPECT_EQ(opened.get_inserts()->get_insert(0)->get_opened_document(opened, result, false, false), nullptr);
    EXPECT_EQ(result.code, -12);
  }
}

TEST(QnDocumentEvaluate, ADocumentInsertingItselfStopsAtTheBoundWithOneError) {
  const auto path = folder() / "self.qn3";
  {
    qndocument self;
    qnexternaldoc* insert = qn_test::add_insert(self, u"again");
    insert->get_id()->value = 1;
    insert->set_file_path(qn_wstring(u"self.qn3"));
    qnvariant entity;
    get_id_slot(entity)->value = 15;
    qn_result result;
    get_rxd(entity)->link_index = self.make_reference(qn_table_docs, 0, result).link_index;
    self.get_entities()->set_item(-1, &entity, false);
    self.get_file_path()->value = wide(path);
    ASSERT_EQ(self.save(false).code, 1);
  }
  qndocument self;
  ASSERT_EQ(self.open(wide(path).c_str()).code, 1);
  qn_question_recorder recorder;
  self.evaluate(recorder, qn_wstring(), true);
  EXPECT_EQ(recorder.errors.size(), 1);
}

// Levels chain_0 .. chain_<levels>, each inserting the next as a part.
void save_chain(const std::filesystem::path& at, int levels) {
  for (int level = 0; level <= levels; ++level) {
    qndocument document;
    if (level < levels) {
      qnexternaldoc* insert = qn_test::add_insert(document, u"next");
      insert->get_id()->value = 1;
      insert->set_file_path(qn_wstring(("chain_" + std::to_string(level + 1) + ".qns").c_str()));
      qnvariant entity;
      get_id_slot(entity)->value = 15;
      qn_result result;
      get_rxd(entity)->link_index = document.make_reference(qn_table_docs, 0, result).link_index;
      document.get_entities()->set_item(-1, &entity, false);
    }
    document.get_file_path()->value = wide(at / ("chain_" + std::to_string(level) + ".qns"));
    ASSERT_EQ(document.save(false).code, 1);
  }
}

TEST(QnDocumentEvaluate, AChainOfInsertsOpensUpToTheDepthBoundAndOneLevelMoreIsOneError) {
  const struct {
    int levels;
    int32_t errors;
  } cases[] = {{qn_max_insert_depth, 0}, {qn_max_insert_depth + 1, 1}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.levels);
    const auto at = folder() / ("chain" + std::to_string(entry.levels));
    std::filesystem::create_directories(at);
    save_chain(at, entry.levels);
    qndocument top;
    ASSERT_EQ(top.open(wide(at / "chain_0.qns").c_str()).code, 1);
    qn_question_recorder recorder;
    const qn_result result = top.evaluate(recorder, qn_wstring(), true);
    EXPECT_EQ(result.code == 1, entry.errors == 0);
    EXPECT_EQ(recorder.errors.size(), entry.errors);
    int depth = 0;
    for (qndocument* document = &top; document->get_inserts()->get_count() > 0; ++depth) {
      document = document->get_inserts()->get_insert(0)->get_child();
      if (document == nullptr) break;
    }
    EXPECT_EQ(depth, qn_max_insert_depth) << "every level up to the bound is open";
  }
}

}  // namespace
