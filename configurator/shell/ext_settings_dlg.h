// The options dialog: the user settings (language, coordinate axes and preview colours, the CAD exchange
// formats with the kernel's option dialogs, the price list, company and customer data) in a property grid,
// one category per page, the pages listed as links on the left.
#pragma once

#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>

#include <cstdint>
#include <string>
#include <vector>

class CGUIHelper;
class CVepSettings;
class qnHelper;
class wxButton;
class wxStaticText;

class CExtSettingsDlg : public wxDialog {
 public:
  enum { IdTaskPanel = 125, IdGrid = 229, IdGroup = 230 };

  struct SettingsPage {
    std::wstring key, caption, captionKey;
    wxPGProperty* category = nullptr;
    long taskItem = -1;  // the page's row in the page list; -1 for the group
    bool group = false;
    int id = 0, icon = -1, page = -1;
  };
  struct SettingsItem {
    std::wstring key, caption, captionKey;
    wxPGProperty* item = nullptr;
  };

  explicit CExtSettingsDlg(wxWindow* parent);
  ~CExtSettingsDlg() override;

  void SetIconId(int id) { m_iconId = id & 0xFFFF; }
  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  void SetSettings(CVepSettings* settings) { m_settings = settings; }
  // The kernel client for the format lists and option dialogs, and the scene those dialogs are for.
  void SetKernelClient(qnHelper* client) { m_kernel = client; }
  void SetScene(std::intptr_t scene) { m_scene = scene; }
  // The page to open on: an offered page becomes current (true), any other makes page 0 current (false).
  bool SetStartPage(int page);
  bool IsPageOffered(int page) const;
  int GetCurrentPage() const { return m_currentPage; }

  int ShowModal() override;
  // Builds pages, panel and grid (done by ShowModal; tests call it to look without running the dialog).
  bool BuildDialog();
  // Writes the items back to the settings and saves them once; then ends with OK.
  void OnOK();

  // Page switching, as a click on the page's link.
  void ClickPage(int id);
  void ShowCurrentPage();

  const std::vector<SettingsPage>& GetPages() const { return m_pages; }
  SettingsPage* FindPage(const std::wstring& key);
  SettingsItem* FindItem(const std::wstring& key);
  SettingsItem* FindItemByGridItem(const wxPGProperty* item);
  wxPropertyGrid* GetGrid() const { return m_grid; }
  wxListView* GetTaskPanel() const { return m_panel; }
  // A value change as the grid reports it (also the option buttons' presses).
  void OnGridValueChanged(wxPGProperty* item);

 private:
  void BuildPages();
  bool CreatePagePanel();
  bool CreateGrid();
  void FillCommonPage();
  void FillCadPage();
  void FillPricesPage();
  void FillOrderPage();
  void ApplyTexts();
  void UpdateOptionButton(wxPGProperty* format);
  wxPGProperty* AddItem(wxPGProperty* parent, const std::wstring& key, const std::wstring& captionKey,
                        wxPGProperty* item);
  std::wstring Text(const std::wstring& key) const;

  wxButton* m_ok = nullptr;
  wxButton* m_cancel = nullptr;
  wxStaticText* m_groupCaption = nullptr;
  wxPropertyGrid* m_grid = nullptr;
  wxListView* m_panel = nullptr;
  wxImageList m_icons;
  std::vector<SettingsPage> m_pages;
  std::vector<SettingsItem> m_items;
  int m_currentPage = -1;
  bool m_initialised = false;
  CGUIHelper* m_guiHelper = nullptr;
  int m_iconId = 0;
  CVepSettings* m_settings = nullptr;
  // The catalogue's price list the page shows while the user has chosen none; empty when none is shown.
  std::wstring m_cataloguePrices;
  qnHelper* m_kernel = nullptr;
  std::intptr_t m_scene = 0;
};
