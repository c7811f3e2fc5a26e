#include "configurator/bom/bom_util.h"

#include <gtest/gtest.h>

#include "bom_test_support.h"

using bom_test::Entry;

namespace {

class ArticleData : public testing::Test {
 protected:
  void SetUp() override {
    catalogue.Article(L"A", {{3, L"Angle"}, {8, L"40 mm"}, {20, L"12.50"}, {15, L"1"}, {9, L"2.5"}, {16, L"S"}});
    catalogue.Article(L"S", {{20, L"3.10"}, {16, L"S"}});
    catalogue.Article(L"X", {{20, L"1"}, {16, L"nobody"}});
    util.SetDataContainer(&catalogue.container);
    util.SetBOM(&bom);
  }
  bom_test::Catalogue catalogue;
  CBOM bom;
  CBOMUtil util;
};

TEST_F(ArticleData, PriceDataFromTheCatalogue) {
  std::wstring price, additional = L"kept", scheme, weight;
  ASSERT_TRUE(util.GetArticleCalcData(L"A", price, additional, scheme, weight));
  EXPECT_EQ(price, L"12.50");
  EXPECT_EQ(additional, L"3.10");
  EXPECT_EQ(scheme, L"1");
  EXPECT_EQ(weight, L"2.5");
  ASSERT_TRUE(util.GetArticleCalcData(L"S", price, additional, scheme, weight));
  EXPECT_EQ(additional, L"3.10") << "an article naming itself carries its own price";
  additional = L"kept";
  ASSERT_TRUE(util.GetArticleCalcData(L"X", price, additional, scheme, weight));
  EXPECT_EQ(additional, L"kept");
  EXPECT_EQ(scheme, L"") << "outputs are assigned even when empty";
  EXPECT_FALSE(util.GetArticleCalcData(L"missing", price, additional, scheme, weight));
  catalogue.container.SetHasPrices(false);
  EXPECT_FALSE(util.GetArticleCalcData(L"A", price, additional, scheme, weight));
}

TEST_F(ArticleData, RefreshFollowsTheCatalogueDownTheTree) {
  CBOMEntry unknown = Entry(L"unknown", 1);
  unknown.articleData.SetDescription(L"old");
  CBOMEntry child = Entry(L"A", 1);
  unknown.AddChild(child, false);
  CBOMEntry noDescription = Entry(L"S", 1);
  noDescription.articleData.SetDescription(L"stays");
  noDescription.articleData.SetDimensions(L"stays too");
  bom.AddEntry(unknown);
  bom.AddEntry(noDescription);
  util.RefreshArticleData(nullptr);

  const CBOMEntry& top = bom.GetEntries()[0];
  EXPECT_FALSE(top.useAdditionalPriceReal);
  EXPECT_EQ(top.articleData.GetDescription(), L"old");
  const CBOMEntry& refreshed = top.children[0];
  EXPECT_TRUE(refreshed.useAdditionalPriceReal);
  EXPECT_EQ(refreshed.articleData.GetDescriptionFrench(), L"Angle");
  EXPECT_EQ(refreshed.articleData.GetPrice(), refreshed.articleData.GetBasePrice());
  EXPECT_EQ(refreshed.articleData.GetAdditionalPrice(), L"3.10");
  EXPECT_EQ(refreshed.articleData.GetAdditionalPriceReal(), L"3.10");
  EXPECT_EQ(refreshed.weight, L"2.5");
  EXPECT_EQ(refreshed.attribs.GetCount(), 43) << "the attributes follow the fields";
  EXPECT_EQ(bom.GetEntries()[1].articleData.GetDescription(), L"stays");
  // The dimensions text follows the catalogue like the description: the printed bill shows it.
  EXPECT_EQ(refreshed.articleData.GetDimensions(), L"40 mm");
  EXPECT_EQ(bom.GetEntries()[1].articleData.GetDimensions(), L"stays too");

  catalogue.container.SetHasPrices(false);
  CBOMEntry& again = bom.GetEntries()[0].children[0];
  again.weight = L"9";
  again.useAdditionalPriceReal = false;
  util.RefreshArticleData(nullptr);
  EXPECT_TRUE(again.useAdditionalPriceReal);
  EXPECT_EQ(again.weight, L"9") << "without prices the price fields stay";
  std::vector<CBOMEntry> empty;
  util.RefreshArticleData(&empty);
}

}  // namespace
