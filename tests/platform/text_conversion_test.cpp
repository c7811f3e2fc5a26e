#include "platform/text_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(TextConversion, EmptyArgumentsGiveEmptyResults) {
  EXPECT_EQ(ToWide(""), L"");
  EXPECT_EQ(ToNarrow(L""), "");
  EXPECT_EQ(CodePageToWide("", 1252), L"");
  EXPECT_EQ(Utf8ToWide(""), L"");
}

TEST(TextConversion, Utf8RoundTripsUmlautsEuroAndCharactersOutsideTheBmp) {
  const struct {
    std::string narrow;
    std::wstring wide;
  } cases[] = {
      {"plain", L"plain"},
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", L"\u00E4\u00F6\u00FC\u00DF"},
      {"10 \xE2\x82\xAC", L"10 \u20AC"},
      {"\xF0\x9F\x94\xA9 bolt", L"\U0001F529 bolt"},
      {"\xC2\xB0 \xC2\xB5m", L"\u00B0 \u00B5m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToWide(c.narrow), c.wide) << c.narrow;
    EXPECT_EQ(Utf8ToWide(c.narrow), c.wide) << c.narrow;
    EXPECT_EQ(ToNarrow(c.wide), c.narrow) << c.narrow;
  }
}

TEST(TextConversion, DatabaseTextInSingleBytesKeepsItsUmlauts) {
  // "Müller Größe" as a catalogue written with a Western single-byte code page stores it.
  EXPECT_EQ(ToWide("M\xFCller Gr\xF6\xDF"
                   "e"),
            L"M\u00FCller Gr\u00F6\u00DF"
            L"e");
  // One invalid byte makes the whole text single-byte, so valid-looking pairs are not half-decoded.
  EXPECT_EQ(ToWide("\xC3\xA4 \xE4"), L"\u00C3\u00A4 \u00E4");
  // Overlong forms and encoded surrogates are not UTF-8.
  EXPECT_EQ(ToWide("\xC0\xAF"), L"\u00C0\u00AF");
  EXPECT_EQ(ToWide("\xED\xA0\x80"), L"\u00ED\u00A0\u0080");
}

TEST(TextConversion, StopsAtTheFirstTerminator) {
  EXPECT_EQ(ToWide("ab\0cd"s), L"ab");
  EXPECT_EQ(ToNarrow(L"ab\0cd"s), "ab");
  EXPECT_EQ(CodePageToWide("ab\0cd"s, 65001), L"ab");
}

// A character without UTF-8 form used to empty the whole text; now only that character is lost.
TEST(TextConversion, ToNarrowWritesU_FFFDForCharactersWithoutUtf8Form) {
  EXPECT_EQ(ToNarrow(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(ToNarrow(std::wstring(1, wchar_t(0x110000))), "\xEF\xBF\xBD");
}

TEST(TextConversion, Utf8ToWideReplacesEachInvalidSequence) {
  EXPECT_EQ(Utf8ToWide("\xC3\xA4"), L"\u00E4");
  EXPECT_EQ(Utf8ToWide("a\xFF"
                       "b"),
            L"a\uFFFD"
            L"b");
  // A truncated three-byte sequence counts once.
  EXPECT_EQ(Utf8ToWide("a\xE2\x82"), L"a\uFFFD");
}

TEST(TextConversion, CodePageToWideReadsWindowsCodePages) {
  const struct {
    std::string bytes;
    std::uint32_t codePage;
    std::wstring wide;
  } cases[] = {
      {"\x80 \xE4", 1252, L"\u20AC \u00E4"},
      {"\x81\x8D\x8F\x90\x9D", 1252, L"\u0081\u008D\u008F\u0090\u009D"},  // left unassigned, kept as Windows does
      {"\x84\x94\x81", 850, L"\u00E4\u00F6\u00FC"},
      {"\x8A", 10000, L"\u00E4"},
      {"+AOQ-", 65000, L"\u00E4"},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePageToWide(c.bytes, c.codePage), c.wide) << c.codePage;
}

TEST(TextConversion, CodePageToWideOfAnUnknownCodePageIsEmpty) { EXPECT_EQ(CodePageToWide("abc", 4711), L""); }

}  // namespace
