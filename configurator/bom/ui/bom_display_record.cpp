// The dialogs' row records.
#include "configurator/bom/ui/bom_display_record.h"

#include "configurator/bom/bom_value_texts.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/gui_helper/gui_helper.h"

namespace {

constexpr int kDescriptionType = 3;
constexpr int kDimensionsType = 8;

class NumberItem : public CVepReportRecordItem {
 public:
  explicit NumberItem(int value) : CVepReportRecordItem(wxString::Format("%d", value)) {}
  bool IsNumber() const override { return true; }
};

}  // namespace

void CListCtrlBOMDisplayUtil::AddRow(int topIndex, const CBOMEntry* entry, std::wstring position,
                                     std::wstring orderNumber, int quantity, std::wstring dimensions,
                                     std::wstring weight, std::wstring price, std::wstring additionalPrice) {
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (container == nullptr || entry == nullptr) return;
  std::wstring description, articleDimensions;
  if (!orderNumber.empty() && container->GetArticleList() != nullptr) {
    if (CArticle* article = container->GetArticleList()->FindByArtikelNr(orderNumber)) {
      description = article->GetAttributeValue(kDescriptionType, CArticle::LanguageFirst);
      articleDimensions = article->GetAttributeValue(kDimensionsType, CArticle::LanguageFirst);
    }
  }
  if (IsEmptyValue3(dimensions)) dimensions.clear();
  if (IsEmptyValue3(weight)) weight.clear();
  BOMRowRecord& row = Rows.emplace_back();
  row.topIndex = topIndex;
  row.entry = *entry;
  row.texts = {position,   orderNumber, description, articleDimensions, wxString::Format("%d", quantity),
               dimensions, weight,      price,       additionalPrice};
  if (List == nullptr) return;
  const long item = List->InsertItem(List->GetItemCount(), row.texts[0]);
  for (int column = 1; column < List->GetColumnCount() && column < static_cast<int>(row.texts.size()); ++column)
    List->SetItem(item, column, row.texts[column]);
  List->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(&row));
}

CBOMDisplayRecord::CBOMDisplayRecord(CBOMEntry* entry, const std::wstring& position)
    : Entry(entry), Position(position) {
  if (Entry == nullptr) return;
  AddItem(std::make_unique<CVepReportRecordItem>(Position));
  AddItem(std::make_unique<NumberItem>(Entry->quantity));
  for (const CBOMEntryAttrib& attribute : Entry->GetAttribMap()->Items()) {
    AddItem(std::make_unique<CVepReportRecordItem>(attribute.GetValue()));
    AttributeNames.push_back(attribute.GetName());
    if (attribute.GetName() == L"description") {
      auto preview = std::make_unique<CVepReportRecordItemPreview>();
      preview->SetPreviewText(attribute.GetValue());
      SetPreviewItem(std::move(preview));
    }
  }
}

int CBOMDisplayRecord::ItemOfAttribute(const std::wstring& name) const {
  for (std::size_t i = 0; i < AttributeNames.size(); ++i)
    if (AttributeNames[i] == name) return static_cast<int>(i) + 2;
  return -1;
}
