#include "configurator/services/safe_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

struct FormatCase {
  const wchar_t* format;
  std::vector<CVepSafeFormat::Value> values;
  const wchar_t* expected;
};

TEST(SafeFormatTest, FillsPlaceholdersInOrderAndKeepsEverythingElse) {
  const std::vector<FormatCase> cases = {
      {L"%s and %d", {std::wstring(L"a"), 7LL}, L"a and 7"},
      {L"%d then %s", {std::wstring(L"x"), 3LL}, L"x then 3"},
      {L"100%% done", {}, L"100% done"},
      {L"%%s stays", {std::wstring(L"no")}, L"%s stays"},
      {L"50% off", {std::wstring(L"unused")}, L"50% off"},
      {L"ends with %", {}, L"ends with %"},
      {L"%n and %x and %p", {std::wstring(L"v")}, L"%n and %x and %p"},
      {L"%08x%s", {std::wstring(L"v")}, L"%08xv"},
      {L"%s %s %s", {std::wstring(L"one")}, L"one %s %s"},
      {L"%d%d", {}, L"%d%d"},
      {L"", {std::wstring(L"v")}, L""},
      {L"%s", {std::wstring(L"%s%d%%")}, L"%s%d%%"},
      {L"Accepted:\n%s\nFailed:\n%s",
       {std::wstring(L"A = 1\n"), std::wstring(L"B = 2\n")},
       L"Accepted:\nA = 1\n\nFailed:\nB = 2\n"},
      {L"%d", {-42LL}, L"-42"},
      // Floating placeholders write numbers in "C" form; a text goes in as it is.
      {L"%s: %f %.1f %g", {std::wstring(L"Width"), 2.5, 10.0, 0.25}, L"Width: 2.500000 10.0 0.25"},
      {L"%.0f|%.12f|%g", {2.5, 1.0 / 3, 1e20}, L"2|0.333333333333|1e+20"},
      {L"%.1f", {std::wstring(L"text")}, L"text"},
      {L"%.21f %.f %.1x %f", {1.0}, L"%.21f %.f %.1x 1.000000"},
      {L"%f%%", {}, L"%f%"},
      {L"%n%s%x", {std::wstring(L"Width"), 1.0, 2.0}, L"%nWidth%x"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(CVepSafeFormat::Format(c.format, c.values), c.expected) << "format: " << testing::PrintToString(c.format);
  }
}

TEST(SafeFormatTest, NumbersIgnoreTheCurrentLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale";
  EXPECT_EQ(CVepSafeFormat::Format(L"%.2f", {2.5}), L"2.50");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
