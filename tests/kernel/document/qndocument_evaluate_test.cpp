// Evaluation into questions: a part whose value table lives in an inserted value-table document,
// the recorded answer choosing the line, evaluations again after answer changes giving what a fresh
// document gives, files read afresh in a later evaluation, and a document that inserts itself ending
// at the bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

void save_as(qndocument& document, const std::filesystem::path& path) {
  document.get_file_path()->value = wide(path);
  ASSERT_EQ(document.save(false).code, 1);
}

// The selector "size" asked as "Size?" and the number "length".
void add_size_and_length(qndocument& table) {
  qnvariable* size = qn_test::add_number_variable(table, u"size", 0);
  qn_result result;
  size->get_quest()->link_index = table.add_text(qn_wstring(u"Size?"), true, result).link_index;
  qn_test::add_number_variable(table, u"length", 0);
}

void save_value_table(const std::filesystem::path& path) {
  qndocument table;
  add_size_and_length(table);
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
  save_as(table, path);
}

// The part's value-table insert "table", named as its value table.
qnexternaldoc* add_table_insert(qndocument& part) {
  qnexternaldoc* insert = qn_test::add_insert(part, u"table");
  insert->get_id()->value = 3;
  qn_result result;
  part.get_properties()->get_vtab()->link_index =
      part.make_reference(qn_table_docs, part.get_inserts()->get_count() - 1, result).link_index;
  return insert;
}

void save_part(const std::filesystem::path& path) {
  qndocument part;
  qn_test::add_number_variable(part, u"size", 0);
  qn_test::add_number_variable(part, u"length", 0);
  add_table_insert(part)->set_file_path(qn_wstring(u"table.qnv"));
  save_as(part, path);
}

double length_of(qndocument& document) {
  qnfloat number;
  document.get_variables()->find_by_text(qn_wstring(u"length"))->get_number(document, number, nullptr);
  return number.value;
}

// A value table whose lines set a length and ask a width; a formula variable multiplies them, a line
// condition reads the line's own length and the formula, and one line is never selectable.
void save_sized_table(const std::filesystem::path& path) {
  qndocument table;
  add_size_and_length(table);
  qn_test::add_number_variable(table, u"width", 0);
  qn_test::add_formula_variable(table, u"area", u"length*width");
  auto* rows = dynamic_cast<qnValuetable*>(table.get_values());
  const struct {
    const char16_t* key;
    double length;
    double width;
    const char16_t* condition;
  } lines[] = {
      {u"S", 10, 5, nullptr}, {u"M", 20, 8, u"length>=20"}, {u"L", 30, 9, u"length>100"}, {u"XL", 40, 12, u"area>=0"}};
  for (const auto& line : lines) {
    qnValuetableRow row;
    if (line.condition != nullptr) row.get_condition()->set_formula(table, qn_wstring(line.condition));
    qnvariabledefinition key;
    key.get_dat()->set_string(qn_wstring(line.key));
    qnvariabledefinition length;
    length.get_dat()->set_number(line.length);
    qnvariabledefinition width;
    width.set_type(1);
    width.get_minimum()->set_number(1);
    width.get_nominal()->set_number(line.width);
    width.get_maximum()->set_number(100);
    for (qnvariabledefinition* value : {&key, &length, &width}) row.get_values()->set_item(-1, value, false);
    rows->set_item(-1, &row, false);
  }
  save_as(table, path);
}

// A part taking the table's values by name, with formulas of its own over them.
void save_sized_part(const std::filesystem::path& path) {
  qndocument part;
  for (const char16_t* name : {u"size", u"length", u"width", u"area"}) qn_test::add_number_variable(part, name, 0);
  qn_test::add_formula_variable(part, u"double", u"area*2");
  qn_test::add_formula_variable(part, u"longer", u"length+1");
  add_table_insert(part)->set_file_path(qn_wstring(u"sized.qnv"));
  save_as(part, path);
}

// Evaluates with the recorded answers as the configurator seeds them; the questions asked.
qnQuestAnswList evaluate_with(qndocument& document, const qnQuestAnswList& answers) {
  qn_question_recorder& recorder = document.get_recorder();
  recorder.reset(true, true);
  recorder.recorded = answers;
  recorder.position = 0;
  EXPECT_EQ(document.evaluate(recorder, qn_wstring(), true).code, 1);
  recorder.truncate();
  return recorder.recorded;
}

// Everything a caller reads after an evaluation: the questions with their answers and choices, and
// every variable of the document and of the documents it has open.
std::string outcome(qndocument& document, const qnQuestAnswList& questions) {
  std::string text;
  for (int32_t i = 0; i < questions.size(); ++i) {
    const qnQuestAnswItem* question = questions.item_at(i);
    text += utf8(question->get_question_text(false)) + "=" + utf8(question->get_answer_text(false)) + " (" +
            std::to_string(question->get_answer_count()) + " choices)\n";
  }
  std::vector<qndocument*> documents = {&document};
  for (std::size_t d = 0; d < documents.size(); ++d) {
    qntable_variables* variables = documents[d]->get_variables();
    for (int32_t i = 0; i < variables->get_count(); ++i) {
      qnstring value;
      qn_string_translation translation;
      variables->get_variable(i)->get_text(*documents[d], value, translation, nullptr);
      text +=
          std::to_string(d) + ":" + utf8(variables->get_variable(i)->get_name_text()) + "=" + utf8(value.value) + "\n";
    }
    for (int32_t i = 0; i < documents[d]->get_inserts()->get_count(); ++i) {
      if (qndocument* child = documents[d]->get_inserts()->get_insert(i)->get_child()) documents.push_back(child);
    }
  }
  return text;
}

// A document evaluated again after each answer change keeps results cached between evaluations (open
// inserts, formula results, line validity); what it then gives must be what a document opened afresh
// gives for the same answers.
TEST(QnDocumentEvaluate, AnAnswerChangeGivesWhatAFreshlyOpenedDocumentGives) {
  const auto at = folder() / "sized";
  std::filesystem::create_directories(at);
  save_sized_table(at / "sized.qnv");
  save_sized_part(at / "part.qn3");
  struct step {
    int32_t question;
    const char16_t* answer;
  };
  const struct {
    const char* label;
    std::vector<step> steps;
  } cases[] = {
      {"another line, then a width", {{0, u"M"}, {1, u"30"}}},
      {"a width, then lines back and forth", {{1, u"50"}, {0, u"XL"}, {0, u"S"}, {1, u"7"}}},
      {"a width out of range, then another line", {{1, u"500"}, {0, u"M"}}},
      {"the same line twice", {{0, u"XL"}, {0, u"XL"}, {1, u"3"}}},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.label);
    qndocument kept;
    ASSERT_EQ(kept.open(wide(at / "part.qn3").c_str()).code, 1);
    qnQuestAnswList answers = evaluate_with(kept, qnQuestAnswList());
    ASSERT_EQ(answers.size(), 3) << "the size, the width and the area";
    for (const step& change : entry.steps) {
      SCOPED_TRACE(utf8(qn_wstring(change.answer)));
      ASSERT_TRUE(answers.set_answer(change.question, change.answer, false));
      answers = evaluate_with(kept, answers);
      qndocument fresh;
      ASSERT_EQ(fresh.open(wide(at / "part.qn3").c_str()).code, 1);
      const qnQuestAnswList fresh_answers = evaluate_with(fresh, answers);
      EXPECT_EQ(outcome(kept, answers), outcome(fresh, fresh_answers));
    }
  }
}

// The file cache lives for one evaluation: a file read again in a later evaluation gives what the
// file holds then.
TEST(QnDocumentEvaluate, AFileOpenedAgainInALaterEvaluationIsReadAgain) {
  const auto at = folder() / "rewritten";
  std::filesystem::create_directories(at);
  save_value_table(at / "table.qnv");
  std::filesystem::copy_file(at / "table.qnv", at / "other.qnv", std::filesystem::copy_options::overwrite_existing);
  {
    qndocument written;
    qn_test::add_number_variable(written, u"size", 0);
    qn_test::add_number_variable(written, u"length", 0);
    qn_test::add_formula_variable(written, u"which", u"\"table.qnv\"");
    ASSERT_EQ(add_table_insert(written)->get_fp(written)->set_formula(written, qn_wstring(u"which")).code, 1);
    save_as(written, at / "part.qn3");
  }
  qndocument part;
  ASSERT_EQ(part.open(wide(at / "part.qn3").c_str()).code, 1);
  qnvariable* which = part.get_variables()->find_by_text(qn_wstring(u"which"));
  ASSERT_NE(which, nullptr);
  qn_question_recorder recorder;
  ASSERT_EQ(part.evaluate(recorder, qn_wstring(), true).code, 1);
  EXPECT_EQ(length_of(part), 10);

  // The table is written anew with other lengths; the insert moves away from it and back.
  qndocument changed;
  ASSERT_EQ(changed.open(wide(at / "table.qnv").c_str()).code, 1);
  auto* rows = dynamic_cast<qnValuetable*>(changed.get_values());
  get_dat_slot(*dynamic_cast<qnvariant*>(rows->get_row_values(0)->get_item(1)))->set_number(11);
  ASSERT_EQ(changed.save(false).code, 1);
  for (const char16_t* path : {u"\"other.qnv\"", u"\"table.qnv\""}) {
    which->get_dat()->set_from_text(part, qn_wstring(path), false, true, true, true);
    part.invalidate_formulas();
    qn_question_recorder again;
    ASSERT_EQ(part.evaluate(again, qn_wstring(), true).code, 1);
  }
  EXPECT_EQ(length_of(part), 11) << "the table as it is now";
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
