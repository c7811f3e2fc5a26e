// What the bill-of-materials dialogs need of the main window beyond the views' frame interface: the
// article information, the product-group selection and the article views' search. The main frame
// implements it beside CVepViewFrame; the dialogs find it there and do without it when it is missing.
#pragma once

#include <string>
#include <vector>

class CProductgroup;

// A reference entry for the article views: a child of an entry re-opened for configuration.
struct CBOMReferenceRequest {
  std::wstring articleNumber;
  std::wstring groupId;
  std::wstring parent;
  int quantity = 0;
};

class CBOMDialogFrame {
 public:
  virtual ~CBOMDialogFrame() = default;
  virtual void ShowArticleInfo(const std::wstring& /*articleNumber*/) {}
  virtual void SelectProductgroup(CProductgroup* /*group*/) {}
  // Every article view searches the group for the text and takes the reference entries.
  virtual void SearchArticles(CProductgroup* /*group*/, const std::wstring& /*searchText*/,
                              const std::vector<CBOMReferenceRequest>& /*references*/) {}
};

// Command and window ids of the dialogs: the numbers above 0x7FFF move down by 0x8000, as wx takes ids
// up to 0x7FFF only.
constexpr int BomUiId(int id) { return id > 0x7FFF ? id - 0x8000 : id; }
