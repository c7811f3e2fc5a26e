// The single facade through which the application reads the catalogue: the ten catalogue lists (all in
// memory, filled by the catalogue readers through the adders, or all over the catalogue database), the master
// language, the catalogue settings, GUI texts by "Text_" key and a few catalogue-wide values.
#pragma once

#include <memory>
#include <string>

#include "configurator/catalogue/container/gui_config.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_attribute.h"
#include "configurator/catalogue/records/article_language_attribute.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/base_type.h"
#include "configurator/catalogue/records/base_type_list.h"
#include "configurator/catalogue/records/base_unit.h"
#include "configurator/catalogue/records/base_unit_list.h"
#include "configurator/catalogue/records/class_base.h"
#include "configurator/catalogue/records/country_list.h"
#include "configurator/catalogue/records/filename_gen_entry.h"
#include "configurator/catalogue/records/filename_gen_list.h"
#include "configurator/catalogue/records/form_data_list.h"
#include "configurator/catalogue/records/gui_entry.h"
#include "configurator/catalogue/records/gui_entry_list.h"
#include "configurator/catalogue/records/gui_language_entry.h"
#include "configurator/catalogue/records/language_entry.h"
#include "configurator/catalogue/records/language_entry_list.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_artikel_entry.h"
#include "configurator/catalogue/records/productgroup_language.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/catalogue/records/reference.h"
#include "configurator/catalogue/records/reference_entry.h"
#include "configurator/catalogue/records/reference_list.h"
#include "configurator/catalogue/records/shared_text.h"
#include "configurator/catalogue/records/vep_db.h"
#include "configurator/catalogue/records/vep_db_sqlite.h"

class CDataContainer : public CClassBase {
 public:
  // Opens at once: in memory with empty lists, or over the catalogue database at the path.
  CDataContainer(bool inMemory, std::wstring path);
  CDataContainer(const CDataContainer&) = delete;
  CDataContainer& operator=(const CDataContainer&) = delete;
  ~CDataContainer() override;

  // Releases every list and the connection and creates fresh ones. False when a database catalogue was named
  // but cannot be read (missing, not a database, no article table); the database lists are in place all the
  // same and answer as an empty catalogue. Opening in memory, or in database mode without a path, succeeds.
  bool Open(const std::wstring& path, bool inMemory);
  // Whether the last Open failed as described there; the start ends with a message then.
  bool HasOpenFailed() const { return OpenFailed; }
  // True when the product-group, GUI-text, article, attribute-type, unit, language and reference lists exist.
  bool IsValid() const override;
  // Opens again without a path: every list emptied, settings, master language and customer id kept.
  void Reset(bool inMemory) override;

  // The lists stay owned by the container. A setter hands the container a new list and gives the old one
  // back to the caller; the new list gets no language.
  CProductgroupList* GetProductgroupList() const { return ProductgroupList.get(); }
  CGUIEntryList* GetGUIEntryList() const { return GUIEntryList.get(); }
  CArticleList* GetArticleList() const { return ArticleList.get(); }
  CBaseTypeList* GetBaseTypeList() const { return BaseTypeList.get(); }
  CBaseUnitList* GetBaseUnitList() const { return BaseUnitList.get(); }
  CReferenceList* GetReferenceList() const { return ReferenceList.get(); }
  CLanguageEntryList* GetLanguageEntryList() const { return LanguageEntryList.get(); }
  CFilenameGenList* GetFilenameGenList() const { return FilenameGenList.get(); }
  CFormDataList* GetFormDataList() const { return FormDataList.get(); }
  CCountryList* GetCountryList() const { return CountryList.get(); }
  // One shared text per article number read into this container, so the article, its attributes, its
  // placements and its price hold one number between them. Emptied with the lists.
  CSharedTextPool& GetArticleNumbers() { return ArticleNumbers; }
  std::unique_ptr<CProductgroupList> SetProductgroupList(std::unique_ptr<CProductgroupList> list);
  std::unique_ptr<CGUIEntryList> SetGUIEntryList(std::unique_ptr<CGUIEntryList> list);
  std::unique_ptr<CArticleList> SetArticleList(std::unique_ptr<CArticleList> list);
  std::unique_ptr<CBaseTypeList> SetBaseTypeList(std::unique_ptr<CBaseTypeList> list);
  std::unique_ptr<CBaseUnitList> SetBaseUnitList(std::unique_ptr<CBaseUnitList> list);
  std::unique_ptr<CReferenceList> SetReferenceList(std::unique_ptr<CReferenceList> list);
  std::unique_ptr<CLanguageEntryList> SetLanguageEntryList(std::unique_ptr<CLanguageEntryList> list);
  std::unique_ptr<CFilenameGenList> SetFilenameGenList(std::unique_ptr<CFilenameGenList> list);
  std::unique_ptr<CFormDataList> SetFormDataList(std::unique_ptr<CFormDataList> list);
  std::unique_ptr<CCountryList> SetCountryList(std::unique_ptr<CCountryList> list);

  int GetMasterLanguage() const { return MasterLanguage; }
  // Passes the language to the product groups, GUI texts and articles already stored, and to the type,
  // unit, reference and language lists themselves.
  void SetMasterLanguage(int language);

  // Adders: each list or parent record stores its own copy; the caller keeps and frees what it passed. The
  // flag allows creating what is missing (a list, a record's sub-list). A duplicate key is refused (false).
  bool AddProductgroup(CProductgroup* record, bool create);
  // Gives the caller's entry the master language before storing it.
  bool AddGUIEntry(CGUIEntry* record, bool create);
  bool AddArticle(CArticle* record, bool create);
  // AddArticle for an article the caller gives up: answers the stored article (null when refused).
  CArticle* StoreArticle(CArticle&& record, bool create);
  bool AddBaseType(CBaseType* record, bool create);
  bool AddBaseUnit(CBaseUnit* record, bool create);
  bool AddReference(CReference* record, bool create);
  bool AddFilenameGenEntry(CFilenameGenEntry* record, bool create);
  // False when the id is already present.
  bool AddLanguageEntry(CLanguageEntry* record, bool create);
  // These find their parent record by key and answer false when there is none.
  bool AddProductgroupLanguage(const CProductgroupLanguage& record, bool create);
  bool AddProductgroupArtikelEntry(const CProductgroupArtikelEntry& record, bool create);
  bool AddGUILanguageEntry(const CGUILanguageEntry& record, bool create);
  bool AddArticleAttribute(CArticleAttribute* record, bool create);
  bool AddArticleLanguageAttribute(CArticleLanguageAttribute* record, bool create);
  bool AddReferenceEntry(const CReferenceEntry& record, bool create);

  // The key's GUI text in the master language; empty when unknown. No other language is tried.
  std::wstring GetText(const std::wstring& key);
  // The GUI text named by the attribute type's resource key.
  std::wstring GetBaseTypeText(int typId);
  // "Text_CAD_Configurator", then a blank and the catalogue version when there is one.
  std::wstring GetApplicationTitle();
  CReference* FindReference(const std::wstring& gruppenId) const;

  // 1 when the catalogue comes from the database; the general catalogue file can set it too.
  int GetDataContainerMode() const { return DataContainerMode; }
  void SetDataContainerMode(int mode) { DataContainerMode = mode; }
  // 1 for a positive catalogue value, else 0.
  void SetDataContainerFromCatalogue(int value) { DataContainerMode = value > 0 ? 1 : 0; }
  std::wstring GetInternalCustomerId() const { return InternalCustomerId; }
  void SetInternalCustomerId(const std::wstring& id) { InternalCustomerId = id; }
  CGUIConfig* GetGUIConfig() { return &GUIConfig; }
  // Reads the catalogue's simple price file into price attributes of the articles.
  bool LoadPriceFile();

  // The catalogue settings, forwarded unchanged.
  // Integer settings.
  int GetLargeArtikelPrevWidth() const { return GUIConfig.GetLargeArtikelPrevWidth(); }
  void SetLargeArtikelPrevWidth(int value) { GUIConfig.SetLargeArtikelPrevWidth(value); }
  int GetLargeArtikelPrevHeight() const { return GUIConfig.GetLargeArtikelPrevHeight(); }
  void SetLargeArtikelPrevHeight(int value) { GUIConfig.SetLargeArtikelPrevHeight(value); }
  int GetSmallArtikelPrevWidth() const { return GUIConfig.GetSmallArtikelPrevWidth(); }
  void SetSmallArtikelPrevWidth(int value) { GUIConfig.SetSmallArtikelPrevWidth(value); }
  int GetSmallArtikelPrevHeight() const { return GUIConfig.GetSmallArtikelPrevHeight(); }
  void SetSmallArtikelPrevHeight(int value) { GUIConfig.SetSmallArtikelPrevHeight(value); }
  int GetPgPrevWidth() const { return GUIConfig.GetPgPrevWidth(); }
  void SetPgPrevWidth(int value) { GUIConfig.SetPgPrevWidth(value); }
  int GetPgPrevHeight() const { return GUIConfig.GetPgPrevHeight(); }
  void SetPgPrevHeight(int value) { GUIConfig.SetPgPrevHeight(value); }
  int GetBom() const { return GUIConfig.GetBom(); }
  void SetBom(int value) { GUIConfig.SetBom(value); }
  int GetArticleListMode() const { return GUIConfig.GetArticleListMode(); }
  void SetArticleListMode(int value) { GUIConfig.SetArticleListMode(value); }
  int GetListSelectionAppearance() const { return GUIConfig.GetListSelectionAppearance(); }
  void SetListSelectionAppearance(int value) { GUIConfig.SetListSelectionAppearance(value); }
  int GetVisualCombosColumns() const { return GUIConfig.GetVisualCombosColumns(); }
  void SetVisualCombosColumns(int value) { GUIConfig.SetVisualCombosColumns(value); }
  int GetVisualCombosWidth() const { return GUIConfig.GetVisualCombosWidth(); }
  void SetVisualCombosWidth(int value) { GUIConfig.SetVisualCombosWidth(value); }
  int GetVisualCombosHeight() const { return GUIConfig.GetVisualCombosHeight(); }
  void SetVisualCombosHeight(int value) { GUIConfig.SetVisualCombosHeight(value); }
  int GetListSelectionPageSize() const { return GUIConfig.GetListSelectionPageSize(); }
  void SetListSelectionPageSize(int value) { GUIConfig.SetListSelectionPageSize(value); }
  int GetLeftDockWidth() const { return GUIConfig.GetLeftDockWidth(); }
  void SetLeftDockWidth(int value) { GUIConfig.SetLeftDockWidth(value); }
  int GetBomTemplateOfflineImplementation() const { return GUIConfig.GetBomTemplateOfflineImplementation(); }
  void SetBomTemplateOfflineImplementation(int value) { GUIConfig.SetBomTemplateOfflineImplementation(value); }
  int GetPageSizeOffline() const { return GUIConfig.GetPageSizeOffline(); }
  void SetPageSizeOffline(int value) { GUIConfig.SetPageSizeOffline(value); }
  int GetPageSizeOnline() const { return GUIConfig.GetPageSizeOnline(); }
  void SetPageSizeOnline(int value) { GUIConfig.SetPageSizeOnline(value); }
  int GetSkin() const { return GUIConfig.GetSkin(); }
  void SetSkin(int value) { GUIConfig.SetSkin(value); }
  int GetTheme() const { return GUIConfig.GetTheme(); }
  void SetTheme(int value) { GUIConfig.SetTheme(value); }
  int GetPreview2DMode() const { return GUIConfig.GetPreview2DMode(); }
  void SetPreview2DMode(int value) { GUIConfig.SetPreview2DMode(value); }
  int GetMasterId() const { return GUIConfig.GetMasterId(); }
  void SetMasterId(int value) { GUIConfig.SetMasterId(value); }
  // Flag settings.
  bool GetPriceFormat() const { return GUIConfig.GetPriceFormat(); }
  void SetPriceFormat(bool value) { GUIConfig.SetPriceFormat(value); }
  bool GetHasPrices() const { return GUIConfig.GetHasPrices(); }
  void SetHasPrices(bool value) { GUIConfig.SetHasPrices(value); }
  bool GetHasOwnFormat() const { return GUIConfig.GetHasOwnFormat(); }
  void SetHasOwnFormat(bool value) { GUIConfig.SetHasOwnFormat(value); }
  bool GetHasMinQuantity() const { return GUIConfig.GetHasMinQuantity(); }
  void SetHasMinQuantity(bool value) { GUIConfig.SetHasMinQuantity(value); }
  bool GetIsExternEditable() const { return GUIConfig.GetIsExternEditable(); }
  void SetIsExternEditable(bool value) { GUIConfig.SetIsExternEditable(value); }
  bool GetBrowseGroups() const { return GUIConfig.GetBrowseGroups(); }
  void SetBrowseGroups(bool value) { GUIConfig.SetBrowseGroups(value); }
  bool GetIsRestartNeeded() const { return GUIConfig.GetIsRestartNeeded(); }
  void SetIsRestartNeeded(bool value) { GUIConfig.SetIsRestartNeeded(value); }
  bool GetUseDetails() const { return GUIConfig.GetUseDetails(); }
  void SetUseDetails(bool value) { GUIConfig.SetUseDetails(value); }
  bool GetHasAdditionals() const { return GUIConfig.GetHasAdditionals(); }
  void SetHasAdditionals(bool value) { GUIConfig.SetHasAdditionals(value); }
  bool GetDisplayInfoView() const { return GUIConfig.GetDisplayInfoView(); }
  void SetDisplayInfoView(bool value) { GUIConfig.SetDisplayInfoView(value); }
  bool GetHasSingleArticleView() const { return GUIConfig.GetHasSingleArticleView(); }
  void SetHasSingleArticleView(bool value) { GUIConfig.SetHasSingleArticleView(value); }
  bool GetConfigureIntegerOnly() const { return GUIConfig.GetConfigureIntegerOnly(); }
  void SetConfigureIntegerOnly(bool value) { GUIConfig.SetConfigureIntegerOnly(value); }
  bool GetCadAskForBom() const { return GUIConfig.GetCadAskForBom(); }
  void SetCadAskForBom(bool value) { GUIConfig.SetCadAskForBom(value); }
  bool GetAskBomDisclaimer() const { return GUIConfig.GetAskBomDisclaimer(); }
  void SetAskBomDisclaimer(bool value) { GUIConfig.SetAskBomDisclaimer(value); }
  bool GetBomExportTxt() const { return GUIConfig.GetBomExportTxt(); }
  void SetBomExportTxt(bool value) { GUIConfig.SetBomExportTxt(value); }
  bool GetDisplayProductGroups() const { return GUIConfig.GetDisplayProductGroups(); }
  void SetDisplayProductGroups(bool value) { GUIConfig.SetDisplayProductGroups(value); }
  bool GetDisplayArticleList() const { return GUIConfig.GetDisplayArticleList(); }
  void SetDisplayArticleList(bool value) { GUIConfig.SetDisplayArticleList(value); }
  bool GetDisplaySearch() const { return GUIConfig.GetDisplaySearch(); }
  void SetDisplaySearch(bool value) { GUIConfig.SetDisplaySearch(value); }
  bool GetDisplaySplash() const { return GUIConfig.GetDisplaySplash(); }
  void SetDisplaySplash(bool value) { GUIConfig.SetDisplaySplash(value); }
  bool GetDisplayDimensionalDrawing() const { return GUIConfig.GetDisplayDimensionalDrawing(); }
  void SetDisplayDimensionalDrawing(bool value) { GUIConfig.SetDisplayDimensionalDrawing(value); }
  bool GetDisplayBomIcons() const { return GUIConfig.GetDisplayBomIcons(); }
  void SetDisplayBomIcons(bool value) { GUIConfig.SetDisplayBomIcons(value); }
  bool GetDisplayConfigSavable() const { return GUIConfig.GetDisplayConfigSavable(); }
  void SetDisplayConfigSavable(bool value) { GUIConfig.SetDisplayConfigSavable(value); }
  bool GetDisplayHelp() const { return GUIConfig.GetDisplayHelp(); }
  void SetDisplayHelp(bool value) { GUIConfig.SetDisplayHelp(value); }
  bool GetDisplayEula() const { return GUIConfig.GetDisplayEula(); }
  void SetDisplayEula(bool value) { GUIConfig.SetDisplayEula(value); }
  bool GetDisplayConfigError() const { return GUIConfig.GetDisplayConfigError(); }
  void SetDisplayConfigError(bool value) { GUIConfig.SetDisplayConfigError(value); }
  bool GetTrimSearch() const { return GUIConfig.GetTrimSearch(); }
  void SetTrimSearch(bool value) { GUIConfig.SetTrimSearch(value); }
  bool GetDisplayPriceSettings() const { return GUIConfig.GetDisplayPriceSettings(); }
  void SetDisplayPriceSettings(bool value) { GUIConfig.SetDisplayPriceSettings(value); }
  bool GetDisplayOrderSettings() const { return GUIConfig.GetDisplayOrderSettings(); }
  void SetDisplayOrderSettings(bool value) { GUIConfig.SetDisplayOrderSettings(value); }
  bool GetConfigViewFlag() const { return GUIConfig.GetConfigViewFlag(); }
  void SetConfigViewFlag(bool value) { GUIConfig.SetConfigViewFlag(value); }
  bool GetDisplayLumoProducts() const { return GUIConfig.GetDisplayLumoProducts(); }
  void SetDisplayLumoProducts(bool value) { GUIConfig.SetDisplayLumoProducts(value); }
  // Text settings.
  std::wstring GetSeparator() const { return GUIConfig.GetSeparator(); }
  void SetSeparator(const std::wstring& value) { GUIConfig.SetSeparator(value); }
  std::wstring GetVersion() const { return GUIConfig.GetVersion(); }
  void SetVersion(const std::wstring& value) { GUIConfig.SetVersion(value); }
  std::wstring GetPriceFile() const { return GUIConfig.GetPriceFile(); }
  void SetPriceFile(const std::wstring& value) { GUIConfig.SetPriceFile(value); }
  std::wstring GetCurrency() const { return GUIConfig.GetCurrency(); }
  void SetCurrency(const std::wstring& value) { GUIConfig.SetCurrency(value); }
  std::wstring GetPriceReleaseDate() const { return GUIConfig.GetPriceReleaseDate(); }
  void SetPriceReleaseDate(const std::wstring& value) { GUIConfig.SetPriceReleaseDate(value); }
  std::wstring GetDefaultWeight() const { return GUIConfig.GetDefaultWeight(); }
  void SetDefaultWeight(const std::wstring& value) { GUIConfig.SetDefaultWeight(value); }
  std::wstring GetDefaultLength() const { return GUIConfig.GetDefaultLength(); }
  void SetDefaultLength(const std::wstring& value) { GUIConfig.SetDefaultLength(value); }
  std::wstring GetFormatExtension() const { return GUIConfig.GetFormatExtension(); }
  void SetFormatExtension(const std::wstring& value) { GUIConfig.SetFormatExtension(value); }
  std::wstring GetFormatDefaultName() const { return GUIConfig.GetFormatDefaultName(); }
  void SetFormatDefaultName(const std::wstring& value) { GUIConfig.SetFormatDefaultName(value); }
  std::wstring GetFileField() const { return GUIConfig.GetFileField(); }
  void SetFileField(const std::wstring& value) { GUIConfig.SetFileField(value); }
  std::wstring GetExtCat() const { return GUIConfig.GetExtCat(); }
  void SetExtCat(const std::wstring& value) { GUIConfig.SetExtCat(value); }
  std::wstring GetFormatDefaultAttrib() const { return GUIConfig.GetFormatDefaultAttrib(); }
  void SetFormatDefaultAttrib(const std::wstring& value) { GUIConfig.SetFormatDefaultAttrib(value); }
  std::wstring GetBomTemplateOffline() const { return GUIConfig.GetBomTemplateOffline(); }
  void SetBomTemplateOffline(const std::wstring& value) { GUIConfig.SetBomTemplateOffline(value); }
  std::wstring GetDefaultEmail() const { return GUIConfig.GetDefaultEmail(); }
  void SetDefaultEmail(const std::wstring& value) { GUIConfig.SetDefaultEmail(value); }
  std::wstring GetHelpFile() const { return GUIConfig.GetHelpFile(); }
  void SetHelpFile(const std::wstring& value) { GUIConfig.SetHelpFile(value); }
  std::wstring GetStartModel() const { return GUIConfig.GetStartModel(); }
  void SetStartModel(const std::wstring& value) { GUIConfig.SetStartModel(value); }
  std::wstring GetLumoProductsPath() const { return GUIConfig.GetLumoProductsPath(); }
  void SetLumoProductsPath(const std::wstring& value) { GUIConfig.SetLumoProductsPath(value); }
  std::wstring GetLumoProductsOutputPath() const { return GUIConfig.GetLumoProductsOutputPath(); }
  void SetLumoProductsOutputPath(const std::wstring& value) { GUIConfig.SetLumoProductsOutputPath(value); }
  // Catalogue values that need converting: price format 0 and 2 mean the XML price file; bill-of-materials
  // modes other than 1 to 4 are off.
  void SetPriceFormatFromCatalogue(int value) { GUIConfig.SetPriceFormat(value == 0 || value == 2); }
  void SetBomFromCatalogue(int value) { GUIConfig.SetBom(value >= 1 && value <= 4 ? value : 0); }
  bool GetVisualCombos() const { return GUIConfig.GetVisualCombos(); }
  void SetVisualCombos(bool value) { GUIConfig.SetVisualCombos(value); }
  void SetSkinByName(const std::wstring& name) { GUIConfig.SetSkinByName(name); }
  void SetThemeByName(const std::wstring& name) { GUIConfig.SetThemeByName(name); }
  void SetPreview2DModeFlag(int value) { GUIConfig.SetPreview2DModeFlag(value); }

 private:
  void ReleaseLists();
  bool OpenDatabase(const std::wstring& path);

  // The database object outlives the connection and the lists that point to it.
  CVepDBSQLite Database;
  std::unique_ptr<CVepDBConnection> Connection;
  std::unique_ptr<CProductgroupList> ProductgroupList;
  std::unique_ptr<CGUIEntryList> GUIEntryList;
  std::unique_ptr<CArticleList> ArticleList;
  std::unique_ptr<CBaseTypeList> BaseTypeList;
  std::unique_ptr<CBaseUnitList> BaseUnitList;
  std::unique_ptr<CReferenceList> ReferenceList;
  std::unique_ptr<CLanguageEntryList> LanguageEntryList;
  std::unique_ptr<CFilenameGenList> FilenameGenList;
  std::unique_ptr<CFormDataList> FormDataList;
  std::unique_ptr<CCountryList> CountryList;
  CSharedTextPool ArticleNumbers;
  int MasterLanguage = -1;
  CGUIConfig GUIConfig;
  int DataContainerMode = 0;
  bool OpenFailed = false;
  std::wstring InternalCustomerId;
};
