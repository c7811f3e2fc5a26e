#include "kernel/base/qn_wstring.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_crc32.h"

namespace {

std::u16string text(const qn_wstring& s) { return s.c_str(); }

TEST(QnWstring, HashIsOverTheUtf16LeBytes) {
  const qn_wstring s(u"Ab");
  const unsigned char bytes[] = {'A', 0, 'b', 0};
  EXPECT_EQ(s.hash(), qn_crc32(bytes, 4));
  // A first code unit with a zero low byte hashes to 0; equality then rests on the text.
  EXPECT_EQ(qn_wstring(u"\u0100x").hash(), 0u);
  EXPECT_EQ(qn_wstring(u"\u4E00a").hash(), 0u);
  EXPECT_FALSE(qn_wstring(u"\u4E00a").equals_text(u"\u4E00b"));
  EXPECT_TRUE(qn_wstring(u"\u4E00a").equals_text(u"\u4E00a"));

  std::u16string a(300, u'x'), b(300, u'x');
  b[200] = u'y';
  EXPECT_EQ(qn_wstring(a.c_str()).hash(), qn_wstring(b.c_str()).hash());
  EXPECT_FALSE(qn_wstring(a.c_str()).equals(qn_wstring(b.c_str())));
}

TEST(QnWstring, GrowsTwiceTheTextWhenAssignedAWideText) {
  qn_wstring s;
  s.assign(u"12345678");
  EXPECT_EQ(s.capacity(), 24);  // 2n + 8
  qn_wstring copy;
  copy.assign_string(s);
  EXPECT_EQ(copy.capacity(), 16);  // n + 8
  EXPECT_EQ(copy.hash(), s.hash());
  s.assign(nullptr);  // empties but keeps the buffer
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.capacity(), 24);
  EXPECT_EQ(s.hash(), 0u);
}

TEST(QnWstring, AppendsItselfAndKeepsTheHashLimit) {
  qn_wstring s(u"abc");
  s += s;
  EXPECT_EQ(text(s), u"abcabc");
  s += s;
  s += s;
  EXPECT_EQ(s.length(), 24);
  EXPECT_TRUE(s.equals_text(u"abcabcabcabcabcabcabcabc"));
  s.append(s.c_str() + 21);
  EXPECT_EQ(s.length(), 27);

  qn_wstring long_one(std::u16string(130, u'a').c_str());
  const auto before = long_one.hash();
  long_one.append_char(u'z');
  EXPECT_EQ(long_one.hash(), before);
  qn_wstring short_one(std::u16string(100, u'a').c_str());
  short_one.append_int(-12);
  EXPECT_TRUE(short_one.equals_text((std::u16string(100, u'a') + u"-12").c_str()));
}

TEST(QnWstring, SubstrClampsItsArguments) {
  const qn_wstring s(u"abcdef");
  struct Case {
    int start, count;
    std::u16string out;
  } cases[] = {
      {-5, 3, u"abc"}, {4, 10, u"ef"}, {6, 1, u""}, {2, 0, u""}, {1, -3, u""}, {0, 6, u"abcdef"},
  };
  for (const auto& c : cases) {
    qn_wstring out(u"old");
    s.substr(out, c.start, c.count);
    EXPECT_EQ(text(out), c.out) << c.start << "," << c.count;
  }
  qn_wstring out;
  s.left(out, 2);
  EXPECT_EQ(text(out), u"ab");
  s.right_from(out, 4);
  EXPECT_EQ(text(out), u"ef");
  qn_wstring self(u"abcdef");
  self.substr(self, 2, 3);
  EXPECT_EQ(text(self), u"cde");
  qn_wstring().substr(out, 0, 3);
  EXPECT_TRUE(out.empty());
}

TEST(QnWstring, ComparesByUnsignedCodeUnits) {
  struct Case {
    std::u16string a, b;
    int result;
  } cases[] = {
      {u"", u"", 0},        {u"", u"a", -1},           {u"a", u"", 1},
      {u"abc", u"abd", -1}, {u"ab", u"abc", -1},       {u"abc", u"ab", 1},
      {u"\xE9", u"z", 1},   {u"\xFFFF", u"\x7FFF", 1}, {u"same", u"same", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qn_wstring(c.a.c_str()).compare(qn_wstring(c.b.c_str())), c.result);
    EXPECT_EQ(qn_wstring(c.a.c_str()).compare_text(c.b.c_str()), c.result);
    EXPECT_EQ(qn_wstring(c.a.c_str()) < qn_wstring(c.b.c_str()), c.result < 0);
  }
}

TEST(QnWstring, BuildsFromValues) {
  EXPECT_EQ(text(qn_wstring(2.5)), u"2.5");
  EXPECT_EQ(text(qn_wstring(-42)), u"-42");
  EXPECT_EQ(text(qn_wstring(true)), u"1");
  EXPECT_EQ(text(qn_wstring(false)), u"0");
  EXPECT_EQ(text(qn_wstring(255u, 16)), u"ff");
  EXPECT_EQ(text(qn_wstring(5u, 2)), u"101");
  EXPECT_EQ(text(qn_wstring(0u, 10)), u"0");
  EXPECT_EQ(text(qn_wstring(4294967295u, 36)), u"1z141z3");
  EXPECT_TRUE(qn_wstring(7u, 1).empty());
  EXPECT_EQ(text(qn_wstring("Gr\xC3\xB6\xC3\x9F"
                            "e")),
            u"Größe");
  EXPECT_EQ(text(qn_wstring("ok\xE4")), u"ok\xFFFD");
  EXPECT_TRUE(qn_wstring(static_cast<const qn_wstring*>(nullptr)).empty());
  const qn_wstring source(u"x");
  EXPECT_EQ(text(qn_wstring(&source)), u"x");
  qn_wstring d;
  d.assign_double(1.0 / 3.0, 12);
  EXPECT_EQ(text(d), u"0.333333333333");
  EXPECT_EQ(qn_wstring(u"ab").char_at(1), u'b');
  EXPECT_EQ(qn_wstring(u"ab").at(2), u'\0');
  EXPECT_EQ(qn_wstring(u"ab").char_at(-1), u'\0');
}

TEST(QnWstring, ReadsNumbersWithDefaults) {
  const qn_wstring empty;
  EXPECT_EQ(empty.to_long(9), 9);
  EXPECT_EQ(empty.to_double(1.5), 1.5);
  EXPECT_TRUE(empty.to_bool(true));
  EXPECT_EQ(qn_wstring(u" 12x").to_long(9), 12);
  EXPECT_EQ(qn_wstring(u"x").to_long(9), 0);
  EXPECT_EQ(qn_wstring(u"1,5").to_double(7.0), 1.0);
  EXPECT_FALSE(qn_wstring(u"0").to_bool(true));
  EXPECT_TRUE(qn_wstring(u"-3").to_bool(false));
  EXPECT_FALSE(qn_wstring(u"yes").to_bool(true));
}

TEST(QnWstring, FormatsAndCutsAt15000Characters) {
  qn_wstring out(u"old");
  EXPECT_TRUE(qn_wstring::format(out, L"%ls=%d (%.2f) %s", L"Länge", 42, 2.5, "x"));
  EXPECT_EQ(text(out), u"Länge=42 (2.50) x");
  EXPECT_TRUE(qn_wstring::format(out, L"%lc", static_cast<wint_t>(0x1F600)));
  EXPECT_EQ(text(out), u"\U0001F600");

  const std::wstring exact(15000, L'a');
  EXPECT_TRUE(qn_wstring::format(out, L"%ls", exact.c_str()));
  EXPECT_EQ(out.length(), 15000);
  const std::wstring longer(15001, L'b');
  EXPECT_FALSE(qn_wstring::format(out, L"%ls", longer.c_str()));
  EXPECT_EQ(out.length(), 15000);
  EXPECT_EQ(out.char_at(14999), u'b');
  // A pair that would straddle the limit is left out whole.
  const std::wstring straddle = std::wstring(14999, L'c') + L"\U0001F600";
  EXPECT_FALSE(qn_wstring::format(out, L"%ls", straddle.c_str()));
  EXPECT_EQ(out.length(), 14999);
}

TEST(QnWstring, InPlaceChangesKeepEqualityWorking) {
  qn_wstring upper(u"abc-Z");
  upper.make_upper();
  EXPECT_TRUE(upper.equals(qn_wstring(u"ABC-Z")));
  qn_wstring lower(u"ABC-z");
  lower.make_lower();
  EXPECT_TRUE(lower.equals_text(u"abc-z"));

  qn_wstring commas(u"1,5,6");
  EXPECT_EQ(commas.replace_char(u',', u'.'), 2);
  EXPECT_TRUE(commas.equals_text(u"1.5.6"));
  qn_wstring untouched(u"abc");
  const auto hash = untouched.hash();
  EXPECT_EQ(untouched.replace_char(u',', u'.'), 0);
  EXPECT_EQ(untouched.hash(), hash);

  qn_wstring id(u"8mm");
  EXPECT_FALSE(id.make_identifier());
  EXPECT_TRUE(id.equals_text(u"u8mm"));

  qn_wstring empty;
  empty.make_upper();
  EXPECT_TRUE(empty.empty());
}

TEST(QnWstring, FindsCharacters) {
  const qn_wstring s(u"a.b.c");
  EXPECT_EQ(s.find_char(u'.', 2), 3);
  EXPECT_EQ(s.find_char(u'.', -4), 1);
  EXPECT_EQ(s.find_char(u'x'), -1);
  EXPECT_EQ(s.rfind_char(u'.'), 3);
  EXPECT_EQ(qn_wstring().find_char(u'.'), -1);
  EXPECT_EQ(qn_wstring().rfind_char(u'.'), -1);
}

TEST(QnWstring, MakesIdentifiers) {
  struct Case {
    std::u16string in, out;
    bool already;
  } cases[] = {
      {u"Bolt_M8", u"Bolt_M8", true}, {u"_x9", u"_x9", true}, {u"8mm", u"u8mm", false}, {u"-x y", u"u_x_y", false},
      {u"Länge", u"L_nge", false},    {u"9", u"u9", false},   {u"ä", u"u_", false},
  };
  for (const auto& c : cases) {
    qn_wstring s(c.in.c_str());
    EXPECT_EQ(s.make_identifier(), c.already);
    EXPECT_EQ(text(s), c.out);
  }
  qn_wstring empty;
  EXPECT_FALSE(empty.make_identifier());
  EXPECT_TRUE(empty.empty());
}

TEST(QnWstring, GivesTodayAndItsUtf8Form) {
  qn_wstring today;
  ASSERT_TRUE(today.set_today());
  qn_astring narrow;
  const std::string date = today.to_narrow(narrow);
  EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d{2}-\d{2})"))) << date;
  EXPECT_STREQ(qn_wstring(u"Größe").to_narrow(narrow),
               "Gr\xC3\xB6\xC3\x9F"
               "e");
}

TEST(QnWstring, CopiesAreIndependentValues) {
  qn_wstring a(u"one");
  qn_wstring b(a);
  b.append(u"two");
  EXPECT_EQ(text(a), u"one");
  a = b;
  EXPECT_TRUE(a.equals(b));
  std::vector<qn_wstring> many(20, qn_wstring(u"v"));
  many.push_back(a);
  EXPECT_TRUE(many.back().equals_text(u"onetwo"));
  a = qn_wstring();
  EXPECT_TRUE(a.empty());
}

// Strings that are empty hold no buffer until a character is stored, and hashes follow every change;
// each case leaves a string whose capacity, hash and comparisons must be those of its text.
TEST(QnWstring, EmptiedAndRefilledStringsKeepCapacityHashAndEquality) {
  const std::u16string long_text(40, u'L');
  const qn_wstring empty;
  const qn_wstring short_text(u"abc");
  struct Case {
    const char* what;
    std::function<void(qn_wstring&)> steps;
    std::u16string text;
    int capacity;
  } cases[] = {
      {"fresh", [](qn_wstring&) {}, u"", 8},
      {"empty text assigned", [](qn_wstring& s) { s.assign(u""); }, u"", 8},
      {"null assigned", [](qn_wstring& s) { s.assign(nullptr); }, u"", 8},
      {"appended to fresh", [](qn_wstring& s) { s.append(u"abc"); }, u"abc", 8},
      {"character appended to fresh", [](qn_wstring& s) { s.append_char(u'x'); }, u"x", 8},
      {"seven characters", [](qn_wstring& s) { s.assign(u"abcdefg"); }, u"abcdefg", 8},
      {"eight characters", [](qn_wstring& s) { s.assign(u"abcdefgh"); }, u"abcdefgh", 24},
      {"long text cleared",
       [&](qn_wstring& s) {
         s.assign(long_text.c_str());
         s.clear();
       },
       u"", 8},
      {"cleared, then appended",
       [&](qn_wstring& s) {
         s.assign(long_text.c_str());
         s.clear();
         s.append(u"ab");
       },
       u"ab", 8},
      {"short text cleared, then assigned",
       [](qn_wstring& s) {
         s.assign(u"abc");
         s.clear();
         s.assign(u"xyz");
       },
       u"xyz", 8},
      {"emptied by null, buffer kept, then appended",
       [&](qn_wstring& s) {
         s.assign(long_text.c_str());
         s.assign(nullptr);
         s.append(u"q");
       },
       u"q", 88},
      {"empty string assigned over text",
       [&](qn_wstring& s) {
         s.assign(u"abc");
         s = empty;
       },
       u"", 8},
      {"copy of a short string", [&](qn_wstring& s) { s = qn_wstring(short_text); }, u"abc", 8},
      {"copy of an empty string, then assigned",
       [&](qn_wstring& s) {
         qn_wstring copy(empty);
         copy.assign(u"xy");
         s = copy;
       },
       u"xy", 8},
      {"emptied by substr", [](qn_wstring& s) { qn_wstring(u"abc").substr(s, 5, 1); }, u"", 8},
      {"empty text, then upper case",
       [](qn_wstring& s) {
         s.make_upper();
         s.append(u"k");
       },
       u"k", 8},
  };
  for (auto& c : cases) {
    qn_wstring s;
    c.steps(s);
    EXPECT_EQ(text(s), c.text) << c.what;
    EXPECT_EQ(s.length(), static_cast<int>(c.text.size())) << c.what;
    EXPECT_EQ(s.capacity(), c.capacity) << c.what;
    std::vector<unsigned char> bytes;
    for (char16_t unit : c.text) {
      bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
      bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    EXPECT_EQ(s.hash(), c.text.empty() ? 0u : qn_crc32(bytes.data(), bytes.size())) << c.what;
    const qn_wstring same(c.text.c_str());
    EXPECT_TRUE(s.equals(same) && same.equals(s)) << c.what;
    EXPECT_TRUE(s.equals_text(c.text.c_str())) << c.what;
    EXPECT_EQ(s.compare(same), 0) << c.what;
    EXPECT_EQ(s.empty(), empty.equals(s)) << c.what;
    EXPECT_FALSE(s.equals_text(u"abd")) << c.what;
  }
}

}  // namespace
