// The data container in both modes: opening (and failing to open) the catalogue database, the adders, the
// master language, GUI texts, the application title and the forwarded settings.
#include "configurator/catalogue/container/data_container.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/records/catalogue_db_fixture.h"
#include "configurator/catalogue/records/db_article_list.h"
#include "configurator/catalogue/records/db_lists.h"
#include "configurator/catalogue/records/stl_article_list.h"
#include "configurator/catalogue/records/stl_productgroup_list.h"
#include "qn_test_paths.h"

namespace {

const std::filesystem::path kScript = std::filesystem::path(QN_TEST_DATA_DIR) / "catalogue_db" / "artikel.sql";

std::vector<std::wstring> ArticleNumbers(CDataContainer& container) {
  std::vector<std::wstring> numbers;
  CArticleList* list = container.GetArticleList();
  CDataListIterator* iterator = list->CreateIterator();
  if (iterator == nullptr) return numbers;
  for (iterator->First(); iterator->IsValid() && numbers.size() < 100; iterator->Next()) {
    numbers.push_back(dynamic_cast<CArticle*>(iterator->Current())->GetArtikelNr());
  }
  list->DeleteIterator(iterator);
  return numbers;
}

CGUIEntry TextEntry(const std::wstring& key, const std::vector<std::pair<int, std::wstring>>& texts) {
  CGUIEntry entry(key, L"");
  for (const auto& [language, text] : texts) entry.AddLanguageEntry(CGUILanguageEntry(key, language, text), true);
  return entry;
}

TEST(DataContainerTest, InMemoryHoldsTenEmptyLists) {
  CDataContainer container(true, L"");
  EXPECT_FALSE(container.HasOpenFailed());
  EXPECT_TRUE(container.IsValid());
  EXPECT_EQ(0, container.GetDataContainerMode());
  EXPECT_EQ(-1, container.GetMasterLanguage());
  EXPECT_NE(nullptr, dynamic_cast<CSTLArticleList*>(container.GetArticleList()));
  EXPECT_NE(nullptr, dynamic_cast<CSTLProductgroupList*>(container.GetProductgroupList()));
  const std::vector<CDataList*> lists = {container.GetProductgroupList(),  container.GetGUIEntryList(),
                                         container.GetArticleList(),       container.GetBaseTypeList(),
                                         container.GetBaseUnitList(),      container.GetReferenceList(),
                                         container.GetLanguageEntryList(), container.GetFilenameGenList(),
                                         container.GetFormDataList(),      container.GetCountryList()};
  for (CDataList* list : lists) {
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, list->GetCount());
  }
}

TEST(DataContainerTest, DatabaseModeDeliversTheActiveArticleNumbers) {
  CatalogueDbFolder folder;
  const auto file = folder.Build("viewer.dat", kScript);
  CDataContainer container(false, file.wstring());
  EXPECT_FALSE(container.HasOpenFailed());
  EXPECT_TRUE(container.IsValid());
  EXPECT_EQ(1, container.GetDataContainerMode());
  EXPECT_NE(nullptr, dynamic_cast<CDBArticleList*>(container.GetArticleList()));
  EXPECT_NE(nullptr, dynamic_cast<CDBCountryList*>(container.GetCountryList()));
  const std::vector<std::wstring> active = {L"W-100", L"F-200", L"Z-400"};
  EXPECT_EQ(active, ArticleNumbers(container));
  EXPECT_EQ(active, ArticleNumbers(container));
  EXPECT_EQ(-1, container.GetProductgroupList()->GetCount());
  container.SetMasterLanguage(106);
  EXPECT_EQ(L"", container.GetText(L"Text_CAD_Configurator"));
}

TEST(DataContainerTest, UnreadableCatalogueIsAFailedOpen) {
  CatalogueDbFolder folder;
  struct Case {
    const char* what;
    std::filesystem::path file;
  };
  const std::vector<Case> cases = {
      {"missing file", folder.Path() / "viewer.dat"},
      {"not a database", folder.WriteFile("text.dat", std::string(2048, 'q'))},
      {"zero bytes", folder.WriteFile("empty.dat", "")},
      {"no Artikel table", folder.BuildFromSql("other.dat", "CREATE TABLE Preise (ArtikelNr TEXT);")},
  };
  for (const Case& c : cases) {
    CDataContainer container(false, c.file.wstring());
    EXPECT_TRUE(container.HasOpenFailed()) << c.what;
    EXPECT_TRUE(container.IsValid()) << c.what << ": the database lists are there all the same";
    EXPECT_TRUE(ArticleNumbers(container).empty()) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "viewer.dat")) << "a missing catalogue is never created";
  EXPECT_EQ(0u, std::filesystem::file_size(folder.Path() / "empty.dat"));
}

TEST(DataContainerTest, ResetKeepsSettingsAndLanguageAndEmptiesTheLists) {
  CatalogueDbFolder folder;
  const auto file = folder.Build("viewer.dat", kScript);
  CDataContainer container(false, file.wstring());
  container.SetMasterLanguage(109);
  container.SetVersion(L"4.2");
  container.SetInternalCustomerId(L"K-17");

  container.Reset(false);
  EXPECT_FALSE(container.HasOpenFailed()) << "a reset opens nothing, and that is no failure";
  EXPECT_EQ(1, container.GetDataContainerMode());
  EXPECT_TRUE(ArticleNumbers(container).empty());

  container.Reset(true);
  CArticle article(L"A-1", L"", 1, 1, 1);
  ASSERT_TRUE(container.AddArticle(&article, true));
  container.Reset(true);
  EXPECT_EQ(0, container.GetDataContainerMode());
  EXPECT_EQ(0, container.GetArticleList()->GetCount());
  EXPECT_EQ(109, container.GetMasterLanguage());
  EXPECT_EQ(L"4.2", container.GetVersion());
  EXPECT_EQ(L"K-17", container.GetInternalCustomerId());
}

TEST(DataContainerTest, IteratorOfAClosedCatalogueEndsItsWalk) {
  CatalogueDbFolder folder;
  const auto file = folder.Build("viewer.dat", kScript);
  CDataContainer container(false, file.wstring());
  CDataListIterator* iterator = container.GetArticleList()->CreateIterator();
  ASSERT_TRUE(iterator->First());
  container.Reset(false);
  EXPECT_FALSE(iterator->IsValid());
  EXPECT_EQ(nullptr, iterator->Current());
  EXPECT_FALSE(iterator->First());
  delete iterator;
}

TEST(DataContainerTest, AddersRefuseDuplicatesAndMissingParents) {
  CDataContainer container(true, L"");
  CLanguageEntry german;
  german.Id = 106;
  german.Name = L"Deutsch";
  EXPECT_TRUE(container.AddLanguageEntry(&german, true));
  EXPECT_FALSE(container.AddLanguageEntry(&german, true));
  EXPECT_EQ(1, container.GetLanguageEntryList()->GetCount());

  CProductgroupLanguage groupText;
  groupText.SetPgId(42);
  groupText.SetSprache(106);
  EXPECT_FALSE(container.AddProductgroupLanguage(groupText, true));
  CProductgroupArtikelEntry placement;
  placement.SetPgId(42);
  placement.SetSprache(106);
  placement.SetArtikelNr(L"W-100");
  EXPECT_FALSE(container.AddProductgroupArtikelEntry(placement, true)) << "no group 42";

  CProductgroup group;
  group.SetPgId(42);
  ASSERT_TRUE(container.AddProductgroup(&group, true));
  EXPECT_FALSE(container.AddProductgroup(&group, true));
  EXPECT_TRUE(container.AddProductgroupLanguage(groupText, true));
  EXPECT_TRUE(container.AddProductgroupArtikelEntry(placement, true));

  CArticleAttribute price(20, L"W-100", L"12.50", 2);
  EXPECT_FALSE(container.AddArticleAttribute(&price, true)) << "no article W-100";
  CArticle article(L"W-100", L"", 1, 1, 1);
  ASSERT_TRUE(container.AddArticle(&article, true));
  EXPECT_TRUE(container.AddArticleAttribute(&price, true));
  EXPECT_EQ(L"12.50",
            container.GetArticleList()->FindByArtikelNr(L"W-100")->GetAttributeValue(20, CArticle::PlainOnly));

  CGUILanguageEntry translation(L"Text_Unknown", 106, L"Unbekannt");
  EXPECT_FALSE(container.AddGUILanguageEntry(translation, true));
}

TEST(DataContainerTest, MasterLanguageReachesTheStoredRecords) {
  CDataContainer container(true, L"");
  CProductgroup group;
  group.SetPgId(1);
  container.AddProductgroup(&group, true);
  CArticle article(L"W-100", L"", 1, 1, 1);
  container.AddArticle(&article, true);
  CGUIEntry title = TextEntry(L"Text_CAD_Configurator", {{100, L"Configurator"}, {106, L"Konfigurator"}});
  container.AddGUIEntry(&title, true);

  container.SetMasterLanguage(106);
  EXPECT_EQ(106, container.GetProductgroupList()->FindByPgId(1)->GetLanguage());
  EXPECT_EQ(106, container.GetArticleList()->FindByArtikelNr(L"W-100")->GetLanguage());
  EXPECT_EQ(106, container.GetGUIEntryList()->FindByRessourcenId(L"Text_CAD_Configurator")->GetLanguage());
  EXPECT_EQ(106, container.GetBaseTypeList()->GetLanguage());
  EXPECT_EQ(L"Konfigurator", container.GetText(L"Text_CAD_Configurator"));
  EXPECT_EQ(L"Konfigurator", container.GetText(L"TEXT_cad_configurator")) << "keys match without regard to case";
  EXPECT_EQ(L"", container.GetText(L"Text_Unknown"));

  container.SetMasterLanguage(100);
  EXPECT_EQ(L"Configurator", container.GetText(L"Text_CAD_Configurator"));
  container.SetMasterLanguage(109);
  EXPECT_EQ(L"", container.GetText(L"Text_CAD_Configurator")) << "no other language is tried";
}

TEST(DataContainerTest, GUIEntryAddedLaterAnswersInTheMasterLanguage) {
  CDataContainer container(true, L"");
  container.SetMasterLanguage(106);
  CGUIEntry entry = TextEntry(L"Text_Ok", {{100, L"OK"}, {106, L"Jawohl"}});
  ASSERT_TRUE(container.AddGUIEntry(&entry, true));
  EXPECT_EQ(106, entry.GetLanguage());
  EXPECT_EQ(L"Jawohl", container.GetText(L"Text_Ok"));
}

TEST(DataContainerTest, ApplicationTitleAddsTheVersion) {
  CDataContainer container(true, L"");
  CGUIEntry title = TextEntry(L"Text_CAD_Configurator", {{100, L"Quantrel Configurator"}});
  container.AddGUIEntry(&title, true);
  container.SetMasterLanguage(100);
  EXPECT_EQ(L"Quantrel Configurator", container.GetApplicationTitle());
  container.SetVersion(L"2.1");
  EXPECT_EQ(L"Quantrel Configurator 2.1", container.GetApplicationTitle());
}

TEST(DataContainerTest, CatalogueValuesAreConverted) {
  CDataContainer container(true, L"");
  struct ModeCase {
    int value, mode;
  };
  for (const ModeCase& c : std::vector<ModeCase>{{0, 0}, {-3, 0}, {1, 1}, {7, 1}}) {
    container.SetDataContainerFromCatalogue(c.value);
    EXPECT_EQ(c.mode, container.GetDataContainerMode()) << c.value;
  }
  struct BomCase {
    int value, bom;
  };
  for (const BomCase& c : std::vector<BomCase>{{4, 4}, {1, 1}, {5, 0}, {-1, 0}}) {
    container.SetBomFromCatalogue(c.value);
    EXPECT_EQ(c.bom, container.GetBom()) << c.value;
  }
  struct FormatCase {
    int value;
    bool xml;
  };
  for (const FormatCase& c : std::vector<FormatCase>{{0, true}, {2, true}, {1, false}, {3, false}}) {
    container.SetPriceFormatFromCatalogue(c.value);
    EXPECT_EQ(c.xml, container.GetPriceFormat()) << c.value;
  }
}

TEST(DataContainerTest, SettingsAreForwardedBothWays) {
  CDataContainer container(true, L"");
  CGUIConfig* config = container.GetGUIConfig();
  container.SetHasPrices(true);
  container.SetLeftDockWidth(321);
  container.SetCurrency(L"EUR");
  EXPECT_TRUE(config->GetHasPrices());
  EXPECT_EQ(321, config->GetLeftDockWidth());
  EXPECT_EQ(L"EUR", config->GetCurrency());
  config->SetPriceFile(L"/data/preise.txt");
  config->SetDisplaySplash(false);
  EXPECT_EQ(L"/data/preise.txt", container.GetPriceFile());
  EXPECT_FALSE(container.GetDisplaySplash());
  container.SetSkinByName(L"Office2007Black");
  EXPECT_EQ(4, container.GetSkin());
  container.SetVisualCombos(true);
  EXPECT_TRUE(container.GetVisualCombos());
}

}  // namespace
