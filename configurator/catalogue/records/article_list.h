// Abstract list of the catalogue's articles, keyed by article number; carries the article pages' search text and
// mode, which the list implementations store but never consult.
#pragma once

#include <string>

#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/data_list.h"

class CArticleList : public CDataList {
 public:
  virtual bool RemoveByArtikelNr(std::wstring artikelNr) = 0;
  virtual bool Remove(const CArticle* record) = 0;
  virtual CArticle* FindByArtikelNr(const std::wstring& artikelNr) = 0;
  virtual bool Update(std::wstring artikelNr, const CArticle* source) = 0;
  virtual bool Add(const CArticle* record) = 0;
  // Add for an article the caller gives up: answers the article as the list holds it, or null when it was
  // refused or the list cannot hand it out.
  virtual CArticle* Take(CArticle&& record);
  virtual CArticle* GetAt(int index) = 0;
  virtual void Clear() = 0;
  // Sets the list's language and gives it to every stored article.
  virtual void SetLanguage(int language);

  std::wstring GetSearchText() const { return SearchText; }
  void SetSearchText(std::wstring text) { SearchText = std::move(text); }
  int GetSearchMode() const { return SearchMode; }
  // Clamped to 0 to 2.
  void SetSearchMode(int mode);

 private:
  std::wstring SearchText;
  int SearchMode = 0;
};
