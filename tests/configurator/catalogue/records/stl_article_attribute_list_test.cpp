// Article attribute lists: keys, first-one-wins, the unit rule of sizes and prices, index bounds and updates.
#include "configurator/catalogue/records/stl_article_attribute_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/records/record_builders.h"

TEST(ArticleAttributeListTest, SecondAttributeOfTheSameTypeIsRefusedAndTheFirstStays) {
  CSTLArticleAttributeList list;
  CArticleAttribute first(5, L"A1", L"first", 3);
  CArticleAttribute second(5, L"A1", L"second", 4);
  EXPECT_TRUE(list.Add(&first));
  EXPECT_FALSE(list.Add(&second));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.FindByKey(L"A1", 5)->GetWert(), L"first");
  EXPECT_EQ(list.FindByKey(L"A1", 5)->GetEinheit(), 3);
  EXPECT_EQ(second.GetEinheit(), 4);
}

TEST(ArticleAttributeListTest, SizesAndPricesTakeTheirUnitFromTheType15Attribute) {
  struct Case {
    const wchar_t* type15;  // null: no type-15 attribute stored
    int typId;
    int expectedUnit;
  };
  const Case cases[] = {
      {L"1", 20, 8}, {L"3", 20, 9}, {L"13", 20, 1}, {L"", 20, 1},
      {L"3", 16, 9}, {L"1", 16, 8}, {L"3", 17, 6},  {nullptr, 20, 6},
  };
  for (const Case& c : cases) {
    CSTLArticleAttributeList list;
    if (c.type15 != nullptr) {
      CArticleAttribute unitSource(15, L"A1", c.type15, -1);
      list.Add(&unitSource);
    }
    CArticleAttribute attribute(c.typId, L"A1", L"12.50", 6);
    ASSERT_TRUE(list.Add(&attribute));
    EXPECT_EQ(list.FindByKey(L"A1", c.typId)->GetEinheit(), c.expectedUnit) << c.typId;
    EXPECT_EQ(attribute.GetEinheit(), c.expectedUnit) << "the caller's record changes as well";
  }
}

TEST(ArticleAttributeListTest, UnitRuleSeesOnlyEarlierAttributesOfTheSameArticle) {
  CSTLArticleAttributeList list;
  CArticleAttribute price(20, L"A1", L"9.90", 6);
  list.Add(&price);
  CArticleAttribute otherArticle(15, L"A2", L"3", -1);
  list.Add(&otherArticle);
  CArticleAttribute unitSource(15, L"A1", L"3", -1);
  list.Add(&unitSource);
  EXPECT_EQ(list.FindByKey(L"A1", 20)->GetEinheit(), 6);
}

TEST(ArticleAttributeListTest, LanguageListKeysByLanguageAndUsesTheType15OfTheSameLanguage) {
  CSTLArticleLanguageAttributeList list;
  CArticleLanguageAttribute german = LanguageAttribute(5, L"Schraube", 106);
  CArticleLanguageAttribute french = LanguageAttribute(5, L"vis", 109);
  CArticleLanguageAttribute again = LanguageAttribute(5, L"Mutter", 106);
  EXPECT_TRUE(list.Add(&german));
  EXPECT_TRUE(list.Add(&french));
  EXPECT_FALSE(list.Add(&again));
  EXPECT_EQ(list.GetCount(), 2);

  CArticleLanguageAttribute unitSource = LanguageAttribute(15, L"3", 109);
  list.Add(&unitSource);
  CArticleLanguageAttribute germanPrice = LanguageAttribute(20, L"5", 106, 6);
  CArticleLanguageAttribute frenchPrice = LanguageAttribute(20, L"5", 109, 6);
  list.Add(&germanPrice);
  list.Add(&frenchPrice);
  EXPECT_EQ(list.FindByKey(L"A1", 20, 106)->GetEinheit(), 6);
  EXPECT_EQ(list.FindByKey(L"A1", 20, 109)->GetEinheit(), 9);
}

TEST(ArticleAttributeListTest, LanguageListRemovesAndUpdatesOneLanguageOnly) {
  CSTLArticleLanguageAttributeList list;
  CArticleLanguageAttribute german = LanguageAttribute(5, L"Schraube", 106);
  CArticleLanguageAttribute french = LanguageAttribute(5, L"vis", 109);
  list.Add(&german);
  list.Add(&french);

  CArticleLanguageAttribute source = LanguageAttribute(5, L"Bolzen", 106);
  EXPECT_TRUE(list.Update(L"A1", 5, 106, &source));
  EXPECT_EQ(list.FindByKey(L"A1", 5, 106)->GetWert(), L"Bolzen");
  EXPECT_EQ(list.FindByKey(L"A1", 5, 109)->GetWert(), L"vis");

  EXPECT_TRUE(list.Remove(&german));
  EXPECT_EQ(list.FindByKey(L"A1", 5, 106), nullptr);
  EXPECT_NE(list.FindByKey(L"A1", 5, 109), nullptr);
  EXPECT_FALSE(list.RemoveByKey(L"A1", 5, 106));
}

TEST(ArticleAttributeListTest, IndexOutsideTheListGivesNull) {
  CSTLArticleAttributeList list;
  EXPECT_EQ(list.GetAt(0), nullptr);
  CArticleAttribute b(1, L"B", L"x", -1);
  CArticleAttribute a(2, L"A", L"y", -1);
  list.Add(&b);
  list.Add(&a);
  EXPECT_EQ(list.GetAt(0)->GetArtikelNr(), L"A");
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(2), nullptr);
}

TEST(ArticleAttributeListTest, UpdateOverwritesFieldsButTheRecordStaysUnderItsOldKey) {
  CSTLArticleAttributeList list;
  CArticleAttribute stored(5, L"A1", L"old", 1);
  list.Add(&stored);
  CArticleAttribute source(7, L"B2", L"new", 2);
  EXPECT_FALSE(list.Update(L"A1", 6, &source));
  EXPECT_EQ(list.FindByKey(L"A1", 5)->GetWert(), L"old");

  EXPECT_TRUE(list.Update(L"A1", 5, &source));
  const CArticleAttribute* updated = list.FindByKey(L"A1", 5);
  ASSERT_NE(updated, nullptr);
  EXPECT_EQ(updated->GetWert(), L"new");
  EXPECT_EQ(updated->GetTypId(), 7);
  EXPECT_EQ(list.FindByKey(L"B2", 7), nullptr);
  EXPECT_TRUE(list.Remove(&stored));
  EXPECT_EQ(list.GetCount(), 0);
}

// A record an update gave other key fields stays filed under its old key among the others: lookups, inserts
// around it, removal and copies keep finding each record under its key, and its new key stays free.
TEST(ArticleAttributeListTest, RecordUpdatedToOtherKeyFieldsKeepsItsPlaceInTheOrder) {
  CSTLArticleLanguageAttributeList list;
  for (int typId : {2, 5, 8}) {
    CArticleLanguageAttribute attribute = LanguageAttribute(typId, L"v" + std::to_wstring(typId), 106);
    ASSERT_TRUE(list.Add(&attribute));
  }
  CArticleLanguageAttribute source = LanguageAttribute(9, L"moved", 109);
  source.SetArtikelNr(L"A0");
  ASSERT_TRUE(list.Update(L"A1", 5, 106, &source));
  for (int typId : {1, 4, 6, 9}) {
    CArticleLanguageAttribute attribute = LanguageAttribute(typId, L"n" + std::to_wstring(typId), 106);
    ASSERT_TRUE(list.Add(&attribute)) << typId;
  }
  EXPECT_TRUE(list.Add(&source)) << "the new key of the updated record is still free";

  const std::unique_ptr<CArticleLanguageAttributeList> copy = list.Clone();
  for (CArticleLanguageAttributeList* each : {static_cast<CArticleLanguageAttributeList*>(&list), copy.get()}) {
    ASSERT_EQ(each->GetCount(), 8);
    EXPECT_EQ(each->GetAt(0)->GetArtikelNr(), L"A0") << "the record added under the updated record's new key";
    EXPECT_EQ(each->GetAt(3)->GetWert(), L"n4");
    EXPECT_EQ(each->GetAt(4)->GetWert(), L"moved") << "still between types 4 and 6 of A1";
    EXPECT_EQ(each->GetAt(5)->GetWert(), L"n6");
    ASSERT_NE(each->FindByKey(L"A1", 5, 106), nullptr);
    EXPECT_EQ(each->FindByKey(L"A1", 5, 106)->GetWert(), L"moved");
    for (int typId : {1, 2, 4, 6, 8, 9}) EXPECT_NE(each->FindByKey(L"A1", typId, 106), nullptr) << typId;
  }
  EXPECT_TRUE(list.RemoveByKey(L"A1", 5, 106));
  EXPECT_EQ(list.FindByKey(L"A1", 5, 106), nullptr);
  CArticleLanguageAttribute again = LanguageAttribute(5, L"again", 106);
  EXPECT_TRUE(list.Add(&again));
  EXPECT_EQ(list.GetAt(4)->GetWert(), L"again");
  EXPECT_EQ(copy->FindByKey(L"A1", 5, 106)->GetWert(), L"moved") << "the copy keeps its own records";
}

// The first records share one block and later ones are made one by one: records handed out stay in place while
// others come and go, removals free what they must, and a copy owns its own records; with room reserved
// beforehand (none, less than the records, all of them) as without.
TEST(ArticleAttributeListTest, RecordsStayInPlaceBeyondTheFirstBlockAndThroughRemovals) {
  for (const std::size_t reserved : {0, 3, 20}) {
    SCOPED_TRACE(reserved);
    CSTLArticleAttributeList list;
    list.Reserve(reserved);
    std::vector<CArticleAttribute*> handed;
    for (int typId = 0; typId < 20; ++typId) {
      CArticleAttribute attribute(typId, L"A-1", L"v" + std::to_wstring(typId), 0);
      ASSERT_TRUE(list.Add(&attribute));
      handed.push_back(list.FindByKey(L"A-1", typId));
    }
    for (int typId = 0; typId < 20; typId += 3) EXPECT_TRUE(list.RemoveByKey(L"A-1", typId));
    for (int typId = 0; typId < 20; typId += 3) {
      CArticleAttribute attribute(typId, L"A-1", L"again", 0);
      EXPECT_TRUE(list.Add(&attribute));
    }
    for (int typId = 0; typId < 20; ++typId) {
      CArticleAttribute* found = list.FindByKey(L"A-1", typId);
      ASSERT_NE(found, nullptr);
      if (typId % 3 != 0) {
        EXPECT_EQ(found, handed[typId]);
        EXPECT_EQ(found->GetWert(), L"v" + std::to_wstring(typId));
      } else {
        EXPECT_EQ(found->GetWert(), L"again");
      }
    }
    const std::unique_ptr<CArticleAttributeList> copy = list.Clone();
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    ASSERT_EQ(copy->GetCount(), 20);
    EXPECT_EQ(copy->GetAt(19)->GetWert(), L"v19");
    CArticleAttribute later(5, L"A-1", L"after clear", 0);
    EXPECT_TRUE(list.Add(&later));
    EXPECT_EQ(list.FindByKey(L"A-1", 5)->GetWert(), L"after clear");
  }
}
