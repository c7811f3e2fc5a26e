// Opening the catalogue in memory or over the database, adding records, language and GUI texts.
#include "configurator/catalogue/container/data_container.h"

#include <utility>

#include "configurator/catalogue/container/simple_price_io.h"
#include "configurator/catalogue/records/db_article_list.h"
#include "configurator/catalogue/records/db_lists.h"
#include "configurator/catalogue/records/stl_article_list.h"
#include "configurator/catalogue/records/stl_base_type_list.h"
#include "configurator/catalogue/records/stl_base_unit_list.h"
#include "configurator/catalogue/records/stl_country_list.h"
#include "configurator/catalogue/records/stl_filename_gen_list.h"
#include "configurator/catalogue/records/stl_form_data_list.h"
#include "configurator/catalogue/records/stl_gui_entry_list.h"
#include "configurator/catalogue/records/stl_language_entry_list.h"
#include "configurator/catalogue/records/stl_productgroup_list.h"
#include "configurator/catalogue/records/stl_reference_list.h"
#include "platform/text_conversion.h"

namespace {

// Clears a list before it goes, as every list expects of its owner.
template <class List>
void Release(std::unique_ptr<List>& list) {
  if (!list) return;
  list->Clear();
  list.reset();
}

// Creates the in-memory list when it is missing and creating is allowed; the list's language comes from
// `giveLanguage`. False when there is still no list.
template <class StlList, class List, class GiveLanguage>
bool EnsureList(std::unique_ptr<List>& list, bool create, GiveLanguage giveLanguage) {
  if (!list && create) {
    list = std::make_unique<StlList>();
    giveLanguage(*list);
  }
  return list != nullptr;
}

template <class List>
std::unique_ptr<List> Replace(std::unique_ptr<List>& slot, std::unique_ptr<List> list) {
  std::swap(slot, list);
  return list;
}

}  // namespace

CDataContainer::CDataContainer(bool inMemory, std::wstring path) { Open(path, inMemory); }

CDataContainer::~CDataContainer() { ReleaseLists(); }

void CDataContainer::ReleaseLists() {
  Release(ProductgroupList);
  Release(GUIEntryList);
  Release(ArticleList);
  Release(BaseUnitList);
  Release(BaseTypeList);
  Release(ReferenceList);
  Release(LanguageEntryList);
  Release(FilenameGenList);
  Release(FormDataList);
  Release(CountryList);
  ArticleNumbers.Clear();
  if (Connection) {
    Connection->Close();
    Connection.reset();
  }
}

bool CDataContainer::Open(const std::wstring& path, bool inMemory) {
  DataContainerMode = inMemory ? 0 : 1;
  ReleaseLists();
  OpenFailed = false;
  if (inMemory) {
    ProductgroupList = std::make_unique<CSTLProductgroupList>();
    GUIEntryList = std::make_unique<CSTLGUIEntryList>();
    ArticleList = std::make_unique<CSTLArticleList>();
    BaseTypeList = std::make_unique<CSTLBaseTypeList>();
    BaseUnitList = std::make_unique<CSTLBaseUnitList>();
    LanguageEntryList = std::make_unique<CSTLLanguageEntryList>();
    ReferenceList = std::make_unique<CSTLReferenceList>();
    FilenameGenList = std::make_unique<CSTLFilenameGenList>();
    FormDataList = std::make_unique<CSTLFormDataList>();
    CountryList = std::make_unique<CSTLCountryList>();
    return true;
  }
  OpenFailed = !OpenDatabase(path);
  ProductgroupList = std::make_unique<CDBProductgroupList>();
  GUIEntryList = std::make_unique<CDBGUIEntryList>();
  ArticleList = std::make_unique<CDBArticleList>(&Database, Connection.get());
  BaseTypeList = std::make_unique<CDBBaseTypeList>();
  BaseUnitList = std::make_unique<CDBBaseUnitList>();
  LanguageEntryList = std::make_unique<CDBLanguageEntryList>();
  ReferenceList = std::make_unique<CDBReferenceList>();
  FilenameGenList = std::make_unique<CDBFilenameGenList>();
  FormDataList = std::make_unique<CDBFormDataList>();
  CountryList = std::make_unique<CDBCountryList>();
  return !OpenFailed;
}

bool CDataContainer::OpenDatabase(const std::wstring& path) {
  Connection = Database.CreateConnection(path);
  // Without a path nothing is opened, and nothing was asked for: an empty catalogue, not a failure.
  if (path.empty()) return true;
  if (Connection->Open() != 0) return false;
  // The articles must be a table: a view could be anything, a recursive one runs without end.
  auto kind = Database.CreateRecordSet(Connection.get());
  kind->SetSQL(L"SELECT type FROM sqlite_master WHERE name = 'Artikel' COLLATE NOCASE");
  if (kind->Execute() != 0 || kind->IsEOF() || kind->GetValueByName(L"type") != L"table") return false;
  // An empty file, a file that is not a database or one without the article table opens without complaint;
  // only running the article query tells.
  auto probe = Database.CreateRecordSet(Connection.get());
  probe->SetSQL(CDBArticleList::ArticleQuery);
  return probe->Execute() == 0;
}

bool CDataContainer::IsValid() const {
  return ProductgroupList && GUIEntryList && ArticleList && BaseTypeList && BaseUnitList && LanguageEntryList &&
         ReferenceList;
}

void CDataContainer::Reset(bool inMemory) { Open(std::wstring(), inMemory); }

std::unique_ptr<CProductgroupList> CDataContainer::SetProductgroupList(std::unique_ptr<CProductgroupList> list) {
  return Replace(ProductgroupList, std::move(list));
}
std::unique_ptr<CGUIEntryList> CDataContainer::SetGUIEntryList(std::unique_ptr<CGUIEntryList> list) {
  return Replace(GUIEntryList, std::move(list));
}
std::unique_ptr<CArticleList> CDataContainer::SetArticleList(std::unique_ptr<CArticleList> list) {
  return Replace(ArticleList, std::move(list));
}
std::unique_ptr<CBaseTypeList> CDataContainer::SetBaseTypeList(std::unique_ptr<CBaseTypeList> list) {
  return Replace(BaseTypeList, std::move(list));
}
std::unique_ptr<CBaseUnitList> CDataContainer::SetBaseUnitList(std::unique_ptr<CBaseUnitList> list) {
  return Replace(BaseUnitList, std::move(list));
}
std::unique_ptr<CReferenceList> CDataContainer::SetReferenceList(std::unique_ptr<CReferenceList> list) {
  return Replace(ReferenceList, std::move(list));
}
std::unique_ptr<CLanguageEntryList> CDataContainer::SetLanguageEntryList(std::unique_ptr<CLanguageEntryList> list) {
  return Replace(LanguageEntryList, std::move(list));
}
std::unique_ptr<CFilenameGenList> CDataContainer::SetFilenameGenList(std::unique_ptr<CFilenameGenList> list) {
  return Replace(FilenameGenList, std::move(list));
}
std::unique_ptr<CFormDataList> CDataContainer::SetFormDataList(std::unique_ptr<CFormDataList> list) {
  return Replace(FormDataList, std::move(list));
}
std::unique_ptr<CCountryList> CDataContainer::SetCountryList(std::unique_ptr<CCountryList> list) {
  return Replace(CountryList, std::move(list));
}

void CDataContainer::SetMasterLanguage(int language) {
  MasterLanguage = language;
  if (ProductgroupList) ProductgroupList->SetLanguage(language);
  if (GUIEntryList) GUIEntryList->SetLanguage(language);
  if (ArticleList) ArticleList->SetLanguage(language);
  if (BaseTypeList) BaseTypeList->CDataList::SetLanguage(language);
  if (BaseUnitList) BaseUnitList->CDataList::SetLanguage(language);
  if (ReferenceList) ReferenceList->CDataList::SetLanguage(language);
  if (LanguageEntryList) LanguageEntryList->CDataList::SetLanguage(language);
}

bool CDataContainer::AddProductgroup(CProductgroup* record, bool create) {
  const int language = MasterLanguage;
  if (!EnsureList<CSTLProductgroupList>(ProductgroupList, create,
                                        [language](CProductgroupList& list) { list.SetLanguage(language); }))
    return false;
  return ProductgroupList->Add(record);
}

bool CDataContainer::AddGUIEntry(CGUIEntry* record, bool create) {
  const int language = MasterLanguage;
  if (!EnsureList<CSTLGUIEntryList>(GUIEntryList, create,
                                    [language](CGUIEntryList& list) { list.SetLanguage(language); }))
    return false;
  record->SetLanguage(MasterLanguage);
  return GUIEntryList->Add(record);
}

bool CDataContainer::AddArticle(CArticle* record, bool create) {
  const int language = MasterLanguage;
  if (!EnsureList<CSTLArticleList>(ArticleList, create, [language](CArticleList& list) { list.SetLanguage(language); }))
    return false;
  return ArticleList->Add(record);
}

CArticle* CDataContainer::StoreArticle(CArticle&& record, bool create) {
  const int language = MasterLanguage;
  if (!EnsureList<CSTLArticleList>(ArticleList, create, [language](CArticleList& list) { list.SetLanguage(language); }))
    return nullptr;
  return ArticleList->Take(std::move(record));
}

namespace {

// The lists that only remember their language.
template <class StlList, class List, class Record>
bool AddToPlainList(std::unique_ptr<List>& list, Record* record, bool create, int language) {
  if (!EnsureList<StlList>(list, create, [language](List& created) { created.CDataList::SetLanguage(language); }))
    return false;
  return list->Add(record);
}

}  // namespace

bool CDataContainer::AddBaseType(CBaseType* record, bool create) {
  return AddToPlainList<CSTLBaseTypeList>(BaseTypeList, record, create, MasterLanguage);
}

bool CDataContainer::AddBaseUnit(CBaseUnit* record, bool create) {
  return AddToPlainList<CSTLBaseUnitList>(BaseUnitList, record, create, MasterLanguage);
}

bool CDataContainer::AddReference(CReference* record, bool create) {
  return AddToPlainList<CSTLReferenceList>(ReferenceList, record, create, MasterLanguage);
}

bool CDataContainer::AddFilenameGenEntry(CFilenameGenEntry* record, bool create) {
  if (!EnsureList<CSTLFilenameGenList>(FilenameGenList, create, [](CFilenameGenList&) {})) return false;
  return FilenameGenList->Add(record);
}

bool CDataContainer::AddLanguageEntry(CLanguageEntry* record, bool) {
  if (!LanguageEntryList || LanguageEntryList->FindById(record->Id) != nullptr) return false;
  LanguageEntryList->Add(record);
  return true;
}

bool CDataContainer::AddProductgroupLanguage(const CProductgroupLanguage& record, bool create) {
  CProductgroup* group = ProductgroupList ? ProductgroupList->FindByPgId(record.GetPgId()) : nullptr;
  return group != nullptr && group->AddLanguage(record, create);
}

bool CDataContainer::AddProductgroupArtikelEntry(const CProductgroupArtikelEntry& record, bool create) {
  CProductgroup* group = ProductgroupList ? ProductgroupList->FindByPgId(record.GetPgId()) : nullptr;
  return group != nullptr && group->AddArtikelEntry(record, create);
}

bool CDataContainer::AddGUILanguageEntry(const CGUILanguageEntry& record, bool create) {
  CGUIEntry* entry = GUIEntryList ? GUIEntryList->FindByRessourcenId(record.GetRessourcenId()) : nullptr;
  return entry != nullptr && entry->AddLanguageEntry(record, create);
}

bool CDataContainer::AddArticleAttribute(CArticleAttribute* record, bool create) {
  CArticle* article = ArticleList ? ArticleList->FindByArtikelNr(record->GetArtikelNr()) : nullptr;
  return article != nullptr && article->AddAttribute(record, create);
}

bool CDataContainer::AddArticleLanguageAttribute(CArticleLanguageAttribute* record, bool create) {
  CArticle* article = ArticleList ? ArticleList->FindByArtikelNr(record->GetArtikelNr()) : nullptr;
  return article != nullptr && article->AddLanguageAttribute(record, create);
}

bool CDataContainer::AddReferenceEntry(const CReferenceEntry& record, bool create) {
  CReference* group = ReferenceList ? ReferenceList->FindByGruppenId(record.GetGruppenId()) : nullptr;
  return group != nullptr && group->AddEntry(record, create);
}

std::wstring CDataContainer::GetText(const std::wstring& key) {
  if (!GUIEntryList) return std::wstring();
  if (GUIEntryList->GetLanguage() < -1) GUIEntryList->SetLanguage(MasterLanguage);
  return GUIEntryList->GetText(key);
}

std::wstring CDataContainer::GetBaseTypeText(int typId) {
  if (!BaseTypeList) return std::wstring();
  CBaseType type;
  if (!BaseTypeList->GetByTypId(typId, &type) || !GUIEntryList) return std::wstring();
  return GUIEntryList->GetText(type.GetRessourcenId());
}

std::wstring CDataContainer::GetApplicationTitle() {
  std::wstring title = GetText(L"Text_CAD_Configurator");
  const std::wstring version = GUIConfig.GetVersion();
  if (!version.empty()) title += L" " + version;
  return title;
}

CReference* CDataContainer::FindReference(const std::wstring& gruppenId) const {
  return ReferenceList ? ReferenceList->FindByGruppenId(gruppenId) : nullptr;
}

bool CDataContainer::LoadPriceFile() {
  if (GUIConfig.GetPriceFile().empty() || !ArticleList) return false;
  CSimplePriceIO reader;
  reader.SetArticleList(ArticleList.get());
  if (!reader.ReadFile(ToNarrow(GUIConfig.GetPriceFile()))) return false;
  SetPriceReleaseDate(ToWide(reader.GetReleaseDate()));
  SetCurrency(ToWide(reader.GetCurrency()));
  return true;
}
