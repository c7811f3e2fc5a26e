// Reading a customer's price list: header texts, column check, price lines, whole-line reading and the
// code page of the file.
#include "configurator/catalogue/container/korvata_preisliste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "configurator/catalogue/records/catalogue_db_fixture.h"
#include "qn_test_paths.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(QN_TEST_DATA_DIR) / "catalogue_price";

struct Price {
  std::wstring lstPreis;
  std::wstring lstPreis20;
};

void ExpectPrice(const CKorvataPreisliste& list, const std::wstring& key, const Price& price) {
  const auto found = list.Entries.find(key);
  ASSERT_NE(found, list.Entries.end()) << std::string(key.begin(), key.end());
  EXPECT_EQ(key, found->second.ArtNr);
  EXPECT_EQ(price.lstPreis, found->second.LstPreis);
  EXPECT_EQ(price.lstPreis20, found->second.LstPreis20);
}

TEST(KorvataPreislisteTest, ReadsHeaderTextsAndPriceLines) {
  CKorvataPreisliste list;
  ASSERT_TRUE(list.Read((kData / "preisliste.txt").wstring()));
  EXPECT_EQ(L"\u20ac", list.CurrencyText) << "0x80 is the euro sign in Windows-1252";
  EXPECT_EQ(L"15.03.2024", list.ReleaseDateText);

  ExpectPrice(list, L"12.345", {L"12.50", L"9.90"});  // the first of two lines for 12345
  ExpectPrice(list, L"67.890", {L"11.00", L"9.90"});  // unit 3 takes the second price
  ExpectPrice(list, L"7.", {L"1.00", L""});
  ExpectPrice(list, L"\u00c41.234", {L"2.00", L""});
  std::wstring longNumber = L"LG.";
  for (int i = 0; i < 11; ++i) longNumber += L"0123456789";
  ExpectPrice(list, longNumber, {L"5.00", L"3.00"});
  EXPECT_EQ(5u, list.Entries.size()) << "a line longer than 99 bytes is one entry, not two";
}

TEST(KorvataPreislisteTest, ReadsHeaderLinesLongerThanTheirFirstHundredBytes) {
  CKorvataPreisliste list;
  ASSERT_TRUE(list.Read((kData / "preisliste_lange_kopfzeilen.txt").wstring()));
  EXPECT_EQ(L"EUR", list.CurrencyText);
  EXPECT_EQ(L"01.01.2025", list.ReleaseDateText);
  ExpectPrice(list, L"12.345", {L"12.50", L"9.90"});
  EXPECT_EQ(1u, list.Entries.size());
}

TEST(KorvataPreislisteTest, ReadsUtf8AfterAByteOrderMark) {
  CKorvataPreisliste list;
  ASSERT_TRUE(list.Read((kData / "preisliste_utf8.txt").wstring()));
  EXPECT_EQ(L"\u20ac", list.CurrencyText);
  ExpectPrice(list, L"\u00c41.234", {L"2.00", L""});
}

TEST(KorvataPreislisteTest, RefusesFilesWithoutTheColumnLine) {
  CatalogueDbFolder folder;
  struct Case {
    const char* what;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"sixth column", "EUR;\nx;\nartnr;me_nr;lstpreis01;lstpreis02;lstpreis20;extra\n-\n1;1;1;1;1\n"},
      {"blank before a semicolon", "EUR;\nx;\nartnr ;me_nr;lstpreis01;lstpreis02;lstpreis20\n-\n"},
      {"column missing", "EUR;\nx;\nartnr;me_nr;lstpreis01;lstpreis02\n-\n"},
      {"two lines only", "EUR;\nx;\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    CKorvataPreisliste list;
    EXPECT_FALSE(list.Read(folder.WriteFile("list.txt", c.content).wstring())) << c.what;
    EXPECT_EQ(L"", list.CurrencyText) << c.what;
    EXPECT_TRUE(list.Entries.empty()) << c.what;
  }
  CKorvataPreisliste missing;
  EXPECT_FALSE(missing.Read((folder.Path() / "none.txt").wstring()));
  EXPECT_FALSE(missing.Read(L""));
}

TEST(KorvataPreislisteTest, HeaderOnlyFileGivesNoEntries) {
  CatalogueDbFolder folder;
  for (const std::string last : {"-\n", "-"}) {
    CKorvataPreisliste list;
    const auto file =
        folder.WriteFile("list.txt", "EUR;;;;\r\nheute\r\nARTNR;ME_NR;LSTPREIS01;LSTPREIS02;LSTPREIS20\r\n" + last);
    EXPECT_TRUE(list.Read(file.wstring()));
    EXPECT_EQ(L"EUR", list.CurrencyText);
    EXPECT_EQ(L"", list.ReleaseDateText) << "a line without \";\" gives no text";
    EXPECT_TRUE(list.Entries.empty());
  }
}

TEST(KorvataPreislisteTest, SplitsAtTheFirstFourSemicolons) {
  struct Case {
    std::wstring line;
    std::vector<std::wstring> fields;
  };
  const std::vector<Case> cases = {
      {L"  a;b;c;d;e  \r\n", {L"a", L"b", L"c", L"d", L"e"}},
      {L"a;b;c;d;e;f", {L"a", L"b", L"c", L"d", L"e;f"}},
      {L"a;b;c;d", {L"a", L"b", L"c", L"", L""}},
      {L"a ; b", {L"a ", L"", L"", L"", L""}},
      {L"abc", {L"", L"", L"", L"", L""}},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> fields(5, L"old");
    CKorvataPreisliste::SplitFields(c.line, fields[0], fields[1], fields[2], fields[3], fields[4]);
    EXPECT_EQ(c.fields, fields) << std::string(c.line.begin(), c.line.end());
  }
}

TEST(KorvataPreislisteTest, ParsesArticleNumberAndPrices) {
  struct Case {
    std::wstring line;
    std::wstring artNr, lstPreis, lstPreis20;
  };
  const std::vector<Case> cases = {
      {L"12345;1;12,50;11,00;9,90", L"12.345", L"12.50", L"9.90"},
      {L"12345; 3 ;12,50;11,00;9,90", L"12.345", L"11.00", L"9.90"},
      {L"12345;x;12,50;11,00;9,90", L"12.345", L"12.50", L"9.90"},
      {L"7;1;1;2;3", L"7.", L"1", L"3"},
      {L"12 ;1;1;2;3", L"12. ", L"1", L"3"},
      {L"12;1;1;2;3", L"12.", L"1", L"3"},
      {L"123 ;1;1;2;3", L"12.3 ", L"1", L"3"},
      {L"no separator", L".", L"", L""},
  };
  for (const Case& c : cases) {
    std::wstring artNr, lstPreis, lstPreis20;
    CKorvataPreisliste::ParseLine(c.line, artNr, lstPreis, lstPreis20);
    const std::string what(c.line.begin(), c.line.end());
    EXPECT_EQ(c.artNr, artNr) << what;
    EXPECT_EQ(c.lstPreis, lstPreis) << what;
    EXPECT_EQ(c.lstPreis20, lstPreis20) << what;
  }
}

}  // namespace
