// Tab-separated text list writer.
#include "configurator/bom/bom_ascii_exporter.h"

#include "configurator/bom/bom_file_writer.h"
#include "configurator/bom/bom_value_texts.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/services/vep_string_util.h"
#include "platform/text_conversion.h"

namespace {

constexpr int kDescriptionType = 3;
constexpr int kDimensionsType = 8;

}  // namespace

void CBOMAsciiExporter::WriteHeader(std::wstring& out, CDataContainer* container, bool prices) const {
  CGUIConfig* config = container->GetGUIConfig();
  out += container->GetText(L"Text_Position") + L"\t" + container->GetText(L"Text_Artikelnummer") + L"\t" +
         container->GetText(L"Text_Bezeichnung") + L"\t" + container->GetText(L"Text_Masse") + L"\t" +
         container->GetText(L"Text_Menge") + L"\t" + config->GetDefaultLength() + L"\t" + config->GetDefaultWeight();
  if (prices) out += L"\t" + config->GetCurrency() + L"\t" + config->GetCurrency();
  out += L"\t" + container->GetText(L"Text_MachInf") + L"\n";
}

void CBOMAsciiExporter::WriteLine(std::wstring& out, const CBOMEntry& entry, CDataContainer* container, bool prices,
                                  int multiplier, const std::wstring& position) const {
  std::wstring description, dimensionsText;
  const std::wstring orderNumber = entry.articleData.GetOrderNumber();
  if (CArticleList* articles = container->GetArticleList(); articles != nullptr && !orderNumber.empty()) {
    if (CArticle* article = articles->FindByArtikelNr(orderNumber)) {
      description = article->GetAttributeValue(kDescriptionType, CArticle::LanguageFirst);
      dimensionsText = article->GetAttributeValue(kDimensionsType, CArticle::LanguageFirst);
    }
  }
  std::wstring measures = entry.length;
  if (!IsEmptyValue3(entry.width)) measures += L" x " + entry.width;
  if (IsEmptyValue3(measures)) measures.clear();
  std::wstring weight =
      CVepStringUtil::FormatDoubleDigits(entry.GetWeight(multiplier, true, entry.useAdditionalPriceReal), 3, L"");
  if (IsEmptyValue3(weight)) weight.clear();

  out += position + L"\t" + orderNumber + L"\t" + description + L"\t" + dimensionsText + L"\t" +
         std::to_wstring(entry.GetEffectiveQuantity(multiplier, true)) + L"\t" + measures + L"\t" + weight;
  if (prices) {
    const double price = entry.useAdditionalPriceReal ? entry.GetBasePrice(multiplier, true, true)
                                                      : entry.GetPrice(multiplier, true, false);
    std::wstring priceText = CVepStringUtil::FormatDoubleFixed(price, 2, L"");
    if (IsEmptyValue(priceText) && IsEmptyValue(entry.articleData.GetBasePrice())) priceText = OnDemandText;
    const double additional = entry.GetAdditionalPrice(multiplier, true, true);
    out += L"\t" + priceText + L"\t" +
           (additional == 0.0 ? std::wstring() : CVepStringUtil::FormatDoubleFixed(additional, 2, L""));
  }
  out += L"\t" + entry.machInf + L"\n";
}

void CBOMAsciiExporter::WriteEntries(std::wstring& out, const std::vector<CBOMEntry>& entries,
                                     CDataContainer* container, bool prices, int multiplier,
                                     const std::wstring& parentPosition) const {
  int written = 0;
  for (const CBOMEntry& entry : entries) {
    const std::wstring position = MakePositionText(parentPosition, written);
    // Entries whose order number holds "_" are helpers of the configuration and get no line of their own.
    if (entry.articleData.GetOrderNumber().find(L'_') == std::wstring::npos) {
      WriteLine(out, entry, container, prices, multiplier, position);
      ++written;
    }
    if (entry.HasChildren())
      WriteEntries(out, entry.children, container, prices, entry.GetEffectiveQuantity(multiplier, true), position);
  }
}

bool CBOMAsciiExporter::Format(const std::vector<CBOMEntry>& entries, CDataContainer* container, std::string& text) {
  if (container == nullptr) return false;
  const bool prices = WithPrices && container->GetGUIConfig()->GetHasPrices();
  std::wstring out;
  WriteHeader(out, container, prices);
  WriteEntries(out, entries, container, prices, 1, L"");
  // Line by line, so that a text without a UTF-8 form costs its own line only.
  text.clear();
  for (std::size_t start = 0, end; (end = out.find(L'\n', start)) != std::wstring::npos; start = end + 1)
    text += ToNarrow(out.substr(start, end - start)) + "\n";
  return true;
}

int CBOMAsciiExporter::Export(const std::string& path, std::vector<CBOMEntry> entries, CDataContainer* container) {
  std::string text;
  if (!Format(entries, container, text)) return -2;
  return WriteTextModeFile(path, text) ? 1 : -1;
}
