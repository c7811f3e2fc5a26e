#include "kernel/base/qn_astring.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/base/qn_crc32.h"

namespace {

TEST(QnAstring, NewAndClearedStringsHaveTheSmallBuffer) {
  qn_astring s;
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.capacity(), 8);
  EXPECT_EQ(s.hash(), 0u);
  EXPECT_STREQ(s.c_str(), "");
  s.assign("a longer text than eight");
  s.clear();
  EXPECT_EQ(s.capacity(), 8);
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(qn_astring(nullptr).length(), 0);
}

TEST(QnAstring, GrowsByTheTextLength) {
  qn_astring s;
  s.assign("1234567");  // fits capacity 8
  EXPECT_EQ(s.capacity(), 8);
  s.assign("12345678");  // reaches it: n + 8
  EXPECT_EQ(s.capacity(), 16);
  s.append("12345678");  // length 16 reaches 16: 2s + 8
  EXPECT_EQ(s.capacity(), 40);
  EXPECT_STREQ(s.c_str(), "1234567812345678");
}

TEST(QnAstring, HashCoversTheFirst128Characters) {
  EXPECT_EQ(qn_astring("Bolt").hash(), qn_crc32("Bolt", 4));
  EXPECT_EQ(qn_crc32("123456789", 9), 0xCBF43926u);  // the CRC-32 check value

  std::string a(300, 'x'), b(300, 'x');
  b[200] = 'y';
  const qn_astring sa(a.c_str()), sb(b.c_str());
  EXPECT_EQ(sa.hash(), sb.hash());
  EXPECT_FALSE(sa.equals_string(sb));

  qn_astring long_one(std::string(130, 'a').c_str());
  const auto before = long_one.hash();
  long_one.append("z");
  EXPECT_EQ(long_one.hash(), before);
  qn_astring short_one(std::string(100, 'a').c_str());
  const auto short_before = short_one.hash();
  short_one.append("z");
  EXPECT_NE(short_one.hash(), short_before);
  EXPECT_TRUE(short_one.equals((std::string(100, 'a') + "z").c_str()));
}

TEST(QnAstring, AppendsItsOwnBuffer) {
  qn_astring s("abcdefg");
  s.append(s.c_str());
  EXPECT_STREQ(s.c_str(), "abcdefgabcdefg");
  s.append(s.c_str() + 10);
  EXPECT_STREQ(s.c_str(), "abcdefgabcdefgdefg");
  EXPECT_TRUE(s.equals("abcdefgabcdefgdefg"));
  s.append_string(s);
  EXPECT_EQ(s.length(), 36);
}

TEST(QnAstring, BuildsDottedPathsAndNumbers) {
  qn_astring path;
  path.append_dotted("a");
  path.append_dotted("b");
  path.append_dotted("c");
  EXPECT_STREQ(path.c_str(), "a.b.c");

  qn_astring n;
  n.assign_char(-5);
  EXPECT_STREQ(n.c_str(), "-5");
  n.assign_int(-2147483647 - 1);
  EXPECT_STREQ(n.c_str(), "-2147483648");
  n.append_int(7);
  EXPECT_STREQ(n.c_str(), "-21474836487");
  n.assign_double(2.5);
  EXPECT_STREQ(n.c_str(), "2.5");
  EXPECT_EQ(n.to_double(), 2.5);
  EXPECT_EQ(n.to_int(), 2);
  n.clear();
  EXPECT_EQ(n.to_int(), 0);
  EXPECT_EQ(n.to_double(), 0.0);
}

TEST(QnAstring, TakesTheUtf8FormOfWideText) {
  qn_astring s("old");
  s.assign_wide(u"Größe");
  EXPECT_STREQ(s.c_str(),
               "Gr\xC3\xB6\xC3\x9F"
               "e");
  EXPECT_EQ(s.length(), 7);
  s.assign_wide(nullptr);
  EXPECT_TRUE(s.empty());
}

TEST(QnAstring, ComparesDottedPaths) {
  struct Case {
    const char* own;
    const char* text;
    bool first_part;
    bool equal;
  } cases[] = {
      {"part.y", "part.x", true, true},
      {"part.y", "parts", true, false},
      {"part", "part.x", true, true},
      {"part.y", "part.x", false, false},
      {"part.x", "part.x", false, true},
      {"", "", true, true},
      {"", nullptr, false, true},
      {"a", "", true, false},
      {"", "a", true, false},
  };
  for (const auto& c : cases) {
    const qn_astring own(c.own);
    EXPECT_EQ(own.equals_dotted(c.text, c.first_part), c.equal) << c.own << " / " << (c.text ? c.text : "null");
    const qn_astring other(c.text);
    EXPECT_EQ(own.equals(other, c.first_part), c.equal) << c.own << " / " << (c.text ? c.text : "null");
  }
}

TEST(QnAstring, CopiesAreIndependentValues) {
  qn_astring a("one");
  qn_astring b(a);
  b.append("two");
  EXPECT_STREQ(a.c_str(), "one");
  a = b;
  EXPECT_TRUE(a.equals_string(b));
  const qn_astring& itself = a;
  a = itself;
  EXPECT_STREQ(a.c_str(), "onetwo");
  a = qn_astring();
  EXPECT_TRUE(a.empty());
}

}  // namespace
