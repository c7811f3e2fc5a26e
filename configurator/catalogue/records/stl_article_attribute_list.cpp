// In-memory article attribute lists.
#include "configurator/catalogue/records/stl_article_attribute_list.h"

namespace {
constexpr int UnitSourceType = 15;
}

void ApplyAttributeUnitRule(CArticleAttribute& record, const CArticleAttribute* type15) {
  if ((record.GetTypId() != 16 && record.GetTypId() != 20) || type15 == nullptr) return;
  const std::wstring& value = type15->GetWert();
  record.SetEinheit(value == L"1" ? 8 : value == L"3" ? 9 : 1);
}

bool CSTLArticleAttributeList::RemoveByKey(std::wstring artikelNr, int typId) {
  return Records.Remove(Probe{artikelNr, typId});
}

bool CSTLArticleAttributeList::Remove(const CArticleAttribute* record) {
  return record != nullptr && RemoveByKey(record->GetArtikelNr(), record->GetTypId());
}

bool CSTLArticleAttributeList::Add(CArticleAttribute* record) {
  if (record == nullptr) return false;
  if (Records.Find(*record) != nullptr) return false;
  ApplyAttributeUnitRule(*record, FindByKey(record->GetArtikelNr(), UnitSourceType));
  return Records.Add(*record);
}

CArticleAttribute* CSTLArticleAttributeList::FindByKey(const std::wstring& artikelNr, int typId) {
  return Records.Find(Probe{artikelNr, typId});
}

bool CSTLArticleAttributeList::Update(std::wstring artikelNr, int typId, const CArticleAttribute* source) {
  return source != nullptr && Records.Update(Probe{artikelNr, typId}, *source);
}

std::unique_ptr<CArticleAttributeList> CSTLArticleAttributeList::Clone() const {
  return std::make_unique<CSTLArticleAttributeList>(*this);
}

bool CSTLArticleLanguageAttributeList::Remove(const CArticleLanguageAttribute* record) {
  return record != nullptr && RemoveByKey(record->GetArtikelNr(), record->GetTypId(), record->GetSpracheId());
}

bool CSTLArticleLanguageAttributeList::RemoveByKey(std::wstring artikelNr, int typId, int spracheId) {
  return Records.Remove(Probe{artikelNr, typId, spracheId});
}

CArticleLanguageAttribute* CSTLArticleLanguageAttributeList::FindByKey(const std::wstring& artikelNr, int typId,
                                                                       int spracheId) {
  return Records.Find(Probe{artikelNr, typId, spracheId});
}

bool CSTLArticleLanguageAttributeList::Update(std::wstring artikelNr, int typId, int spracheId,
                                              const CArticleLanguageAttribute* source) {
  return source != nullptr && Records.Update(Probe{artikelNr, typId, spracheId}, *source);
}

bool CSTLArticleLanguageAttributeList::Add(CArticleLanguageAttribute* record) {
  if (record == nullptr) return false;
  if (Records.Find(*record) != nullptr) return false;
  ApplyAttributeUnitRule(*record, FindByKey(record->GetArtikelNr(), UnitSourceType, record->GetSpracheId()));
  return Records.Add(*record);
}

std::unique_ptr<CArticleLanguageAttributeList> CSTLArticleLanguageAttributeList::Clone() const {
  return std::make_unique<CSTLArticleLanguageAttributeList>(*this);
}
