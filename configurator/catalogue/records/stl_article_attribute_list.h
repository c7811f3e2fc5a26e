// In-memory article attribute lists, plain and language-dependent, with the unit rule for sizes and prices.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>

#include "configurator/catalogue/records/article_attribute_list.h"
#include "configurator/catalogue/records/article_language_attribute_list.h"
#include "configurator/catalogue/records/stl_record_vector.h"

// Attributes of type 16 and 20 take their unit from the article's type-15 attribute stored before them:
// "1" gives unit 8, "3" unit 9, any other value unit 1. Without a type-15 attribute the unit stays.
void ApplyAttributeUnitRule(CArticleAttribute& record, const CArticleAttribute* type15);

// The order of two article numbers (negative, zero, positive). The keys of one article's list share one
// article number, which then compares equal without being read.
inline int CompareArticleNumbers(std::wstring_view a, std::wstring_view b) {
  return a.data() == b.data() && a.size() == b.size() ? 0 : a.compare(b);
}

class CSTLArticleAttributeList : public CArticleAttributeList {
 public:
  class CSTLArticleAttributeListPK {
   public:
    CSTLArticleAttributeListPK() = default;
    CSTLArticleAttributeListPK(int typId, std::wstring artikelNr) : TypId(typId), ArtikelNr(std::move(artikelNr)) {}
    CSTLArticleAttributeListPK(int typId, CSharedText artikelNr) : TypId(typId), ArtikelNr(std::move(artikelNr)) {}
    int TypId = -1;
    CSharedText ArtikelNr;
  };

  // Article number first, then type id; lookups compare without copying the article number. A stored record
  // is compared by its own fields.
  struct Probe {
    std::wstring_view ArtikelNr;
    int TypId;
  };
  struct KeyLess {
    static std::wstring_view Number(const CSTLArticleAttributeListPK& key) { return key.ArtikelNr.Get(); }
    static std::wstring_view Number(const Probe& probe) { return probe.ArtikelNr; }
    static std::wstring_view Number(const CArticleAttribute& record) { return record.GetArtikelNr(); }
    static int Type(const CSTLArticleAttributeListPK& key) { return key.TypId; }
    static int Type(const Probe& probe) { return probe.TypId; }
    static int Type(const CArticleAttribute& record) { return record.GetTypId(); }
    static CSTLArticleAttributeListPK KeyOf(const CArticleAttribute& record) {
      return CSTLArticleAttributeListPK(record.GetTypId(), record.GetSharedArtikelNr());
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const int order = CompareArticleNumbers(Number(a), Number(b));
      return order != 0 ? order < 0 : Type(a) < Type(b);
    }
  };

  int GetCount() override { return Records.Count(); }

  bool RemoveByKey(std::wstring artikelNr, int typId) override;
  bool Remove(const CArticleAttribute* record) override;
  bool Add(CArticleAttribute* record) override;
  CArticleAttribute* GetAt(int index) override { return Records.At(index); }
  CArticleAttribute* FindByKey(const std::wstring& artikelNr, int typId) override;
  bool Update(std::wstring artikelNr, int typId, const CArticleAttribute* source) override;
  void Clear() override { Records.Clear(); }
  std::unique_ptr<CArticleAttributeList> Clone() const override;
  // Room for that many records, while the list is empty.
  void Reserve(std::size_t count) { Records.Reserve(count); }

 private:
  CSTLRecordVector<CSTLArticleAttributeListPK, CArticleAttribute, KeyLess> Records;
};

class CSTLArticleLanguageAttributeListPK {
 public:
  CSTLArticleLanguageAttributeListPK() = default;
  CSTLArticleLanguageAttributeListPK(std::wstring artikelNr, int typId, int spracheId)
      : ArtikelNr(std::move(artikelNr)), TypId(typId), SpracheId(spracheId) {}
  CSTLArticleLanguageAttributeListPK(CSharedText artikelNr, int typId, int spracheId)
      : ArtikelNr(std::move(artikelNr)), TypId(typId), SpracheId(spracheId) {}
  bool operator==(const CSTLArticleLanguageAttributeListPK& other) const = default;

  CSharedText ArtikelNr;
  int TypId = -1;
  int SpracheId = -1;
};

class CSTLArticleLanguageAttributeList : public CArticleLanguageAttributeList {
 public:
  // Article number, then type id, then language; lookups compare without copying the article number. A stored
  // record is compared by its own fields.
  struct Probe {
    std::wstring_view ArtikelNr;
    int TypId;
    int SpracheId;
  };
  struct KeyLess {
    static std::wstring_view Number(const CSTLArticleLanguageAttributeListPK& key) { return key.ArtikelNr.Get(); }
    static std::wstring_view Number(const Probe& probe) { return probe.ArtikelNr; }
    static std::wstring_view Number(const CArticleLanguageAttribute& record) { return record.GetArtikelNr(); }
    static std::tuple<int, int> Rest(const CSTLArticleLanguageAttributeListPK& key) {
      return {key.TypId, key.SpracheId};
    }
    static std::tuple<int, int> Rest(const Probe& probe) { return {probe.TypId, probe.SpracheId}; }
    static std::tuple<int, int> Rest(const CArticleLanguageAttribute& record) {
      return {record.GetTypId(), record.GetSpracheId()};
    }
    static CSTLArticleLanguageAttributeListPK KeyOf(const CArticleLanguageAttribute& record) {
      return CSTLArticleLanguageAttributeListPK(record.GetSharedArtikelNr(), record.GetTypId(), record.GetSpracheId());
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const int order = CompareArticleNumbers(Number(a), Number(b));
      return order != 0 ? order < 0 : Rest(a) < Rest(b);
    }
  };

  int GetCount() override { return Records.Count(); }

  bool Remove(const CArticleLanguageAttribute* record) override;
  bool RemoveByKey(std::wstring artikelNr, int typId, int spracheId) override;
  CArticleLanguageAttribute* FindByKey(const std::wstring& artikelNr, int typId, int spracheId) override;
  bool Update(std::wstring artikelNr, int typId, int spracheId, const CArticleLanguageAttribute* source) override;
  bool Add(CArticleLanguageAttribute* record) override;
  CArticleLanguageAttribute* GetAt(int index) override { return Records.At(index); }
  void Clear() override { Records.Clear(); }
  std::unique_ptr<CArticleLanguageAttributeList> Clone() const override;
  // Room for that many records, while the list is empty.
  void Reserve(std::size_t count) { Records.Reserve(count); }

 private:
  CSTLRecordVector<CSTLArticleLanguageAttributeListPK, CArticleLanguageAttribute, KeyLess> Records;
};
