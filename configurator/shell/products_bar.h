// Pane 116: the selection pane holding the product tree.
#pragma once

#include <string>

#include "configurator/shell/pane_window.h"
#include "configurator/shell/products_tree_dlg.h"
#include "configurator/views/dock_pane_wnd.h"

// The frame set here reaches the tree only when CreateContent runs, so SetTreeFrame has to come
// before the content is made.
class CProductsBar : public CVepPaneWindow {
 public:
  void SetTreeFrame(CProductsTreeFrame* frame) { m_treeFrame = frame; }
  void RefreshTexts() override;
  void SelectProductgroup(int group, int notify);
  void SelectArticle(const std::wstring& article, int notify);
  CProductsTreeDlg* GetTree() const { return m_tree; }

 protected:
  bool CreateContent() override;

 private:
  // Null until CreateContent has made it, and null again when its window fails.
  CDockPaneWnd<CProductsTreeDlg>* m_tree = nullptr;
  CProductsTreeFrame* m_treeFrame = nullptr;
};
