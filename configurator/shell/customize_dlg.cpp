#include "configurator/shell/customize_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

#include "configurator/services/ui/xtp_resource_manager.h"

namespace {

wxString ToolkitText(int id) {
  wxString text;
  XTPResourceManager()->LoadString(text, id);
  return text;
}

}  // namespace

CCustomizeDlg::CCustomizeDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToolkitText(CXTPResourceManager::IdsCustomize), wxDefaultPosition, wxSize(480, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* book = new wxNotebook(this, wxID_ANY);
  auto* commands = new wxPanel(book);
  m_categoryList = new wxListBox(commands, wxID_ANY);
  m_commandList = new wxCheckListBox(commands, wxID_ANY);
  // GTK allocates the page's lists before the page's sizer gives them their share, at the size they were made
  // at: an empty list's, too small for the scroll bars of the list filled meanwhile, which GTK then squeezed
  // below their least size. Each starts at a size that holds them; the sizer still sizes the lists by their
  // items.
  m_categoryList->SetSize(wxSize(120, 160));
  m_commandList->SetSize(wxSize(240, 160));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_categoryList, 1, wxEXPAND | wxALL, 5);
  row->Add(m_commandList, 2, wxEXPAND | wxALL, 5);
  commands->SetSizer(row);
  auto* options = new wxPanel(book);
  m_tooltips = new wxCheckBox(options, wxID_ANY, "Show ScreenTips on toolbars");
  m_tooltips->SetValue(true);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(m_tooltips, 0, wxALL, 10);
  options->SetSizer(column);
  book->AddPage(commands, "Commands");
  book->AddPage(options, "Options");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(book, 1, wxEXPAND | wxALL, 5);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizer(sizer);

  m_categoryList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { SelectCategory(event.GetSelection()); });
  m_commandList->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& event) {
    const int index = event.GetSelection();
    if (m_category < 0 || index < 0 || index >= static_cast<int>(m_categories[m_category].commands.size())) return;
    SetCommandShown(m_categories[m_category].commands[index].first, m_commandList->IsChecked(index));
  });
}

void CCustomizeDlg::SetCategories(std::vector<Category> categories) {
  m_categories = std::move(categories);
  m_categoryList->Clear();
  for (const Category& category : m_categories) m_categoryList->Append(category.name);
  if (!m_categories.empty()) SelectCategory(0);
}

void CCustomizeDlg::SelectCategory(int index) {
  if (index < 0 || index >= static_cast<int>(m_categories.size())) return;
  m_category = index;
  m_categoryList->SetSelection(index);
  m_commandList->Clear();
  for (const auto& [id, text] : m_categories[index].commands) {
    const unsigned item = m_commandList->Append(text);
    m_commandList->Check(item, IsOnToolbar(id));
  }
}

bool CCustomizeDlg::IsOnToolbar(int command) const {
  return std::find(m_layout.begin(), m_layout.end(), command) != m_layout.end();
}

void CCustomizeDlg::SetCommandShown(int command, bool shown) {
  if (command <= 0 || shown == IsOnToolbar(command)) return;
  if (shown)
    m_layout.push_back(command);
  else
    m_layout.erase(std::remove(m_layout.begin(), m_layout.end(), command), m_layout.end());
  // Separators left at the ends or side by side mean nothing.
  std::vector<int> tidy;
  for (int id : m_layout)
    if (id != 0 || (!tidy.empty() && tidy.back() != 0)) tidy.push_back(id);
  while (!tidy.empty() && tidy.back() == 0) tidy.pop_back();
  m_layout = std::move(tidy);
}

void CCustomizeDlg::SetTooltips(bool on) { m_tooltips->SetValue(on); }

bool CCustomizeDlg::GetTooltips() const { return m_tooltips->GetValue(); }
