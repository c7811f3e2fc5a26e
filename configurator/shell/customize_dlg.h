// The standard toolbar's customisation: a commands page whose categories list the commands (checked ones
// are buttons of the toolbar; checking adds a button at the end, clearing removes it) and an options page
// that turns the toolbar's tooltips on or off.
#pragma once

#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include <string>
#include <utility>
#include <vector>

class wxCheckBox;

class CCustomizeDlg : public wxDialog {
 public:
  struct Category {
    wxString name;
    std::vector<std::pair<int, wxString>> commands;
  };

  explicit CCustomizeDlg(wxWindow* parent);
  void SetCategories(std::vector<Category> categories);
  // The toolbar's buttons in order, 0 for a separator.
  void SetLayout(std::vector<int> layout) { m_layout = std::move(layout); }
  const std::vector<int>& GetLayout() const { return m_layout; }
  void SetTooltips(bool on);
  bool GetTooltips() const;

  // What a click on a command's check box does, reachable without a click.
  void SetCommandShown(int command, bool shown);
  void SelectCategory(int index);
  wxListBox* GetCategoryList() const { return m_categoryList; }
  wxCheckListBox* GetCommandList() const { return m_commandList; }

 private:
  bool IsOnToolbar(int command) const;
  std::vector<Category> m_categories;
  std::vector<int> m_layout;
  wxListBox* m_categoryList = nullptr;
  wxCheckListBox* m_commandList = nullptr;
  wxCheckBox* m_tooltips = nullptr;
  int m_category = -1;
};
