// Article record: its attribute lists and the lookups by type, mode and current language.
#include "configurator/catalogue/records/article.h"

#include <utility>

#include "configurator/catalogue/records/stl_article_attribute_list.h"

CArticle::CArticle(std::wstring artikelNr, std::wstring ean, int mengeEinheit, int berechnungsart, int eid)
    : ArtikelNr(std::move(artikelNr)),
      Ean(std::move(ean)),
      MengeEinheit(mengeEinheit),
      Berechnungsart(berechnungsart),
      Eid(eid) {}

CArticle::CArticle(const CArticle& other)
    : CClassBase(other),
      LanguageAttributeList(other.LanguageAttributeList ? other.LanguageAttributeList->Clone() : nullptr),
      AttributeList(other.AttributeList ? other.AttributeList->Clone() : nullptr),
      ArtikelNr(other.ArtikelNr),
      Ean(other.Ean),
      MengeEinheit(other.MengeEinheit),
      Berechnungsart(other.Berechnungsart),
      Eid(other.Eid),
      Aktiv(other.Aktiv),
      Status(other.Status),
      Language(other.Language) {}

CArticle& CArticle::AssignWithCopies(const CArticle& other) {
  auto languageAttributes = other.LanguageAttributeList ? other.LanguageAttributeList->Clone() : nullptr;
  auto attributes = other.AttributeList ? other.AttributeList->Clone() : nullptr;
  Ean = other.Ean;
  LanguageAttributeList = std::move(languageAttributes);
  AttributeList = std::move(attributes);
  AssignPlainFields(other);
  return *this;
}

CArticle::~CArticle() = default;

bool CArticle::IsValid() const { return !ArtikelNr.IsEmpty(); }

void CArticle::Reset(bool createLists) {
  ArtikelNr.Clear();
  Ean.clear();
  MengeEinheit = -1;
  Berechnungsart = -1;
  Eid = -1;
  LanguageAttributeList.reset();
  AttributeList.reset();
  if (createLists) {
    LanguageAttributeList = std::make_unique<CSTLArticleLanguageAttributeList>();
    AttributeList = std::make_unique<CSTLArticleAttributeList>();
  }
}

bool CArticle::AddAttribute(CArticleAttribute* attribute, const bool& create) {
  if (attribute == nullptr || attribute->GetArtikelNr() != ArtikelNr.Get()) return false;
  attribute->SetArtikelNr(ArtikelNr);
  if (!AttributeList) {
    if (!create) return false;
    AttributeList = std::make_unique<CSTLArticleAttributeList>();
    AttributeList->SetLanguage(Language);
  }
  return AttributeList->Add(attribute);
}

bool CArticle::AddLanguageAttribute(CArticleLanguageAttribute* attribute, const bool& create) {
  if (attribute == nullptr || attribute->GetArtikelNr() != ArtikelNr.Get()) return false;
  attribute->SetArtikelNr(ArtikelNr);
  if (!LanguageAttributeList) {
    if (!create) return false;
    LanguageAttributeList = std::make_unique<CSTLArticleLanguageAttributeList>();
    LanguageAttributeList->SetLanguage(Language);
  }
  return LanguageAttributeList->Add(attribute);
}

void CArticle::ReserveAttributes(std::size_t plain, std::size_t language) {
  if (!AttributeList && plain > 0) {
    auto list = std::make_unique<CSTLArticleAttributeList>();
    list->Reserve(plain);
    list->SetLanguage(Language);
    AttributeList = std::move(list);
  }
  if (!LanguageAttributeList && language > 0) {
    auto list = std::make_unique<CSTLArticleLanguageAttributeList>();
    list->Reserve(language);
    list->SetLanguage(Language);
    LanguageAttributeList = std::move(list);
  }
}

void CArticle::SetLanguage(const int& language) {
  Language = language;
  if (LanguageAttributeList) LanguageAttributeList->SetLanguage(language);
  if (AttributeList) AttributeList->SetLanguage(language);
}

const CArticleLanguageAttribute* CArticle::FindLanguageAttribute(int typId) const {
  return LanguageAttributeList ? LanguageAttributeList->FindByKey(ArtikelNr.Get(), typId, Language) : nullptr;
}

const CArticleAttribute* CArticle::FindAttribute(int typId) const {
  return AttributeList ? AttributeList->FindByKey(ArtikelNr.Get(), typId) : nullptr;
}

std::wstring CArticle::GetAttributeValue(const int& typId, const int& mode) {
  std::wstring value;
  if (mode == LanguageFirst || mode == LanguageOnly) {
    if (const CArticleLanguageAttribute* attribute = FindLanguageAttribute(typId)) value = attribute->GetWert();
  }
  if (mode == PlainOnly || (mode == LanguageFirst && value.empty())) {
    if (const CArticleAttribute* attribute = FindAttribute(typId)) value = attribute->GetWert();
  }
  return value;
}

int CArticle::GetAttributeUnit(const int& typId, const int& mode) {
  int unit = -1;
  if (mode == LanguageFirst || mode == LanguageOnly) {
    if (const CArticleLanguageAttribute* attribute = FindLanguageAttribute(typId)) unit = attribute->GetEinheit();
  }
  if (mode == PlainOnly || (mode == LanguageFirst && unit == -1)) {
    if (const CArticleAttribute* attribute = FindAttribute(typId)) unit = attribute->GetEinheit();
  }
  return unit;
}
