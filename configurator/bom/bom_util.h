// The link between bill-of-materials entries and the catalogue: the price data of an article number, and
// the refresh of the descriptions and price data of existing entries, down through their children.
#pragma once

#include <string>
#include <vector>

#include "configurator/bom/bom.h"

class CDataContainer;

class CBOMUtil {
 public:
  // Catalogue attribute types the price data are read from.
  enum AttributeType {
    Description = 3,
    Dimensions = 8,
    BaseWeight = 9,
    CalculationScheme = 15,
    AdditionalPriceArticle = 16,
    Price = 20
  };

  CBOMUtil() = default;
  CBOMUtil(CDataContainer* container, CBOM* bom) : DataContainer(container), Bom(bom) {}
  CBOMUtil(const CBOMUtil&) = delete;
  CBOMUtil& operator=(const CBOMUtil&) = delete;

  virtual void OnEntryHook(int, int, std::wstring) {}
  // Fills price, additional price, calculation scheme and base weight of the article from the catalogue;
  // false, outputs untouched, when the catalogue has no prices, no article list or no such article. The
  // additional price comes from the article that the article names for it, and stays as passed without one.
  virtual bool GetArticleCalcData(const std::wstring& articleNumber, std::wstring& price, std::wstring& additionalPrice,
                                  std::wstring& calculationScheme, std::wstring& baseWeight);
  virtual ~CBOMUtil();

  void SetDataContainer(CDataContainer* container) { DataContainer = container; }
  CDataContainer* GetDataContainer() const { return DataContainer; }
  void SetBOM(CBOM* bom) { Bom = bom; }
  CBOM* GetBOM() const { return Bom; }

  // Refreshes descriptions and price data of the entries of the list (null: the bill's top-level entries)
  // and of all their children from the current catalogue; the named attributes follow the fields.
  void RefreshArticleData(std::vector<CBOMEntry>* entries);

  // The price data as an entry carries them: price and base price, additional price and its real value,
  // calculation scheme, base weight, and the entry's weight. False, entry unchanged, without price data.
  bool ApplyArticleCalcData(CBOMEntry& entry, const std::wstring& articleNumber);

 private:
  CDataContainer* DataContainer = nullptr;
  CBOM* Bom = nullptr;
};
