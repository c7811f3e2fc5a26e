// Language propagation and article lookup of the product-group list.
#include "configurator/catalogue/records/productgroup_list.h"

#include "configurator/catalogue/records/productgroup_artikel_entry.h"
#include "configurator/catalogue/records/productgroup_artikel_entry_list.h"
#include "configurator/catalogue/records/productgroup_language_list.h"

void CProductgroupList::SetLanguage(int language) {
  const int count = GetCount();
  for (int index = 0; index < count; ++index) {
    if (CProductgroup* group = GetAt(index)) group->SetLanguage(language);
  }
}

CProductgroup* CProductgroupList::FindFirstPlacing(const std::wstring& articleNumber) {
  const int count = GetCount();
  for (int index = 0; index < count; ++index) {
    CProductgroup* group = GetAt(index);
    if (group == nullptr || !group->GetAktiv() || !group->GetKind() || group->GetLanguageList() == nullptr) continue;
    int language = group->GetLanguageList()->GetLanguage();
    if (language < 0) language = group->GetLanguage();
    CProductgroupArtikelEntryList* placements = group->GetArtikelEntryList(language);
    const int placed = placements != nullptr ? placements->GetCount() : 0;
    for (int k = 0; k < placed; ++k) {
      const CProductgroupArtikelEntry* entry = placements->GetAt(k);
      if (entry != nullptr && entry->GetArtikelNr() == articleNumber) return group;
    }
  }
  return nullptr;
}
