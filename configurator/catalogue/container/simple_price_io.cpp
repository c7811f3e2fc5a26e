// Reading and writing the semicolon price list.
#include "configurator/catalogue/container/simple_price_io.h"

#include <fstream>
#include <sstream>

#include "configurator/catalogue/container/parser_base.h"
#include "configurator/catalogue/records/article_list.h"
#include "platform/replace_file.h"
#include "platform/text_conversion.h"

namespace {

constexpr const char* Header = "ArtNr;Price;Unit";
constexpr int PriceType = 20;

}  // namespace

bool CSimplePriceIO::ReadFile(const std::string& path) {
  std::ifstream in(path);
  return in.is_open() && Read(in);
}

bool CSimplePriceIO::WriteFile(const std::string& path) const {
  std::ostringstream text;
  return Write(text) && platform::replace_file(path, text.str(), platform::new_file_mode());
}

bool CSimplePriceIO::Read(std::istream& in) {
  in >> Currency >> ReleaseDate;
  std::string line;
  std::getline(in, line);
  if (line.find(Header) == std::string::npos) {
    std::getline(in, line);
    if (line.find(Header) == std::string::npos) return false;
  }
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find(';');
    if (first == std::string::npos || first == 0) continue;
    const std::size_t second = line.find(';', first + 1);
    if (second == std::string::npos || second == first + 1) continue;
    if (ArticleList == nullptr) continue;
    CArticle* article = ArticleList->FindByArtikelNr(ToWide(line.substr(0, first)));
    if (article == nullptr) continue;
    CArticleAttribute price(PriceType, article->GetArtikelNr(), ToWide(line.substr(first + 1, second - first - 1)),
                            CParserBase::ToIntA(line.substr(second + 1)));
    article->AddAttribute(&price, true);
  }
  return true;
}

bool CSimplePriceIO::Write(std::ostream& out) const {
  if (ArticleList == nullptr || ArticleList->GetCount() == 0) return false;
  const auto fits = [](const std::string& field, const char* refused) {
    return field.find_first_of(refused) == std::string::npos;
  };
  if (!fits(Currency, "\r\n") || !fits(ReleaseDate, "\r\n")) return false;
  std::ostringstream text;
  text << Currency << '\n' << ReleaseDate << '\n' << Header << '\n';
  for (int i = 0; i < ArticleList->GetCount(); ++i) {
    CArticle* article = ArticleList->GetAt(i);
    CArticleAttributeList* attributes = article != nullptr ? article->GetAttributeList() : nullptr;
    const CArticleAttribute* price =
        attributes != nullptr ? attributes->FindByKey(article->GetArtikelNr(), PriceType) : nullptr;
    if (price == nullptr) continue;
    const std::string number = ToNarrow(article->GetArtikelNr());
    const std::string value = ToNarrow(price->GetWert());
    if (!fits(number, ";\r\n") || !fits(value, ";\r\n")) return false;
    text << number << ';' << value << ';' << price->GetEinheit() << '\n';
  }
  out << text.str();
  return true;
}
