// Language and country tables of the program language numbers.
#include "configurator/catalogue/records/vep_lang_util.h"

#include <array>
#include <utility>

#include "configurator/catalogue/records/catalogue_strings.h"
#include "configurator/services/vep_string_util.h"
#include "platform/user_language.h"

namespace {

constexpr int EnglishPosition = 17;
constexpr int EnglishWithoutCountry = 100;
constexpr int NoNumber = 50;

struct LanguageRow {
  const wchar_t* Code;
  const wchar_t* Name;
};

// Positions 1 to 72; alphabetical by English name except arabic after azerbaijani.
constexpr std::array<LanguageRow, 73> Languages = {{
    {L"", L"---"},
    {L"afr", L"afrikaans"},
    {L"alb", L"albanian"},
    {L"arm", L"armenian"},
    {L"asm", L"assamese"},
    {L"aze", L"azerbaijani"},
    {L"ara", L"arabic"},
    {L"baq", L"basque"},
    {L"bel", L"belarusian"},
    {L"ben", L"bengali"},
    {L"bul", L"bulgarian"},
    {L"cat", L"catalan"},
    {L"chi", L"chinese"},
    {L"scr", L"croatian"},
    {L"cze", L"czech"},
    {L"dan", L"danish"},
    {L"dut", L"dutch"},
    {L"eng", L"english"},
    {L"est", L"estonian"},
    {L"fao", L"faroese"},
    {L"fin", L"finnish"},
    {L"fre", L"french"},
    {L"geo", L"georgian"},
    {L"ger", L"german"},
    {L"gre", L"greek"},
    {L"guj", L"gujarati"},
    {L"heb", L"hebrew"},
    {L"hin", L"hindi"},
    {L"hun", L"hungarian"},
    {L"ice", L"icelandic"},
    {L"ind", L"indonesian"},
    {L"ita", L"italian"},
    {L"jpn", L"japanese"},
    {L"kan", L"kannada"},
    {L"kas", L"kashmiri"},
    {L"kaz", L"kazakh"},
    {L"kok", L"konkani"},
    {L"kor", L"korean"},
    {L"lav", L"latvian"},
    {L"lit", L"lithuanian"},
    {L"mac", L"macedonian"},
    {L"may", L"malay"},
    {L"mal", L"malayalam"},
    {L"mni", L"manipuri"},
    {L"mar", L"marathi"},
    {L"nep", L"nepali"},
    {L"nor", L"norwegian"},
    {L"nob", L"norwegian, bokmal"},
    {L"nno", L"norwegian, nynorsk"},
    {L"ori", L"oriya"},
    {L"per", L"persian"},
    {L"pol", L"polish"},
    {L"por", L"portuguese"},
    {L"pan", L"panjabi"},
    {L"rum", L"romanian"},
    {L"rus", L"russian"},
    {L"san", L"sanskrit"},
    {L"scc", L"serbian"},
    {L"snd", L"sindhi"},
    {L"slo", L"slovak"},
    {L"slv", L"slovenian"},
    {L"spa", L"spanish"},
    {L"swa", L"swahili"},
    {L"swe", L"swedish"},
    {L"tam", L"tamil"},
    {L"tat", L"tatar"},
    {L"tel", L"telugu"},
    {L"tha", L"thai"},
    {L"tur", L"turkish"},
    {L"ukr", L"ukrainian"},
    {L"urd", L"urdu"},
    {L"uzb", L"uzbek"},
    {L"vie", L"vietnamese"},
}};

// Positions 1 to 60.
constexpr std::array<const wchar_t*, 61> Countries = {
    L"",   L"DZ", L"AR", L"AU", L"AT", L"BH", L"BE", L"BZ", L"BO", L"BR", L"BN", L"CA", L"CL", L"CO", L"CR", L"DO",
    L"EC", L"EG", L"SV", L"FI", L"GT", L"HN", L"HK", L"IN", L"IQ", L"IE", L"JM", L"JO", L"KW", L"LB", L"LI", L"MO",
    L"MY", L"MX", L"LY", L"LU", L"MC", L"MA", L"NZ", L"NI", L"OM", L"PK", L"PA", L"PY", L"PE", L"PH", L"PR", L"QA",
    L"SA", L"ZA", L"SG", L"SY", L"CH", L"TT", L"TN", L"GB", L"US", L"UY", L"VE", L"YE", L"ZW",
};

struct NumberRow {
  int Language;
  int Country;
};

// Numbers 101 to 140 as language and country positions; 118 repeats 115.
constexpr int FirstNumber = 101;
constexpr std::array<NumberRow, 40> Numbers = {{
    {17, 55}, {17, 3},  {17, 11}, {17, 25}, {17, 38},                                      // 101-105
    {23, 0},  {23, 52}, {23, 4},                                                           // 106-108
    {21, 0},  {21, 6},  {21, 11}, {21, 52},                                                // 109-112
    {31, 0},  {31, 52},                                                                    // 113-114
    {61, 0},  {61, 2},  {61, 33}, {61, 0},                                                 // 115-118
    {24, 0},  {28, 0},  {52, 0},  {52, 9},  {68, 0},  {63, 0}, {32, 0},                    // 119-125
    {12, 22}, {12, 0},  {14, 0},  {15, 0},  {16, 0},  {16, 6},                             // 126-131
    {20, 0},  {29, 0},  {37, 0},  {47, 0},  {48, 0},  {51, 0}, {55, 0}, {13, 0}, {59, 0},  // 132-140
}};

struct CountryName {
  int Language;
  int Country;
  const wchar_t* Name;
};

// The only language and country pairs that have a country name.
constexpr std::array<CountryName, 16> CountryNames = {{
    {17, 55, L"United Kingdom"},
    {17, 3, L"Australia"},
    {17, 11, L"Canada"},
    {17, 25, L"Ireland"},
    {17, 38, L"New Zealand"},
    {23, 52, L"Switzerland"},
    {23, 4, L"Austria"},
    {21, 6, L"Belgium"},
    {21, 11, L"Canada"},
    {21, 52, L"Switzerland"},
    {31, 52, L"Switzerland"},
    {61, 2, L"Argentina"},
    {61, 33, L"Mexico"},
    {52, 9, L"Brazil"},
    {12, 22, L"Hongkong"},
    {16, 6, L"Belgium"},
}};

struct PrimaryLanguage {
  int Primary;
  int Position;
};

// Windows primary language identifiers and the language positions they give.
constexpr PrimaryLanguage PrimaryLanguages[] = {
    {1, 6},   {2, 10},  {3, 11},  {4, 12},  {5, 14},  {6, 15},  {7, 23},  {8, 24},  {9, 17},  {10, 61}, {11, 20},
    {12, 21}, {13, 26}, {14, 28}, {15, 29}, {16, 31}, {17, 32}, {18, 37}, {19, 16}, {20, 46}, {21, 51}, {22, 52},
    {24, 54}, {25, 55}, {26, 13}, {27, 59}, {28, 2},  {29, 63}, {30, 67}, {31, 68}, {32, 70}, {33, 30}, {34, 69},
    {35, 8},  {36, 60}, {37, 18}, {38, 38}, {39, 39}, {42, 72}, {43, 3},  {44, 5},  {45, 7},  {47, 40}, {54, 1},
    {55, 22}, {57, 27}, {62, 41}, {63, 35}, {65, 62}, {67, 71}, {68, 65}, {69, 9},  {71, 25}, {72, 49}, {73, 64},
    {74, 66}, {75, 33}, {76, 42}, {77, 4},  {78, 44}, {79, 56}, {87, 36}, {88, 43}, {89, 58}, {96, 34}, {97, 45},
};

struct SubLanguageCountry {
  int Primary;
  int Sub;
  const wchar_t* Country;
};

// Sublanguages that name a country.
constexpr SubLanguageCountry SubLanguageCountries[] = {
    {1, 1, L"SA"},   {1, 2, L"IQ"},   {1, 3, L"EG"},   {1, 4, L"LY"},   {1, 5, L"DZ"},   {1, 6, L"MA"},
    {1, 7, L"TN"},   {1, 8, L"OM"},   {1, 9, L"YE"},   {1, 10, L"SY"},  {1, 11, L"JO"},  {1, 12, L"LB"},
    {1, 13, L"KW"},  {1, 15, L"BH"},  {1, 16, L"QA"},  {4, 3, L"HK"},   {4, 4, L"SG"},   {4, 5, L"MO"},
    {7, 2, L"CH"},   {7, 3, L"AT"},   {7, 4, L"LU"},   {7, 5, L"LI"},   {9, 2, L"GB"},   {9, 3, L"AU"},
    {9, 4, L"CA"},   {9, 5, L"NZ"},   {9, 6, L"IE"},   {9, 7, L"ZA"},   {9, 8, L"JM"},   {9, 9, L"JM"},
    {9, 10, L"BZ"},  {9, 11, L"TT"},  {9, 12, L"ZW"},  {9, 13, L"PH"},  {10, 2, L"MX"},  {10, 4, L"GT"},
    {10, 5, L"CR"},  {10, 6, L"PA"},  {10, 7, L"DO"},  {10, 8, L"VE"},  {10, 9, L"CO"},  {10, 10, L"PE"},
    {10, 11, L"AR"}, {10, 12, L"EC"}, {10, 13, L"CL"}, {10, 14, L"UY"}, {10, 15, L"PY"}, {10, 16, L"BO"},
    {10, 17, L"SV"}, {10, 18, L"HN"}, {10, 19, L"NI"}, {10, 20, L"PR"}, {12, 2, L"BE"},  {12, 3, L"CA"},
    {12, 4, L"CH"},  {12, 5, L"LU"},  {12, 6, L"MC"},  {16, 2, L"CH"},  {19, 2, L"BE"},  {22, 1, L"BR"},
    {32, 2, L"IN"},  {62, 2, L"BN"},  {96, 2, L"IN"},
};

constexpr int CroatianPrimary = 26;
constexpr int SerbianPosition = 57;

// ISO code and English name of a number's language.
std::pair<std::wstring, std::wstring> LanguageOfNumber(int number) {
  int language = EnglishPosition;
  int country = 0;
  CVepLangUtil::CodeToIndices(number, language, country);
  return {Languages[language].Code, Languages[language].Name};
}

}  // namespace

void CVepLangUtil::Init() {
  LanguageCode = NoNumber;
  LanguageIndex = 0;
  CountryIndex = 0;
}

bool CVepLangUtil::SetLanguageCode(int number) {
  LanguageCode = number;
  return CodeToIndices(number, LanguageIndex, CountryIndex);
}

bool CVepLangUtil::SetLanguage(std::wstring text) {
  const std::wstring lower = CVepStringUtil::ToLowerW(text);
  if (CVepStringUtil::IsDigitsOnly(lower)) return SetLanguageCode(static_cast<int>(CVepStringUtil::ToLongW(lower)));
  const std::size_t separator = lower.find(L'_');
  std::wstring language = lower.substr(0, separator);
  std::wstring country;
  if (separator != std::wstring::npos) {
    for (wchar_t c : lower.substr(separator + 1)) {
      if (c != L'_') country.push_back(c);
    }
  }
  SetLanguageIndex(LanguageIndexFromIso(language));
  SetCountryIndex(CountryIndexFromIso(country));
  // The number stays: a model entry that is reset passes the empty text and keeps its language.
  return true;
}

bool CVepLangUtil::SetLanguageIndex(int position) {
  LanguageIndex = position;
  return true;
}

bool CVepLangUtil::SetCountryIndex(int position) {
  CountryIndex = position;
  return true;
}

bool CVepLangUtil::CodeToIndices(int number, int& languagePosition, int& countryPosition) {
  languagePosition = EnglishPosition;
  countryPosition = 0;
  const int row = number - FirstNumber;
  if (row >= 0 && row < static_cast<int>(Numbers.size())) {
    languagePosition = Numbers[row].Language;
    countryPosition = Numbers[row].Country;
  }
  return true;
}

int CVepLangUtil::IndicesToCode(int languagePosition, int countryPosition) {
  int withoutCountry = languagePosition == EnglishPosition ? EnglishWithoutCountry : NoNumber;
  for (std::size_t row = 0; row < Numbers.size(); ++row) {
    if (Numbers[row].Language != languagePosition) continue;
    if (Numbers[row].Country == countryPosition) return FirstNumber + static_cast<int>(row);
    if (Numbers[row].Country == 0 && withoutCountry == NoNumber) withoutCountry = FirstNumber + static_cast<int>(row);
  }
  return withoutCountry;
}

bool CVepLangUtil::GetLanguageByIndex(int position, std::wstring& code, std::wstring& name) {
  code.clear();
  name.clear();
  if (position < 0 || position >= static_cast<int>(Languages.size())) return false;
  code = Languages[position].Code;
  name = Languages[position].Name;
  return position > 0;
}

bool CVepLangUtil::GetCountryByIndices(int languagePosition, int countryPosition, std::wstring& code,
                                       std::wstring& name) {
  code.clear();
  name.clear();
  for (const CountryName& row : CountryNames) {
    if (row.Language == languagePosition && row.Country == countryPosition) {
      code = Countries[countryPosition];
      name = row.Name;
      return true;
    }
  }
  return false;
}

int CVepLangUtil::LanguageIndexFromIso(std::wstring code) {
  const std::wstring lower = StrToLowerCopy(code);
  for (std::size_t position = 1; position < Languages.size(); ++position) {
    if (lower == Languages[position].Code) return static_cast<int>(position);
  }
  return 0;
}

int CVepLangUtil::CountryIndexFromIso(std::wstring code) {
  const std::wstring upper = StrToUpperCopy(code);
  for (std::size_t position = 1; position < Countries.size(); ++position) {
    if (upper == Countries[position]) return static_cast<int>(position);
  }
  return 0;
}

std::wstring CVepLangUtil::GetIsoCode(int number) { return LanguageOfNumber(number).first; }

std::wstring CVepLangUtil::GetCountryCode(int number) {
  int language = 0;
  int country = 0;
  CodeToIndices(number, language, country);
  std::wstring code;
  std::wstring name;
  GetCountryByIndices(language, country, code, name);
  return code;
}

std::wstring CVepLangUtil::GetLanguageName(int number) { return LanguageOfNumber(number).second; }

int CVepLangUtil::FromUserDefaultLanguage(int& numberWithoutCountry, int& numberWithCountry) {
  return FromLanguageId(platform::user_language_id(), numberWithoutCountry, numberWithCountry);
}

int CVepLangUtil::FromLanguageId(std::uint16_t languageId, int& numberWithoutCountry, int& numberWithCountry) {
  const int primary = languageId & 0x3ff;
  const int sub = languageId >> 10;
  int language = 0;
  for (const PrimaryLanguage& row : PrimaryLanguages) {
    if (row.Primary == primary) language = row.Position;
  }
  if (primary == CroatianPrimary && (sub == 2 || sub == 3)) language = SerbianPosition;
  int country = 0;
  for (const SubLanguageCountry& row : SubLanguageCountries) {
    if (row.Primary == primary && row.Sub == sub) country = CountryIndexFromIso(row.Country);
  }
  numberWithoutCountry = IndicesToCode(language, 0);
  numberWithCountry = IndicesToCode(language, country);
  return numberWithCountry;
}
