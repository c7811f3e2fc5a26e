#include "kernel/base/qn_utf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string to_utf8(const std::u16string& text) { return qn_wide_to_utf8(text.c_str()).get(); }
std::u16string to_wide(const std::string& text) { return qn_utf8_to_wide(text.c_str()).get(); }

TEST(QnUtf, WholeTextRoundTrips) {
  std::u16string cjk;
  for (char16_t c = 0x4E00; c < 0x4E00 + 100; ++c) cjk.push_back(c);
  struct Case {
    std::u16string wide;
    std::size_t bytes;
  } cases[] = {
      {u"Größe", 7},
      {cjk, 300},
      {u"\U0001F600", 4},  // a surrogate pair becomes one 4-byte sequence
      {u"", 0},
  };
  for (const auto& c : cases) {
    const std::string narrow = to_utf8(c.wide);
    EXPECT_EQ(narrow.size(), c.bytes);
    EXPECT_EQ(to_wide(narrow), c.wide);
  }
  EXPECT_EQ(to_utf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(QnUtf, NullGivesEmptyTextWithTwoTerminators) {
  const auto narrow = qn_wide_to_utf8(nullptr);
  ASSERT_TRUE(narrow);
  EXPECT_EQ(narrow[0], '\0');
  EXPECT_EQ(narrow[1], '\0');
  const auto wide = qn_utf8_to_wide(nullptr);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide[0], u'\0');
  EXPECT_EQ(wide[1], u'\0');
}

TEST(QnUtf, WholeWideTextStopsAtUnpairedSurrogates) {
  EXPECT_EQ(to_utf8(u"ab\xD800"), "ab");  // lone high surrogate at the end
  EXPECT_EQ(to_utf8(u"ab\xDC00"
                    u"cd"),
            "ab");  // lone low surrogate inside
  EXPECT_EQ(to_utf8(u"ab\xD800"
                    u"cd"),
            "ab");  // high surrogate without its low half
}

// One U+FFFD for each maximal subpart of an ill-formed sequence, and the text goes on behind it.
TEST(QnUtf, WholeNarrowTextKeepsWhatFollowsIllFormedBytes) {
  struct Case {
    const char* what;
    std::string in;
    std::u16string out;
  } cases[] = {
      {"lone 0xFF",
       "A\xFF"
       "B rest",
       u"A\xFFFD"
       u"B rest"},
      {"stray continuation byte",
       "a\x80"
       "b",
       u"a\xFFFD"
       u"b"},
      {"cut sequence inside",
       "A\xC3"
       "B",
       u"A\xFFFD"
       u"B"},
      {"cut sequence at the end", "ab\xE2\x82", u"ab\xFFFD"},
      {"first byte of three at the end", "ab\xE4", u"ab\xFFFD"},
      {"encoded surrogate",
       "A\xED\xA0\x80"
       "B",
       u"A\xFFFD\xFFFD\xFFFD"
       u"B"},
      {"overlong form",
       "a\xC0\xAF"
       "b",
       u"a\xFFFD\xFFFD"
       u"b"},
      {"above U+10FFFF",
       "A\xF4\x90\x80\x80"
       "B",
       u"A\xFFFD\xFFFD\xFFFD\xFFFD"
       u"B"},
      {"well-formed around", "\xC3\xA4\xFF\xF0\x9F\x98\x80", u"\u00E4\xFFFD\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_wide(c.in), c.out) << c.what;
}

struct Utf16Run {
  qn_utf_result result;
  std::string out;
  std::size_t consumed;
};

Utf16Run run_utf16_to_utf8(const std::u16string& in, std::size_t room, qn_utf_mode mode) {
  std::string out(room, '\0');
  const char16_t* src = in.data();
  char* dst = out.data();
  const qn_utf_result r = qn_utf16_to_utf8(&src, in.data() + in.size(), &dst, out.data() + room, mode);
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return {r, out, static_cast<std::size_t>(src - in.data())};
}

TEST(QnUtf, StrictAndLenientTreatUnpairedSurrogates) {
  struct Case {
    std::u16string in;
    qn_utf_mode mode;
    qn_utf_result result;
    std::string out;
    std::size_t consumed;
  } cases[] = {
      {u"a\xD800"
       u"b",
       qn_utf_strict, qn_utf_source_illegal, "a", 1},
      // Lenient mode writes U+FFFD for a lone surrogate (it used to write the surrogate's own bytes,
      // which no UTF-8 reader accepts).
      {u"a\xD800"
       u"b",
       qn_utf_lenient, qn_utf_ok,
       "a\xEF\xBF\xBD"
       "b",
       3},
      {u"a\xDFFF", qn_utf_strict, qn_utf_source_illegal, "a", 1},
      {u"a\xDFFF", qn_utf_lenient, qn_utf_ok, "a\xEF\xBF\xBD", 2},
      // A high surrogate at the very end may still get its low half: the input is exhausted.
      {u"a\xD800", qn_utf_strict, qn_utf_source_exhausted, "a", 1},
      {u"a\xD800", qn_utf_lenient, qn_utf_source_exhausted, "a", 1},
  };
  for (const auto& c : cases) {
    const Utf16Run run = run_utf16_to_utf8(c.in, 16, c.mode);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.consumed, c.consumed);
  }
}

TEST(QnUtf, CharacterThatDoesNotFitIsNotWrittenPartially) {
  const Utf16Run run = run_utf16_to_utf8(u"ab\U0001F600", 5, qn_utf_strict);
  EXPECT_EQ(run.result, qn_utf_target_exhausted);
  EXPECT_EQ(run.out, "ab");
  EXPECT_EQ(run.consumed, 2u);

  const std::string in = "a\xC3\xB6";
  char16_t out[1];
  const char* src = in.data();
  char16_t* dst = out;
  EXPECT_EQ(qn_utf8_to_utf16(&src, in.data() + in.size(), &dst, out + 1, qn_utf_strict), qn_utf_target_exhausted);
  EXPECT_EQ(src - in.data(), 1);
  EXPECT_EQ(dst - out, 1);

  // A pair needs two units: with room for one the cursors stay before it.
  const std::string emoji = "\xF0\x9F\x98\x80";
  src = emoji.data();
  dst = out;
  EXPECT_EQ(qn_utf8_to_utf16(&src, emoji.data() + 4, &dst, out + 1, qn_utf_strict), qn_utf_target_exhausted);
  EXPECT_EQ(src, emoji.data());
}

TEST(QnUtf, Utf8ToUtf16ReplacesIllFormedInputOnlyWhenLenient) {
  struct Case {
    std::string in;
    qn_utf_mode mode;
    qn_utf_result result;
    std::u16string out;
  } cases[] = {
      // Lenient mode gives one U+FFFD per maximal subpart of any ill-formed sequence; it used to give one
      // for a whole encoded surrogate or value above U+10FFFF and to stop at an overlong form.
      {"x\xED\xA0\x80", qn_utf_strict, qn_utf_source_illegal, u"x"},  // encoded surrogate
      {"x\xED\xA0\x80", qn_utf_lenient, qn_utf_ok, u"x\xFFFD\xFFFD\xFFFD"},
      {"x\xF4\x90\x80\x80", qn_utf_strict, qn_utf_source_illegal, u"x"},  // above U+10FFFF
      {"x\xF4\x90\x80\x80", qn_utf_lenient, qn_utf_ok, u"x\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"x\xC0\xAF", qn_utf_strict, qn_utf_source_illegal, u"x"},  // overlong
      {"x\xC0\xAF", qn_utf_lenient, qn_utf_ok, u"x\xFFFD\xFFFD"},
      {"x\xE2\x82", qn_utf_lenient, qn_utf_source_exhausted, u"x"},  // more input may complete it
      {"x\xE2\x82y", qn_utf_lenient, qn_utf_ok, u"x\xFFFDy"},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", qn_utf_strict, qn_utf_ok, u"\u20AC\U0001F600"},
  };
  for (const auto& c : cases) {
    std::u16string out(8, u'\0');
    const char* src = c.in.data();
    char16_t* dst = out.data();
    EXPECT_EQ(qn_utf8_to_utf16(&src, c.in.data() + c.in.size(), &dst, out.data() + out.size(), c.mode), c.result)
        << c.in;
    out.resize(static_cast<std::size_t>(dst - out.data()));
    EXPECT_EQ(out, c.out);
  }
}

TEST(QnUtf, LegalityFollowsRfc3629) {
  struct Case {
    const char* bytes;
    int length;
    bool legal;
  } cases[] = {
      {"A", 1, true},
      {"\xC3\xB6", 2, true},
      {"\xEF\xBF\xBD", 3, true},
      {"\xF0\x9F\x98\x80", 4, true},
      {"\xF4\x8F\xBF\xBF", 4, true},   // U+10FFFF
      {"\xC0\xAF", 2, false},          // overlong
      {"\xE0\x80\xAF", 3, false},      // overlong
      {"\xF0\x80\x80\xAF", 4, false},  // overlong
      {"\xED\xA0\x80", 3, false},      // surrogate
      {"\xF4\x90\x80\x80", 4, false},  // above U+10FFFF
      {"\x80", 1, false},              // continuation byte alone
      {"\xC3", 1, false},              // cut short
      {"\xC3\xB6", 1, false},
      {"AB", 2, false},  // two sequences, not one
      {"\xF8\x88\x80\x80\x80", 5, false},
  };
  for (const auto& c : cases) EXPECT_EQ(qn_is_legal_utf8(c.bytes, c.length), c.legal) << c.bytes;
}

}  // namespace
