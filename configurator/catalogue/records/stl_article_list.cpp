// In-memory article list.
#include "configurator/catalogue/records/stl_article_list.h"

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

void CSTLArticleList::SetLanguage(int language) {
  CDataList::SetLanguage(language);
  for (auto& [key, article] : Records) article.SetLanguage(language);
}
