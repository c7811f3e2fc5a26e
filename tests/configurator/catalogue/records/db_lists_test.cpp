// The database-mode lists that keep nothing: no count, no iterator, nothing found, targets left alone.
#include "configurator/catalogue/records/db_lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "configurator/catalogue/records/base_type.h"
#include "configurator/catalogue/records/base_unit.h"
#include "configurator/catalogue/records/db_article_list.h"

namespace {

TEST(DbListsTest, NoListCanBeCountedAndOnlyTheArticleListWalks) {
  std::vector<std::unique_ptr<CDataList>> lists;
  lists.push_back(std::make_unique<CDBProductgroupList>());
  lists.push_back(std::make_unique<CDBGUIEntryList>());
  lists.push_back(std::make_unique<CDBBaseTypeList>());
  lists.push_back(std::make_unique<CDBBaseUnitList>());
  lists.push_back(std::make_unique<CDBReferenceList>());
  lists.push_back(std::make_unique<CDBLanguageEntryList>());
  lists.push_back(std::make_unique<CDBFilenameGenList>());
  lists.push_back(std::make_unique<CDBFormDataList>());
  lists.push_back(std::make_unique<CDBCountryList>());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(-1, lists[i]->GetCount()) << "list " << i;
    EXPECT_EQ(nullptr, lists[i]->CreateIterator()) << "list " << i;
  }
  CDBArticleList articles(nullptr, nullptr);
  EXPECT_EQ(-1, articles.GetCount());
  CDataListIterator* iterator = articles.CreateIterator();
  EXPECT_NE(nullptr, iterator);
  articles.DeleteIterator(iterator);
}

TEST(DbListsTest, StoredRecordsAreNotFoundAndTargetsStayUnchanged) {
  CDBBaseUnitList units;
  CBaseUnit unit;
  unit.SetEid(4);
  unit.SetEText(L"mm");
  EXPECT_TRUE(units.Add(&unit));
  CBaseUnit unitTarget;
  unitTarget.SetEText(L"unchanged");
  EXPECT_FALSE(units.GetByEid(4, &unitTarget));
  EXPECT_EQ(L"unchanged", unitTarget.GetEText());

  CDBBaseTypeList types;
  CBaseType typeTarget;
  typeTarget.SetRessourcenId(L"Text_unchanged");
  EXPECT_TRUE(types.GetByTypId(3, &typeTarget));
  EXPECT_EQ(L"Text_unchanged", typeTarget.GetRessourcenId());

  CDBLanguageEntryList languages;
  EXPECT_EQ(L"", languages.GetNameById(106));
  EXPECT_EQ(L"", languages.GetNameAt(0));
  EXPECT_EQ(-1, languages.FindIdByName(L"Deutsch"));
  EXPECT_EQ(-1, languages.GetIdAt(0));

  CDBGUIEntryList texts;
  EXPECT_EQ(L"", texts.GetText(L"Text_CAD_Configurator"));
}

}  // namespace
