// The model driver on small kernel documents: the question list with its internal block, answers in every
// form with their results, features, placement, colours, holes and conditions walked into the scene,
// sub-products and their attributes, confinement of inserted files, Clone, SaveAs and the caller's list.
#include "outside/kernel_library/model/document_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/scene/qn_geom_assembly.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_geom_scene_utils.h"
#include "outside/kernel_library/core/api_text.h"
#include "outside/kernel_library/core/assembly_registry.h"
#include "outside/kernel_library/core/model_driver.h"
#include "outside/kernel_library/model/document_model.h"
#include "tests/outside/kernel_library/model/model_builder.h"

namespace qnlab::qnapi {
namespace {

namespace fs = std::filesystem;
using qn_model::asked;
using qn_model::formula;
using qn_model::number;
using qn_model::part_builder;
using qn_model::text;
using qn_model::value;

// Fixture that gives each test its own directory tree, a small feature file, the installed
// document driver and one sample part, the shaft. The registry is process-wide, so the assemblies
// a test makes live there until TearDown resets it. The helpers turn an assembly's state into
// plain strings and vectors: answers() for the question list, features() for the geometry, bill()
// for the attributes. Most tests follow the path add(), set answers, then compare these.
class DocumentDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory carries the running test's name, so tests do not read each other's documents.
    base_ = fs::path(std::getenv("TMPDIR")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run go first; otherwise a stale document could be found where a
    // test expects none, such as "missing".
    fs::remove_all(base_);
    // CAD lies one level below catalogue, which leaves room for a document beside it that "../"
    // reaches from a part in CAD.
    cad_ = base_ / "catalogue" / "CAD";
    fs::create_directories(cad_);
    fs::create_directories(base_ / "root");
    // The last argument overwrites a value set by a preceding test, so the root follows the
    // current directory. The path is passed with its trailing slash.
    setenv("QNLAB_API_ROOT_PATH", ((base_ / "root").string() + "/").c_str(), 1);
    // Parts name the feature file by a symbolic path, not by its location; the file itself is
    // written below root, in kernel/features/3d.
    qn_model::save_feature_file(base_ / "root");
    install_document_driver();
    // The shaft: D chooses the line (the article), L is asked, the body is a cylinder D x L.
    qn_model::save_value_table(
        cad_ / "shaft.qnv", {"D", "L", "ORDERNO"},
        {{value(20), asked(500, 10, 2000), text("W-1020")}, {value(25), asked(500, 10, 2000), text("W-1021")}});
    // The 0 and the empty text are placeholders: the values come from the table line in force, so
    // D = 25 brings ORDERNO W-1021 with it.
    part_builder shaft("shaft.qnv");
    shaft.variable("D", 0).variable("L", 0).text_variable("ORDERNO", "");
    shaft.feature("body", "cylinder", {formula("d", "D"), formula("h", "L")});
    // ORDERNO gets an explicit identifier and Length none, so that the scene test can check both
    // ways an attribute comes by its id.
    shaft.attribute("ORDERNO", "ORDERNO", "u42e403df_2548_4d0c_853c_27043f1ce463").attribute("Length", "L");
    shaft.save(cad_ / "shaft.qn3");
  }
  // Without the reset the singleton would carry products and scenes over into the next test.
  void TearDown() override { reg().reset(); }

  registry& reg() { return registry::instance(); }

  // As AddProduct: the model opened, the list refreshed, the selection applied to the new product.
  std::int32_t add(assembly& target, const fs::path& file, const std::u16string& selection = {}) {
    // A path without an extension is allowed here; the driver then tries the known ones.
    auto model = installed_model_driver().open_model(to_utf16(file.string()), u"");
    // No model means no product is registered; the -1 is this helper's own value, which tests
    // compare with to see a refused file.
    if (!model) return -1;
    // The model is moved into the product, so it can be reached afterwards through the registry or
    // target.products, not through this local.
    const std::int32_t handle = reg().add_product(target, to_utf16(file.string()), std::move(model));
    refresh_document_questions(target);
    // Passing the product makes field 0 the product's own first question, not the first of the
    // internal block. The result is dropped, so a refused selection shows up in answers() alone.
    if (!selection.empty()) set_document_answers(target, reg().find_product(handle), selection);
    return handle;
  }

  // Returns a reference to the registry's object, not a copy; it must not be used after TearDown.
  assembly& fresh() { return *reg().find_assembly(reg().create_assembly()); }

  // Writes each item's value followed by "|", headings and unanswered items as empty fields. For
  // one shaft "0|0|0|1||20|500|" reads as five block fields, the fifth empty, then D = 20 and L =
  // 500.
  static std::string answers(const assembly& target) {
    std::string text;
    for (std::int32_t i = 0; i < target.questions.size(); ++i) {
      // false asks for the language-independent value, true for the display text; comparisons use
      // the former, so they hold in any language.
      text += to_utf8(target.questions.item_at(i)->get_answer_text(false).c_str()) + "|";
    }
    return text;
  }

  // The registry hands the scene out as an integer handle that is the scene's address. Fetch it
  // again after changing answers, since a changed answer gives another scene.
  qnGeomScene& scene(assembly& target) { return *reinterpret_cast<qnGeomScene*>(reg().scene(target.handle)); }

  // The features of the scene's 3D entries, in product order.
  static std::vector<qnGeomFeature> features(qnGeomScene& scene) {
    std::vector<qnGeomFeature> found;
    qnGeomProductList* products = scene.get_product_list();
    for (std::int32_t i = 0; i < products->size(); ++i) {
      // Products that are not parts, such as assemblies, carry no geometry of their own here and
      // are passed over.
      auto* part = geom_cast<qnGeomPart>(products->get_product(i));
      if (part == nullptr) continue;
      for (std::int32_t j = 0; j < part->get_geometry().size(); ++j) {
        if (auto* entry = geom_cast<qnGeomEntry3D>(part->get_geometry().get_item(j)))
          found.push_back(entry->get_feature());
      }
    }
    return found;
  }

  // Name=value of every attribute in bill order.
  static std::vector<std::string> bill(qnGeomScene& scene) {
    qnGeomAttributeList list;
    // The walk fills the list with the attributes of sub-products ahead of those of their parent,
    // and that order is what the tests compare.
    qnGeomSceneUtils().for_each_product(&scene, &list);
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < list.size(); ++i) {
      lines.push_back(to_utf8(list.get_attribute(i)->name()) + "=" + to_utf8(list.get_attribute(i)->value()));
    }
    return lines;
  }

  fs::path base_;
  fs::path cad_;
};

TEST_F(DocumentDriver, TheListHasTheInternalBlockThenTheModelsQuestions) {
  assembly& target = fresh();
  ASSERT_GE(add(target, cad_ / "shaft"), 1000001) << "without an extension .qn3 is tried first";
  // Five block items plus D and L.
  ASSERT_EQ(target.questions.size(), 7);
  const char16_t* names[] = {u"DrawingMode", u"DimSketch", u"SaveConfig", u"Details", u"InternalParameters"};
  // Runs parallel to names: kinds[i] belongs to names[i].
  const int kinds[] = {1, 3, 3, 1, 4};
  for (int i = 0; i < 5; ++i) {
    const qnQuestAnswItem* item = target.questions.item_at(i);
    EXPECT_EQ(to_utf8(item->get_name().c_str()), to_utf8(names[i]));
    EXPECT_EQ(to_utf8(item->get_question_text(true).c_str()), to_utf8(names[i]));
    EXPECT_TRUE(item->get_group().empty());
    EXPECT_EQ(item->get_kind(), kinds[i]);
  }
  // D is a choice because the table has two lines, 20 and 25; each line is one answer.
  EXPECT_EQ(target.questions.item_at(5)->get_kind(), 2);
  EXPECT_EQ(target.questions.item_at(5)->get_answer_count(), 2);
  EXPECT_EQ(to_utf8(target.questions.item_at(6)->get_name().c_str()), "L");
  EXPECT_EQ(answers(target), "0|0|0|1||20|500|");
  EXPECT_EQ(add(target, cad_ / "missing"), -1);
  EXPECT_EQ(add(target, cad_ / "shaft.qnv"), -1) << "only parts and assemblies load";
}

// The list is rebuilt over the one it replaces: when an answer asks fewer or more questions, or other kinds of
// them, every item must be what a fresh assembly with the same answers lists, nothing left over.
TEST_F(DocumentDriver, AnAnswerThatChangesTheQuestionsGivesTheListOfAFreshAssembly) {
  // Line 1 asks L and W, line 2 asks L only, line 3 nothing.
  qn_model::save_value_table(cad_ / "shape.qnv", {"V", "L", "W"},
                             {{value(1), asked(5, 1, 10), asked(7, 1, 10)},
                              {value(2), asked(6, 1, 10), value(3)},
                              {value(3), value(4), value(4)}});
  part_builder shape("shape.qnv");
  shape.variable("V", 0).variable("L", 0).variable("W", 0);
  shape.feature("body", "cylinder", {formula("d", "L"), formula("h", "W")});
  shape.save(cad_ / "shape.qn3");
  // Flattens an item into one line with name, kind, texts, answer count, range and state, so a
  // field left over from the replaced list shows as a text difference.
  const auto describe = [](const qnQuestAnswList& list) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < list.size(); ++i) {
      const qnQuestAnswItem& item = *list.item_at(i);
      qn_wstring name;
      item.get_full_name(name, true);
      double minimum = 0, fallback = 0, maximum = 0;
      // The three numbers are meaningful when get_range returns true; otherwise the line says
      // "none" and leaves them out.
      const bool ranged = item.get_range(minimum, fallback, maximum);
      lines.push_back(to_utf8(name.c_str()) + " kind " + std::to_string(item.get_kind()) + " '" +
                      to_utf8(item.get_question_text(true).c_str()) + "' = '" +
                      to_utf8(item.get_answer_text(false).c_str()) + "' / '" +
                      to_utf8(item.get_answer_text(true).c_str()) + "' answers " +
                      std::to_string(item.get_answer_count()) + " range " +
                      (ranged ? std::to_string(minimum) + ".." + std::to_string(maximum) : "none") + " state " +
                      std::to_string(item.get_state_flag()));
    }
    return lines;
  };
  // This assembly lives through the whole loop, so each list is built over the one of the step
  // before.
  assembly& target = fresh();
  ASSERT_GE(add(target, cad_ / "shape.qn3"), 1);
  // The order makes the list shrink, grow and change in place: V=2 drops W, V=3 drops L as well,
  // V=1 brings both back, and W=9 answers a question without changing the list's shape.
  for (const char16_t* selection : {u"V=2|", u"V=3|", u"V=1|", u"V=1|W=9|", u"V=3|", u"V=2|L=8|", u"V=1|"}) {
    SCOPED_TRACE(to_utf8(selection));
    set_document_answers(target, nullptr, selection);
    // The comparison assembly starts from the table's first line and takes the final answers in
    // one call, so it has no history to leave traces.
    assembly& other = fresh();
    ASSERT_GE(add(other, cad_ / "shape.qn3"), 1);
    // The model's answers by position; the block's fields are left empty.
    const std::string all = answers(target);
    std::size_t model_fields = 0;
    // Each pass moves just behind the next "|". For "0|0|0|1||3|" five passes end at index 9,
    // leaving "3|", which is then sent as "|||||3|".
    for (std::int32_t field = 0; field < block_size; ++field) model_fields = all.find('|', model_fields) + 1;
    set_document_answers(other, nullptr, to_utf16(std::string(block_size, '|') + all.substr(model_fields)));
    EXPECT_EQ(describe(target.questions), describe(other.questions));
    EXPECT_EQ(features(scene(target)).size(), features(scene(other)).size());
  }
}

TEST_F(DocumentDriver, AnswerTextsInEveryFormGiveTheirResults) {
  struct answer_case {
    const char16_t* text;
    int result;
    const char* after;
  };
  // Without names, field i answers question i and an empty field keeps the current answer, so six
  // bars put "12,5" at index 6, L. A failing positional text changes nothing: "0|0|0|1||25|700|9|"
  // has one field too many and leaves 20 and 500. Named answers are taken one by one:
  // "D=25|Unknown=3|" returns 0 yet D becomes 25. Unusable block values, the x and y, fall back to
  // 0 without failing.
  const answer_case cases[] = {
      {u"0|0|0|1||25|700|", 1, "0|0|0|1||25|700|"},
      {u"D=25|L=600|", 1, "0|0|0|1||25|600|"},
      {u"vt.L=650|D=25|", 1, "0|0|0|1||25|650|"},
      {u"Unknown=3|", 0, "0|0|0|1||20|500|"},
      {u"D=25|Unknown=3|", 0, "0|0|0|1||25|500|"},
      {u"||||||12,5|", 1, "0|0|0|1||20|12.5|"},
      {u"||||||abc|", 0, "0|0|0|1||20|500|"},
      {u"||||||5000|", 1, "0|0|0|1||20|500|"},  // out of range: the default
      {u"||", 1, "0|0|0|1||20|500|"},
      {u"D=25|L=600|\r\n", 1, "0|0|0|1||25|600|"},
      {u"|||||30|", 0, "0|0|0|1||20|500|"},
      {u"0|0|0|1||25|700|9|", 0, "0|0|0|1||20|500|"},
      {u"1|x|y|2||", 1, "1|0|0|2||20|500|"},
  };
  for (const answer_case& c : cases) {
    SCOPED_TRACE(to_utf8(c.text));
    // A new assembly per case, so each expected text starts from the defaults 20 and 500.
    assembly& target = fresh();
    ASSERT_GE(add(target, cad_ / "shaft.qn3"), 1);
    EXPECT_EQ(set_document_answers(target, nullptr, c.text), c.result);
    EXPECT_EQ(answers(target), c.after);
  }
  // A product handle's domain is its own questions; one field at a position.
  assembly& target = fresh();
  // With a product as domain the text has no block fields: 25 goes to D and 800 to L.
  const std::int32_t handle = add(target, cad_ / "shaft.qn3", u"25|800|");
  EXPECT_EQ(answers(target), "0|0|0|1||25|800|");
  // Three fields for two questions. The first two would be valid alone, so unchanged answers show
  // that the call takes all or nothing.
  EXPECT_EQ(set_document_answers(target, reg().find_product(handle), u"20|900|1|"), 0);
  EXPECT_EQ(answers(target), "0|0|0|1||25|800|") << "rolled back";
  // Positions count over the whole list, block included: 6 is L, and 7 is one past the last of the
  // seven items.
  EXPECT_EQ(set_document_answer_at(target, 6, u"42"), 1);
  EXPECT_EQ(set_document_answer_at(target, 7, u"42"), 0);
  EXPECT_EQ(answers(target), "0|0|0|1||25|42|");
}

TEST_F(DocumentDriver, AChoiceTakesItsDisplayTextInAnyLanguageOfTheDocument) {
  // The first text of a pair is both the value and the English display text, the second the German
  // one: "blank" is the German for plain.
  qn_model::save_value_table(cad_ / "finish.qnv", {"Finish", "C"},
                             {{text("plain", "blank"), value(1)}, {text("painted", "lackiert"), value(2)}});
  part_builder part("finish.qnv");
  part.text_variable("Finish", "").variable("C", 0);
  part.feature("body", "box", {number("dx", 10), number("dy", 10), number("h", 10), number("r", 0)});
  part.save(cad_ / "finish.qn3");
  struct answer_case {
    const char16_t* text;
    int result;
    const char* after;
  };
  // A German text is accepted while the document reads in English, and the stored value stays the
  // English one. "Finish=blank|" ends on the default, so there the result 1 is what tells it from
  // the refused "glossy".
  const answer_case cases[] = {
      {u"|||||lackiert|", 1, "0|0|0|1||painted|"},
      {u"Finish=painted|", 1, "0|0|0|1||painted|"},
      {u"Finish=blank|", 1, "0|0|0|1||plain|"},
      {u"|||||glossy|", 0, "0|0|0|1||plain|"},
  };
  for (const answer_case& c : cases) {
    SCOPED_TRACE(to_utf8(c.text));
    assembly& target = fresh();
    ASSERT_GE(add(target, cad_ / "finish.qn3"), 1);
    EXPECT_EQ(set_document_answers(target, nullptr, c.text), c.result);
    EXPECT_EQ(answers(target), c.after);
  }
  // The current answer given again by its German text changes nothing, and the document is back in the
  // assembly's own language afterwards: its questions read in English when the list is next rebuilt.
  {
    assembly& target = fresh();
    ASSERT_GE(add(target, cad_ / "finish.qn3"), 1);
    EXPECT_EQ(set_document_answers(target, nullptr, u"Finish=painted|"), 1);
    EXPECT_EQ(set_document_answers(target, nullptr, u"|||||lackiert|"), 1);
    // The rebuild reads the texts again from the document; a language left switched by the lookup
    // would turn "painted" into "lackiert" here.
    refresh_document_questions(target);
    EXPECT_EQ(answers(target), "0|0|0|1||painted|");
    EXPECT_EQ(to_utf8(target.questions.item_at(block_size)->get_answer_text(true).c_str()), "painted");
  }
  // In German the display texts are German; the value form stays.
  assembly& target = fresh();
  add(target, cad_ / "finish.qn3");
  target.products.front().model->set_language("deu", "DE");
  // The display texts sit in the list, so the switch of language shows after a refresh.
  refresh_document_questions(target);
  EXPECT_EQ(to_utf8(target.questions.item_at(block_size)->get_answer_text(true).c_str()), "blank");
  EXPECT_EQ(set_document_answer_at(target, block_size, u"lackiert"), 1);
  EXPECT_EQ(answers(target), "0|0|0|1||painted|");
}

TEST_F(DocumentDriver, TheSceneCarriesTheFeaturesAndAttributesOfTheAnswers) {
  assembly& target = fresh();
  add(target, cad_ / "shaft.qn3", u"25|640|");
  qnGeomScene& first = scene(target);
  std::vector<qnGeomFeature> found = features(first);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].kind, qnGeomFeatureKind::cylinder);
  // The body's formulas d = D and h = L carry the answers 25 and 640 into the geometry.
  EXPECT_DOUBLE_EQ(found[0].params.d, 25);
  EXPECT_DOUBLE_EQ(found[0].params.h, 640);
  EXPECT_EQ(to_utf8(found[0].name), "body");
  EXPECT_EQ(bill(first), (std::vector<std::string>{"ORDERNO=W-1021", "Length=640"}));
  qnGeomAttributeList list;
  qnGeomSceneUtils().for_each_product(&first, &list);
  EXPECT_EQ(to_utf8(list.get_attribute(0)->get_id()), "u42e403df_2548_4d0c_853c_27043f1ce463");
  // The shaft gave Length no identifier, so this one is found by the attribute's name.
  EXPECT_EQ(to_utf8(list.get_attribute(1)->get_id()), "u0c9fa977-1c69-4a63-87b3-0a6644b72a6f")
      << "a name of the internal parameters";
  // The configuration holds the whole list, the five block items as well as D and L.
  EXPECT_EQ(first.get_configuration().entries().size(), 7u);

  set_document_answers(target, nullptr, u"D=20|");
  // The scene is fetched again instead of reading first, because the new answer replaces it.
  found = features(scene(target));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_DOUBLE_EQ(found[0].params.d, 20);
  EXPECT_EQ(bill(scene(target))[0], "ORDERNO=W-1020");
}

TEST_F(DocumentDriver, FeaturesArePlacedColouredCutAndSwitchedByConditions) {
  part_builder flange;
  flange.variable("Big", 1);
  // Colours are packed as r + 256 g + 65536 b, here red 200, green 10, blue 20.
  flange.feature("disc", "cylinder", {number("d", 165), number("h", 20)}, {}, 200 + 256 * 10 + 65536 * 20);
  flange.feature("bore", "hole",
                 {number("d", 60), number("n", 1), number("x", 0), number("y", 0), number("px", 0), number("py", 0)});
  flange.feature("bolts", "holecircle",
                 {number("d", 18), number("r", 62.5), number("n", 4), number("a", 45), number("x", 0), number("y", 0)});
  // The shift of 20 along Z equals the disc's height and sets the neck on its top face.
  flange.feature("neck", "tube", {number("d", 90), number("di", 60), number("h", 45)}, {0, 0, 20});
  // The condition Big-1 gives 0 with Big = 1, which leaves the box out.
  flange.feature("hidden", "box", {number("dx", 5), number("dy", 5), number("h", 5), number("r", 0)}, {}, -1, "Big-1");
  flange.feature("own", "box", {number("dx", 10), number("dy", 20), number("h", 5), number("r", 0)},
                 {100, 0, 0, 0, 0, 90}, -1, {}, true);
  flange.save(cad_ / "flange.qn3");
  assembly& target = fresh();
  ASSERT_GE(add(target, cad_ / "flange.qn3"), 1);
  EXPECT_EQ(target.questions.size(), block_size) << "every used parameter is assigned";
  const std::vector<qnGeomFeature> found = features(scene(target));
  // What remains is disc, neck and own, in the order they were added.
  ASSERT_EQ(found.size(), 3u) << "holes make no mesh, the condition drops one";
  // The n values add up: 1 for the bore and 4 for the bolt circle. The neck, added after the
  // holes, gets none.
  EXPECT_EQ(found[0].holes.size(), 5u) << "bore and four bolts cut the disc";
  EXPECT_EQ(found[0].color, 200 + 256 * 10 + 65536 * 20);
  EXPECT_EQ(found[1].holes.size(), 0u);
  EXPECT_EQ(found[1].color, 130 + 256 * 130 + 65536 * 150) << "the default colour";
  // Element 11 is the Z shift: the matrix is stored row by row, four to a row, with the
  // translation in the last column.
  EXPECT_DOUBLE_EQ(found[1].matrix.get(11), 20);
  EXPECT_EQ(to_utf8(found[2].name), "own") << "an entity's own feature insert";
  // (1, 0, 0) turned 90 degrees becomes (0, 1, 0), then moved by 100 along X gives (100, 1, 0).
  // Moving first would end at (0, 101, 0).
  const qnGeomPoint3 corner = transform_point(found[2].matrix, {1, 0, 0});
  EXPECT_NEAR(corner.x, 100, 1e-9) << "turned 90 degrees about Z, then moved";
  EXPECT_NEAR(corner.y, 1, 1e-9);
}

TEST_F(DocumentDriver, AnUnassignedParameterIsAskedUnderItsEntity) {
  part_builder plate;
  // A box uses dx, dy, h and r; h and r are left out on purpose so that they become questions.
  plate.feature("plate", "box", {number("dx", 40), number("dy", 30)});
  plate.feature("own", "cylinder", {number("h", 3)}, {}, -1, {}, true);
  plate.save(cad_ / "plate.qn3");
  assembly& target = fresh();
  add(target, cad_ / "plate.qn3");
  std::vector<std::string> names;
  for (std::int32_t i = block_size; i < target.questions.size(); ++i) {
    qn_wstring name;
    target.questions.item_at(i)->get_full_name(name, true);
    names.push_back(to_utf8(name.c_str()));
  }
  // A full name is entity, then "kind", the name under which the feature file inserts its table,
  // then the parameter.
  EXPECT_EQ(names, (std::vector<std::string>{"plate.kind.h", "plate.kind.r", "own.kind.d"}));
  // The short names suffice because each occurs once: own's h is assigned, so h can mean the
  // plate's alone.
  EXPECT_EQ(set_document_answers(target, nullptr, u"h=7|d=12|"), 1);
  const std::vector<qnGeomFeature> found = features(scene(target));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_DOUBLE_EQ(found[0].params.h, 7);
  // Unanswered, the cylinder's d would be the feature table's 10.
  EXPECT_DOUBLE_EQ(found[1].params.d, 12) << "the answer, not the default";
}

TEST_F(DocumentDriver, SubProductsComeBeforeTheirParentAndSubPartsMerge) {
  part_builder bearing;
  bearing.feature("ring", "tube", {number("d", 52), number("di", 25), number("h", 15)});
  // An attribute's value is a formula, so a literal text needs quotes of its own inside the
  // string. PARENT here equals the housing's TMPNR, "1".
  bearing.attribute("ORDERNO", "\"6205\"").attribute("PARENT", "\"1\"");
  bearing.save(cad_ / "bearing.qn3");
  part_builder foot;
  foot.feature("foot", "box", {number("dx", 100), number("dy", 30), number("h", 10)});
  // The extension decides how the insert enters the scene: this .qns merges into the housing's
  // part, while the .qn3 bearing becomes a product of its own.
  foot.save(cad_ / "foot.qns");
  part_builder housing;
  housing.feature("body", "tube", {number("d", 80), number("di", 52), number("h", 20)});
  // The foot is 10 high and shifted by -10, so its top meets the base of the body.
  housing.insert("foot", "foot.qns", {}, {0, 0, -10});
  housing.insert("bearing", "bearing.qn3", {}, {0, 0, 3});
  housing.attribute("ORDERNO", "\"UCP205\"").attribute("TMPNR", "\"1\"");
  housing.save(cad_ / "housing.qn3");
  assembly& target = fresh();
  add(target, cad_ / "housing.qn3");
  qnGeomScene& built = scene(target);
  EXPECT_EQ(bill(built), (std::vector<std::string>{"ORDERNO=6205", "PARENT=1", "ORDERNO=UCP205", "TMPNR=1"}));
  const std::vector<qnGeomFeature> found = features(built);
  ASSERT_EQ(found.size(), 3u) << "body and foot in the housing's body part, the ring in the bearing";
  // The merged foot keeps its insert's placement in the feature's matrix; the ring two lines on
  // keeps the bearing's.
  EXPECT_DOUBLE_EQ(found[1].matrix.get(11), -10);
  EXPECT_DOUBLE_EQ(found[2].matrix.get(11), 3);
  auto* root = geom_cast<qnGeomAssembly>(built.get_component_list()->get_assembly_entry(0)->get_product());
  ASSERT_NE(root, nullptr);
  // The housing's own body part and the bearing; the foot adds no child.
  EXPECT_EQ(root->get_children().size(), 2);
}

TEST_F(DocumentDriver, InsertedFilesOutsideTheRootsAreRefusedWithAnErrorLine) {
  part_builder outside;
  outside.feature("x", "box", {number("dx", 1), number("dy", 1), number("h", 1)});
  // Saved beside CAD, so the file exists and the refusal cannot be mistaken for a missing
  // document.
  outside.save(base_ / "catalogue" / "outside.qn3");
  part_builder part;
  part.feature("body", "box", {number("dx", 10), number("dy", 10), number("h", 10)});
  part.insert("escape", "../outside.qn3");
  part.save(cad_ / "escape.qn3");
  assembly& target = fresh();
  // A refused insert does not stop the part that holds it from loading.
  ASSERT_GE(add(target, cad_ / "escape.qn3"), 1);
  // The error is reported as an item behind the questions, with "ERROR" as its question and the
  // code within its answer.
  const qnQuestAnswItem* last = target.questions.item_at(target.questions.size() - 1);
  EXPECT_EQ(to_utf8(last->get_question_text(false).c_str()), "ERROR");
  EXPECT_NE(to_utf8(last->get_answer_text(false).c_str()).find("-12"), std::string::npos);
  // The body remains; the refused box adds nothing.
  EXPECT_EQ(features(scene(target)).size(), 1u);
}

TEST_F(DocumentDriver, CloneAndSaveAsKeepTheAnswers) {
  assembly& target = fresh();
  const std::int32_t handle = add(target, cad_ / "shaft.qn3", u"25|640|");
  transformation moved;
  moved.rotate(2, 90);
  moved.translate(10, 20, 30);
  // The placement is set on the product directly, not through an answer, so saving has to pick it
  // up from there.
  reg().find_product(handle)->placement = moved.matrix();

  assembly& copy = *reg().find_assembly(reg().clone_assembly(target.handle));
  EXPECT_EQ(answers(copy), "0|0|0|1||25|640|");
  // Changing the copy and then reading the original shows that the two share no model.
  set_document_answers(copy, nullptr, u"L=100|");
  EXPECT_EQ(answers(target), "0|0|0|1||25|640|") << "the copy has documents of its own";

  EXPECT_EQ(save_document_assembly(target, to_utf16((cad_ / "saved.qna").string())), 1);
  assembly& reopened = fresh();
  // No saved.qn3 exists, so the name without an extension resolves to the assembly just written.
  ASSERT_GE(add(reopened, cad_ / "saved"), 1) << ".qna after .qn3";
  const std::vector<qnGeomFeature> found = features(scene(reopened));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_DOUBLE_EQ(found[0].params.d, 25);
  EXPECT_DOUBLE_EQ(found[0].params.h, 640);
  // The product's placement must come back through the saved file into the feature's matrix, all
  // 16 elements of it.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(found[0].matrix.get(i), moved.matrix().get(i), 1e-9) << i;
  EXPECT_EQ(bill(scene(reopened)), (std::vector<std::string>{"ORDERNO=W-1021", "Length=640"}));
}

TEST_F(DocumentDriver, TheCallersListIsTakenBackBySlice) {
  assembly& target = fresh();
  add(target, cad_ / "shaft.qn3");
  // The text stops after D, so L keeps its default of 500.
  add(target, cad_ / "shaft.qn3", u"25|");
  // Block, heading p1, D, L, heading p2, D, L.
  ASSERT_EQ(target.questions.size(), 11);
  // With two products each group gets a heading, which has no answer: the empty fields are the
  // block's fifth item and p1's heading, then p2's heading before 25.
  EXPECT_EQ(answers(target), "0|0|0|1|||20|500||25|500|");
  qn_wstring name;
  target.questions.item_at(10)->get_full_name(name, true);
  // The product's group comes first, then the insert "vt" that holds the value table, then the
  // variable.
  EXPECT_EQ(to_utf8(name.c_str()), "p2.vt.L");
  // The edits go to a copy, as a caller's would; the target's answers change when the list is
  // handed back.
  qnQuestAnswList edited(target.questions);
  edited.set_answer(10, u"777", false);
  edited.set_answer(3, u"2", false);
  EXPECT_EQ(set_document_question_list(target, edited), 1);
  EXPECT_EQ(answers(target), "0|0|0|2|||20|500||25|777|");
  // The group prefix limits the answer to the second product; p1 has a D of its own.
  EXPECT_EQ(set_document_answers(target, nullptr, u"p2.vt.D=20|"), 1);
  EXPECT_EQ(answers(target), "0|0|0|2|||20|500||20|777|");
  // A list of another shape is taken by the products' groups.
  qnQuestAnswList by_group;
  for (std::int32_t i = 0; i < block_size; ++i) by_group.add(*target.questions.item_at(i));
  // Items 9 and 10 are p2's D and L, so this list has 7 items against the target's 11 and
  // positions no longer match.
  by_group.add(*target.questions.item_at(9));
  by_group.add(*target.questions.item_at(10));
  // Index block_size + 1 is L in this short list; it must reach p2 and leave p1's 500 alone.
  by_group.set_answer(block_size + 1, u"555", false);
  EXPECT_EQ(set_document_question_list(target, by_group), 1);
  EXPECT_EQ(answers(target), "0|0|0|2|||20|500||20|555|");
}

// Callers push the list back unchanged after every refill: the models are not evaluated again and the
// scene stays; any answer the push would change, a block one too, evaluates them.
TEST_F(DocumentDriver, AListPushedBackUnchangedKeepsTheSceneAndAChangedOneIsEvaluated) {
  assembly& target = fresh();
  add(target, cad_ / "shaft.qn3");
  ASSERT_EQ(answers(target), "0|0|0|1||20|500|");
  // The handle stands for the built scene: the same value later means that nothing was evaluated
  // anew.
  const std::intptr_t built = reg().scene(target.handle);
  qnQuestAnswList same(target.questions);
  same.set_answer(block_details, u"1", false);  // what the document's detail level sets
  EXPECT_EQ(set_document_question_list(target, same), 1);
  EXPECT_EQ(reg().scene(target.handle), built);
  // Here the list passed in is the target's own, not a copy, and must be taken just as well.
  EXPECT_EQ(set_document_question_list(target, target.questions), 1);
  EXPECT_EQ(reg().scene(target.handle), built);
  struct Case {
    std::int32_t index;
    const char16_t* answer;
    const char* expected;
  };
  // The cases build on each other: 750 for L stays through the change of detail, and both stay
  // when D becomes 25.
  for (const Case& c : {Case{6, u"750", "0|0|0|1||20|750|"}, Case{block_details, u"2", "0|0|0|2||20|750|"},
                        Case{5, u"25", "0|0|0|2||25|750|"}}) {
    // Taken anew in each round, since the preceding case has already replaced the scene.
    const std::intptr_t before = reg().scene(target.handle);
    qnQuestAnswList edited(target.questions);
    edited.set_answer(c.index, c.answer, false);
    EXPECT_EQ(set_document_question_list(target, edited), 1);
    EXPECT_EQ(answers(target), c.expected);
    EXPECT_NE(reg().scene(target.handle), before) << c.expected;
  }
  // The diameter's table line gives the other article.
  EXPECT_EQ(bill(scene(target)).front(), "ORDERNO=W-1021");
}

}  // namespace
}  // namespace qnlab::qnapi
