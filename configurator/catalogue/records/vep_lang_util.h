// Program language numbers (101 to 140, 100 English without a country, 50 a language without a number of its
// own) and their conversions to ISO 639-2/B language codes, ISO 3166-1 country codes, English names and the
// user's Windows language identifier. An object holds one language setting.
#pragma once

#include <cstdint>
#include <string>

class CVepLangUtil {
 public:
  CVepLangUtil() { Init(); }
  CVepLangUtil(const CVepLangUtil&) = default;
  CVepLangUtil& operator=(const CVepLangUtil&) = default;
  virtual ~CVepLangUtil() = default;

  void Init();
  bool SetLanguageCode(int number);
  // Digits set that number; any other text is read as "language_country" codes ("ger_ch"), which set only
  // the two positions: the number stays (IndicesToCode of the positions gives the one that belongs to them).
  bool SetLanguage(std::wstring text);
  bool SetLanguageIndex(int position);
  bool SetCountryIndex(int position);
  int GetLanguageCode() const { return LanguageCode; }
  int GetLanguageIndex() const { return LanguageIndex; }
  int GetCountryIndex() const { return CountryIndex; }

  // Numbers outside the table resolve to English without a country.
  static bool CodeToIndices(int number, int& languagePosition, int& countryPosition);
  static int IndicesToCode(int languagePosition, int countryPosition);
  static bool GetLanguageByIndex(int position, std::wstring& code, std::wstring& name);
  static bool GetCountryByIndices(int languagePosition, int countryPosition, std::wstring& code, std::wstring& name);
  static int LanguageIndexFromIso(std::wstring code);
  static int CountryIndexFromIso(std::wstring code);
  static std::wstring GetIsoCode(int number);
  static std::wstring GetCountryCode(int number);
  // The English language name ("german"); "english" for numbers outside the table.
  static std::wstring GetLanguageName(int number);
  // The user's language from the locale environment; returns the number with country.
  static int FromUserDefaultLanguage(int& numberWithoutCountry, int& numberWithCountry);
  // The same for a given Windows language identifier.
  static int FromLanguageId(std::uint16_t languageId, int& numberWithoutCountry, int& numberWithCountry);

 private:
  int LanguageCode = 50;
  int LanguageIndex = 0;
  int CountryIndex = 0;
};
