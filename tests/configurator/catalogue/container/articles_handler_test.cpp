#include "configurator/catalogue/container/articles_handler.h"

#include <gtest/gtest.h>

#include "catalogue_parse.h"

namespace {

using catalogue_test::ParseText;

class ArticlesHandler : public testing::Test {
 protected:
  CDataContainer container{true, L""};
  bool Parse(const std::string& body) {
    return ParseText<CArticlesHandler>("<artikelliste>" + body + "</artikelliste>", container);
  }
  CArticle* Article(const wchar_t* number) { return container.GetArticleList()->FindByArtikelNr(number); }
  const CArticleAttribute* Attribute(const wchar_t* number, int type) {
    CArticle* article = Article(number);
    return article != nullptr && article->GetAttributeList() != nullptr
               ? article->GetAttributeList()->FindByKey(number, type)
               : nullptr;
  }
};

TEST_F(ArticlesHandler, ArticleWithAttributesFirstOfATypeStays) {
  ASSERT_TRUE(Parse(
      "<Artikel ArtikelNr='W-1' ean='400' aktiv='yes' mengeeinheit='2' berechnungsart='3' eid='4' status='D' datum='d'>"
      "<artikelattribute artikelnr='W-1' typid='9' wert='1.5' einheit='4'/>"
      "<artikelattribute artikelnr='W-1' typid='5' wert='C45'/>"
      "<artikelattribute artikelnr='W-1' typid='9' wert='2.5'/>"
      "<artikelattribute artikelnr='OTHER' typid='8' wert='x'/>"
      "</Artikel>"));
  CArticle* article = Article(L"W-1");
  ASSERT_NE(article, nullptr);
  EXPECT_EQ(article->GetEan(), L"400");
  EXPECT_TRUE(article->GetAktiv());
  EXPECT_EQ(article->GetMengeEinheit(), 2);
  EXPECT_EQ(article->GetBerechnungsart(), 3);
  EXPECT_EQ(article->GetEid(), 4);
  EXPECT_EQ(article->GetStatus().GetStatus(), 2);
  EXPECT_EQ(article->GetAttributeList()->GetCount(), 2);
  EXPECT_EQ(Attribute(L"W-1", 9)->GetWert(), L"1.5");
  EXPECT_EQ(Attribute(L"W-1", 9)->GetEinheit(), 4);
  EXPECT_EQ(Attribute(L"W-1", 8), nullptr) << "an attribute of another article inside this one is dropped";
}

TEST_F(ArticlesHandler, LanguageAttributesOfEveryLanguageKeepTheirCharacters) {
  ASSERT_TRUE(ParseText<CArticlesHandler>(
      "<a><artikel artikelnr='W-1'>"
      "<artikelsprachattribute artikelnr='W-1' spracheid='100' typid='3' wert='Shaft'/>"
      "<artikelsprachattribute artikelnr='W-1' spracheid='119' typid='3' wert='\xD0\x92\xD0\xB0\xD0\xBB'/>"
      "<artikelsprachattribute artikelnr='W-1' spracheid='126' typid='3' wert='\xE8\xBD\xB4'/>"
      "</artikel></a>",
      container, 100));
  CArticleLanguageAttributeList* list = Article(L"W-1")->GetLanguageAttributeList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 3) << "the language filter does not apply to articles";
  ASSERT_NE(list->FindByKey(L"W-1", 3, 119), nullptr);
  EXPECT_EQ(list->FindByKey(L"W-1", 3, 119)->GetWert(), L"\u0412\u0430\u043B");
  EXPECT_EQ(list->FindByKey(L"W-1", 3, 126)->GetWert(), L"\u8F74");
}

TEST_F(ArticlesHandler, StatusTakesOnlyWhatCameBeforeTheDate) {
  ASSERT_TRUE(Parse("<artikel artikelnr='A' datum='d' status='D'/><artikel artikelnr='B' status='N' datum='d'/>"));
  EXPECT_EQ(Article(L"A")->GetStatus().GetStatus(), 5);
  EXPECT_EQ(Article(L"B")->GetStatus().GetStatus(), 1);
}

TEST_F(ArticlesHandler, UnitRuleOfPriceTypes) {
  ASSERT_TRUE(
      Parse("<artikel artikelnr='A'><artikelattribute artikelnr='A' typid='15' wert='3'/>"
            "<artikelattribute artikelnr='A' typid='20' wert='12,50' einheit='6'/></artikel>"
            "<artikel artikelnr='B'><artikelattribute artikelnr='B' typid='20' wert='1' einheit='6'/>"
            "<artikelattribute artikelnr='B' typid='15' wert='1'/>"
            "<artikelattribute artikelnr='B' typid='16' wert='A' einheit='6'/></artikel>"));
  EXPECT_EQ(Attribute(L"A", 20)->GetEinheit(), 9);
  EXPECT_EQ(Attribute(L"A", 20)->GetWert(), L"12,50");
  EXPECT_EQ(Attribute(L"B", 20)->GetEinheit(), 6) << "a price before the price basis keeps its unit";
  EXPECT_EQ(Attribute(L"B", 16)->GetEinheit(), 8);
}

TEST_F(ArticlesHandler, RepeatedAndOutsideRecordsGoByTheirNumbers) {
  ASSERT_TRUE(
      Parse("<artikel artikelnr='A' ean='first'><artikelattribute artikelnr='A' typid='1' wert='m1'/></artikel>"
            "<artikel artikelnr='A' ean='second'><artikelattribute artikelnr='A' typid='1' wert='m2'/>"
            "<artikelattribute artikelnr='A' typid='2' wert='p2'/></artikel>"
            "<artikelattribute artikelnr='A' typid='5' wert='outside'/>"
            "<artikelattribute artikelnr='nobody' typid='5' wert='dropped'/>"
            "<artikelsprachattribute artikelnr='A' spracheid='106' typid='3' wert='Welle'/>"));
  EXPECT_EQ(Article(L"A")->GetEan(), L"first");
  EXPECT_EQ(Attribute(L"A", 1)->GetWert(), L"m1");
  EXPECT_EQ(Attribute(L"A", 2)->GetWert(), L"p2");
  EXPECT_EQ(Attribute(L"A", 5)->GetWert(), L"outside");
  EXPECT_EQ(Article(L"nobody"), nullptr);
  EXPECT_NE(Article(L"A")->GetLanguageAttributeList()->FindByKey(L"A", 3, 106), nullptr);
}

TEST_F(ArticlesHandler, ReferenceEntriesNeedTheirGroupFirst) {
  ASSERT_TRUE(
      Parse("<GROUPENTRY gruppenid='S' artikelnr='early' menge='1'/>"
            "<group GruppenId='S'/>"
            "<groupentry gruppenid='S' artikelnr='F' vater='' menge='1'/>"
            "<groupentry gruppenid='S' artikelnr='B' vater='F' menge='4x'/>"
            "<groupentry gruppenid='T' artikelnr='B' vater='F' menge='4'/>"));
  CReference* group = container.FindReference(L"S");
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->GetEntryList(), nullptr);
  EXPECT_EQ(group->GetEntryList()->GetCount(), 2);
  EXPECT_EQ(container.FindReference(L"T"), nullptr);
}

TEST_F(ArticlesHandler, FileBrokenInsideAnArticleKeepsItsAttributesReadSoFar) {
  EXPECT_FALSE(catalogue_test::ParseText<CArticlesHandler>(
      "<artikelliste><artikel artikelnr='B-1'><artikelattribute artikelnr='B-1' typid='15' wert='1'/>"
      "<artikelsprachattribute artikelnr='B-1' spracheid='106' typid='3' wert='Welle'/>"
      "<artikelattribute artikelnr='B-1' typid='16' wert='2'/><artikelattribute",
      container));
  ASSERT_NE(Article(L"B-1"), nullptr);
  EXPECT_EQ(Attribute(L"B-1", 15)->GetWert(), L"1");
  // The unit rule still sees the type-15 attribute read before.
  EXPECT_EQ(Attribute(L"B-1", 16)->GetEinheit(), 8);
  EXPECT_NE(Article(L"B-1")->GetLanguageAttributeList()->FindByKey(L"B-1", 3, 106), nullptr);
}

TEST_F(ArticlesHandler, TruncatedFileFailsAndKeepsWhatCameBefore) {
  EXPECT_FALSE(
      catalogue_test::ParseFile<CArticlesHandler>(catalogue_test::kData / "truncated_articles.xml", container));
  ASSERT_NE(Article(L"A-1"), nullptr);
  EXPECT_EQ(Attribute(L"A-1", 9)->GetWert(), L"1.5");
}

}  // namespace
