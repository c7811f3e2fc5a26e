// Lookups a document makes while it is built: a formula reused by its text and names made unique. They
// answer from indexes kept beside the tables; whatever changed in place since, they answer exactly as
// reading every item would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document_test_support.h"
#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnstring.h"
#include "kernel/base/qntext.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qnvariabledefinition.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

qn_wstring numbered(const char* prefix, int number) { return qn_wstring((prefix + std::to_string(number)).c_str()); }

// Twelve variables v0..v11 and twelve formulas "v<i>+<i>" added with reuse, so that the name index and
// the formula texts have been read once before the change a case makes.
struct built_document {
  qndocument document;
  built_document() {
    for (int i = 0; i < 12; ++i) qn_test::add_number_variable(document, numbered("v", i).c_str(), i);
    qn_result result;
    for (int i = 0; i < 12; ++i) {
      qn_wstring text(numbered("v", i));
      text.append_string(numbered("+", i));
      document.add_formula(text, true, result);
    }
  }
  qnvariable* variable(int i) { return document.get_variable(i); }
  qnformula* formula(int i) { return document.get_formulas()->get_formula(i); }
  // Position of the formula that adding text with reuse gives; -1 when a formula was added.
  int32_t reused(const char16_t* text) {
    const int32_t count = document.get_formulas()->get_count();
    qn_result result;
    const qnreference reference = document.add_formula(qn_wstring(text), true, result);
    int32_t index = -1;
    document.get_formula_by_reference(reference, &index);
    return document.get_formulas()->get_count() == count ? index : -1;
  }
};

TEST(DocumentLookups, ReuseByTextFollowsChangesMadeInPlace) {
  struct reuse_case {
    const char* label;
    std::function<void(built_document&)> change;
    const char16_t* text;
    int32_t reused;
  };
  const reuse_case cases[] = {
      {"unchanged", [](built_document&) {}, u"v3+3", 3},
      {"renamed variable, new name", [](built_document& d) { d.variable(3)->get_name_object()->set_value(u"w", true); },
       u"w+3", 3},
      {"renamed variable, old name", [](built_document& d) { d.variable(3)->get_name_object()->set_value(u"w", true); },
       u"v3+3", -1},
      {"renamed from its narrow text", [](built_document& d) { d.variable(5)->get_name_object()->set_narrow("z"); },
       u"z+5", 5},
      {"formula text set again",
       [](built_document& d) {
         qnstring text(u"v1*7");
         d.formula(7)->set_text(d.document, text, false);
       },
       u"v1*7", 7},
      {"formula text set again, old text",
       [](built_document& d) {
         qnstring text(u"v1*7");
         d.formula(7)->set_text(d.document, text, false);
       },
       u"v7+7", -1},
      {"operand changed through its node",
       [](built_document& d) {
         auto* operand = dynamic_cast<qnformula*>(d.formula(2)->get_fos()->get_item(1));
         operand->get_dval()->value = 9;
       },
       u"v2+9", 2},
  };
  for (const reuse_case& c : cases) {
    built_document built;
    c.change(built);
    EXPECT_EQ(built.reused(c.text), c.reused) << c.label;
  }
}

TEST(DocumentLookups, ReuseByTextReadsTextConstantsAsTheyAreNow) {
  built_document built;
  qn_result result;
  const qnreference first = built.document.add_formula(qn_wstring(u"strlen(\"abc\")+v0"), true, result);
  const qnreference other = built.document.add_formula(qn_wstring(u"strlen(\"xyz\")+v0"), true, result);
  int32_t first_index = -1;
  int32_t other_index = -1;
  qnformula* constant_formula = built.document.get_formula_by_reference(first, &first_index);
  built.document.get_formula_by_reference(other, &other_index);
  ASSERT_NE(constant_formula, nullptr);
  // The text constant is changed in the document's texts, where no index hears of it.
  auto* call = dynamic_cast<qnformula*>(constant_formula->get_fos()->get_item(0));
  auto* constant = dynamic_cast<qnformula*>(call->get_fos()->get_item(0));
  built.document.get_text_by_reference(*constant->get_rx())->value = qn_wstring(u"xyz");
  EXPECT_EQ(built.reused(u"strlen(\"xyz\")+v0"), first_index) << "the first formula now writes this text";
  EXPECT_EQ(built.reused(u"strlen(\"abc\")+v0"), -1);
  EXPECT_NE(first_index, other_index);
}

TEST(DocumentLookups, UniqueNamesSeeRenamesMadeInPlace) {
  built_document built;
  qntable_variables* variables = built.document.get_variables();
  built.variable(4)->get_name_object()->set_value(u"width", true);
  built.variable(6)->get_name_object()->set_value(u"v60", true);
  EXPECT_EQ(utf8(qn_test::add_number_variable(built.document, u"width", 1)->get_name_text()), "width1")
      << "taken by a rename since the index was read";
  EXPECT_EQ(utf8(qn_test::add_number_variable(built.document, u"v4", 1)->get_name_text()), "v4")
      << "freed by the rename";
  EXPECT_EQ(utf8(qn_test::add_number_variable(built.document, u"v6", 1)->get_name_text()), "v6");
  int32_t position = -1;
  EXPECT_NE(variables->find_by_text(qn_wstring(u"v60"), &position), nullptr);
  EXPECT_EQ(position, 6);

  // Formulas: the first of equal names, as a scan gives it.
  qn_formula_list* formulas = built.document.get_formulas();
  built.formula(9)->set_name("F3");
  EXPECT_EQ(formulas->find_by_name(qn_wstring(u"F3"), &position), built.formula(2));
  built.formula(2)->set_name("G");
  EXPECT_EQ(formulas->find_by_name(qn_wstring(u"F3"), &position), built.formula(9));
  EXPECT_EQ(formulas->find_by_name(qn_wstring(u"G"), &position), built.formula(2));
  qnformula named;
  named.set_name("G");
  qnstring text(u"v1-1");
  named.set_text(built.document, text, false);
  EXPECT_EQ(utf8(formulas->get_formula(formulas->add(named))->get_name_text()), "G1");
  // A table item replaced at its position.
  qnvariable replacement;
  replacement.get_name_object()->set_value(u"height", true);
  variables->set_item(8, &replacement, false);
  EXPECT_EQ(utf8(qn_test::add_number_variable(built.document, u"height", 1)->get_name_text()), "height1");
}

TEST(DocumentLookups, TextsAreReusedByTheirValuesAsTheyAreNow) {
  built_document built;
  qndocument& document = built.document;
  qn_result result;
  auto reused_text = [&](const char16_t* value) {
    const int32_t count = document.get_texts()->get_count();
    int32_t index = -1;
    document.get_text_by_reference(document.add_text(qn_wstring(value), true, result), &index);
    return document.get_texts()->get_count() == count ? index : -1;
  };
  for (int i = 0; i < 12; ++i) document.add_text(numbered("t", i), true, result);
  EXPECT_EQ(reused_text(u"t5"), 5);
  dynamic_cast<qnstring*>(document.get_texts()->get_item(3))->value = qn_wstring(u"changed");
  EXPECT_EQ(reused_text(u"changed"), 3) << "a value changed in place";
  qntext replacement(u"replaced");
  document.get_texts()->set_item(7, &replacement, false);
  EXPECT_EQ(reused_text(u"replaced"), 7) << "an item replaced at its position";
  EXPECT_EQ(reused_text(u"t7"), -1);
}

// Building stays linear while the indexes only grow: every formula, name, link and text added reads what
// was indexed before without any of it counting as changed (a counted edit rebuilds every index).
TEST(DocumentLookups, BuildingADocumentRebuildsNoIndex) {
  qndocument document;
  qn_result result;
  qn_test::add_number_variable(document, u"v0", 0);
  document.add_formula(qn_wstring(u"v0+0"), true, result);
  const uint64_t edits = qn_edit_count();
  for (int i = 1; i < 200; ++i) {
    qn_wstring data(numbered("v", i - 1));
    data.append_string(numbered("+", i));
    qnvariable* added = qn_test::add_formula_variable(document, numbered("v", i).c_str(), data.c_str());
    qn_wstring question(numbered("v", i));
    question.append(u"?");
    added->get_quest()->link_index = document.add_text(question, true, result).link_index;
  }
  EXPECT_EQ(qn_edit_count(), edits);
  EXPECT_EQ(document.get_variables()->get_count(), 200);
  EXPECT_EQ(document.get_formulas()->get_count(), 200);
  EXPECT_EQ(utf8(document.get_variable(199)->get_name_text()), "v199");
  qn_wstring last(u"v198+199");
  EXPECT_EQ(document.get_formulas()->find_by_text(document, qnstring(last.c_str()), nullptr),
            document.get_formulas()->get_formula(199));
}

}  // namespace

namespace {

using namespace qnlab;
using qn_test::utf8;

// A record's fields are reached through the positions its slots cache; the item found must be the one
// named as asked, also when the cached position now holds an item of another name.
TEST(DocumentLookups, RecordFieldsAreTheItemsOfTheirNameWhateverTheSlotsCache) {
  struct field_case {
    const char* what;
    // Changes the definition after its slots were cached; whether it then has a minimum.
    std::function<void(qnvariabledefinition&)> change;
    bool has_minimum;
  };
  const auto rename_cached = [](qnvariabledefinition& definition) {
    definition.get_items().get_item(definition.slot_index(2))->name.assign("zz");
  };
  const field_case cases[] = {
      {"set in place", [](qnvariabledefinition& d) { d.get_minimum()->set_number(1); }, true},
      {"left empty", [](qnvariabledefinition&) {}, false},
      {"the cached item renamed, none of the name left",
       [&](qnvariabledefinition& d) {
         d.get_minimum()->set_number(1);
         rename_cached(d);
       },
       false},
      {"the cached item renamed, another of the name added",
       [&](qnvariabledefinition& d) {
         rename_cached(d);
         auto* other = new qndata();
         other->set_number(2);
         d.add_named("mi", other, true);
       },
       true},
  };
  for (const field_case& c : cases) {
    SCOPED_TRACE(c.what);
    qnvariabledefinition definition;
    ASSERT_FALSE(definition.has_minimum());
    c.change(definition);
    EXPECT_EQ(definition.has_minimum(), c.has_minimum);
    EXPECT_EQ(definition.has_increment(), false) << "no increment was set";
  }

  // A record's name: slot 0 caching an item of another name does not make that item the name.
  qnvariant record;
  record.add_at_slot(0, "other", new qnstring(), true);
  EXPECT_EQ(qn_record_name(&record), nullptr);
  auto* name = new qn_named_object();
  name->set_value(u"late", true);
  record.add_named("nam", name, true);
  EXPECT_EQ(utf8(qn_record_name_text(&record)), "late");
  EXPECT_EQ(get_name_slot(record), name) << "the slot's getter finds the named item too";
}

}  // namespace
