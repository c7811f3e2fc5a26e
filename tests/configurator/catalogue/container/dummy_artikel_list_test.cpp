// Filling the article cache from the catalogue: descriptions by language, dimensions, visibility, articles
// from the database with their number only, elements that are not articles, and repeated numbers.
#include "configurator/catalogue/container/dummy_artikel_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/catalogue_db_fixture.h"
#include "configurator/catalogue/records/productgroup.h"
#include "qn_test_paths.h"

namespace {

void AddDescription(CDataContainer& container, const std::wstring& number, int language, const std::wstring& text) {
  CArticleLanguageAttribute attribute;
  attribute.SetTypId(3);
  attribute.SetArtikelNr(number);
  attribute.SetWert(text);
  attribute.SetSpracheId(language);
  ASSERT_TRUE(container.AddArticleLanguageAttribute(&attribute, true));
}

CArtikelDaten Cached(CArtikelList& cache, const std::wstring& number) {
  CArtikelDaten record;
  EXPECT_TRUE(cache.Lookup(record, number)) << std::string(number.begin(), number.end());
  return record;
}

TEST(DummyArtikelListTest, FillsDescriptionsDimensionsAndVisibility) {
  CDataContainer container(true, L"");
  for (const wchar_t* number : {L"W-100", L"F-200", L"Z-400"}) {
    CArticle article(number, L"", 1, 1, 1);
    ASSERT_TRUE(container.AddArticle(&article, true));
  }
  AddDescription(container, L"W-100", 100, L"Shaft");
  AddDescription(container, L"W-100", 106, L"Welle");
  AddDescription(container, L"W-100", 109, L"Arbre");
  AddDescription(container, L"F-200", 106, L"Flansch");
  CArticleAttribute dimensions(8, L"W-100", L"20 x 300", -1);
  ASSERT_TRUE(container.AddArticleAttribute(&dimensions, true));
  container.SetMasterLanguage(106);

  CDummyArtikelList cache;
  cache.Fill(container.GetArticleList());

  const CArtikelDaten shaft = Cached(cache, L"W-100");
  EXPECT_EQ(L"W-100", shaft.GetOrderNumber());
  EXPECT_EQ(L"Shaft", shaft.GetDescriptionEnglish());
  EXPECT_EQ(L"Welle", shaft.GetDescription());
  EXPECT_EQ(L"Arbre", shaft.GetDescriptionFrench());
  EXPECT_EQ(L"20 x 300", shaft.GetDimensions());
  EXPECT_EQ(L"+", shaft.GetVisibility());
  EXPECT_EQ(L"", shaft.GetPrice());

  const CArtikelDaten flange = Cached(cache, L"F-200");
  EXPECT_EQ(L"Flansch", flange.GetDescription());
  EXPECT_EQ(L"", flange.GetDescriptionEnglish());
  EXPECT_EQ(L"", flange.GetDescriptionFrench());

  const CArtikelDaten bare = Cached(cache, L"Z-400");
  EXPECT_EQ(L"+", bare.GetVisibility());
  EXPECT_EQ(L"", bare.GetDescription());
  EXPECT_EQ(L"kg", bare.GetWeightUnit());
}

TEST(DummyArtikelListTest, FillsFromTheCatalogueDatabase) {
  CatalogueDbFolder folder;
  const auto file =
      folder.Build("viewer.dat", std::filesystem::path(QN_TEST_DATA_DIR) / "catalogue_db" / "artikel.sql");
  CDataContainer container(false, file.wstring());
  CDummyArtikelList cache;
  cache.Fill(container.GetArticleList());
  for (const wchar_t* number : {L"W-100", L"F-200", L"Z-400"}) {
    const CArtikelDaten record = Cached(cache, number);
    EXPECT_EQ(number, record.GetOrderNumber());
    EXPECT_EQ(L"+", record.GetVisibility());
    EXPECT_EQ(L"", record.GetDescription());
    EXPECT_EQ(L"0.0", record.GetBaseWeight());
  }
  CArtikelDaten inactive;
  EXPECT_FALSE(cache.Lookup(inactive, L"L-300"));
}

// A list that yields whatever it was given, duplicates and non-articles included.
class CFakeList : public CDataList {
 public:
  class CIterator : public CDataListIterator {
   public:
    explicit CIterator(CFakeList* list) : Records(list->Records) {}
    bool First() override {
      Index = 0;
      return true;
    }
    bool Next() override {
      ++Index;
      return true;
    }
    bool IsValid() override { return Index < Records.size(); }
    CClassBase* Current() override { return IsValid() ? Records[Index] : nullptr; }

   private:
    std::vector<CClassBase*>& Records;
    std::size_t Index = 0;
  };

  CDataListIterator* CreateIterator() override { return new CIterator(this); }
  int GetCount() override { return static_cast<int>(Records.size()); }
  std::vector<CClassBase*> Records;
};

TEST(DummyArtikelListTest, SkipsOtherRecordsAndKeepsTheFirstOfARepeatedNumber) {
  CDataContainer container(true, L"");
  CArticle first(L"W-100", L"", 1, 1, 1);
  container.AddArticle(&first, true);
  AddDescription(container, L"W-100", 106, L"erste Welle");
  CArticle second(L"W-100", L"", 1, 1, 1);
  CArticleLanguageAttribute other;
  other.SetTypId(3);
  other.SetArtikelNr(L"W-100");
  other.SetWert(L"zweite Welle");
  other.SetSpracheId(106);
  ASSERT_TRUE(second.AddLanguageAttribute(&other, true));
  CProductgroup notAnArticle;
  notAnArticle.SetPgId(1);

  CFakeList list;
  list.Records = {&notAnArticle, container.GetArticleList()->FindByArtikelNr(L"W-100"), &notAnArticle, &second};
  CDummyArtikelList cache;
  cache.Fill(&list);
  EXPECT_EQ(L"erste Welle", Cached(cache, L"W-100").GetDescription());
}

TEST(DummyArtikelListTest, EmptyOrMissingListLeavesTheCacheEmpty) {
  CDataContainer container(true, L"");
  CDummyArtikelList cache;
  cache.Fill(nullptr);
  cache.Fill(container.GetArticleList());
  cache.Fill(container.GetBaseTypeList());  // a list without an iterator
  CArtikelDaten record;
  EXPECT_FALSE(cache.Lookup(record, L""));
}

TEST(DummyArtikelListTest, DescriptionTextOfNoArticleIsEmpty) {
  std::wstring text = L"stale";
  CDummyArtikelList::GetDescriptionText(nullptr, 106, text);
  EXPECT_EQ(L"", text);
  CArticle bare(L"W-100", L"", 1, 1, 1);
  text = L"stale";
  CDummyArtikelList::GetDescriptionText(&bare, 106, text);
  EXPECT_EQ(L"", text);
}

}  // namespace
