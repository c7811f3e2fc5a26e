// Sequences of answers on every demo model (and on a model whose inserted documents' traces may be skipped),
// evaluated as the kernel library evaluates them: a document kept across the answers gives, at every
// evaluation, the values, translations and questions a fresh document gives for the same answers, whether
// its inserts' traces may be skipped or are all traced.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "fixture_folder.h"
#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/document/qn_document_registration.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_eval_context.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"
#include "tests/outside/kernel_library/model/model_builder.h"

namespace {

using namespace qnlab;
namespace fs = std::filesystem;

const fs::path programs(QN_PROGRAM_FOLDER);

// The inserts of a document: its "docs" and the inserts entities of kind 500 hold themselves.
std::vector<qnexternaldoc*> inserts_of(qndocument& document) {
  std::vector<qnexternaldoc*> out;
  qn_document_list* inserts = document.get_inserts();
  for (int32_t i = 0; i < inserts->get_count(); ++i) {
    if (qnexternaldoc* insert = inserts->get_insert(i)) out.push_back(insert);
  }
  qnlist* entities = document.get_entities();
  for (int32_t i = 0; entities != nullptr && i < entities->get_count(); ++i) {
    auto* entity = dynamic_cast<qnvariant*>(entities->get_item(i));
    if (entity != nullptr && get_id_slot(*entity)->value == 500) out.push_back(get_ex(*entity));
  }
  return out;
}

// A model opened as the kernel library opens it, evaluated with the answers it was last given.
class model {
 public:
  // root holds the kernel's feature file.
  model(const fs::path& file, const fs::path& root) {
    opened = document.open(qn_test::wide_path(file).c_str()).code == 1;
    document.add_document_root(file.parent_path());
    document.add_document_root(root / "kernel" / "features" / "3d");
  }

  void evaluate(const qnQuestAnswList& answers, int32_t language, bool memo) {
    if (!memo) forget(document);
    document.get_eval_context().set_language(language, 0);
    document.get_eval_context().set_named_value(qn_wstring(u"Details"), qn_wstring(u"1"));
    qn_question_recorder& recorder = document.get_recorder();
    recorder.reset(true, true);
    recorder.recorded = answers;
    recorder.position = 0;
    invalidate(document);
    document.evaluate(recorder, qn_wstring(), true);
    // Entities of kind 500 are traced by the library after the evaluation, with the same recorder.
    qnlist* entities = document.get_entities();
    for (int32_t i = 0; i < entities->get_count(); ++i) {
      auto* entity = dynamic_cast<qnvariant*>(entities->get_item(i));
      if (entity == nullptr || get_id_slot(*entity)->value != 500) continue;
      qnexternaldoc* insert = get_ex(*entity);
      insert->traced = 0;
      if (!evaluate_condition(*entity, document)) continue;
      if (document.do_trace_insert(recorder, insert, qn_wstring(), qn_record_name_text(entity)).code == 1) {
        insert->traced = 1;
      }
    }
    recorder.truncate();
    skipped += count_skipped(document);
    questions = recorder.recorded;
    errors = recorder.errors.size();
  }

  // Every variable of every document traced (depth first) with its text and translation, then the questions.
  std::string snapshot() {
    std::string out;
    describe(document, out, 0);
    for (int32_t i = 0; i < questions.size(); ++i) {
      const qnQuestAnswItem& item = *questions.item_at(i);
      qn_wstring name;
      item.get_full_name(name, true);
      const qnQuestAnswer& answer = item.get_current_answer();
      out += "? " + qn_test::utf8(name) + " = " + qn_test::utf8(answer.get_value()) + " | " +
             qn_test::utf8(item.get_answer_text(true)) + "\n";
    }
    out += "errors " + std::to_string(errors) + "\n";
    return out;
  }

  qndocument document;
  bool opened = false;
  qnQuestAnswList questions;
  int32_t errors = 0;
  // Traces skipped so far, in every document.
  int skipped = 0;

 private:
  static int count_skipped(qndocument& document) {
    int count = 0;
    for (qnexternaldoc* insert : inserts_of(document)) {
      if (insert->get_trace_memo().reused_last()) ++count;
      if (insert->get_child() != nullptr) count += count_skipped(*insert->get_child());
    }
    return count;
  }
  static void forget(qndocument& document) {
    for (qnexternaldoc* insert : inserts_of(document)) {
      insert->get_trace_memo().forget();
      if (insert->get_child() != nullptr) forget(*insert->get_child());
    }
  }
  static void invalidate(qndocument& document) {
    document.invalidate_formulas();
    for (qnexternaldoc* insert : inserts_of(document)) {
      if (insert->get_child() != nullptr) invalidate(*insert->get_child());
    }
  }
  static void describe(qndocument& document, std::string& out, int depth) {
    qntable_variables* variables = document.get_variables();
    for (int32_t i = 0; i < variables->get_count(); ++i) {
      qnvariable* variable = variables->get_variable(i);
      if (variable == nullptr) continue;
      qnstring text;
      qn_string_translation translation;
      variable->get_text(document, text, translation, nullptr);
      out += std::string(static_cast<size_t>(depth), ' ') + qn_test::utf8(variable->get_name_text()) + " = " +
             qn_test::utf8(text.value) + " | " + translation.key.c_str() + " | " + qn_test::utf8(translation.text) +
             "\n";
    }
    // A document an insert opened in an earlier evaluation stays open while its entity's condition is false.
    for (qnexternaldoc* insert : inserts_of(document)) {
      if (insert->get_child() == nullptr || insert->traced == 0) continue;
      out += std::string(static_cast<size_t>(depth), ' ') + "> " + qn_test::utf8(insert->get_name_text()) + "\n";
      describe(*insert->get_child(), out, depth + 1);
    }
  }
};

// A random answer to a random question of the list: a choice among its answers, or a number in its range;
// false when the list asks nothing that takes one.
bool answer_one(qnQuestAnswList& questions, std::mt19937& random, std::string& said) {
  std::vector<int32_t> open;
  for (int32_t i = 0; i < questions.size(); ++i) {
    const qnQuestAnswItem& item = *questions.item_at(i);
    if ((item.get_kind() == qnQuestAnswItem::kind_choice && item.get_answer_count() > 1) ||
        item.get_kind() == qnQuestAnswItem::kind_value) {
      open.push_back(i);
    }
  }
  if (open.empty()) return false;
  const int32_t index = open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(random)];
  qnQuestAnswItem item(*questions.item_at(index));
  qn_wstring text;
  if (item.get_kind() == qnQuestAnswItem::kind_choice) {
    qnQuestAnswer answer;
    item.get_answer(std::uniform_int_distribution<int>(0, item.get_answer_count() - 1)(random), answer);
    text = answer.get_value();
  } else {
    double minimum = 0.0;
    double nominal = 0.0;
    double maximum = 0.0;
    item.get_range(minimum, nominal, maximum);
    // Mostly near the default, now and then outside the range (which gives the default).
    const double factor = std::uniform_int_distribution<int>(0, 8)(random) * 0.25;
    const double value = item.has_range() ? nominal * factor + std::uniform_int_distribution<int>(-2, 2)(random)
                                          : std::uniform_int_distribution<int>(-3, 40)(random);
    qn_format_number(value, text);
  }
  item.set_answer(text.c_str(), false);
  questions.set_item(index, item);
  qn_wstring name;
  item.get_full_name(name, true);
  said = qn_test::utf8(name) + " = " + qn_test::utf8(text);
  return true;
}

// Random sequences of answers on each model (root holds the feature file), at every step the kept documents
// compared with a fresh one; the models share the time budget, each at least least_steps. The number of
// traces the kept document with the memo skipped.
int run_sequences(const std::vector<fs::path>& files, const fs::path& root, std::chrono::milliseconds budget,
                  int least_steps) {
  EXPECT_EQ(setenv("QNLAB_API_ROOT_PATH", (root.string() + "/").c_str(), 1), 0);
  const int32_t english = qn_kernel_tools::qn_language_id_from_code("eng");
  const int32_t german = qn_kernel_tools::qn_language_id_from_code("ger");
  std::mt19937 random(20261214);
  const auto start = std::chrono::steady_clock::now();
  int skipped = 0;
  for (size_t index = 0; index < files.size(); ++index) {
    const fs::path& file = files[index];
    SCOPED_TRACE(file.filename().string());
    model with_memo(file, root);
    model without_memo(file, root);
    EXPECT_TRUE(with_memo.opened && without_memo.opened);
    if (!with_memo.opened || !without_memo.opened) continue;
    const auto until = start + budget * static_cast<int>(index + 1) / static_cast<int>(files.size());
    qnQuestAnswList answers;
    int32_t language = english;
    std::string history;
    for (int step = 0; step < 60 && (step < least_steps || std::chrono::steady_clock::now() < until); ++step) {
      if (step > 0) {
        std::string said;
        // Now and then the same answers again, or in the other language.
        const int what = std::uniform_int_distribution<int>(0, 9)(random);
        if (what == 0) {
          language = language == english ? german : english;
          said = "language " + std::to_string(language);
        } else if (what == 1) {
          said = "the same answers";
        } else if (!answer_one(answers, random, said)) {
          said = "nothing to answer";
        }
        history += said + "\n";
      }
      SCOPED_TRACE("step " + std::to_string(step) + ", answers so far:\n" + history);
      with_memo.evaluate(answers, language, true);
      without_memo.evaluate(answers, language, false);
      model fresh(file, root);
      EXPECT_TRUE(fresh.opened);
      fresh.evaluate(answers, language, false);
      const std::string expected = fresh.snapshot();
      EXPECT_EQ(with_memo.snapshot(), expected);
      EXPECT_EQ(without_memo.snapshot(), expected);
      if (::testing::Test::HasFailure()) return skipped;
      answers = with_memo.questions;
    }
    skipped += with_memo.skipped;
  }
  return skipped;
}

TEST(InsertTraceMemoOnModels, KeptDocumentsGiveWhatFreshDocumentsGiveOnEveryDemoModel) {
  qn_register_document_classes();
  std::vector<fs::path> files;
  for (const char* name : {"shaft_plain", "shaft_stepped", "flange", "bracket", "hex_bolt", "bearing"}) {
    files.push_back(programs / "CAD" / (std::string(name) + ".qn3"));
    ASSERT_TRUE(fs::exists(files.back())) << files.back();
  }
  run_sequences(files, programs, std::chrono::milliseconds(3000), 3);
}

// The demo's feature table keeps its variables private, so every trace of a feature logs that and is
// traced again: here the feature file's variables are public and most traces of an unchanged feature
// or sub-part are skipped.
TEST(InsertTraceMemoOnModels, KeptDocumentsGiveWhatFreshDocumentsGiveWhereTracesAreSkipped) {
  qn_register_document_classes();
  const fs::path base = fs::path(std::getenv("TMPDIR")) / "memo_models";
  fs::remove_all(base);
  fs::create_directories(base / "CAD");
  qn_model::save_feature_file(base);
  using qn_model::asked;
  using qn_model::formula;
  using qn_model::number;
  using qn_model::text;
  using qn_model::value;
  qn_model::save_value_table(base / "CAD" / "part.qnv", {"D", "L", "MAT"},
                             {{value(20), asked(500, 10, 2000), text("steel", "Stahl")},
                              {value(25), asked(400, 10, 2000), text("brass", "Messing")},
                              {value(30), value(250), text("steel", "Stahl")}});
  qn_model::part_builder sub;
  sub.variable("X", 0).text_variable("M", "");
  sub.feature("pin", "cylinder", {formula("d", "X/10"), formula("h", "X")});
  sub.save(base / "CAD" / "sub.qns");
  qn_model::part_builder plain;
  plain.variable("X", 0).text_variable("M", "");
  plain.save(base / "CAD" / "plain.qns");
  qn_model::part_builder part("part.qnv");
  part.variable("D", 0).variable("L", 0).text_variable("MAT", "");
  part.feature("body", "cylinder", {formula("d", "D"), formula("h", "L")});
  part.feature("plate", "box", {number("dx", 40), number("dy", 40), number("h", 5), number("r", 0)}, {}, 200);
  part.feature("bore", "hole",
               {formula("d", "D/2"), number("x", 0), number("y", 0), number("n", 1), number("px", 0), number("py", 0)},
               {}, -1, "L>450");
  part.insert("sub", "sub.qns", {formula("X", "L/2"), formula("M", "MAT")});
  part.insert("plain", "plain.qns", {formula("X", "D"), formula("M", "MAT")});
  part.save(base / "CAD" / "part.qn3");
  EXPECT_GT(run_sequences({base / "CAD" / "part.qn3"}, base, std::chrono::milliseconds(2500), 10), 0);
}

}  // namespace
