// In-memory placement list.
#include "configurator/catalogue/records/stl_productgroup_artikel_entry_list.h"

CDataListIterator* CSTLProductgroupArtikelEntryList::CreateIterator() {
  return new CSTLProductgroupArtikelEntryListIterator(this);
}

CSTLProductgroupArtikelEntryList::Key CSTLProductgroupArtikelEntryList::KeyOf(const CProductgroupArtikelEntry& record) {
  return Key(record.GetPgId(), record.GetPos(), record.GetSharedArtikelNr(), record.GetSprache());
}

bool CSTLProductgroupArtikelEntryList::Remove(const CProductgroupArtikelEntry* record) {
  return record != nullptr && Records.Remove(KeyOf(*record));
}

bool CSTLProductgroupArtikelEntryList::Add(const CProductgroupArtikelEntry* record) {
  return record != nullptr && Records.Add(KeyOf(*record), *record);
}

CProductgroupArtikelEntry* CSTLProductgroupArtikelEntryList::FindByKey(std::wstring artikelNr, int sprache, int pgId) {
  return Records.Find(Key(pgId, 0, CSharedText(std::move(artikelNr)), sprache));
}

std::unique_ptr<CProductgroupArtikelEntryList> CSTLProductgroupArtikelEntryList::Clone() const {
  return std::make_unique<CSTLProductgroupArtikelEntryList>(*this);
}
