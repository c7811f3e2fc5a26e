// Evaluation of the fixture documents (a part with inserts, a value-table document, an input-field
// document): the questions and values of a run, recorded answers snapped and clamped, the "plt"
// switch, a recorded list cut where the questions differ, preset answers consumed by inserted parts,
// a value table reused from the chain, the auxiliary files of an answer, and fixtures saved again.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "fixture_folder.h"
#include "kernel/base/qn_file.h"
#include "kernel/base/qn_list_cursor.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnpran.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qnValuetable.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qnvariabledefinition.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "kernel/scene/qn_quest_answer.h"

namespace {

using namespace qnlab;
using qn_test::utf8;
using qn_test::wide_path;

std::string text_of(qndocument& document, const char16_t* name) {
  qnvariable* variable = document.get_variables()->find_by_text(qn_wstring(name));
  if (variable == nullptr) return "<none>";
  qnstring text;
  qn_string_translation translation;
  variable->get_text(document, text, translation, nullptr);
  return utf8(text.value);
}

std::vector<int32_t> kinds_of(const qn_question_recorder& recorder) {
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < recorder.recorded.size(); ++i) kinds.push_back(recorder.recorded.item_at(i)->get_kind());
  return kinds;
}

std::vector<std::string> list_of(const qnQuestAnswer& answer, int index) {
  qn_string_list list;
  answer.get_list(index, list);
  std::vector<std::string> texts;
  for (int i = 0; i < list.size(); ++i) texts.push_back(utf8(*list.at(i)));
  return texts;
}

// A document in the folder with inserts of the given kinds and paths, each placed by an entity, and
// optionally the first insert as its value table.
void save_assembly(const std::filesystem::path& path, const std::vector<std::pair<int32_t, const char16_t*>>& inserts,
                   bool first_is_value_table) {
  qndocument assembly;
  qn_result result;
  for (size_t i = 0; i < inserts.size(); ++i) {
    qnexternaldoc* insert =
        qn_test::add_insert(assembly, qn_wstring(std::string("p").append(std::to_string(i + 1)).c_str()).c_str());
    insert->get_id()->value = inserts[i].first;
    insert->set_file_path(qn_wstring(inserts[i].second));
    if (i == 0 && first_is_value_table) continue;
    qnvariant entity;
    get_id_slot(entity)->value = 15;
    get_rxd(entity)->link_index = assembly.make_reference(qn_table_docs, static_cast<int32_t>(i), result).link_index;
    assembly.get_entities()->set_item(-1, &entity, false);
  }
  if (first_is_value_table) {
    assembly.get_properties()->get_vtab()->link_index = assembly.make_reference(qn_table_docs, 0, result).link_index;
  }
  assembly.get_file_path()->value = wide_path(path);
  ASSERT_EQ(assembly.save(false).code, 1);
}

class FixtureEvaluation : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = qn_test::fixture_copy("evaluation");
    ASSERT_EQ(part.open(wide_path(folder / "part.qn3").c_str()).code, 1);
  }

  qndocument& table() { return *part.get_inserts()->find_by_text(qn_wstring(u"table"))->get_child(); }

  std::filesystem::path folder;
  qndocument part;
};

TEST_F(FixtureEvaluation, APartAsksItsValueTableAndTakesTheLine) {
  qn_question_recorder recorder;
  ASSERT_EQ(part.evaluate(recorder, qn_wstring(), true).code, 1);
  EXPECT_EQ(recorder.errors.size(), 0);
  ASSERT_EQ(kinds_of(recorder), (std::vector<int32_t>{2, 1, 1, 3}));
  const qnQuestAnswItem* width = recorder.recorded.item_at(1);
  EXPECT_EQ(utf8(width->get_question_text(false)), "Width?");
  EXPECT_EQ(utf8(width->get_group()), "table");
  EXPECT_EQ(utf8(width->get_current_answer().get_value()), "3") << "the default 5 snapped down onto the grid of 3";
  EXPECT_TRUE(width->get_state_flag());
  EXPECT_EQ(list_of(width->get_current_answer(), 1), (std::vector<std::string>{(folder / "pictures/ash.png").string()}))
      << "the picture of the input field the insert's \"cnam\" names";
  EXPECT_EQ(utf8(recorder.recorded.item_at(2)->get_current_answer().get_value()), "0");
  EXPECT_EQ(utf8(recorder.recorded.item_at(3)->get_current_answer().get_value()), "size S");
  EXPECT_EQ(text_of(part, u"size"), "S");
  EXPECT_EQ(text_of(part, u"length"), "10");
  qn_document_properties* sub = part.get_inserts()->find_by_text(qn_wstring(u"sub"))->get_child()->get_properties();
  EXPECT_EQ(sub->holder_set, 1) << "the inserted part got its material";
}

TEST_F(FixtureEvaluation, RecordedAnswersAreSnappedFromTheMinimumAndClamped) {
  qn_question_recorder first;
  ASSERT_EQ(part.evaluate(first, qn_wstring(), true).code, 1);
  const struct {
    int32_t question;
    const char16_t* name;
    const char16_t* recorded;
    bool state;
    std::string value;
  } cases[] = {
      {1, u"x", u"8", false, "6"},       {1, u"x", u"12", false, "5"},      {1, u"x", u"8", true, "3"},
      {1, u"x", u"-4", false, "0"},      {2, u"y", u"7.35", false, "7.35"}, {2, u"y", u"150", false, "0"},
      {2, u"y", u"-3.3", false, "-3.3"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(utf8(qn_wstring(entry.name)) + " " + utf8(qn_wstring(entry.recorded)));
    qn_question_recorder recorder;
    recorder.recorded = first.recorded;
    qnQuestAnswItem answered(*first.recorded.item_at(entry.question));
    // Kept as recorded: the question's own range would clamp the answer before the evaluation does.
    answered.clear_range();
    answered.set_answer(entry.recorded, false);
    answered.set_state_flag(entry.state);
    recorder.recorded.set_item(entry.question, answered);
    ASSERT_EQ(part.evaluate(recorder, qn_wstring(), true).code, 1);
    EXPECT_EQ(text_of(table(), entry.name), entry.value);
    EXPECT_EQ(recorder.recorded.item_at(entry.question)->get_state_flag(), entry.state);
  }
}

TEST_F(FixtureEvaluation, ARecordedListIsCutWhereItsQuestionsDiffer) {
  qn_question_recorder first;
  ASSERT_EQ(part.evaluate(first, qn_wstring(), true).code, 1);
  qn_question_recorder recorder;
  recorder.recorded = first.recorded;
  qnQuestAnswItem other;
  other.init_value(u"Other?", qn_wstring(u"9"), qn_answer_lists(), qn_string_translation(), qn_string_translation(),
                   false);
  recorder.recorded.set_item(1, other);
  qnQuestAnswItem depth(*first.recorded.item_at(2));
  depth.set_answer(u"50", false);
  recorder.recorded.set_item(2, depth);
  ASSERT_EQ(part.evaluate(recorder, qn_wstring(), true).code, 1);
  EXPECT_EQ(kinds_of(recorder), (std::vector<int32_t>{2, 1, 1, 3}));
  EXPECT_EQ(text_of(table(), u"x"), "3");
  EXPECT_EQ(text_of(table(), u"y"), "0") << "the later recorded answer is not applied to another question";
}

TEST_F(FixtureEvaluation, ValueTableDocumentsAskOneTableQuestionWithPlt) {
  for (bool plt : {false, true}) {
    SCOPED_TRACE(plt);
    qndocument document;
    ASSERT_EQ(document.open(wide_path(folder / "table.qnv").c_str()).code, 1);
    document.get_properties()->get_plt()->value = plt ? 1 : 0;
    qn_question_recorder recorder;
    ASSERT_EQ(document.evaluate(recorder, qn_wstring(), true).code, 1);
    const std::vector<int32_t> expected = plt ? std::vector<int32_t>{6} : std::vector<int32_t>{2, 1, 1, 3};
    EXPECT_EQ(kinds_of(recorder), expected);
  }
}

TEST_F(FixtureEvaluation, PresetsAnInsertedPartConsumedAreNotOfferedAgain) {
  save_assembly(folder / "assembly.qn3", {{1, u"part.qn3"}, {1, u"part.qn3"}}, false);
  qndocument assembly;
  ASSERT_EQ(assembly.open(wide_path(folder / "assembly.qn3").c_str()).code, 1);
  qn_list_cursor presets;
  for (const char16_t* value : {u"M", u"7", u"8", u"n", u"L", u"9", u"50", u"n"}) {
    qnpran preset(u"");
    preset.value.value.assign(value);
    presets.append(&preset);
  }
  qn_question_recorder recorder(&presets, nullptr, nullptr);
  ASSERT_EQ(assembly.evaluate(recorder, qn_wstring(), true).code, 1);
  const struct {
    const char16_t* insert;
    std::string length;
    std::string x;
  } expected[] = {{u"p1", "20", "7"}, {u"p2", "30", "9"}};
  for (const auto& entry : expected) {
    SCOPED_TRACE(utf8(qn_wstring(entry.insert)));
    qndocument* child = assembly.get_inserts()->find_by_text(qn_wstring(entry.insert))->get_child();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(text_of(*child, u"length"), entry.length);
    EXPECT_EQ(text_of(*child->get_inserts()->find_by_text(qn_wstring(u"table"))->get_child(), u"x"), entry.x);
  }
}

TEST_F(FixtureEvaluation, AReusedValueTableComesFromTheChain) {
  part.get_inserts()->find_by_text(qn_wstring(u"table"))->get_reu()->value = 1;
  part.get_file_path()->value = wide_path(folder / "reusing.qn3");
  ASSERT_EQ(part.save(false).code, 1);
  save_assembly(folder / "assembly.qn3", {{3, u"table.qnv"}, {1, u"reusing.qn3"}}, true);
  qndocument assembly;
  ASSERT_EQ(assembly.open(wide_path(folder / "assembly.qn3").c_str()).code, 1);
  qn_question_recorder recorder;
  ASSERT_EQ(assembly.evaluate(recorder, qn_wstring(), true).code, 1);
  EXPECT_EQ(kinds_of(recorder), (std::vector<int32_t>{2, 1, 1, 3})) << "the table is asked once";
  qndocument* reusing = assembly.get_inserts()->find_by_text(qn_wstring(u"p2"))->get_child();
  ASSERT_NE(reusing, nullptr);
  EXPECT_EQ(reusing->get_inserts()->find_by_text(qn_wstring(u"table"))->get_child(), nullptr);

  qnQuestAnswItem answered(*recorder.recorded.item_at(0));
  answered.set_answer(u"L", false);
  recorder.recorded.set_item(0, answered);
  recorder.position = 0;
  ASSERT_EQ(assembly.evaluate(recorder, qn_wstring(), true).code, 1);
  EXPECT_EQ(text_of(*reusing, u"length"), "30");
  EXPECT_EQ(text_of(*reusing, u"size"), "L");
}

TEST_F(FixtureEvaluation, AuxiliaryFilesComeFromTheInputFieldTheInsertNames) {
  qndocument values;
  ASSERT_EQ(values.open(wide_path(folder / "table.qnv").c_str()).code, 1);
  const struct {
    const char16_t* cnam;
    std::vector<std::string> pictures;
    std::vector<std::string> selections;
    std::vector<std::string> files;
  } cases[] = {
      {u"ash", {"pictures/ash.png"}, {}, {}},
      {u"oak", {"pictures/oak.png"}, {"oak.sel"}, {"docs/oak.pdf"}},
      {u"", {"pictures/oak.png"}, {"oak.sel"}, {"docs/oak.pdf"}},
      {u"nothing", {"pictures/oak.png"}, {"oak.sel"}, {"docs/oak.pdf"}},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(utf8(qn_wstring(entry.cnam)));
    values.get_inserts()->find_by_text(qn_wstring(u"fields"))->get_cnam()->set_value(entry.cnam, true);
    auto* definition = dynamic_cast<qnvariabledefinition*>(
        dynamic_cast<qnValuetable*>(values.get_values())->get_row_values(0)->get_item(2));
    ASSERT_NE(definition, nullptr);
    qnQuestAnswer answer;
    answer.add_to_list(0, qn_wstring(u"stale"));
    EXPECT_TRUE(definition->read_aux_values(values, answer));
    auto under = [&](const std::vector<std::string>& names) {
      std::vector<std::string> paths;
      for (const std::string& name : names) paths.push_back((folder / name).string());
      return paths;
    };
    EXPECT_EQ(list_of(answer, 0), std::vector<std::string>{});
    EXPECT_EQ(list_of(answer, 1), under(entry.pictures));
    EXPECT_EQ(list_of(answer, 2), under(entry.selections));
    EXPECT_EQ(list_of(answer, 3), under(entry.files));
  }
  qnvariabledefinition plain;
  qnQuestAnswer answer;
  answer.add_to_list(1, qn_wstring(u"stale"));
  EXPECT_FALSE(plain.read_aux_values(values, answer));
  EXPECT_TRUE(answer.lists_empty());
}

TEST(DocumentFixtures, OpenAndSaveToTheSameXmlApartFromTheDate) {
  const auto folder = qn_test::fixture_copy("resave");
  for (const char* name : {"part.qn3", "table.qnv", "fields.qni", "sub/sub.qns"}) {
    SCOPED_TRACE(name);
    qndocument document;
    ASSERT_EQ(document.open(wide_path(folder / name).c_str()).code, 1);
    const auto saved = folder / "saved.qns";
    document.get_file_path()->value = wide_path(saved);
    ASSERT_EQ(document.save(false).code, 1);
    qn_file reader;
    reader.open_read(wide_path(saved).c_str());
    const std::string written(reinterpret_cast<const char*>(reader.get_read_buffer()), reader.get_read_length());
    const std::regex date("lascha=\"[^\"]*\"");
    EXPECT_EQ(std::regex_replace(written, date, ""), std::regex_replace(qn_test::file_text(folder / name), date, ""));
  }
}

TEST(DocumentRange, LimitsAndIncrementAreSolvedInTheDocument) {
  qndocument document;
  qn_test::add_number_variable(document, u"w", 4);
  const struct {
    const char16_t* minimum;
    const char16_t* nominal;
    const char16_t* maximum;
    const char16_t* increment;
    bool has_range;
    double expected[3];
    bool has_increment;
    double step;
  } cases[] = {
      {nullptr, nullptr, nullptr, u"2", false, {-1e60, 0, 1e60}, false, 0},
      {u"1", nullptr, nullptr, nullptr, true, {1, 0, 1e60}, false, 0},
      {nullptr, u"w+1", u"w*2", u"w/4", true, {-1e60, 5, 8}, true, 1},
  };
  for (const auto& entry : cases) {
    qnvariabledefinition definition;
    definition.set_type(1);
    const std::pair<const char16_t*, qndata*> limits[] = {{entry.minimum, definition.get_minimum()},
                                                          {entry.nominal, definition.get_nominal()},
                                                          {entry.maximum, definition.get_maximum()},
                                                          {entry.increment, definition.get_increment()}};
    for (const auto& [text, data] : limits) {
      if (text != nullptr) data->set_formula(document, qn_wstring(text));
    }
    double range[3];
    EXPECT_EQ(document.get_numeric_range(definition, range[0], range[1], range[2]), entry.has_range);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(range[i], entry.expected[i]) << i;
    double step = -1;
    EXPECT_EQ(document.get_increment(definition, step), entry.has_increment);
    EXPECT_EQ(step, entry.step);
  }
}

}  // namespace
