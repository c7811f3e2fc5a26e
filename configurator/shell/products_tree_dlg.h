// The catalogue's product groups as a tree under one root item; choosing a group makes it the document's
// current group. It lives in the selection pane; the main frame selects groups and articles in it.
#pragma once

#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/treectrl.h>

#include <map>
#include <string>
#include <vector>

class CGUIHelper;
class CProductgroup;
class CProductgroupList;
class CVepViewer_Doc;

// What the tree needs of the main window: the document and the refreshes after a group was chosen.
class CProductsTreeFrame {
 public:
  virtual ~CProductsTreeFrame() = default;
  virtual CVepViewer_Doc* GetTreeDocument() = 0;
  // After the document took the chosen group: the previews are refreshed (the group has a model of its own
  // or no articles) or the 3D preview is emptied (a group without the kind flag); then the configuration view
  // and the help picture follow.
  virtual void AfterTreeSelection(bool refreshPreviews, bool clearPreview3D) = 0;
};

class CProductsTreeDlg : public wxPanel {
 public:
  static constexpr int kTreeId = 1181;
  static constexpr int kImagesId = 164;

  CProductsTreeDlg() = default;
  ~CProductsTreeDlg() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  void SetFrame(CProductsTreeFrame* frame) { m_frame = frame; }
  // Images, root and tree; false without a GUI helper (the tree then stays empty).
  bool InitTree();
  void RefreshTexts();
  void SelectProductgroup(int group, bool notify);
  void SelectArticle(const std::wstring& article, bool notify);
  CProductgroup* GetGroupOfItem(const wxTreeItemId& item) const;

  wxTreeCtrl* GetTree() const { return m_tree; }
  wxTreeItemId GetRootItem() const { return m_root; }
  wxTreeItemId FindItemOfGroup(int group) const;
  wxTreeItemId GetLastHandledItem() const { return m_lastHandled; }

 private:
  void Fill();
  void AddGroup(CProductgroup* group, CProductgroupList* list);
  void InsertGroup(CProductgroup* group, const wxTreeItemId& parent);
  void SelectItem(const wxTreeItemId& item, bool notify);
  void OnSelectionChanged(wxTreeEvent& event);
  void OnProductgroupSelected(const wxTreeItemId& item);
  void OnSize(wxSizeEvent& event);
  CProductgroupList* GroupList() const;

  struct SiblingKey {
    int position;
    std::wstring name;
  };

  wxTreeCtrl* m_tree = nullptr;
  wxImageList m_images;
  bool m_imagesMade = false;
  std::map<wxTreeItemIdValue, int> m_itemToGroup;
  std::map<int, wxTreeItemId> m_groupToItem;
  std::map<wxTreeItemIdValue, std::vector<SiblingKey>> m_siblings;
  wxTreeItemId m_root;
  wxTreeItemId m_lastHandled;
  bool m_notify = true;
  bool m_suppress = false;
  CGUIHelper* m_guiHelper = nullptr;
  CProductsTreeFrame* m_frame = nullptr;
};
