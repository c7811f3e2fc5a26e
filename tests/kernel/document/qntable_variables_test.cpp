// Assignments into the variables table: the list form with its parallel lookup, public names,
// dependency hits and cached positions; the line form; values copied by name.
#include "kernel/document/qntable_variables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "kernel/base/qn_number_text.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qn_eval_context.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qn_thread.h"
#include "kernel/document/qnvariabledefinition.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

// The target document holds v0 to v39, all public and 0, and the source document holds base = 10.
// A list made by fill therefore gives v(i) the value 10 + i, which no variable has at the start,
// so an assignment that was missed shows up as 0.
class TableAssignment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 40; ++i) {
      // Variables are added in the order of their numbers, so v(i) sits at position i. The tests
      // rely on this when they read by position what was assigned by name.
      qnvariable* variable = qn_test::add_number_variable(document, name(i).c_str(), 0);
      variable->get_pub()->value = 1;
    }
    qn_test::add_number_variable(source, u"base", 10);
  }

  static qn_wstring name(int i) { return qn_wstring(std::string("v").append(std::to_string(i)).c_str()); }

  // Assignments v0 = base + 0 ... v(n-1) = base + n-1, evaluated in the source document.
  void fill(qnlistVariableAssignments& list, int n) {
    for (int i = 0; i < n; ++i) {
      qnvariant record;
      get_name_slot(record)->set_value(name(i).c_str(), true);
      // The formula names base, which exists only in the source document, so it gives 10 + i only
      // when it is evaluated there and not in the target.
      get_dat_slot(record)->set_formula(source, qn_wstring(("base+" + std::to_string(i)).c_str()));
      list.set_item(-1, &record, false);
    }
  }

  // Reads by position and not by name, so a value that went to the wrong variable is noticed.
  double number_of(int i) {
    qnfloat number;
    document.get_variable(i)->get_number(document, number, nullptr);
    return number.value;
  }

  qndocument document;
  qndocument source;
};

TEST_F(TableAssignment, LooksUpMoreThan25NamesInParallelAndLogsIt) {
  // The two lengths lie on either side of the limit: 25 assignments are looked up without threads,
  // 26 with them. The values must come out the same either way.
  for (int n : {25, 26}) {
    SCOPED_TRACE(n);
    qn_test::log_capture log("assign.log");
    qnlistVariableAssignments list;
    fill(list, n);
    ASSERT_EQ(document.get_variables()->set_cur_values(document, &list, source).code, 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(number_of(i), 10 + i);
    // Comparing the two truth values checks both directions: the entry must be in the log for 26
    // and must be absent for 25.
    EXPECT_EQ(log.contains("<running 26 threads parallel>"), n == 26);
    if (n == 26) {
      EXPECT_TRUE(
          log.contains("qn_thread_list::start_all(<qntable_variables::set_cur_values(qndocument &document, "
                       "qnlistVariableAssignments &listVariableAssignments, ...)>)"));
    }
  }
}

TEST_F(TableAssignment, StillAssignsWhenNoThreadCanBeMade) {
  // The hook is static and so outlives this test. It has to be set back to null below, or later
  // tests would run without threads as well.
  qn_thread::creation_allowed = [] { return false; };
  qnlistVariableAssignments list;
  // 30 is above the limit of 25, so the lookup wants threads and meets the refusal.
  fill(list, 30);
  document.get_variables()->set_cur_values(document, &list, source);
  qn_thread::creation_allowed = nullptr;
  EXPECT_EQ(number_of(29), 39) << "the job ran on the calling thread";
}

// A list long enough to be shared among several worker threads, of a length no number of workers divides:
// every variable gets its value, the last ones too.
TEST(TableAssignmentOnWorkers, AssignsEveryVariableOfAListSplitAmongWorkers) {
  const int32_t count = 3 * qn_thread_list::jobs_per_worker + 1;
  qndocument document;
  qnlistVariableAssignments list;
  for (int32_t i = 0; i < count; ++i) {
    const qn_wstring variable_name(std::string("w").append(std::to_string(i)).c_str());
    qn_test::add_number_variable(document, variable_name.c_str(), 0)->get_pub()->value = 1;
    qnvariant record;
    get_name_slot(record)->set_value(variable_name.c_str(), true);
    // The values are all different and none is 0, the value each variable starts with, so neither
    // a skipped assignment nor a swapped one can pass.
    get_dat_slot(record)->set_number(i + 1);
    list.set_item(-1, &record, false);
  }
  ASSERT_EQ(document.get_variables()->set_cur_values(document, &list, document).code, 1);
  // Misses are counted and checked once, so a failure gives one message with the number of
  // variables missed instead of one for each.
  int32_t missed = 0;
  for (int32_t i = 0; i < count; ++i) {
    qnfloat number;
    document.get_variable(i)->get_number(document, number, nullptr);
    if (number.value != i + 1) ++missed;
  }
  EXPECT_EQ(missed, 0);
  qnfloat last;
  document.get_variable(count - 1)->get_number(document, last, nullptr);
  EXPECT_EQ(last.value, count);
}

// The name index the lookup threads share answers a name with another variable's position (as an entry
// kept from before a change would): the value still goes to the variable of that name, not the other.
TEST_F(TableAssignment, AListLookupTakesOnlyAVariableOfTheNameItLooksFor) {
  qntable_variables& variables = *document.get_variables();
  qn_named_list::update_name_index(variables);
  // The wrong entry goes in after the index has been brought up to date, so that it is there when
  // the assignment starts. The find below confirms that v5 is now answered with 7.
  variables.get_name_index().insert(name(5), 7);
  int32_t position = -1;
  variables.get_name_index().find(name(5), position);
  ASSERT_EQ(position, 7) << "the index answers the wrong position";
  qnlistVariableAssignments list;
  fill(list, 30);
  document.get_variables()->set_cur_values(document, &list, source);
  // If the entry were believed, the 15 meant for v5 would go to position 7. Both variables must
  // have their own values, 15 and 17, and the list item must remember position 5.
  EXPECT_EQ(number_of(5), 15);
  EXPECT_EQ(number_of(7), 17);
  EXPECT_EQ(dynamic_cast<qnvariant*>(list.get_item(5))->current_index, 5);
}

TEST_F(TableAssignment, CachesPositionsAndSkipsUnknownNonPublicAndDependentAssignments) {
  qnlistVariableAssignments list;
  // Items 0 to 2 assign v0 to v2, and the unknown name becomes item 3. The item numbers used below
  // follow from this order.
  fill(list, 3);
  qnvariant unknown;
  get_name_slot(unknown)->set_value(u"nosuch", true);
  get_dat_slot(unknown)->set_number(1);
  list.set_item(-1, &unknown, false);
  // v1 is made non-public after the list was filled, so its assignment is found by name but must
  // not be carried out.
  document.get_variable(1)->get_pub()->value = 0;
  document.get_variables()->set_cur_values(document, &list, source);
  // current_index keeps the position where the name was found, and -1 stands for a name that no
  // variable has.
  EXPECT_EQ(dynamic_cast<qnvariant*>(list.get_item(0))->current_index, 0);
  EXPECT_EQ(dynamic_cast<qnvariant*>(list.get_item(3))->current_index, -1);
  EXPECT_EQ(number_of(1), 0) << "not public and not named public";

  qn_test::log_capture log("public.log");
  qn_string_list public_names;
  // Naming v1 here lets its assignment through although the variable itself is still not public:
  // it becomes 10 + 1 = 11, and the log gets a warning.
  public_names.add(name(1));
  document.get_variables()->set_cur_values(document, &list, source, public_names, nullptr, nullptr);
  EXPECT_EQ(number_of(1), 11);
  EXPECT_TRUE(log.contains("Warning: public variable \"v1\" (in document) is not public"));

  // A dependency on the insert is found also for a variable reached through the cached position.
  qnexternaldoc* insert = qn_test::add_insert(source, u"sub");
  // Item 2 has been through two assignments and carries its cached position. Only its formula is
  // exchanged, so the dependency must be found without a new lookup by name.
  get_dat_slot(*dynamic_cast<qnvariant*>(list.get_item(2)))->set_formula(source, qn_wstring(u"sub.x+1"));
  // Starts at 0, so the 1 expected below can only come from the call.
  uint8_t hit = 0;
  document.get_variables()->set_cur_values(document, &list, source, public_names, &hit, insert);
  EXPECT_EQ(hit, 1);
  // 12 is 10 + 2 from the earlier calls. The value of sub.x+1 must not replace it.
  EXPECT_EQ(number_of(2), 12) << "the dependent assignment was skipped";
}

// An inserted value table takes assignments to its variables that are not public when the document
// inserting it has a public variable of that name: the names are read from that document's variables.
TEST_F(TableAssignment, NonPublicVariablesTakeAssignmentsNamedPublicByTheInsertingDocument) {
  // Describes one variable of the inserting document, of which only the name and the public flag
  // matter here.
  struct source_variable {
    const char16_t* name;
    bool is_public;
  };
  // The field assigned says whether v1, which is not public in the value table, takes its 11. That
  // needs a variable in the inserting document that is both called v1 and public, and a non-public
  // namesake in front of it must not end the search.
  const struct {
    const char* what;
    std::vector<source_variable> variables;
    bool assigned;
  } cases[] = {
      {"public there", {{u"x", true}, {u"v1", true}}, true},
      {"not public there", {{u"v1", false}}, false},
      {"not there", {{u"x", true}}, false},
      {"a namesake that is not public before one that is", {{u"v1", false}, {u"v1", true}}, true},
      {"no variables", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qndocument inserting;
    for (const source_variable& v : c.variables) {
      qnvariable* variable = qn_test::add_number_variable(inserting, v.name, 0);
      variable->get_pub()->value = v.is_public ? 1 : 0;
    }
    // add_number_variable makes names unique: a namesake is named in place.
    for (int32_t i = 0; i < inserting.get_variables()->get_count(); ++i) {
      inserting.get_variable(i)->get_name_object()->set_value(c.variables[static_cast<size_t>(i)].name, true);
    }
    qndocument table;
    // Only v0 is public. It is the control that must be assigned in every case, while v1 depends
    // on the inserting document.
    for (int i = 0; i < 2; ++i) qn_test::add_number_variable(table, name(i).c_str(), 0)->get_pub()->value = i == 0;
    qnlistVariableAssignments list;
    fill(list, 2);
    // This overload takes the variables table of the inserting document where the other tests pass
    // a list of public names.
    table.get_variables()->set_cur_values(table, &list, source, *inserting.get_variables());
    qnfloat number;
    table.get_variable(0)->get_number(table, number, nullptr);
    EXPECT_EQ(number.value, 10) << "a public variable is assigned in any case";
    table.get_variable(1)->get_number(table, number, nullptr);
    EXPECT_EQ(number.value, c.assigned ? 11 : 0);
  }
}

TEST_F(TableAssignment, LinesFillOnlyWhatNoListAssignedAndEqualValuesDoNotRefresh) {
  qnlistVariableAssignments list;
  // Only v0 is assigned by the list, so the line that follows finds one variable already set and
  // the others still open.
  fill(list, 1);
  document.get_variables()->set_cur_values(document, &list, source);
  qnlist line;
  for (int i = 0; i < 3; ++i) {
    qnvariabledefinition value;
    // The third value gets type 1 and the first two type 0. Line values have no names here and go
    // by position: 100 is meant for v0, 101 for v1 and 102 for v2.
    value.set_type(i == 2 ? 1 : 0);
    value.get_dat()->set_number(100 + i);
    line.set_item(-1, &value, false);
  }
  document.get_variables()->set_cur_values(document, &line);
  EXPECT_EQ(number_of(0), 10) << "set by the list: kept";
  EXPECT_EQ(number_of(1), 101);
  EXPECT_EQ(number_of(2), 0) << "type 1 values are skipped";

  qnformula* watcher = qn_test::add_formula(document, u"v5*2");
  // The formula must be evaluated first, because the test sees a refresh only by a valid result
  // becoming invalid.
  watcher->evaluate(document, nullptr, nullptr);
  ASSERT_TRUE(watcher->is_valid(document));
  qnlistVariableAssignments same;
  qnvariant record;
  get_name_slot(record)->set_value(u"v5", true);
  // v5 still gives 0, so assigning 0 changes nothing. The 4 put into the same item afterwards
  // does.
  get_dat_slot(record)->set_number(0);
  same.set_item(-1, &record, false);
  document.get_variables()->set_cur_values(document, &same, source);
  EXPECT_TRUE(watcher->is_valid(document)) << "an equal value does not refresh the document";
  get_dat_slot(*dynamic_cast<qnvariant*>(same.get_item(0)))->set_number(4);
  document.get_variables()->set_cur_values(document, &same, source);
  EXPECT_FALSE(watcher->is_valid(document));
}

// Whether an assignment refreshes the document follows the text the variable gives before and after it, also
// when the answer alone settles that: a changed answer refreshes, an equal one or one a context value hides
// does not.
TEST_F(TableAssignment, AnAssignmentRefreshesExactlyWhenTheVariablesTextChanges) {
  // One row gives the state of v5 before the assignment, the number assigned, and whether formulas
  // that use v5 must become invalid.
  struct refresh_case {
    const char* what;
    const char16_t* answer;   // the answer before, none when null
    bool as_text;             // that answer given as text
    const char16_t* context;  // a context value named v5, none when null
    double assigned;
    bool refreshes;
  };
  // Texts are compared, not numbers: an empty answer followed by an assigned 0 is a change,
  // because the text was empty before. In the last row v5 reads as 7 before and after, so changing
  // the answer from 4 to 5 has no visible effect.
  const refresh_case cases[] = {
      {"no answer, the data's value", nullptr, false, nullptr, 0, false},
      {"no answer, another value", nullptr, false, nullptr, 4, true},
      {"the same number answered", u"4", false, nullptr, 4, false},
      {"the same text answered", u"4", true, nullptr, 4, false},
      {"another number answered", u"4", false, nullptr, 5, true},
      {"another text answered", u"4.5", true, nullptr, 4, true},
      {"an empty text answered", u"", true, nullptr, 4, true},
      {"an empty text answered, zero assigned", u"", true, nullptr, 0, true},
      {"a context value stands for it", u"4", false, u"7", 5, false},
  };
  for (const refresh_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row has its own document, so no answer, context value or formula carries over to the
    // next.
    qndocument target;
    qnvariable* variable = qn_test::add_number_variable(target, u"v5", 0);
    variable->get_pub()->value = 1;
    // The context value is in place before the watcher is evaluated, so the watcher's first result
    // already uses it.
    if (c.context != nullptr) target.get_eval_context().set_named_value(qn_wstring(u"v5"), qn_wstring(c.context));
    if (c.answer != nullptr) {
      qn_string_translation translation;
      translation.text = qn_wstring(c.answer);
      // The same characters can be answered as text or as a number, and both must count as equal
      // to an assigned number that reads the same.
      if (c.as_text) {
        variable->set_answer_text(target, qn_wstring(c.answer), translation);
      } else {
        variable->set_answer_number(target, qnfloat(qn_wtext_to_double(c.answer)));
      }
    }
    qnformula* watcher = qn_test::add_formula(target, u"v5*2");
    ASSERT_NE(watcher, nullptr);
    // Evaluated after the answer is set and before the assignment, so that only the assignment can
    // make the result invalid.
    watcher->evaluate(target, nullptr, nullptr);
    ASSERT_TRUE(watcher->is_valid(target));
    qnlistVariableAssignments list;
    qnvariant record;
    get_name_slot(record)->set_value(u"v5", true);
    get_dat_slot(record)->set_number(c.assigned);
    list.set_item(-1, &record, false);
    target.get_variables()->set_cur_values(target, &list, source);
    EXPECT_EQ(!watcher->is_valid(target), c.refreshes);
    // The context row is left out because v5 is read there through the context value and not
    // through the new answer.
    if (c.context == nullptr) {
      qnfloat number;
      variable->get_number(target, number, nullptr);
      EXPECT_EQ(number.value, c.assigned) << "the number follows the new answer";
      ASSERT_EQ(watcher->evaluate(target, nullptr, nullptr).code, 1);
      // Evaluating again must pick up the new value: with 5 assigned, v5*2 gives 10. This also
      // holds for rows without a refresh, whose result was right already.
      EXPECT_EQ(watcher->result_as_number(), 2 * c.assigned);
    }
  }
}

TEST_F(TableAssignment, AnEmptyTextAnswerAfterAnUnchangedOneInTheSameListIsAChange) {
  // The first assignment leaves its variable's text as it was; the second replaces an empty text.
  qndocument target;
  qn_string_translation translation;
  qnvariable* same = qn_test::add_number_variable(target, u"same", 0);
  qnvariable* empty = qn_test::add_number_variable(target, u"empty", 0);
  translation.text = qn_wstring(u"4");
  same->set_answer_text(target, qn_wstring(u"4"), translation);
  // The translation object is used for both answers, so the 4 of the first has to be cleared
  // before the empty one is set.
  translation.text.clear();
  empty->set_answer_text(target, qn_wstring(), translation);
  same->get_pub()->value = 1;
  empty->get_pub()->value = 1;
  // The watcher depends on the second variable alone, so the unchanged first one has no part in
  // its becoming invalid.
  qnformula* watcher = qn_test::add_formula(target, u"empty");
  ASSERT_NE(watcher, nullptr);
  ASSERT_EQ(watcher->evaluate(target, nullptr, nullptr).code, 1);
  qnlistVariableAssignments list;
  // The order matters: the assignment that changes nothing comes first, and what was found for it
  // must not be taken over for the second.
  for (const char16_t* name : {u"same", u"empty"}) {
    qnvariant record;
    get_name_slot(record)->set_value(name, true);
    get_dat_slot(record)->set_number(4);
    list.set_item(-1, &record, false);
  }
  target.get_variables()->set_cur_values(target, &list, source);
  EXPECT_FALSE(watcher->is_valid(target));
  ASSERT_EQ(watcher->evaluate(target, nullptr, nullptr).code, 1);
  EXPECT_EQ(watcher->result_as_number(), 4);
}

TEST_F(TableAssignment, CopiesValuesByName) {
  qndocument other;
  qn_test::add_number_variable(other, u"v3", 33);
  qn_test::add_formula_variable(other, u"v4", u"\"text\"");
  qn_test::add_number_variable(other, u"elsewhere", 1);
  // The positions differ on the two sides: v3 is at 0 in the other document and at 3 here. The
  // name elsewhere has no counterpart in the target and is passed over, and v4 becomes a text
  // because its formula gives one.
  document.get_variables()->assign_by_name(document, *other.get_variables(), other);
  EXPECT_EQ(number_of(3), 33);
  EXPECT_TRUE(document.get_variable(4)->is_text(document, nullptr));
}

// Where the names were found is kept from one assignment by name to the next: whatever changes in between
// (names on either side, variables added, replaced or removed) must give what a first assignment gives.
TEST_F(TableAssignment, CopiesValuesByNameAsTheNamesAreNow) {
  // A change gets both documents, so one row can alter either side between the two assignments.
  struct change_case {
    const char* what;
    std::function<void(qndocument& target, qndocument& from)> change;
  } cases[] = {
      {"nothing", [](qndocument&, qndocument&) {}},
      {"a source variable renamed",
       [](qndocument&, qndocument& from) { from.get_variable(0)->get_name_object()->set_value(u"v9", true); }},
      {"a source variable renamed through its narrow text",
       [](qndocument&, qndocument& from) { from.get_variable(1)->get_name_object()->set_narrow("v8"); }},
      {"a target variable renamed",
       [](qndocument& target, qndocument&) { target.get_variable(2)->get_name_object()->set_value(u"gone", true); }},
      {"a target variable takes a source name",
       [](qndocument& target, qndocument&) { target.get_variable(20)->get_name_object()->set_value(u"w", true); }},
      {"a source variable added", [](qndocument&, qndocument& from) { qn_test::add_number_variable(from, u"v30", 7); }},
      {"a target variable added",
       [](qndocument& target, qndocument&) { qn_test::add_number_variable(target, u"elsewhere", 0); }},
      {"a source variable replaced",
       [](qndocument&, qndocument& from) {
         qnvariable other;
         other.get_name_object()->set_value(u"v31", true);
         other.get_dat()->set_number(8);
         from.get_variables()->set_item(2, &other, false);
       }},
      {"a target variable removed",
       [](qndocument& target, qndocument&) {
         qn_result result;
         // Position 3 is v3, a name the source has. Once it is gone v4 moves up to 3, so a
         // position remembered for v3 would now lead to v4.
         target.get_variables()->remove_at(result, 3);
       }},
      {"a source variable removed",
       [](qndocument&, qndocument& from) {
         qn_result result;
         // Removing v3 from the source moves every later source variable down by one, so all
         // remembered pairs are off, not only the removed one.
         from.get_variables()->remove_at(result, 0);
       }},
  };
  for (const change_case& entry : cases) {
    SCOPED_TRACE(entry.what);
    // The target and its source as a first assignment meets them, then changed, then assigned again.
    const auto make = [](qndocument& target, qndocument& from) {
      for (int i = 0; i < 40; ++i) qn_test::add_number_variable(target, name(i).c_str(), 0);
      const char16_t* names[] = {u"v3", u"v4", u"elsewhere", u"v10", u"w"};
      for (int i = 0; i < 5; ++i) qn_test::add_number_variable(from, names[i], 100 + i);
    };
    qndocument target;
    qndocument from;
    make(target, from);
    target.get_variables()->assign_by_name(target, *from.get_variables(), from);
    entry.change(target, from);
    // The answers of the first assignment are removed, or they would stay where the second no
    // longer assigns. After v3 is renamed to v9 in the source, the target's v3 would keep its 100,
    // while the fresh target has none.
    for (int32_t i = 0; i < target.get_variables()->get_count(); ++i) target.get_variable(i)->clear_answer();
    target.get_variables()->assign_by_name(target, *from.get_variables(), from);
    // The same tables made afresh, changed the same way, assigned once.
    qndocument fresh_target;
    qndocument fresh_from;
    make(fresh_target, fresh_from);
    entry.change(fresh_target, fresh_from);
    fresh_target.get_variables()->assign_by_name(fresh_target, *fresh_from.get_variables(), fresh_from);
    // Some changes add or remove a target variable. The loop below reads both tables by position,
    // so equal counts must be established first.
    ASSERT_EQ(target.get_variables()->get_count(), fresh_target.get_variables()->get_count());
    for (int32_t i = 0; i < target.get_variables()->get_count(); ++i) {
      EXPECT_EQ(utf8(target.get_variable(i)->get_answer_text()), utf8(fresh_target.get_variable(i)->get_answer_text()))
          << utf8(target.get_variable(i)->get_name_text());
    }
  }
}

// A fixed table of names keeps where they were found from one call to the next: after every change of the
// variables the positions must be those find_by_text gives now.
TEST_F(TableAssignment, PositionsOfFixedNamesFollowTheVariablesAsTheyAreNow) {
  // The table is static, so every call passes the same names object and the positions kept for it
  // can be used again. The names late and none belong to no variable at first.
  static const std::vector<qn_wstring> names = {qn_wstring(u"v1"), qn_wstring(u"v7"), qn_wstring(u"late"),
                                                qn_wstring(u"v39"), qn_wstring(u"none")};
  qntable_variables& variables = *document.get_variables();
  // The changes build on one another in the same document. v1 is first lost by a rename, then
  // found at 2 when another variable takes the name, then at 1 after position 0 is removed. The
  // order of the entries is therefore part of the test.
  const std::function<void()> changes[] = {
      [] {},
      [&] { document.get_variable(1)->get_name_object()->set_value(u"renamed", true); },
      [&] { document.get_variable(2)->get_name_object()->set_value(u"v1", true); },
      [&] { qn_test::add_number_variable(document, u"late", 1); },
      [&] {
        qn_result result;
        variables.remove_at(result, 0);
      },
      [&] {
        qnvariable other;
        other.get_name_object()->set_value(u"v7", true);
        variables.set_item(3, &other, false);
      },
      [&] { document.get_variable(6)->get_name_object()->set_narrow("none"); },
  };
  int step = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(step++);
    change();
    // The first pass follows a change, the second has none before it and may be answered from what
    // was kept. Both must agree with find_by_text.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<int32_t> looked_up;
      const std::vector<int32_t>& positions = variables.positions_of(names, looked_up);
      ASSERT_EQ(positions.size(), names.size());
      for (std::size_t i = 0; i < names.size(); ++i) {
        // -1 is the position expected for a name that no variable has.
        int32_t expected = -1;
        variables.find_by_text(names[i], &expected);
        EXPECT_EQ(positions[i], expected) << utf8(names[i]) << " pass " << pass;
      }
    }
  }
}

TEST(QnThreadList, RunsShortListsInlineAndLongOnesOnThreads) {
  // Returns a fixed number that is not 0, so that the result shows whether the job has run.
  struct counting_job : qn_thread {
    int32_t run() override { return 7; }
  };
  qn_thread_list empty;
  EXPECT_TRUE(empty.start_all());
  EXPECT_FALSE(empty.wait_all());
  qn_thread_list one;
  one.add(new counting_job());
  // A null job is refused with -1 and does not count, so the list still holds one job when it is
  // started.
  EXPECT_EQ(one.add(nullptr), -1);
  EXPECT_TRUE(one.start_all());
  // No wait_all comes before these two checks: with a single job, start_all returns only after the
  // job has run on the calling thread.
  EXPECT_FALSE(one.at(0)->is_running());
  EXPECT_EQ(one.at(0)->result, 7);
  qn_thread_list many;
  for (int i = 0; i < 4; ++i) many.add(new counting_job());
  EXPECT_TRUE(many.start_all());
  // With several jobs the results may be read only after this wait, since the jobs can still be
  // running when start_all returns. The expected return value is false, as for the empty list.
  EXPECT_FALSE(many.wait_all());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(many.at(i)->result, 7);
}

}  // namespace
