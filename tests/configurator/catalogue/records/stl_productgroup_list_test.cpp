// In-memory product-group list: integer key order, iterator, the language passed to every group and the
// group that stands for an article.
#include "configurator/catalogue/records/stl_productgroup_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "configurator/catalogue/records/productgroup_artikel_entry.h"
#include "configurator/catalogue/records/productgroup_language.h"
#include "configurator/catalogue/records/stl_productgroup_artikel_entry_list.h"

namespace {

void AddGroup(CSTLProductgroupList& list, int pgId) {
  CProductgroup group;
  group.SetPgId(pgId);
  list.Add(&group);
}

}  // namespace

TEST(STLProductgroupListTest, GroupsComeInSignedKeyOrder) {
  CSTLProductgroupList list;
  for (int pgId : {10, -1, 2}) AddGroup(list, pgId);
  CProductgroup duplicate;
  duplicate.SetPgId(2);
  EXPECT_FALSE(list.Add(&duplicate));
  std::vector<int> order;
  CDataListIterator* iterator = list.CreateIterator();
  for (iterator->First(); iterator->IsValid(); iterator->Next())
    order.push_back(static_cast<CProductgroup*>(iterator->Current())->GetPgId());
  list.DeleteIterator(iterator);
  EXPECT_EQ(order, (std::vector<int>{-1, 2, 10}));
  EXPECT_EQ(list.GetAt(2)->GetPgId(), 10);
  EXPECT_TRUE(list.Remove(&duplicate));
  EXPECT_EQ(list.FindByPgId(2), nullptr);
}

TEST(STLProductgroupListTest, LanguageReachesGroupsAddedLaterAndLeavesTheListsOwn) {
  CSTLProductgroupList list;
  AddGroup(list, 1);
  list.SetLanguage(106);
  AddGroup(list, 2);
  list.SetLanguage(109);
  EXPECT_EQ(list.FindByPgId(1)->GetLanguage(), 109);
  EXPECT_EQ(list.FindByPgId(2)->GetLanguage(), 109);
  EXPECT_LT(list.GetLanguage(), -1);
}

// The group that stands for an article: active, with the kind flag, placing it in its current language;
// the first such group of the list wins.
TEST(STLProductgroupListTest, FindFirstPlacingSkipsGroupsTheTreeDoesNotOfferForTheArticle) {
  struct Group {
    int id;
    bool active, kind;
    int language;  // of the entry that places the article
  };
  constexpr int kGerman = 106;
  const std::vector<Group> groups = {
      {1, false, true, kGerman},  // inactive
      {2, true, false, kGerman},  // no kind flag
      {3, true, true, 100},       // placed in another language only
      {4, true, true, kGerman},  {5, true, true, kGerman},
  };
  CSTLProductgroupList list;
  for (const Group& g : groups) {
    CProductgroup group;
    group.SetPgId(g.id);
    group.SetAktiv(g.active);
    group.SetKind(g.kind);
    CProductgroupLanguage language;
    language.SetPgId(g.id);
    language.SetSprache(g.language);
    auto placements = std::make_unique<CSTLProductgroupArtikelEntryList>();
    CProductgroupArtikelEntry entry;
    entry.SetArtikelNr(L"A-1");
    placements->Add(&entry);
    language.SetArtikelEntryList(std::move(placements));
    group.AddLanguage(language, true);
    list.Add(&group);
  }
  list.SetLanguage(kGerman);
  ASSERT_NE(list.FindFirstPlacing(L"A-1"), nullptr);
  EXPECT_EQ(list.FindFirstPlacing(L"A-1")->GetPgId(), 4);
  EXPECT_EQ(list.FindFirstPlacing(L"a-1"), nullptr);  // numbers compare exactly
  EXPECT_EQ(list.FindFirstPlacing(L""), nullptr);
  // In the other language the third group places it.
  list.SetLanguage(100);
  ASSERT_NE(list.FindFirstPlacing(L"A-1"), nullptr);
  EXPECT_EQ(list.FindFirstPlacing(L"A-1")->GetPgId(), 3);
}
