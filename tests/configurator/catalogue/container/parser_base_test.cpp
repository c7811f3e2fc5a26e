#include "configurator/catalogue/container/parser_base.h"

#include <gtest/gtest.h>

#include <climits>

#include "catalogue_parse.h"

namespace {

TEST(ParserBase, IntegersTakeTheLeadingNumber) {
  struct Case {
    const wchar_t* text;
    long value;
  };
  for (const Case& c : {Case{L"12abc", 12}, Case{L" -7", -7}, Case{L"+3", 3}, Case{L"abc", 0}, Case{L"", 0},
                        Case{L"- 5", 0}, Case{L"99999999999999999999999", LONG_MAX}}) {
    EXPECT_EQ(CParserBase::ToLong(c.text), c.value) << c.text;
    EXPECT_EQ(CParserBase::ToLongA(std::string(c.text, c.text + wcslen(c.text))), c.value) << c.text;
  }
  EXPECT_EQ(CParserBase::ToInt(L"99999999999"), INT_MAX);
  EXPECT_EQ(CParserBase::ToIntA("-99999999999"), INT_MIN);
}

TEST(ParserBase, DoublesTakeTheLongestLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"1.5e3x", 1500}, Case{"1.5e", 1.5}, Case{" -.5", -0.5}, Case{"12,50", 12}, Case{"abc", 0},
                        Case{"", 0}, Case{".", 0}, Case{"inf", 0}})
    EXPECT_DOUBLE_EQ(CParserBase::ToDouble(c.text), c.value) << c.text;
}

TEST(ParserBase, FlagsAndNames) {
  for (const wchar_t* yes : {L"1", L"true", L"TRUE", L"Yes"}) EXPECT_TRUE(CParserBase::ToBool(yes)) << yes;
  for (const wchar_t* no : {L"0", L"false", L"2", L"", L" true", L"on"}) EXPECT_FALSE(CParserBase::ToBool(no)) << no;
  EXPECT_TRUE(CParserBase::IsTrue("true"));
  EXPECT_TRUE(CParserBase::IsTrue("TRUE"));
  EXPECT_FALSE(CParserBase::IsTrue("True"));
  EXPECT_FALSE(CParserBase::IsTrue("yes"));
  EXPECT_EQ(CParserBase::ToLowerCopy("OrderPosition"), "orderposition");
  EXPECT_EQ(CParserBase::ToLowerCopy("\xC3\x9C"
                                     "B"),
            "\xC3\x9C"
            "b");
}

TEST(ParserBase, LanguageFilter) {
  CParserBase handler;
  EXPECT_TRUE(handler.AcceptsLanguage(100));
  EXPECT_TRUE(handler.AcceptsLanguage(106));
  handler.SetLanguageFilter(100);
  EXPECT_TRUE(handler.AcceptsLanguage(100));
  EXPECT_FALSE(handler.AcceptsLanguage(106));
}

TEST(ParserBase, StatusEntryTakesTheStatusLetter) {
  EXPECT_EQ(CParserBase::MakeStatusEntry(L"D", L"2026-01-15").GetStatus(), 2);
  EXPECT_EQ(CParserBase::MakeStatusEntry(L"", L"2026-01-15").GetStatus(), 5);
  EXPECT_EQ(CParserBase::MakeStatusEntry(L"N", L"2026-01-15").GetDatum(), L"2026-01-15");
}

// Records what GetAttribute answers for each index of the first element, one past the end included.
class AttributeProbe : public CParserBase {
 public:
  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                    const xercesc::Attributes& attrs) override {
    for (XMLSize_t i = 0; i <= attrs.getLength(); ++i) {
      std::string uri = "?", name = "?", value = "?";
      const bool found = GetAttribute(attrs, i, uri, name, value);
      seen += (found ? "" : "none:") + name + "=" + value + ";";
    }
  }
  std::string seen;
};

TEST(ParserBase, GetAttributeLowerCasesNamesAndKeepsValues) {
  qn_test::scoped_tmpdir folder;
  const auto file = folder.path() / "a.xml";
  std::ofstream(file) << "<Artikel ArtikelNr=\"W-1020\" EAN=\"\xC3\x9C"
                         "x\"/>";
  AttributeProbe probe;
  ASSERT_TRUE(CKernelParsers::ParseWith(file.string(), probe));
  EXPECT_EQ(probe.seen,
            "artikelnr=W-1020;ean=\xC3\x9C"
            "x;none:?=?;");
}

}  // namespace

// The readers of the large files compare names and read values from the parser's characters; each answer must be
// the one the copied, lower-cased name and the widened value give.
TEST(ParserBase, XmlNamesAndValuesAnswerAsTheirCopiesDo) {
  EXPECT_TRUE(CXmlName(u"ArtikelNr") == "artikelnr");
  EXPECT_TRUE(CXmlName(u"TYPID") == "typid");
  EXPECT_FALSE(CXmlName(u"typ") == "typid");
  EXPECT_FALSE(CXmlName(u"typidx") == "typid");
  EXPECT_FALSE(CXmlName(u"t\u00ffpid") == "typid");
  EXPECT_TRUE(CXmlName(nullptr) == "");

  for (const char16_t* text : {u"0", u"42", u"123456789", u"1234567890", u"99999999999", u"-5", u"+3", u" 7", u"12a",
                               u"", u"a1", u"2147483647", u"2147483648", u"-2147483649", u"\U0001F600"}) {
    const CXmlValue value(text);
    std::wstring wide;
    for (const char16_t* p = text; *p != 0; ++p) wide.push_back(static_cast<wchar_t>(*p));
    EXPECT_EQ(value.ToInt(), CParserBase::ToInt(value.Wide())) << wide;
  }
  // A pair of surrogates is one character of the wide text.
  EXPECT_EQ(CXmlValue(u"A\U0001F600").Wide(), std::wstring(L"A\U0001F600"));
  EXPECT_TRUE(CXmlValue(u"A\U0001F600") == L"A\U0001F600");
  EXPECT_FALSE(CXmlValue(u"A\U0001F600") == L"A\xD83D\xDE00");
  EXPECT_TRUE(CXmlValue(u"W-1020") == L"W-1020");
  EXPECT_FALSE(CXmlValue(u"W-1020") == L"W-102");
  EXPECT_FALSE(CXmlValue(u"W-102") == L"W-1020");
  EXPECT_TRUE(CXmlValue(nullptr) == L"");
}
