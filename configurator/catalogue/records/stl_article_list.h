// In-memory article list, keyed by article number, with a forward iterator. Lookups, indices and the iterator
// always see every article, whatever search text is set.
#pragma once

#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/shared_text.h"
#include "configurator/catalogue/records/stl_list_iterator.h"
#include "configurator/catalogue/records/stl_record_map.h"

class CSTLArticleList : public CArticleList {
 public:
  // Keyed by the article's own number text, shared with the record instead of copied.
  using StoreType = CSTLRecordMap<CSharedText, CArticle, CSharedTextLess>;

  CDataListIterator* CreateIterator() override;
  int GetCount() override { return Records.Count(); }

  bool RemoveByArtikelNr(std::wstring artikelNr) override { return Records.Remove(artikelNr); }
  bool Remove(const CArticle* record) override;
  CArticle* FindByArtikelNr(const std::wstring& artikelNr) override { return Records.Find(artikelNr); }
  bool Update(std::wstring artikelNr, const CArticle* source) override;
  bool Add(const CArticle* record) override;
  CArticle* GetAt(int index) override { return Records.At(index); }
  void Clear() override { Records.Clear(); }
  void SetLanguage(int language) override;

  StoreType& Store() { return Records; }

 private:
  StoreType Records;
};

class CSTLArticleListIterator final : public CSTLListIterator<CSTLArticleList> {
 public:
  explicit CSTLArticleListIterator(CDataList* list) : CSTLListIterator(list) {}
};
