/*
 * Hosts the product tree as the pane's whole content and passes text refreshes and selections on
 * to it; before the tree exists, nothing is passed on.
 */
#include "configurator/shell/products_bar.h"

#include <wx/sizer.h>

bool CProductsBar::CreateContent() {
  m_tree = new CDockPaneWnd<CProductsTreeDlg>();
  if (!m_tree->Create(this, 105, wxPoint(0, 0), GetClientSize(), wxTAB_TRAVERSAL)) {
    delete m_tree;
    m_tree = nullptr;
    return false;
  }
  // InitTree fills the tree from the helper's catalogue, so the helper must be set before it.
  m_tree->SetGUIHelper(m_guiHelper);
  m_tree->SetFrame(m_treeFrame);
  m_tree->InitTree();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_tree, 1, wxEXPAND);
  SetSizer(sizer);
  return true;
}

void CProductsBar::RefreshTexts() {
  CVepPaneWindow::RefreshTexts();
  if (m_tree) m_tree->RefreshTexts();
}

void CProductsBar::SelectProductgroup(int group, int notify) {
  if (m_tree) m_tree->SelectProductgroup(group, notify != 0);
}

void CProductsBar::SelectArticle(const std::wstring& article, int notify) {
  if (m_tree) m_tree->SelectArticle(article, notify != 0);
}
