#include "kernel/scene/qn_exchange_tools.h"

#include <gtest/gtest.h>

using namespace qnlab;
using tools = qnExchangeTools;

TEST(ExchangeTools, EncodingNumbersNameCodePages) {
  const std::pair<int, int> cases[] = {{0, 0},     {1, 1},     {2, 2}, {3, 3}, {4, 42},
                                       {5, 65000}, {6, 65001}, {7, 0}, {-1, 0}};
  for (const auto& [encoding, code_page] : cases) EXPECT_EQ(tools::code_page_of(encoding), code_page) << encoding;
}

TEST(ExchangeTools, EscapesWideTextAndDropsWhatXmlForbids) {
  struct Case {
    std::u16string text;
    int encoding;
    bool utf8;
    std::string escaped;
  } cases[] = {
      {u"a<b&c", 6, true, "a&#60;b&#38;c"},
      {u"\"x\" > y", 0, true, "&#34;x&#34; &#62; y"},
      {u"\u00E4\U0001F600", 0, true, "\xC3\xA4\xF0\x9F\x98\x80"},
      // Tab, line feed and carriage return stay; other control characters and U+FFFE/U+FFFF go.
      {u"a\u0001\tb\nc\r\u001F\uFFFEd", 6, true, "a\tb\nc\rd"},
      // A lone surrogate is U+FFFD in UTF-8 (it used to be "?").
      {std::u16string(u"a") + char16_t(0xDC01), 6, true, "a\xEF\xBF\xBD"},
      {u"\u00E4<", 1, false, "\x84&#60;"},
  };
  for (const Case& c : cases) EXPECT_EQ(tools::escape_xml(c.text, c.encoding, c.utf8), c.escaped);
}

TEST(ExchangeTools, EscapesNarrowTextDroppingControlBytes) {
  EXPECT_EQ(tools::escape_xml_narrow("a\tb\nc\x1F<\xC8", 0, false), "abc&#60;\xC8");
  // With the UTF-8 flag the byte is read in the encoding's code page.
  EXPECT_EQ(tools::escape_xml_narrow("\x84&", 1, true), "\xC3\xA4&#38;");
  EXPECT_EQ(tools::escape_xml_narrow("a+b", 4, true), "\xEF\x81\xA1\xEF\x80\xAB\xEF\x81\xA2");
  // Ill-formed UTF-8 and characters XML forbids do not reach the document.
  EXPECT_EQ(tools::escape_xml_narrow("a\xC8z\xEF\xBF\xBF", 0, true), "a\xEF\xBF\xBDz");
}

TEST(ExchangeTools, UnescapesInOnePassAsTheInverseOfEscaping) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"&#38;#60;", u"&#60;"},
      {"&#38;#34;", u"&#34;"},
      {"&#38;#38;", u"&#38;"},
      {"&#62;&#60;&#38;&#34;", u"><&\""},
      {"&amp; &#39; &#6", u"&amp; &#39; &#6"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       u"Gr\u00F6\u00DFe"},
  };
  for (const auto& [text, plain] : cases) EXPECT_EQ(tools::unescape_xml(text, 0), plain) << text;
  for (const std::u16string text : {u"&#38;#34;", u"a&b<\"c\">", u"&#60;&#38;"}) {
    EXPECT_EQ(tools::unescape_xml(tools::escape_xml(text, 6, true), 6), text);
  }
}

TEST(ExchangeTools, GuardsAttributeTextWithoutTouchingWellFormedText) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\pics\\a b&#38;c.png", "C:\\pics\\a b&#38;c.png"},
      {"x&amp;y&#x41;&#65;", "x&amp;y&#x41;&#65;"},
      {"\xC3\xA4&lt;", "\xC3\xA4&lt;"},
      {"a&b", "a&#38;b"},
      {"a<b\"c>", "a&#60;b&#34;c>"},
      // References to characters XML forbids, or without their ";", are not references.
      {"&#1;&#xFFFE;&#12", "&#38;#1;&#38;#xFFFE;&#38;#12"},
      {"a\x01\tb\xFF", "a\tb\xEF\xBF\xBD"},
  };
  for (const auto& [text, guarded] : cases) EXPECT_EQ(tools::guard_attribute_text(text), guarded) << text;
}

// The check goes eight bytes at a time with a byte-wise tail: every byte value is tried at every place of
// texts that end inside, at the edge of and past a word, against the byte-wise rule.
TEST(ExchangeTools, FindsEveryByteUnfitForAnAttributeWherever) {
  const auto fit = [](unsigned char u) { return u >= 0x20 && u < 0x7F && u != '<' && u != '"' && u != '&'; };
  for (const std::size_t length : {1u, 7u, 8u, 9u, 16u, 23u}) {
    for (std::size_t place = 0; place < length; ++place) {
      for (int value = 0; value < 256; ++value) {
        std::string text(length, 'a');
        text[place] = static_cast<char>(value);
        EXPECT_EQ(tools::is_fit_for_attribute(text), fit(static_cast<unsigned char>(value)))
            << "byte " << value << " at " << place << " of " << length;
      }
    }
  }
  EXPECT_TRUE(tools::is_fit_for_attribute(""));
  EXPECT_TRUE(tools::is_fit_for_attribute("parts/part_12 ~>'=.step!"));
}

TEST(ExchangeTools, WritesNumberTexts) {
  EXPECT_EQ(tools::int_to_text(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(tools::int_to_wtext(42), u"42");
  const std::pair<double, std::string> doubles[] = {
      {0.5, "0.5"}, {1, "1"}, {0, "0"}, {-2.25, "-2.25"}, {1.0 / 3.0, "0.3333333333333333"}, {1e-17, "0"}};
  for (const auto& [value, text] : doubles) EXPECT_EQ(tools::double_to_text(value), text) << value;
}
