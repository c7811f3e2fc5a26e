// In-memory article list.
#include "configurator/catalogue/records/stl_article_list.h"

#include <utility>

CDataListIterator* CSTLArticleList::CreateIterator() { return new CSTLArticleListIterator(this); }

bool CSTLArticleList::Remove(const CArticle* record) {
  return record != nullptr && Records.Remove(record->GetArtikelNr());
}

bool CSTLArticleList::Update(std::wstring artikelNr, const CArticle* source) {
  return source != nullptr && Records.Update(artikelNr, *source);
}

bool CSTLArticleList::Add(const CArticle* record) {
  return record != nullptr && Records.Add(record->GetSharedArtikelNr(), *record);
}

CArticle* CSTLArticleList::Take(CArticle&& record) {
  const CSharedText key = record.GetSharedArtikelNr();
  return Records.Insert(key, std::move(record));
}

void CSTLArticleList::SetLanguage(int language) {
  CDataList::SetLanguage(language);
  for (auto& [key, article] : Records) article.SetLanguage(language);
}
