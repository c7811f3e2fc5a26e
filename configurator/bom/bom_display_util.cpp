// Display rows of the bill of materials.
#include "configurator/bom/bom_display_util.h"

#include "configurator/bom/bom_value_texts.h"
#include "configurator/services/vep_string_util.h"

namespace {

std::wstring Fixed2(double value) { return CVepStringUtil::FormatDoubleFixed(value, 2, L""); }
std::wstring General3(double value) { return CVepStringUtil::FormatDoubleDigits(value, 3, L""); }

}  // namespace

std::wstring CBOMDisplayUtil::DimensionsText(const CBOMEntry& entry) {
  std::wstring text = IsEmptyValue3(entry.length) ? std::wstring() : entry.length;
  if (!IsEmptyValue3(entry.width)) text += L" x " + entry.width;
  return text;
}

std::wstring CBOMDisplayUtil::PriceText(const CBOMEntry& entry, double price) const {
  std::wstring text = Fixed2(price);
  if (IsEmptyValue(text) && IsEmptyValue(entry.articleData.GetBasePrice())) text = OnDemandText;
  return text;
}

void CBOMDisplayUtil::FillOrderList(const std::vector<CBOMEntry>* entries, std::wstring prefix, int topIndex,
                                    int factor, double* weightSum, double* priceSum, bool clear) {
  if (clear) Clear();
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const CBOMEntry& entry = (*entries)[i];
    const int quantity = entry.GetEffectiveQuantity(factor, true);
    const bool own = entry.useAdditionalPriceReal;
    const double weight = entry.GetWeight(factor, true, own);
    if (own) *weightSum += weight;
    const double price = own ? entry.GetBasePrice(factor, true, true) : entry.GetPrice(factor, true, false);
    if (price != 0.0 && own) *priceSum += price;
    const double additional = entry.GetAdditionalPrice(factor, true, true);
    if (additional != 0.0) *priceSum += additional;
    const int rowTop = topIndex == -1 ? static_cast<int>(i) : topIndex;
    const std::wstring position = MakePositionText(prefix, static_cast<int>(i));
    AddRow(rowTop, &entry, position, entry.articleData.GetOrderNumber(), quantity, DimensionsText(entry),
           General3(weight), PriceText(entry, price), additional != 0.0 ? Fixed2(additional) : std::wstring());
    if (entry.HasChildren())
      FillOrderList(&entry.GetChildren(), position, rowTop, quantity, weightSum, priceSum, false);
  }
  EndFill();
}

void CBOMDisplayUtil::FillPartsList(const std::vector<CBOMEntry>* entries, std::wstring prefix, int topIndex,
                                    int factor, double* weightSum, double* priceSum, bool clear) {
  if (clear) Clear();
  int row = 0;
  for (std::size_t e = 0; e < entries->size(); ++e) {
    const CBOMEntry& entry = (*entries)[e];
    const int pieces = entry.GetEffectiveQuantity(factor, true);
    if (pieces < 1) continue;
    const bool own = entry.useAdditionalPriceReal;
    const double weight = entry.GetWeight(1, true, own) / pieces;
    const double price = (own ? entry.GetBasePrice(1, true, true) : entry.GetPrice(1, true, false)) / pieces;
    const double additional = entry.GetAdditionalPrice(1, true, true) / pieces;
    const int rowTop = topIndex == -1 ? static_cast<int>(e) : topIndex;
    for (int piece = 0; piece < pieces; ++piece, ++row) {
      if (own) *weightSum += weight;
      if (price != 0.0 && own) *priceSum += price;
      if (additional != 0.0) *priceSum += additional;
      const std::wstring position = MakePositionText(prefix, row);
      AddRow(rowTop, &entry, position, entry.articleData.GetOrderNumber(), 1, DimensionsText(entry), General3(weight),
             PriceText(entry, price), additional != 0.0 ? Fixed2(additional) : std::wstring());
      if (entry.HasChildren()) FillPartsList(&entry.GetChildren(), position, rowTop, 1, weightSum, priceSum, false);
    }
  }
  EndFill();
}
