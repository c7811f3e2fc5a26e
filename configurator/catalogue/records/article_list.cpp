// Language propagation and search settings of the article list.
#include "configurator/catalogue/records/article_list.h"

void CArticleList::SetLanguage(int language) {
  Language = language;
  const int count = GetCount();
  for (int index = 0; index < count; ++index) {
    if (CArticle* article = GetAt(index)) article->SetLanguage(language);
  }
}

CArticle* CArticleList::Take(CArticle&& record) {
  return Add(&record) ? FindByArtikelNr(record.GetArtikelNr()) : nullptr;
}

void CArticleList::SetSearchMode(int mode) { SearchMode = mode < 0 ? 0 : mode > 2 ? 2 : mode; }
