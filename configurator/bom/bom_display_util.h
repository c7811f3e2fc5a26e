// The rows that the bill-of-materials dialogs show: the order list (one row per entry with its quantity,
// children below their parent) and the parts list (one row per piece), with position, article number,
// quantity, dimensions, weight, price and additional price texts, and the total weight and price. Each
// row goes to a sink (AddRow) that a dialog overrides.
#pragma once

#include <string>
#include <vector>

#include "configurator/bom/bom_entry.h"

class CBOMDisplayUtil {
 public:
  virtual void EndFill() {}
  virtual void Clear() {}
  virtual ~CBOMDisplayUtil() = default;
  virtual void AddRow(int topIndex, const CBOMEntry* entry, std::wstring position, std::wstring orderNumber,
                      int quantity, std::wstring dimensions, std::wstring weight, std::wstring price,
                      std::wstring additionalPrice) {
    (void)topIndex, (void)entry, (void)position, (void)orderNumber, (void)quantity, (void)dimensions, (void)weight,
        (void)price, (void)additionalPrice;
  }

  void SetOnDemandText(std::wstring text) { OnDemandText = std::move(text); }
  // A top-level call passes the bill's entries, an empty prefix, -1, 1, two sums set to 0 and true; the
  // sums are added to, never reset.
  void FillOrderList(const std::vector<CBOMEntry>* entries, std::wstring prefix, int topIndex, int factor,
                     double* weightSum, double* priceSum, bool clear);
  void FillPartsList(const std::vector<CBOMEntry>* entries, std::wstring prefix, int topIndex, int factor,
                     double* weightSum, double* priceSum, bool clear);

  // "length x width" with the empty values left out; a width without a length gives " x width".
  static std::wstring DimensionsText(const CBOMEntry& entry);
  // The price text: fixed with two decimals, or the on-demand text for 0 when the article has no base price.
  std::wstring PriceText(const CBOMEntry& entry, double price) const;

 private:
  std::wstring OnDemandText;
};
