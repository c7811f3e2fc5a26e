// Article and price data of entries from the catalogue.
#include "configurator/bom/bom_util.h"

#include "configurator/catalogue/container/data_container.h"

CBOMUtil::~CBOMUtil() {
  DataContainer = nullptr;
  Bom = nullptr;
}

bool CBOMUtil::GetArticleCalcData(const std::wstring& articleNumber, std::wstring& price, std::wstring& additionalPrice,
                                  std::wstring& calculationScheme, std::wstring& baseWeight) {
  if (DataContainer == nullptr || !DataContainer->GetHasPrices()) return false;
  CArticleList* articles = DataContainer->GetArticleList();
  if (articles == nullptr) return false;
  CArticle* article = articles->FindByArtikelNr(articleNumber);
  if (article == nullptr) return false;
  price = article->GetAttributeValue(Price, CArticle::LanguageFirst);
  calculationScheme = article->GetAttributeValue(CalculationScheme, CArticle::LanguageFirst);
  baseWeight = article->GetAttributeValue(BaseWeight, CArticle::LanguageFirst);
  const std::wstring carrier = article->GetAttributeValue(AdditionalPriceArticle, CArticle::LanguageFirst);
  if (!carrier.empty()) {
    if (CArticle* other = articles->FindByArtikelNr(carrier))
      additionalPrice = other->GetAttributeValue(Price, CArticle::LanguageFirst);
  }
  return true;
}

bool CBOMUtil::ApplyArticleCalcData(CBOMEntry& entry, const std::wstring& articleNumber) {
  std::wstring price, additionalPrice, calculationScheme, baseWeight;
  if (!GetArticleCalcData(articleNumber, price, additionalPrice, calculationScheme, baseWeight)) return false;
  entry.articleData.SetPrice(price);
  entry.articleData.SetBasePrice(price);
  entry.articleData.SetAdditionalPrice(additionalPrice);
  entry.articleData.SetAdditionalPriceReal(additionalPrice);
  entry.articleData.SetCalculationScheme(calculationScheme);
  entry.articleData.SetBaseWeight(baseWeight);
  entry.weight = baseWeight;
  return true;
}

void CBOMUtil::RefreshArticleData(std::vector<CBOMEntry>* entries) {
  if (Bom == nullptr || DataContainer == nullptr) return;
  if (entries == nullptr) entries = &Bom->GetEntries();
  CArticleList* articles = DataContainer->GetArticleList();
  if (articles == nullptr) return;
  for (CBOMEntry& entry : *entries) {
    if (CArticle* article = articles->FindByArtikelNr(entry.articleData.GetOrderNumber())) {
      entry.useAdditionalPriceReal = true;
      const std::wstring description = article->GetAttributeValue(Description, CArticle::LanguageFirst);
      if (!description.empty()) {
        entry.articleData.SetDescription(description);
        entry.articleData.SetDescriptionEnglish(description);
        entry.articleData.SetDescriptionFrench(description);
      }
      // The dimensions text too: the article cache took it in whatever language the catalogue had when it
      // was filled, which may have been none, and the printed bill shows it beside the description.
      const std::wstring dimensions = article->GetAttributeValue(Dimensions, CArticle::LanguageFirst);
      if (!dimensions.empty()) entry.articleData.SetDimensions(dimensions);
      ApplyArticleCalcData(entry, article->GetArtikelNr());
      entry.UpdateAttribs();
    }
    if (entry.HasChildren()) RefreshArticleData(&entry.children);
  }
}
