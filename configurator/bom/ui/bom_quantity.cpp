// Shared rules of the bill dialogs.
#include "configurator/bom/ui/bom_quantity.h"

#include <cwchar>

#include "configurator/bom/bom_entry.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"

int ReadQuantity(const wxString& text) {
  const std::wstring wide = text.ToStdWstring();
  wchar_t* end = nullptr;
  const long value = std::wcstol(wide.c_str(), &end, 10);
  if (end == wide.c_str() || value < 1 || value > 999999999) return 0;
  return static_cast<int>(value);
}

void RefreshEntryDescription(CDataContainer* container, CBOMEntry& entry) {
  if (container == nullptr || container->GetArticleList() == nullptr) return;
  CArticle* article = container->GetArticleList()->FindByArtikelNr(entry.articleData.GetOrderNumber());
  if (article == nullptr) return;
  const std::wstring description = article->GetAttributeValue(3, CArticle::LanguageFirst);
  if (!description.empty()) entry.articleData.SetDescription(description);
}
