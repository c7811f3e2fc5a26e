// In-memory placement list: placements held by value in placement order, with a forward iterator.
#pragma once

#include <tuple>

#include "configurator/catalogue/records/productgroup_artikel_entry_list.h"
#include "configurator/catalogue/records/shared_text.h"
#include "configurator/catalogue/records/stl_list_iterator.h"
#include "configurator/catalogue/records/stl_record_map.h"

class CSTLProductgroupArtikelEntryList : public CProductgroupArtikelEntryList {
 public:
  // Group id, position, article number, language: the order of CProductgroupArtikelEntry::Compare.
  // The number is the record's shared text, not a copy.
  using Key = std::tuple<int, int, CSharedText, int>;
  using StoreType = CSTLRecordMap<Key, CProductgroupArtikelEntry>;

  CDataListIterator* CreateIterator() override;
  int GetCount() override { return Records.Count(); }

  bool Remove(const CProductgroupArtikelEntry* record) override;
  bool Add(const CProductgroupArtikelEntry* record) override;
  CProductgroupArtikelEntry* FindByKey(std::wstring artikelNr, int sprache, int pgId) override;
  CProductgroupArtikelEntry* GetAt(int index) override { return Records.At(index); }
  void Clear() override { Records.Clear(); }
  std::unique_ptr<CProductgroupArtikelEntryList> Clone() const override;

  StoreType& Store() { return Records; }

 private:
  static Key KeyOf(const CProductgroupArtikelEntry& record);

  StoreType Records;
};

class CSTLProductgroupArtikelEntryListIterator final : public CSTLListIterator<CSTLProductgroupArtikelEntryList> {
 public:
  explicit CSTLProductgroupArtikelEntryListIterator(CDataList* list) : CSTLListIterator(list) {}
};
