// The price file's two elements: prices (currency and release date) and price.
#include "configurator/catalogue/container/articles_prices_handler.h"

#include "configurator/catalogue/container/data_container.h"

namespace {

// Prices from this file without a unit of their own are prices per piece.
constexpr int DefaultPriceUnit = 6;
constexpr int PriceType = 20;

}  // namespace

void CArticlesPricesHandler::startDocument() {
  Read = Prices();
  Values = CSharedTextPool();
  if (Articles == nullptr && GetDataContainer() != nullptr) Articles = GetDataContainer()->GetArticleList();
}

void CArticlesPricesHandler::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                                          const xercesc::Attributes& attrs) {
  const CXmlName element(localname);
  if (element == "prices") {
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "currency") {
        Read.HasCurrency = true;
        Read.Currency = value;
      } else if (name == "releasedate") {
        Read.HasReleaseDate = true;
        Read.ReleaseDate = value;
      }
    });
  } else if (element == "price") {
    CArticleAttribute price;
    price.SetTypId(PriceType);
    price.SetEinheit(DefaultPriceUnit);
    ForEachXmlAttribute(attrs, [&](const CXmlName& name, const CXmlValue& value) {
      if (name == "artnr") {
        const CArticle* article = Articles != nullptr ? Articles->FindByArtikelNr(value.Wide()) : nullptr;
        if (article != nullptr)
          price.SetArtikelNr(article->GetSharedArtikelNr());
        else
          price.SetArtikelNr(value.Wide());
      } else if (name == "value") {
        price.SetWert(Values.Intern(value.Wide()));
      } else if (name == "eid") {
        price.SetEinheit(value.ToInt());
      }
    });
    Read.Attributes.push_back(std::move(price));
  }
}

void CArticlesPricesHandler::endDocument() {
  Values = CSharedTextPool();
  if (GetDataContainer() != nullptr) Apply(Read, *GetDataContainer());
}

std::vector<std::wstring> CArticlesPricesHandler::Apply(const Prices& prices, CDataContainer& container) {
  std::vector<std::wstring> taken;
  for (const CSharedText& number : Apply(Prices(prices), container)) taken.push_back(number.Get());
  return taken;
}

std::vector<CSharedText> CArticlesPricesHandler::Apply(Prices&& prices, CDataContainer& container) {
  if (prices.HasCurrency) container.SetCurrency(prices.Currency);
  if (prices.HasReleaseDate) container.SetPriceReleaseDate(prices.ReleaseDate);
  std::vector<CSharedText> taken;
  taken.reserve(prices.Attributes.size());
  // Each price is let go once offered, so the prices read and the articles' copies are not all held at once.
  for (; !prices.Attributes.empty(); prices.Attributes.pop_front()) {
    CArticleAttribute& price = prices.Attributes.front();
    // An article that takes the price hands it its own number.
    if (container.AddArticleAttribute(&price, true)) taken.push_back(price.GetSharedArtikelNr());
  }
  return taken;
}
