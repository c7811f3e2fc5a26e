#include "configurator/services/safe_format.h"

#include <gtest/gtest.h>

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
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(CVepSafeFormat::Format(c.format, c.values), c.expected) << "format: " << testing::PrintToString(c.format);
  }
}

}  // namespace
