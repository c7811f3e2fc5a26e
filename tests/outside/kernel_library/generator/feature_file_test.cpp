// The generated feature file, inserted by a part as models insert it: the chosen feature's line, the
// assigned parameters asking nothing, the unassigned ones asked under "<entity>.kind" with minimum 0 and
// the line's default, an unknown feature falling to the line "none".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kernel/document/qn_document_registration.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "outside/kernel_library/generator/document_builder.h"
#include "qn_test_paths.h"
#include "variable_text.h"

namespace {

using namespace qnlab;
using qnlab::demo::document_builder;

using qn_test::utf8;

struct feature_case {
  const char* label;
  std::vector<std::pair<std::u16string, std::u16string>> assigned;
  std::string feature;                 // the feature file's Feature after the assignment
  std::vector<std::string> questions;  // full names of the questions asked
  std::vector<std::pair<const char16_t*, std::string>> values;
};

TEST(FeatureFile, ChoosesTheLineAndAsksOnlyForUnassignedParameters) {
  ASSERT_TRUE(qn_register_document_classes());
  setenv("QNLAB_API_ROOT_PATH", QN_BINARY_DIR "/bin/", 1);
  const feature_case cases[] = {
      {"all assigned",
       {{u"Feature", u"\"box\""}, {u"dx", u"=D"}, {u"dy", u"20"}, {u"h", u"5"}, {u"r", u"2"}},
       "box",
       {},
       {{u"dx", "30"}, {u"dy", "20"}, {u"h", "5"}, {u"r", "2"}, {u"d", "0"}}},
      {"height asked",
       {{u"Feature", u"\"cylinder\""}, {u"d", u"=D"}},
       "cylinder",
       {"disc.kind.h"},
       {{u"d", "30"}, {u"h", "100"}, {u"dx", "0"}}},
      {"hole circle defaults",
       {{u"Feature", u"\"holecircle\""}, {u"d", u"8"}, {u"r", u"40"}, {u"a", u"0"}, {u"x", u"0"}, {u"y", u"0"}},
       "holecircle",
       {"disc.kind.n"},
       {{u"n", "4"}, {u"r", "40"}}},
      // The line "none" catches it: its parameters ask nothing and draw nothing.
      {"unknown feature", {{u"Feature", u"\"sphere\""}, {u"d", u"=D"}}, "sphere", {}, {{u"h", "0"}, {u"n", "0"}}},
  };
  const auto folder = std::filesystem::path(std::getenv("TMPDIR"));
  for (const feature_case& test : cases) {
    SCOPED_TRACE(test.label);
    document_builder part(1);
    part.variable(u"D", u"30");
    part.entity(u"disc", part.feature_insert(u"disc", test.assigned));
    ASSERT_TRUE(part.save(folder / "part.qn3"));

    qndocument opened;
    ASSERT_EQ(opened.open((folder / "part.qn3").u16string().c_str()).code, 1);
    qn_question_recorder recorder;
    EXPECT_EQ(opened.evaluate(recorder, qn_wstring(), true).code, 1);
    EXPECT_EQ(recorder.errors.size(), 0);
    std::vector<std::string> names;
    for (int i = 0; i < recorder.recorded.size(); ++i) {
      qn_wstring name;
      recorder.recorded.item_at(i)->get_full_name(name, true);
      names.push_back(utf8(name));
      double minimum = -1;
      double nominal = -1;
      double maximum = -1;
      EXPECT_TRUE(recorder.recorded.item_at(i)->get_range(minimum, nominal, maximum));
      EXPECT_EQ(minimum, 0) << names.back();
    }
    EXPECT_EQ(names, test.questions);
    qndocument* features = opened.get_inserts()->get_insert(0)->get_child();
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(qn_test::variable_text(*features, u"Feature"), test.feature);
    for (const auto& [name, value] : test.values)
      EXPECT_EQ(qn_test::variable_text(*features, name), value) << utf8(qn_wstring(name));
  }
}

// The plain XML form written by hand: the part opens, asks nothing and hands both its feature inserts
// their values; its attributes are there in their order.
TEST(FeatureFile, APlainXmlPartWrittenByHandDrawsFromIt) {
  ASSERT_TRUE(qn_register_document_classes());
  setenv("QNLAB_API_ROOT_PATH", QN_BINARY_DIR "/bin/", 1);
  qndocument part;
  ASSERT_EQ(part.open(qn_wstring(QN_TEST_DATA_DIR "/kernel_library/plain_part.qn3").c_str()).code, 1);
  qn_question_recorder recorder;
  EXPECT_EQ(part.evaluate(recorder, qn_wstring(), true).code, 1);
  EXPECT_EQ(recorder.recorded.size(), 0);
  EXPECT_EQ(recorder.errors.size(), 0);
  const std::vector<std::vector<std::pair<const char16_t*, std::string>>> expected = {
      {{u"Feature", "box"}, {u"dx", "80"}, {u"dy", "50"}, {u"h", "8"}, {u"r", "5"}},
      {{u"Feature", "hole"}, {u"d", "9"}, {u"x", "-30"}, {u"n", "2"}, {u"px", "60"}, {u"py", "0"}}};
  ASSERT_EQ(part.get_inserts()->get_count(), 2);
  for (int i = 0; i < 2; ++i) {
    qndocument* features = part.get_inserts()->get_insert(i)->get_child();
    ASSERT_NE(features, nullptr);
    for (const auto& [name, value] : expected[i]) EXPECT_EQ(qn_test::variable_text(*features, name), value);
  }
  ASSERT_EQ(part.get_attributes()->get_count(), 4);
  EXPECT_EQ(utf8(qn_record_name_text(part.get_attributes()->get_item(3))), "QUANTITY");
}

}  // namespace
