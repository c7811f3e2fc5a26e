// The product tree over a catalogue of the test's own (groups swapped into the demo catalogue's container):
// which groups show and where, sibling order, chains with a cycle or a missing parent, what selecting
// hands on, the group that places an article; and a screenshot of the tree.
#include <wx/frame.h>

#include "configurator/catalogue/records/productgroup_language.h"
#include "configurator/catalogue/records/stl_productgroup_artikel_entry_list.h"
#include "configurator/catalogue/records/stl_productgroup_list.h"
#include "configurator/shell/products_tree_dlg.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

constexpr int kLanguage = 100;

struct Group {
  int id, parent, position;
  const wchar_t* name;
  bool active, kind;
  std::vector<std::wstring> articles;
};

std::unique_ptr<CProductgroupList> MakeGroups(const std::vector<Group>& groups) {
  auto list = std::make_unique<CSTLProductgroupList>();
  for (const Group& g : groups) {
    CProductgroup group;
    group.SetPgId(g.id);
    group.SetVater(g.parent);
    group.SetReihenfolge(g.position);
    group.SetAktiv(g.active);
    group.SetKind(g.kind);
    CProductgroupLanguage language;
    language.SetPgId(g.id);
    language.SetSprache(kLanguage);
    language.SetBezeichnung(g.name);
    auto placements = std::make_unique<CSTLProductgroupArtikelEntryList>();
    for (const std::wstring& article : g.articles) {
      CProductgroupArtikelEntry entry;
      entry.SetArtikelNr(article);
      entry.SetPgId(g.id);
      entry.SetSprache(kLanguage);
      placements->Add(&entry);
    }
    language.SetArtikelEntryList(std::move(placements));
    group.AddLanguage(language, true);
    group.SetLanguage(kLanguage);
    list->Add(&group);
  }
  return list;
}

// Records what the tree hands to the main window.
class RecordingFrame : public CProductsTreeFrame {
 public:
  CVepViewer_Doc* GetTreeDocument() override {
    ++asked;
    return document;
  }
  void AfterTreeSelection(bool, bool) override { ++after; }
  CVepViewer_Doc* document = nullptr;
  int asked = 0, after = 0;
};

class ProductTreeTest : public ShellWindowsTest {
 protected:
  // The tree over the groups, in a frame of its own.
  CProductsTreeDlg* MakeTree(const std::vector<Group>& groups) {
    Helper()->GetDataContainer()->SetProductgroupList(MakeGroups(groups));
    window_ = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(300, 400));
    auto* tree = new CProductsTreeDlg;
    EXPECT_TRUE(tree->Create(window_, wxID_ANY, wxPoint(0, 0), wxSize(300, 400), 0));
    tree->SetGUIHelper(Helper());
    tree->SetFrame(&frame_);
    EXPECT_TRUE(tree->InitTree());
    window_->Show();
    return tree;
  }
  void TearDown() override {
    if (window_) window_->Destroy();
    ShellWindowsTest::TearDown();
  }
  // The texts of an item's children, in order.
  static std::vector<std::wstring> Children(CProductsTreeDlg* tree, wxTreeItemId parent) {
    std::vector<std::wstring> texts;
    wxTreeItemIdValue cookie;
    for (auto child = tree->GetTree()->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetTree()->GetNextChild(parent, cookie))
      texts.push_back(tree->GetTree()->GetItemText(child).ToStdWstring());
    return texts;
  }

  wxFrame* window_ = nullptr;
  RecordingFrame frame_;
};

TEST_F(ProductTreeTest, ShowsKindGroupsWithTheirAncestorsInOrder) {
  ASSERT_TRUE(Start());
  Helper()->SetLanguage(kLanguage);
  CProductsTreeDlg* tree = MakeTree({
      {1, 0, 1, L"Valves", false, false, {}},    // inactive, shown as ancestor of 2
      {2, 1, 1, L"Gate valve", true, true, {}},  // kind
      {3, 0, 2, L"Empty", true, false, {}},      // active, no kind below: not shown
      {10, 0, 5, L"beta", true, true, {}},       // equal positions: capitals first, equal names after
      {11, 0, 5, L"Zeta", true, true, {}},
      {12, 0, 5, L"Alpha", true, true, {}},
      {13, 0, 5, L"Zeta", true, true, {}},
      {20, 21, 9, L"Loop A", true, true, {}},  // 20 and 21 name each other as parent
      {21, 20, 9, L"Loop B", true, false, {}},
      {30, 99, 9, L"Orphan", true, true, {}},  // its parent is no group
      {40, 2, 1, L"Below gate", true, true, {}},
  });
  const wxTreeItemId root = tree->GetRootItem();
  EXPECT_EQ(Children(tree, root),
            (std::vector<std::wstring>{L"Valves", L"Alpha", L"Zeta", L"Zeta", L"beta", L"Loop B", L"Orphan"}));
  EXPECT_EQ(Children(tree, tree->FindItemOfGroup(1)), std::vector<std::wstring>{L"Gate valve"});
  EXPECT_EQ(Children(tree, tree->FindItemOfGroup(2)), std::vector<std::wstring>{L"Below gate"});
  EXPECT_FALSE(tree->FindItemOfGroup(3).IsOk());
  // The cycle stops where the chain meets itself: B under the root, A under B, each once.
  EXPECT_EQ(Children(tree, tree->FindItemOfGroup(21)), std::vector<std::wstring>{L"Loop A"});
  EXPECT_EQ(tree->GetTree()->GetCount(), 11u);  // the root and ten groups
  // The first of two equal siblings keeps its place: the second "Zeta" came later and goes after it.
  EXPECT_EQ(tree->GetGroupOfItem(tree->FindItemOfGroup(11))->GetPgId(), 11);
  EXPECT_EQ(tree->GetTree()->GetNextSibling(tree->FindItemOfGroup(11)), tree->FindItemOfGroup(13));
  EXPECT_EQ(tree->GetGroupOfItem(root), nullptr);
  tree->GetTree()->ExpandAll();
  qn_test::pump_a_little(100);
  qn_test::save_shot(window_, "shell", "product_tree.png");
}

TEST_F(ProductTreeTest, SelectingHandsOnOnlyWhatTheFlagsAllow) {
  ASSERT_TRUE(Start());
  Helper()->SetLanguage(kLanguage);
  CProductsTreeDlg* tree = MakeTree({{1, 0, 1, L"One", true, true, {L"A-1"}},
                                     {2, 0, 2, L"Two", true, true, {L"A-1", L"B-2"}},
                                     {3, 0, 3, L"Three", true, true, {L"B-2"}}});
  // Without notify the item is selected and nothing is handed on.
  tree->SelectProductgroup(2, false);
  EXPECT_EQ(tree->GetTree()->GetSelection(), tree->FindItemOfGroup(2));
  EXPECT_EQ(frame_.asked, 0);
  // With notify the choice goes on once; the same item again is not handled twice.
  tree->SelectProductgroup(3, true);
  EXPECT_EQ(frame_.asked, 1);
  EXPECT_EQ(tree->GetLastHandledItem(), tree->FindItemOfGroup(3));
  // The root by hand changes no group but is handled, so that the previous group can be chosen again.
  tree->GetTree()->SelectItem(tree->GetRootItem());
  EXPECT_EQ(tree->GetLastHandledItem(), tree->GetRootItem());
  tree->SelectProductgroup(3, true);
  EXPECT_EQ(frame_.asked, 3);
  // An article placed in two groups selects the first of the list.
  tree->SelectArticle(L"A-1", false);
  EXPECT_EQ(tree->GetTree()->GetSelection(), tree->FindItemOfGroup(1));
  tree->SelectArticle(L"B-2", false);
  EXPECT_EQ(tree->GetTree()->GetSelection(), tree->FindItemOfGroup(2));
  tree->SelectArticle(L"none", false);
  EXPECT_EQ(tree->GetTree()->GetSelection(), tree->FindItemOfGroup(2));
}

}  // namespace
