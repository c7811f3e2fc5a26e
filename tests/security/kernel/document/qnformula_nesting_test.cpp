// Formula texts nested far deeper than any model needs (brackets, unary minus, calls), as a hostile
// text would come: refused at once, in time and memory in proportion to the text, with the checks
// on and off. A moderately deep text still parses and writes back as given.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "kernel/document/qndocument.h"
#include "kernel/document/qnformula.h"

namespace {

using namespace qnlab;

// The nested texts as the hostile-input generator makes them.
std::u16string nested(const std::string& kind, int levels) {
  std::u16string text;
  if (kind == "brackets") return std::u16string(levels, u'(') + u"1" + std::u16string(levels, u')');
  if (kind == "minus") return std::u16string(levels, u'-') + u"1";
  for (int i = 0; i < levels; ++i) text += u"abs(";
  return text + u"1" + std::u16string(levels, u')');
}

long peak_resident_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(FormulaNesting, HostileDepthIsRefusedAtOnce) {
  qndocument document;
  for (const char* kind : {"brackets", "minus", "function"}) {
    const std::u16string text = nested(kind, 100000);
    for (bool check : {true, false}) {
      SCOPED_TRACE(std::string(kind) + (check ? " checked" : " unchecked"));
      const long peak_before = peak_resident_kb();
      const auto start = std::chrono::steady_clock::now();
      qnformula formula;
      const qn_result result = formula.set_text(document, qnstring(text.c_str()), check);
      const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_EQ(result.code, -50);
      EXPECT_LT(seconds, 5.0);
      EXPECT_LT(peak_resident_kb() - peak_before, 256L * 1024) << "kilobytes more at the peak";
    }
  }
}

TEST(FormulaNesting, ModerateDepthParsesAndEvaluates) {
  qndocument document;
  struct depth_case {
    const char* kind;
    double value;
    bool writes_back;  // unary minus is stored as 0-x and so written with its zeros
  } cases[] = {{"brackets", 1, true}, {"minus", -1, false}, {"function", 1, true}};
  for (const depth_case& entry : cases) {
    SCOPED_TRACE(entry.kind);
    const std::u16string text = nested(entry.kind, 300);
    qnformula formula;
    ASSERT_EQ(formula.set_text(document, qnstring(text.c_str()), entry.writes_back).code, 1);
    EXPECT_EQ(formula.evaluate(document, nullptr, nullptr).code, 1);
    EXPECT_EQ(formula.get_result_number(), entry.value);
    if (!entry.writes_back) continue;
    qnstring written;
    ASSERT_EQ(formula.get_text(document, written).code, 1);
    EXPECT_EQ(std::u16string(written.value.c_str()), text);
  }
}

}  // namespace
