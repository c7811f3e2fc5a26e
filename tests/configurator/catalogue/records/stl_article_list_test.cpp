// In-memory article list: key order, iterator, language passed down, copies on add, search mode.
#include "configurator/catalogue/records/stl_article_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::wstring> Iterate(CSTLArticleList& list) {
  std::vector<std::wstring> numbers;
  CDataListIterator* iterator = list.CreateIterator();
  for (iterator->First(); iterator->IsValid(); iterator->Next())
    numbers.push_back(static_cast<CArticle*>(iterator->Current())->GetArtikelNr());
  list.DeleteIterator(iterator);
  return numbers;
}

}  // namespace

TEST(STLArticleListTest, ArticlesComeInCodeUnitOrderByIndexAndByIterator) {
  CSTLArticleList list;
  for (const wchar_t* number : {L"B", L"a", L"A9", L"A10"}) {
    const CArticle article(number, L"", -1, -1, -1);
    EXPECT_TRUE(list.Add(&article));
  }
  const std::vector<std::wstring> expected = {L"A10", L"A9", L"B", L"a"};
  EXPECT_EQ(Iterate(list), expected);
  for (int index = 0; index < 4; ++index) EXPECT_EQ(list.GetAt(index)->GetArtikelNr(), expected[index]);
  EXPECT_EQ(list.GetAt(4), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST(STLArticleListTest, IteratorOnAnEmptyListIsAtTheEndAtOnce) {
  CSTLArticleList list;
  CDataListIterator* iterator = list.CreateIterator();
  EXPECT_FALSE(iterator->IsValid()) << "not positioned before First";
  EXPECT_TRUE(iterator->First());
  EXPECT_FALSE(iterator->IsValid());
  list.DeleteIterator(iterator);
}

TEST(STLArticleListTest, StoredArticleOwnsItsAttributesApartFromTheCallersRecord) {
  CSTLArticleList list;
  {
    CArticle article(L"A1", L"", -1, -1, -1);
    CArticleAttribute attribute(5, L"A1", L"value", 1);
    article.AddAttribute(&attribute, true);
    EXPECT_TRUE(list.Add(&article));
    EXPECT_FALSE(list.Add(&article));
  }
  CArticle* stored = list.FindByArtikelNr(L"A1");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetAttributeValue(5, 1), L"value");
  CArticleAttribute more(6, L"A1", L"more", 1);
  EXPECT_TRUE(stored->AddAttribute(&more, true));
  EXPECT_EQ(list.FindByArtikelNr(L"A1")->GetAttributeValue(6, 1), L"more");
}

TEST(STLArticleListTest, LanguageReachesEveryArticle) {
  CSTLArticleList list;
  for (const wchar_t* number : {L"A1", L"A2"}) {
    CArticle article(number, L"", -1, -1, -1);
    list.Add(&article);
    CArticleLanguageAttribute text;
    text.SetArtikelNr(number);
    text.SetTypId(1);
    text.SetWert(std::wstring(L"Text ") + number);
    text.SetSpracheId(106);
    list.FindByArtikelNr(number)->AddLanguageAttribute(&text, true);
  }
  list.SetLanguage(106);
  EXPECT_EQ(list.GetLanguage(), 106);
  EXPECT_EQ(list.GetAt(1)->GetAttributeValue(1, 0), L"Text A2");
  CArticleList& abstract = list;
  abstract.SetLanguage(109);
  EXPECT_EQ(list.GetAt(0)->GetAttributeValue(1, 0), L"");
}

TEST(STLArticleListTest, RemovalAndUpdateOfAbsentNumbersChangeNothing) {
  CSTLArticleList list;
  const CArticle article(L"A1", L"ean", -1, -1, -1);
  list.Add(&article);
  const CArticle source(L"B7", L"other", 3, -1, -1);
  EXPECT_FALSE(list.RemoveByArtikelNr(L"a1"));
  EXPECT_FALSE(list.Update(L"X", &source));
  EXPECT_TRUE(list.Update(L"A1", &source));
  EXPECT_EQ(list.FindByArtikelNr(L"A1")->GetEan(), L"other");
  EXPECT_EQ(list.FindByArtikelNr(L"B7"), nullptr);
  EXPECT_TRUE(list.Remove(&article));
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(STLArticleListTest, SearchModeIsClampedAndStoredOnly) {
  CSTLArticleList list;
  EXPECT_EQ(list.GetSearchMode(), 0);
  const int cases[][2] = {{-5, 0}, {7, 2}, {1, 1}};
  for (const auto& c : cases) {
    list.SetSearchMode(c[0]);
    EXPECT_EQ(list.GetSearchMode(), c[1]);
  }
  const CArticle article(L"A1", L"", -1, -1, -1);
  list.Add(&article);
  list.SetSearchText(L"nothing matches");
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_NE(list.GetAt(0), nullptr);
}

// The tree reads a key's characters directly; a zero inside a number, a prefix and the empty number must still order
// and find as the whole texts do.
TEST(STLArticleListTest, NumbersWithZerosPrefixesAndNoTextOrderAsWholeTexts) {
  const std::vector<std::wstring> numbers = {
      std::wstring(L"A\0B", 3), std::wstring(L"A\0", 2), L"", L"AB", L"A", std::wstring(L"A\0A", 3), L"B"};
  CSTLArticleList list;
  for (const std::wstring& number : numbers) {
    const CArticle article(number, L"", -1, -1, -1);
    EXPECT_TRUE(list.Add(&article));
  }
  const CArticle again(std::wstring(L"A\0B", 3), L"", -1, -1, -1);
  EXPECT_FALSE(list.Add(&again));
  std::vector<std::wstring> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Iterate(list), sorted);
  for (const std::wstring& number : numbers) {
    const CArticle* found = list.FindByArtikelNr(number);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetArtikelNr(), number);
  }
  EXPECT_EQ(list.FindByArtikelNr(std::wstring(L"A\0C", 3)), nullptr);
  EXPECT_EQ(list.FindByArtikelNr(L"AA"), nullptr);
}

TEST(STLArticleListTest, TakeStoresTheArticleAndAnswersItOnce) {
  CSTLArticleList list;
  CArticle article(L"T-1", L"4000", 1, 2, 3);
  CArticle* stored = list.Take(std::move(article));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored, list.FindByArtikelNr(L"T-1"));
  EXPECT_EQ(stored->GetEan(), L"4000");
  CArticle twin(L"T-1", L"5000", 1, 2, 3);
  EXPECT_EQ(list.Take(std::move(twin)), nullptr);
  EXPECT_EQ(list.FindByArtikelNr(L"T-1")->GetEan(), L"4000");
}
