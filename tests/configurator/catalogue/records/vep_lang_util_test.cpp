// Program language numbers: round trips, ISO codes and names, texts, and the user's language.
#include "configurator/catalogue/records/vep_lang_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Checks how program language numbers map to pairs of language and country positions, to ISO codes
// and names, and to Windows identifiers. The static conversions come first, then an object that
// holds a number beside its two positions, then detection from the process environment. The tests
// share no object, but the same numbers recur: 106 is German without a country, 107 the Swiss
// variant, and 50 is what several unmatched inputs yield.
TEST(VepLangUtilTest, NumbersRoundTripThroughTheirPositions) {
  for (int number = 101; number <= 140; ++number) {
    int language = 0;
    int country = 0;
    EXPECT_TRUE(CVepLangUtil::CodeToIndices(number, language, country));
    // 118 is the one number in this range that does not come back as itself: its positions lead to
    // 115.
    EXPECT_EQ(CVepLangUtil::IndicesToCode(language, country), number == 118 ? 115 : number) << number;
  }
  // Numbers outside 101 to 140 all land on position 17 with no country, negative ones included.
  for (int number : {100, 50, 7, -1, 141}) {
    int language = 0;
    int country = 0;
    CVepLangUtil::CodeToIndices(number, language, country);
    EXPECT_EQ(language, 17);
    EXPECT_EQ(country, 0);
  }
  // A country without a number of its own falls back to the plain language: German is position 23,
  // so 23 with 35 gives 106.
  EXPECT_EQ(CVepLangUtil::IndicesToCode(17, 49), 100);
  EXPECT_EQ(CVepLangUtil::IndicesToCode(23, 35), 106);
  // 50 does not round trip: positions 46 and 0 give 50, but 50 leads back to 17 and 0.
  EXPECT_EQ(CVepLangUtil::IndicesToCode(46, 0), 50);
  EXPECT_EQ(CVepLangUtil::IndicesToCode(0, 0), 50);
}

TEST(VepLangUtilTest, IsoCodesCountryCodesAndNames) {
  const struct {
    int number;
    const wchar_t* iso;
    const wchar_t* country;
    const wchar_t* name;
  } cases[] = {
      {107, L"ger", L"CH", L"german"},          {106, L"ger", L"", L"german"},
      {101, L"eng", L"GB", L"english"},         {126, L"chi", L"HK", L"chinese"},
      {135, L"nob", L"", L"norwegian, bokmal"}, {7, L"eng", L"", L"english"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CVepLangUtil::GetIsoCode(c.number), c.iso) << c.number;
    EXPECT_EQ(CVepLangUtil::GetCountryCode(c.number), c.country) << c.number;
    EXPECT_EQ(CVepLangUtil::GetLanguageName(c.number), c.name) << c.number;
  }
  EXPECT_EQ(CVepLangUtil::LanguageIndexFromIso(L"GER"), 23);
  // Matching ignores case, yet an unknown code is no error: it gives 0, the same position whose
  // name is the placeholder checked below.
  EXPECT_EQ(CVepLangUtil::LanguageIndexFromIso(L"deu"), 0);
  EXPECT_EQ(CVepLangUtil::LanguageIndexFromIso(L""), 0);
  EXPECT_EQ(CVepLangUtil::CountryIndexFromIso(L"gb"), 55);

  // Both texts start as x to show that a failed lookup still overwrites them.
  std::wstring code = L"x";
  std::wstring name = L"x";
  EXPECT_FALSE(CVepLangUtil::GetLanguageByIndex(0, code, name));
  EXPECT_EQ(name, L"---");
  EXPECT_FALSE(CVepLangUtil::GetLanguageByIndex(73, code, name));
  EXPECT_EQ(code + name, L"");
  EXPECT_TRUE(CVepLangUtil::GetCountryByIndices(23, 4, code, name));
  EXPECT_EQ(name, L"Austria");
  // 55 is the position of GB, which exists but does not go with German, so the pair is refused.
  EXPECT_FALSE(CVepLangUtil::GetCountryByIndices(23, 55, code, name));
}

// Digits set the number and its positions; a "language_country" text sets only the two positions and
// leaves the number as it was (here 113, Italian), the empty text included.
TEST(VepLangUtilTest, LanguageFromTextSetsNumberOrOnlyPositions) {
  CVepLangUtil fresh;
  EXPECT_EQ(fresh.GetLanguageCode(), 50);

  const struct {
    const wchar_t* text;
    int language;
    int country;
    int number;
  } cases[] = {
      {L"0106", 23, 0, 106}, {L"GER_ch", 23, 52, 113}, {L"fre_ca", 21, 11, 113}, {L"fre_c_a", 21, 11, 113},
      {L"xx", 0, 0, 113},    {L"", 0, 0, 113},         {L"-106", 0, 0, 113},
  };
  for (const auto& c : cases) {
    CVepLangUtil language;
    language.SetLanguageCode(113);
    // The result is true even for xx, which ends at positions 0 and 0, so it does not tell whether
    // a text was recognised.
    EXPECT_TRUE(language.SetLanguage(c.text));
    EXPECT_EQ(language.GetLanguageIndex(), c.language) << c.text;
    EXPECT_EQ(language.GetCountryIndex(), c.country) << c.text;
    EXPECT_EQ(language.GetLanguageCode(), c.number) << c.text;
  }
}

TEST(VepLangUtilTest, WindowsLanguageIdentifiersGiveNumbersWithAndWithoutCountry) {
  const struct {
    unsigned id;
    int without;
    int with;
  } cases[] = {
      {0x0807, 106, 107}, {0x0c07, 106, 108}, {0x1007, 106, 106}, {0x0409, 100, 100},
      {0x0809, 100, 101}, {0x1409, 100, 105}, {0x1809, 100, 104}, {0x0414, 50, 50},
      {0x080a, 115, 117}, {0x2c0a, 115, 116}, {0x0c04, 127, 126}, {0x0416, 121, 122},
      {0x041a, 139, 139}, {0x081a, 50, 50},   {0x0401, 50, 50},   {0x0000, 50, 50},
  };
  for (const auto& c : cases) {
    int without = 0;
    int with = 0;
    EXPECT_EQ(CVepLangUtil::FromLanguageId(static_cast<std::uint16_t>(c.id), without, with), c.with);
    EXPECT_EQ(without, c.without) << std::hex << c.id;
    EXPECT_EQ(with, c.with) << std::hex << c.id;
  }
}

TEST(VepLangUtilTest, UserLanguageComesFromTheLocaleEnvironment) {
  // These two take precedence over LANG, so they must be gone before LANG can decide.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "de_CH.UTF-8", 1);
  int without = 0;
  int with = 0;
  EXPECT_EQ(CVepLangUtil::FromUserDefaultLanguage(without, with), 107);
  EXPECT_EQ(without, 106);

  // LANG still says de_CH here; LC_ALL overrides it, and the C locale counts as English without a
  // country.
  setenv("LC_ALL", "C", 1);
  CVepLangUtil::FromUserDefaultLanguage(without, with);
  EXPECT_EQ(without, 100);
  EXPECT_EQ(with, 100);
}
