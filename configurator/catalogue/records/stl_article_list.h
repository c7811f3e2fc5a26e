// In-memory article list, keyed by article number, with a forward iterator. Lookups, indices and the iterator
// always see every article, whatever search text is set.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/shared_text.h"
#include "configurator/catalogue/records/stl_list_iterator.h"
#include "configurator/catalogue/records/stl_record_map.h"

// The key of the article map: the article's own number text, shared with the record instead of copied, and
// its characters at hand, so that a step down the tree reads them without first going through the shared block.
class CArticleNumberKey {
 public:
  // Not explicit: a shared number is a key as it stands.
  CArticleNumberKey(CSharedText text) : Text(std::move(text)), Chars(Text.Get().c_str()) {}

  std::wstring_view View() const { return Text.Get(); }

  // The order of the texts as std::wstring_view orders them. The characters are compared until they differ;
  // where one side reads a terminating zero (its end, or a zero inside the text) the whole texts decide.
  static int Order(const CArticleNumberKey& key, std::wstring_view text) {
    for (std::size_t i = 0;; ++i) {
      const wchar_t c = key.Chars[i];
      if (i == text.size()) return c == 0 ? key.View().compare(text) : 1;
      if (c != text[i]) return c == 0 ? key.View().compare(text) : c < text[i] ? -1 : 1;
    }
  }
  static int Order(const CArticleNumberKey& a, const CArticleNumberKey& b) {
    if (a.Chars == b.Chars) return 0;
    for (std::size_t i = 0;; ++i) {
      const wchar_t ca = a.Chars[i];
      const wchar_t cb = b.Chars[i];
      if (ca == 0 || cb == 0) return a.View().compare(b.View());
      if (ca != cb) return ca < cb ? -1 : 1;
    }
  }

 private:
  CSharedText Text;
  // Text's characters, which stay in place while this key holds the text: a shared text never changes.
  const wchar_t* Chars;
};

// Orders the keys as their numbers, and finds them by any wide text without making a key.
struct CArticleNumberLess {
  using is_transparent = void;
  bool operator()(const CArticleNumberKey& a, const CArticleNumberKey& b) const {
    return CArticleNumberKey::Order(a, b) < 0;
  }
  bool operator()(const CArticleNumberKey& a, std::wstring_view b) const { return CArticleNumberKey::Order(a, b) < 0; }
  bool operator()(std::wstring_view a, const CArticleNumberKey& b) const { return CArticleNumberKey::Order(b, a) > 0; }
};

// Hashes a key as its number's whole text, and any wide text the same way.
struct CArticleNumberHash {
  std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
  std::size_t operator()(const CArticleNumberKey& key) const { return (*this)(key.View()); }
};

// Ordered by number for walks and indices; found by number through a hash index (about 9 to 23 bytes an
// article), since a catalogue is looked up by number far more often than it changes.
class CSTLArticleList : public CArticleList {
 public:
  using StoreType = CSTLRecordMap<CArticleNumberKey, CArticle, CArticleNumberLess, CArticleNumberHash>;

  CDataListIterator* CreateIterator() override;
  int GetCount() override { return Records.Count(); }

  bool RemoveByArtikelNr(std::wstring artikelNr) override { return Records.Remove(artikelNr); }
  bool Remove(const CArticle* record) override;
  CArticle* FindByArtikelNr(const std::wstring& artikelNr) override { return Records.Find(artikelNr); }
  bool Update(std::wstring artikelNr, const CArticle* source) override;
  bool Add(const CArticle* record) override;
  CArticle* Take(CArticle&& record) override;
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
