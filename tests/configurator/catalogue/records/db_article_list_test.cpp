// The database article list: walking the active articles, the article handed out per row, binding rules and
// an iterator that outlives its connection.
#include "configurator/catalogue/records/db_article_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/records/catalogue_db_fixture.h"
#include "configurator/catalogue/records/db_lists.h"
#include "configurator/catalogue/records/stl_article_list.h"
#include "configurator/catalogue/records/vep_db_sqlite.h"
#include "qn_test_paths.h"

namespace {

const std::filesystem::path kScript = std::filesystem::path(QN_TEST_DATA_DIR) / "catalogue_db" / "artikel.sql";
const std::vector<std::wstring> kActive = {L"W-100", L"F-200", L"Z-400"};

struct IteratorDeleter {
  void operator()(CDataListIterator* iterator) const { delete iterator; }
};
using IteratorPtr = std::unique_ptr<CDataListIterator, IteratorDeleter>;

class DbArticleListTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenWith(std::string()); }

  void OpenWith(const std::string& extraSql) {
    m_List.reset();
    m_Connection.reset();
    const auto file = m_Folder.Build(extraSql.empty() ? "viewer.dat" : "extra.dat", kScript, extraSql);
    m_Connection = m_Database.CreateConnection(file.wstring());
    ASSERT_EQ(0, m_Connection->Open());
    m_List = std::make_unique<CDBArticleList>(&m_Database, m_Connection.get());
  }

  IteratorPtr Iterator() { return IteratorPtr(m_List->CreateIterator()); }

  // The numbers of a whole walk; every article handed out must be active.
  static std::vector<std::wstring> Walk(CDataListIterator& iterator) {
    std::vector<std::wstring> numbers;
    for (iterator.First(); iterator.IsValid() && numbers.size() < 100; iterator.Next()) {
      auto* article = dynamic_cast<CArticle*>(iterator.Current());
      if (article == nullptr) {
        ADD_FAILURE() << "no article on a valid row";
        break;
      }
      EXPECT_TRUE(article->GetAktiv());
      numbers.push_back(article->GetArtikelNr());
    }
    return numbers;
  }

  CatalogueDbFolder m_Folder;
  CVepDBSQLite m_Database;
  std::unique_ptr<CVepDBConnection> m_Connection;
  std::unique_ptr<CDBArticleList> m_List;
};

TEST_F(DbArticleListTest, WalksExactlyTheActiveArticlesEveryTime) {
  auto iterator = Iterator();
  ASSERT_NE(nullptr, iterator);
  EXPECT_EQ(kActive, Walk(*iterator));
  EXPECT_EQ(kActive, Walk(*iterator)) << "a second First starts the walk over";
  EXPECT_EQ(-1, m_List->GetCount());
}

TEST_F(DbArticleListTest, KeepsNoArticleOfItsOwn) {
  auto iterator = Iterator();
  ASSERT_TRUE(iterator->First());
  EXPECT_EQ(-1, m_List->GetCount());
  EXPECT_EQ(nullptr, m_List->FindByArtikelNr(L"W-100"));
  EXPECT_EQ(nullptr, m_List->GetAt(0));
  CArticle article(L"N-1", L"", 1, 1, 1);
  EXPECT_TRUE(m_List->Add(&article));
  EXPECT_EQ(nullptr, m_List->FindByArtikelNr(L"N-1"));
}

TEST_F(DbArticleListTest, CurrentIsOneArticlePerRow) {
  auto iterator = Iterator();
  ASSERT_TRUE(iterator->First());
  auto* first = dynamic_cast<CArticle*>(iterator->Current());
  ASSERT_NE(nullptr, first);
  first->SetEan(L"4006381333931");
  first->SetMengeEinheit(7);
  CClassBase* again = iterator->Current();
  EXPECT_EQ(first, again);
  EXPECT_EQ(L"W-100", first->GetArtikelNr());
  EXPECT_EQ(L"4006381333931", first->GetEan()) << "the same row keeps what the caller wrote";

  ASSERT_TRUE(iterator->Next());
  auto* second = dynamic_cast<CArticle*>(iterator->Current());
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(L"F-200", second->GetArtikelNr());
  EXPECT_EQ(L"", second->GetEan()) << "nothing carries over from the previous row";
  EXPECT_EQ(CArticle().GetMengeEinheit(), second->GetMengeEinheit());
}

TEST_F(DbArticleListTest, NullArticleNumberGivesAnEmptyNumber) {
  OpenWith("DELETE FROM Artikel; INSERT INTO Artikel VALUES (NULL, 'ohne Nummer', -1);");
  auto iterator = Iterator();
  EXPECT_EQ(std::vector<std::wstring>{L""}, Walk(*iterator));
}

// Each row's number is written over the memory of the one before, unless a caller still holds that number.
TEST_F(DbArticleListTest, EveryRowReadsItsOwnNumberAndKeptNumbersStay) {
  const struct {
    const char* stored;
    std::wstring number;
  } rows[] = {
      {"'A-1'", L"A-1"},
      {"'A-100000'", L"A-100000"},  // longer than the one before
      {"'B-2'", L"B-2"},            // shorter
      {"'Zahnr\u00e4der-7'", L"Zahnr\u00e4der-7"},
      {"NULL", L""},
      {"CAST(X'5A61686E72E4' AS TEXT)", L"Zahnr\u00e4"},  // single-byte form
      {"''", L""},
      {"'C-3'", L"C-3"},
  };
  std::string sql = "DELETE FROM Artikel;";
  std::vector<std::wstring> expected;
  for (const auto& row : rows) {
    sql += std::string("INSERT INTO Artikel VALUES (") + row.stored + ", '', -1);";
    expected.push_back(row.number);
  }
  OpenWith(sql);
  auto iterator = Iterator();
  EXPECT_EQ(expected, Walk(*iterator));

  // The second walk keeps every row's number, as a caller storing the articles it saw would.
  std::vector<CSharedText> kept;
  for (iterator->First(); iterator->IsValid(); iterator->Next()) {
    auto* article = dynamic_cast<CArticle*>(iterator->Current());
    ASSERT_NE(nullptr, article);
    EXPECT_EQ(!article->GetArtikelNr().empty(), article->IsValid()) << "an empty number is no number";
    kept.push_back(article->GetSharedArtikelNr());
  }
  std::vector<std::wstring> keptNumbers;
  for (const CSharedText& number : kept) keptNumbers.push_back(number.Get());
  EXPECT_EQ(expected, keptNumbers);
}

TEST_F(DbArticleListTest, IteratorsWalkIndependently) {
  auto one = Iterator();
  auto two = Iterator();
  ASSERT_TRUE(one->First());
  ASSERT_TRUE(two->First());
  ASSERT_TRUE(one->Next());
  EXPECT_EQ(L"F-200", dynamic_cast<CArticle*>(one->Current())->GetArtikelNr());
  EXPECT_EQ(L"W-100", dynamic_cast<CArticle*>(two->Current())->GetArtikelNr());
}

TEST_F(DbArticleListTest, BindsOnlyToAReadyDatabaseArticleList) {
  CDBArticleListIterator iterator;
  CSTLArticleList inMemory;
  CDBProductgroupList groups;
  EXPECT_FALSE(iterator.SetList(&inMemory));
  EXPECT_FALSE(iterator.SetList(&groups));
  EXPECT_FALSE(iterator.SetList(nullptr));
  EXPECT_FALSE(iterator.First());
  EXPECT_FALSE(iterator.IsValid());
  EXPECT_EQ(nullptr, iterator.Current());

  m_List->Clear();
  auto afterClear = Iterator();
  EXPECT_FALSE(afterClear->First());
  EXPECT_FALSE(afterClear->IsValid());
  EXPECT_FALSE(afterClear->Next());
  EXPECT_EQ(nullptr, afterClear->Current());
}

TEST_F(DbArticleListTest, IteratorOutlivingItsConnectionEndsTheWalk) {
  auto iterator = Iterator();
  ASSERT_TRUE(iterator->First());
  ASSERT_TRUE(iterator->IsValid());
  m_List.reset();
  m_Connection.reset();
  EXPECT_FALSE(iterator->IsValid());
  EXPECT_EQ(nullptr, iterator->Current());
  EXPECT_FALSE(iterator->Next());
  EXPECT_FALSE(iterator->First());
  EXPECT_FALSE(iterator->IsValid());
}

TEST_F(DbArticleListTest, CatalogueWithoutArticleTableYieldsNothing) {
  const auto file = m_Folder.BuildFromSql("other.dat", "CREATE TABLE Preise (ArtikelNr TEXT);");
  auto connection = m_Database.CreateConnection(file.wstring());
  ASSERT_EQ(0, connection->Open());
  CDBArticleList list(&m_Database, connection.get());
  IteratorPtr iterator(list.CreateIterator());
  EXPECT_FALSE(iterator->First());
  EXPECT_FALSE(iterator->IsValid());
  EXPECT_EQ(nullptr, iterator->Current());
}

}  // namespace
