#include "configurator/shell/products_tree_dlg.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <vector>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_artikel_entry.h"
#include "configurator/catalogue/records/productgroup_artikel_entry_list.h"
#include "configurator/catalogue/records/productgroup_language_list.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/ui/vep_resource_module.h"

namespace {

constexpr int kImageWidth = 18, kImageHeight = 16;

// Four images side by side: root and plain groups (normal, selected), groups with the kind flag.
void AddTreeImages(wxImageList& images) {
  wxBitmap strip = CVepResourceModule::Program().LoadBitmap(CProductsTreeDlg::kImagesId);
  wxImage image = strip.IsOk() ? strip.ConvertToImage() : wxImage();
  for (int i = 0; i < 4; ++i) {
    if (image.IsOk() && image.GetWidth() >= (i + 1) * kImageWidth && image.GetHeight() >= kImageHeight) {
      images.Add(wxBitmap(image.GetSubImage(wxRect(i * kImageWidth, 0, kImageWidth, kImageHeight))));
    } else {
      wxImage blank(kImageWidth, kImageHeight);
      blank.SetAlpha();
      for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x) blank.SetAlpha(x, y, 0);
      images.Add(wxBitmap(blank));
    }
  }
}

}  // namespace

CProductsTreeDlg::~CProductsTreeDlg() {
  m_itemToGroup.clear();
  m_groupToItem.clear();
}

bool CProductsTreeDlg::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
  if (!wxPanel::Create(parent, id, pos, size, style)) return false;
  // The tree (the generic control under GTK) sends its selection events at once, which the notify and suppress flags
  // rely on.
  m_tree = new wxTreeCtrl(this, kTreeId, wxPoint(0, 0), GetClientSize(),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_NONE);
  Bind(wxEVT_SIZE, &CProductsTreeDlg::OnSize, this);
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CProductsTreeDlg::OnSelectionChanged, this);
  return true;
}

bool CProductsTreeDlg::InitTree() {
  if (!m_tree) return false;
  if (!m_imagesMade) {
    m_imagesMade = true;
    m_images.Create(kImageWidth, kImageHeight, true, 4);
    AddTreeImages(m_images);
    m_tree->SetImageList(&m_images);
  }
  if (!m_guiHelper) return false;
  if (m_tree->GetCount() == 0) {
    m_root = m_tree->AddRoot(m_guiHelper->GetText(L"Text_RootItem"), 0, 1);
    Fill();
  }
  m_tree->Expand(m_root);
  return true;
}

CProductgroupList* CProductsTreeDlg::GroupList() const {
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  return container ? container->GetProductgroupList() : nullptr;
}

void CProductsTreeDlg::Fill() {
  m_itemToGroup.clear();
  m_groupToItem.clear();
  m_siblings.clear();
  if (m_root.IsOk()) m_tree->SetItemText(m_root, m_guiHelper->GetText(L"Text_RootItem"));
  CProductgroupList* list = GroupList();
  if (!list) return;
  const int count = list->GetCount();
  for (int i = 0; i < count; ++i) {
    CProductgroup* group = list->GetAt(i);
    if (group && group->GetAktiv()) AddGroup(group, list);
  }
}

// The group with its ancestors that are not yet in the tree, outermost first. A chain that meets an id it
// already holds (a cycle in the catalogue) or a parent that no group has stops there, and its outermost
// member hangs under the root.
void CProductsTreeDlg::AddGroup(CProductgroup* group, CProductgroupList* list) {
  if (!group->GetLanguageList()) return;
  std::vector<CProductgroup*> chain{group};
  std::set<int> seen{group->GetPgId()};
  for (CProductgroup* last = group;;) {
    const int parent = last->GetVater();
    if (parent == 0 || m_groupToItem.count(parent) || seen.count(parent)) break;
    CProductgroup* parentGroup = list->FindByPgId(parent);
    if (!parentGroup) break;
    chain.push_back(parentGroup);
    seen.insert(parent);
    last = parentGroup;
  }
  for (size_t i = chain.size(); i-- > 0;) {
    CProductgroup* entry = chain[i];
    // A group shown already (as the ancestor of an earlier one) is not shown twice.
    if ((entry == group && !group->GetKind()) || m_groupToItem.count(entry->GetPgId())) continue;
    wxTreeItemId parent = m_root;
    if (i + 1 < chain.size()) {
      parent = m_groupToItem[chain[i + 1]->GetPgId()];
    } else if (const auto known = m_groupToItem.find(entry->GetVater()); known != m_groupToItem.end()) {
      parent = known->second;
    }
    InsertGroup(entry, parent);
  }
}

// Siblings are ordered by sort position, then by name in exact code-unit order; an equal pair goes after the
// one present. The keys of every parent's children are kept in order, so the place is a binary search.
void CProductsTreeDlg::InsertGroup(CProductgroup* group, const wxTreeItemId& parent) {
  SiblingKey key{group->GetReihenfolge(), group->GetBezeichnung()};
  std::vector<SiblingKey>& siblings = m_siblings[parent.GetID()];
  const auto place =
      std::upper_bound(siblings.begin(), siblings.end(), key, [](const SiblingKey& a, const SiblingKey& b) {
        return a.position < b.position || (a.position == b.position && std::wcscmp(a.name.c_str(), b.name.c_str()) < 0);
      });
  const size_t index = static_cast<size_t>(place - siblings.begin());
  const int image = group->GetKind() ? 2 : 0;
  const wxTreeItemId item = m_tree->InsertItem(parent, index, key.name, image, image + 1);
  siblings.insert(place, std::move(key));
  m_itemToGroup[item.GetID()] = group->GetPgId();
  m_groupToItem.emplace(group->GetPgId(), item);
}

void CProductsTreeDlg::RefreshTexts() {
  CProductgroupList* list = GroupList();
  if (!list) return;
  if (m_root.IsOk()) m_tree->SetItemText(m_root, m_guiHelper->GetText(L"Text_RootItem"));
  for (const auto& [id, item] : m_groupToItem)
    if (CProductgroup* group = list->FindByPgId(id)) m_tree->SetItemText(item, group->GetBezeichnung());
}

wxTreeItemId CProductsTreeDlg::FindItemOfGroup(int group) const {
  const auto found = m_groupToItem.find(group);
  return found == m_groupToItem.end() ? wxTreeItemId() : found->second;
}

CProductgroup* CProductsTreeDlg::GetGroupOfItem(const wxTreeItemId& item) const {
  if (!item.IsOk()) return nullptr;
  const auto found = m_itemToGroup.find(item.GetID());
  CProductgroupList* list = GroupList();
  return (found != m_itemToGroup.end() && list) ? list->FindByPgId(found->second) : nullptr;
}

void CProductsTreeDlg::SelectItem(const wxTreeItemId& item, bool notify) {
  m_notify = notify;
  m_tree->SelectItem(item);
  m_tree->EnsureVisible(item);
}

void CProductsTreeDlg::SelectProductgroup(int group, bool notify) {
  m_suppress = true;
  const wxTreeItemId item = FindItemOfGroup(group);
  if (item.IsOk()) SelectItem(item, notify);
  m_suppress = false;
}

void CProductsTreeDlg::SelectArticle(const std::wstring& article, bool notify) {
  m_suppress = true;
  CProductgroupList* list = GroupList();
  if (CProductgroup* group = list ? list->FindFirstPlacing(article) : nullptr) {
    const wxTreeItemId item = FindItemOfGroup(group->GetPgId());
    if (item.IsOk()) SelectItem(item, notify);
  }
  m_suppress = false;
}

void CProductsTreeDlg::OnSelectionChanged(wxTreeEvent&) {
  const wxTreeItemId item = m_tree->GetSelection();
  if (m_notify && (!m_suppress || m_itemToGroup.count(item.IsOk() ? item.GetID() : nullptr)))
    OnProductgroupSelected(item);
  m_suppress = false;
  m_notify = true;
}

void CProductsTreeDlg::OnProductgroupSelected(const wxTreeItemId& item) {
  if (!item.IsOk() || item == m_lastHandled) return;
  wxBusyCursor wait;
  m_lastHandled = item;
  CVepViewer_Doc* document = m_frame ? m_frame->GetTreeDocument() : nullptr;
  if (!document) return;
  CProductgroup* group = GetGroupOfItem(item);
  if (!group) return;
  document->SelectProductgroup(group, true);
  bool refreshPreviews = false, clear3D = false;
  if (!document->GetCurrentArticleNumber().empty()) {
    // The group's first article is current and loaded (the list shows it highlighted): it stays current,
    // also when the group names a model of its own, so that what the list highlights is what is loaded.
    refreshPreviews = true;
  } else if (group->HasTrelvaneModel() || !group->HasArticles()) {
    document->SelectArticle(std::wstring(), true);
    refreshPreviews = true;
  } else if (!group->GetKind()) {
    clear3D = true;
  }
  m_frame->AfterTreeSelection(refreshPreviews, clear3D);
}

void CProductsTreeDlg::OnSize(wxSizeEvent& event) {
  if (m_tree) m_tree->SetSize(0, 0, event.GetSize().x, event.GetSize().y);
  event.Skip();
}
