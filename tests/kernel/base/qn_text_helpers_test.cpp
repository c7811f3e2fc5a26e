#include "kernel/base/qn_text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/qn_astring.h"

namespace {

TEST(QnTextHelpers, SplitsNarrowText) {
  struct Case {
    const char* text;
    const char* delimiters;
    int max_count;
    int result;
    std::vector<std::string> parts;
  } cases[] = {
      {"a..b.", ".", 5, 3, {"a", "", "b"}},
      {"a.b.c", ".", 2, 2, {"a", "b"}},
      {"a.b.c", ".", 5, 3, {"a", "b", "c"}},
      {"a,b;c", ",;", 5, 3, {"a", "b", "c"}},
      {"abc", ".", 5, 1, {"abc"}},
      {".a", ".", 5, 2, {"", "a"}},
      {"a.b", "", 5, -1, {}},
      {"a.b", nullptr, 5, -1, {}},
      {"", ".", 5, 0, {}},
  };
  for (const auto& c : cases) {
    qn_astring parts[5];
    EXPECT_EQ(qn_split_string(c.text, c.delimiters, parts, c.max_count), c.result) << c.text;
    for (int i = 0; i < 5; ++i) {
      const std::string expected = i < static_cast<int>(c.parts.size()) ? c.parts[i] : "";
      EXPECT_EQ(std::string(parts[i].c_str()), expected) << c.text << " part " << i;
    }
  }
}

TEST(QnTextHelpers, CharacterClassesAreAsciiOnly) {
  EXPECT_TRUE(qn_is_digit('0'));
  EXPECT_TRUE(qn_is_digit('9'));
  EXPECT_FALSE(qn_is_digit('a'));
  EXPECT_TRUE(qn_is_alpha('Z'));
  EXPECT_TRUE(qn_is_alpha('a'));
  EXPECT_FALSE(qn_is_alpha('_'));
  EXPECT_FALSE(qn_is_alpha('\xE4'));  // a Latin-1 letter is above 127
  EXPECT_FALSE(qn_is_digit('\xB2'));
}

TEST(QnTextHelpers, WideCTextHelpersAreNullSafe) {
  EXPECT_EQ(qn_wcslen(nullptr), 0);
  EXPECT_EQ(qn_wcslen(u""), 0);
  EXPECT_EQ(qn_wcslen(u"abc"), 3);

  char16_t target[4] = {u'x', u'x', u'x', u'x'};
  qn_wcscpy(target, 4, nullptr);
  EXPECT_EQ(target[0], u'\0');
  qn_wcscpy(target, 4, u"ab");
  EXPECT_EQ(std::u16string(target), u"ab");
  qn_wcscpy(target, 4, u"abcdef");  // cut to the target, still terminated
  EXPECT_EQ(std::u16string(target), u"abc");
}

}  // namespace
