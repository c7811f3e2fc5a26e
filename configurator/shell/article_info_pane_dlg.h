// The data of the current article as rows of a label and a value: the article number first, then one row
// per attribute the main frame chose (its layout entries), with units, currency and prices formatted, and
// price rows only while prices are shown.
#pragma once

#include <wx/listctrl.h>
#include <wx/panel.h>

#include <set>
#include <string>

#include "configurator/catalogue/records/article_layout_entry.h"

class CGUIHelper;

class CArticleInfoPaneDlg : public wxPanel {
 public:
  enum { IdList = 1042, TypePrice = 20, TypePriceOf = 16 };

  explicit CArticleInfoPaneDlg(wxWindow* parent);
  void SetIconId(int id) { m_iconId = id & 0xFFFF; }
  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  // Entries equal in their order (position, then caption key) to one present are not added again.
  void AddLayoutEntry(const CArticleLayoutEntry& entry) { m_layout.insert(entry); }
  void Clear();
  void ShowArticle();

  std::wstring m_articleNumber;
  wxListCtrl* GetList() const { return m_list; }

 private:
  // The room the values keep at least (or what they want, when less) before the labels are cut.
  static constexpr int kNarrowestColumn = 60;

  void OnSize(wxSizeEvent& event);
  void FitColumns();

  wxListCtrl* m_list = nullptr;
  std::set<CArticleLayoutEntry> m_layout;
  CGUIHelper* m_guiHelper = nullptr;
  int m_iconId = 0;
};
