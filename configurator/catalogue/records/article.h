// A catalogue article: number, EAN, units, active flag and status, owning its plain and language-dependent
// attributes; every per-article datum (texts, dimensions, prices) is such an attribute.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "configurator/catalogue/records/article_attribute_list.h"
#include "configurator/catalogue/records/article_language_attribute_list.h"
#include "configurator/catalogue/records/class_base.h"
#include "configurator/catalogue/records/shared_text.h"
#include "configurator/catalogue/records/status_entry.h"

class CArticle : public CClassBase {
 public:
  // Attribute lookup modes: language-dependent value first with the plain one as fallback, plain only,
  // language-dependent only.
  enum AttributeMode { LanguageFirst = 0, PlainOnly = 1, LanguageOnly = 2 };

  CArticle() = default;
  CArticle(std::wstring artikelNr, std::wstring ean, int mengeEinheit, int berechnungsart, int eid);
  // Copies take their own copy of the attributes, so every attribute list has exactly one owner.
  CArticle(const CArticle& other);
  // In place, member by member. Inline for the common case of a walk resetting its article for every row to
  // one without lists or EAN: then nothing that can fail is copied, and nothing is built or freed but the
  // lists this article may have had.
  CArticle& operator=(const CArticle& other) {
    if (this == &other) return *this;
    if (other.LanguageAttributeList || other.AttributeList || !other.Ean.empty()) return AssignWithCopies(other);
    Ean.clear();
    LanguageAttributeList.reset();
    AttributeList.reset();
    AssignPlainFields(other);
    return *this;
  }
  CArticle(CArticle&&) = default;
  CArticle& operator=(CArticle&&) = default;
  ~CArticle() override;

  bool IsValid() const override;
  // Aktiv, the status and the language stay as they are.
  void Reset(bool createLists) override;

  const std::wstring& GetArtikelNr() const { return ArtikelNr.Get(); }
  void SetArtikelNr(const std::wstring& value) { ArtikelNr.Set(value); }
  void SetArtikelNr(std::wstring&& value) { ArtikelNr.Set(std::move(value)); }
  void SetArtikelNr(const CSharedText& value) { ArtikelNr = value; }
  void SetArtikelNr(CSharedText&& value) { ArtikelNr = std::move(value); }
  const CSharedText& GetSharedArtikelNr() const { return ArtikelNr; }
  // Hands the number over, leaving this article without one.
  CSharedText TakeArtikelNr() { return std::exchange(ArtikelNr, CSharedText()); }
  const std::wstring& GetEan() const { return Ean; }
  void SetEan(const std::wstring& value) { Ean = value; }
  int GetMengeEinheit() const { return MengeEinheit; }
  void SetMengeEinheit(const int& value) { MengeEinheit = value; }
  int GetBerechnungsart() const { return Berechnungsart; }
  void SetBerechnungsart(const int& value) { Berechnungsart = value; }
  int GetEid() const { return Eid; }
  void SetEid(const int& value) { Eid = value; }
  bool GetAktiv() const { return Aktiv; }
  void SetAktiv(const bool& value) { Aktiv = value; }
  CStatusEntry& GetStatus() { return Status; }
  void SetStatus(const CStatusEntry& status) { Status = status; }
  int GetLanguage() const { return Language; }

  CArticleAttributeList* GetAttributeList() const { return AttributeList.get(); }
  CArticleLanguageAttributeList* GetLanguageAttributeList() const { return LanguageAttributeList.get(); }

  // Refuse an attribute of another article; create the list only when allowed. The list stores a copy,
  // which shares the article's number.
  bool AddAttribute(CArticleAttribute* attribute, const bool& create);
  bool AddLanguageAttribute(CArticleLanguageAttribute* attribute, const bool& create);
  // Makes each list that has none yet and is about to receive records, with room for that many: a reader that
  // gathers an article's attributes first stores them without growing the lists step by step.
  void ReserveAttributes(std::size_t plain, std::size_t language);

  void SetLanguage(const int& language);
  std::wstring GetAttributeValue(const int& typId, const int& mode);
  int GetAttributeUnit(const int& typId, const int& mode);

 private:
  // The whole copy: the lists cloned and the EAN copied first, so that a failed copy leaves this article as it
  // was.
  CArticle& AssignWithCopies(const CArticle& other);
  // Every member but the lists and the EAN; cannot fail.
  void AssignPlainFields(const CArticle& other) noexcept {
    CClassBase::operator=(other);
    ArtikelNr = other.ArtikelNr;
    MengeEinheit = other.MengeEinheit;
    Berechnungsart = other.Berechnungsart;
    Eid = other.Eid;
    Aktiv = other.Aktiv;
    Status = other.Status;
    Language = other.Language;
  }

  const CArticleLanguageAttribute* FindLanguageAttribute(int typId) const;
  const CArticleAttribute* FindAttribute(int typId) const;

  std::unique_ptr<CArticleLanguageAttributeList> LanguageAttributeList;
  std::unique_ptr<CArticleAttributeList> AttributeList;
  CSharedText ArtikelNr;
  std::wstring Ean;
  int MengeEinheit = -1;
  int Berechnungsart = -1;
  int Eid = -1;
  bool Aktiv = false;
  CStatusEntry Status;
  int Language = -1;
};
