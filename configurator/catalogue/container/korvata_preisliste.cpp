// Reading a customer's price list.
#include "configurator/catalogue/container/korvata_preisliste.h"

#include <array>
#include <fstream>
#include <utility>

#include "configurator/services/vep_string_util.h"
#include "platform/text_conversion.h"

namespace {

constexpr wchar_t kBlanks[] = L" \t\r\n\v\f";
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr std::uint32_t kWindows1252 = 1252;
constexpr long kSecondPriceUnit = 3;

std::wstring Trim(const std::wstring& text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::wstring::npos) return std::wstring();
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::wstring TextBeforeSemicolon(const std::wstring& line) {
  const std::wstring trimmed = Trim(line);
  const auto semicolon = trimmed.find(L';');
  return semicolon == std::wstring::npos ? std::wstring() : trimmed.substr(0, semicolon);
}

std::wstring PriceText(const std::wstring& field) {
  std::wstring price = Trim(field);
  for (wchar_t& c : price) {
    if (c == L',') c = L'.';
  }
  return price;
}

// Whole lines of the file, decoded. Such files come from Windows programs in the ANSI code page; a UTF-8
// byte-order mark on the first line switches to UTF-8.
class CPriceListLines {
 public:
  explicit CPriceListLines(std::ifstream& in) : m_In(in) {}

  bool Next(std::wstring& line) {
    std::string raw;
    if (!std::getline(m_In, raw)) {
      line.clear();
      return false;
    }
    if (m_First && raw.compare(0, 3, kUtf8Bom) == 0) {
      raw.erase(0, 3);
      m_Utf8 = true;
    }
    m_First = false;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    line = m_Utf8 ? Utf8ToWide(raw) : CodePageToWide(raw, kWindows1252);
    return true;
  }

 private:
  std::ifstream& m_In;
  bool m_First = true;
  bool m_Utf8 = false;
};

}  // namespace

CKorvataPreisliste::CKorvataArtikelPreis::CKorvataArtikelPreis(std::wstring artNr, std::wstring lstPreis,
                                                               std::wstring lstPreis20)
    : ArtNr(std::move(artNr)), LstPreis(std::move(lstPreis)), LstPreis20(std::move(lstPreis20)) {}

bool CKorvataPreisliste::Read(const std::wstring& path) {
  const std::string narrowPath = ToNarrow(path);
  if (narrowPath.empty()) return false;
  std::ifstream in(narrowPath, std::ios::binary);
  if (!in) return false;
  CPriceListLines lines(in);

  std::wstring currencyLine, releaseDateLine, header;
  lines.Next(currencyLine);
  lines.Next(releaseDateLine);
  lines.Next(header);
  static const std::array<std::wstring, 5> kColumns = {L"artnr", L"me_nr", L"lstpreis01", L"lstpreis02", L"lstpreis20"};
  std::array<std::wstring, 5> fields;
  SplitFields(header, fields[0], fields[1], fields[2], fields[3], fields[4]);
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (CVepStringUtil::ToLowerW(fields[i]) != kColumns[i]) return false;
  }
  std::wstring ignored;
  lines.Next(ignored);
  ReleaseDateText = TextBeforeSemicolon(releaseDateLine);
  CurrencyText = TextBeforeSemicolon(currencyLine);

  std::wstring line, artNr, lstPreis, lstPreis20;
  while (lines.Next(line)) {
    ParseLine(line, artNr, lstPreis, lstPreis20);
    AddEntry(artNr, lstPreis, lstPreis20);
  }
  return true;
}

void CKorvataPreisliste::SplitFields(const std::wstring& line, std::wstring& field1, std::wstring& field2,
                                     std::wstring& field3, std::wstring& field4, std::wstring& field5) {
  std::array<std::wstring*, 5> fields = {&field1, &field2, &field3, &field4, &field5};
  for (std::wstring* field : fields) field->clear();
  const std::wstring text = Trim(line);
  std::size_t start = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto semicolon = text.find(L';', start);
    // Text after the last ";" of a short line forms no field.
    if (semicolon == std::wstring::npos) return;
    *fields[i] = text.substr(start, semicolon - start);
    start = semicolon + 1;
  }
  field5 = text.substr(start);
}

void CKorvataPreisliste::ParseLine(const std::wstring& line, std::wstring& artNr, std::wstring& lstPreis,
                                   std::wstring& lstPreis20) {
  std::wstring number, unit, price1, price2, price20;
  SplitFields(line, number, unit, price1, price2, price20);
  artNr = number;
  if (artNr.size() < 2) {
    artNr += L'.';
  } else {
    artNr.insert(2, 1, L'.');
  }
  const long unitNumber = CVepStringUtil::ToLongW(Trim(unit));
  lstPreis = PriceText(unitNumber == kSecondPriceUnit ? price2 : price1);
  lstPreis20 = PriceText(price20);
}

void CKorvataPreisliste::AddEntry(const std::wstring& artNr, const std::wstring& lstPreis,
                                  const std::wstring& lstPreis20) {
  Entries.try_emplace(artNr, artNr, lstPreis, lstPreis20);
}
