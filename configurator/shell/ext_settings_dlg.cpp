/*
 * Shows and edits the program's settings as a list of pages beside a property grid. BuildDialog
 * turns the fixed page rows into m_pages and makes the list and the grid from them; the Fill
 * methods put in the stored values and note each item in m_items. These two lists are the shared
 * state, searched later by key or by grid pointer. A click in the page list only hides and shows
 * categories of the one grid. OnOK copies the items back into the settings and saves them, while a
 * new language is put into the settings as soon as it is chosen.
 */
#include "configurator/shell/ext_settings_dlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/gui_config.h"
#include "configurator/catalogue/records/language_entry_list.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/services/vep_settings.h"
#include "configurator/views/preview_colors.h"
#include "configurator/views/property_grid_items.h"

namespace {

// Page icons are brought to this width and height, which is also the size of the image list that
// holds them.
constexpr int kIconSize = 32;

// One fixed row per possible page. The id ties a row to its list entry and icon, the key to its
// grid category, and page is the number that IsPageOffered and m_currentPage work with.
struct PageRow {
  const wchar_t* key;
  const wchar_t* captionKey;
  int id, icon;
  bool group;
  int page;
  const char* art;  // the stock picture when the program has no icon of that id
};
// The order here is the order of the list and of the grid's categories. The group row has page -1,
// which IsPageOffered refuses, so BuildPages lets it through by its group flag. A new page also
// needs its number in IsPageOffered, its id in ClickPage and a Fill method.
const PageRow kPageRows[] = {{L"ROOT", L"Text_Einstellungen", CExtSettingsDlg::IdGroup, -1, true, -1, nullptr},
                             {L"COMMON", L"Text_SettingsCommonPage", 127, 7, false, 0, wxART_EXECUTABLE_FILE},
                             {L"CAD", L"Text_CAD", 232, 215, false, 1, wxART_NORMAL_FILE},
                             {L"PRICES", L"Text_SettingsPricesPage", 233, 26, false, 2, wxART_REPORT_VIEW},
                             {L"ORDER", L"Text_SettingsOrderPage", 32769, 207, false, 3, wxART_LIST_VIEW}};

// Compares without regard to case; keys, caption keys and the stored customer title are all
// matched this way.
bool SameText(const std::wstring& a, const std::wstring& b) { return wxString(a).IsSameAs(wxString(b), false); }

// Colours are kept as "r;g;b" texts; an empty text is white.
wxColour ColourOf(const std::wstring& text) {
  // White is only what the grid shows for an empty text, but OnOK writes the shown colour, so an
  // empty setting becomes "255;255;255" after OK.
  if (text.empty()) return *wxWHITE;
  // Red sits in the lowest byte, then green, then blue: 0x0080FF gives red 255, green 128 and blue
  // 0, which ColourText writes back as "255;128;0".
  const COLORREF value = ColorFromText(text);
  return wxColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The grid's own text for a colour is not in the "r;g;b" form of the settings, so the colour is
// taken out of the item's value and written by hand.
std::wstring ColourText(const wxPGProperty* item) {
  wxColour colour;
  colour << item->GetValue();
  return (wxString::Format("%d;%d;%d", colour.Red(), colour.Green(), colour.Blue())).ToStdWstring();
}

// Tries the program's icon, then the stock picture, and scales whichever was found to 32x32. The
// last fallback is a bitmap of the right size without a picture, so that a usable bitmap is
// returned for every row: the list counts its image numbers and relies on one image per page.
wxBitmap PageIcon(const PageRow& row) {
  wxBitmap bitmap = CVepResourceModule::Program().LoadBitmap(row.icon);
  if (!bitmap.IsOk() && row.art) bitmap = wxArtProvider::GetBitmap(row.art, wxART_OTHER, wxSize(kIconSize, kIconSize));
  if (bitmap.IsOk() && (bitmap.GetWidth() != kIconSize || bitmap.GetHeight() != kIconSize))
    bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(kIconSize, kIconSize, wxIMAGE_QUALITY_HIGH));
  if (!bitmap.IsOk()) bitmap = wxBitmap(kIconSize, kIconSize);
  return bitmap;
}

// The choice list's text of a drop-down item (its value is an index).
std::wstring ChoiceText(const wxPGProperty* item) { return item->GetValueAsString().ToStdWstring(); }

}  // namespace

CExtSettingsDlg::CExtSettingsDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  // Dialog units follow the dialog's font, so the size can only be worked out here, once the
  // window exists.
  SetSize(ConvertDialogToPixels(wxSize(465, 291)));
}

CExtSettingsDlg::~CExtSettingsDlg() = default;

// Gives an empty text without a helper, so callers need no check of their own.
std::wstring CExtSettingsDlg::Text(const std::wstring& key) const {
  return m_guiHelper ? m_guiHelper->GetText(key) : std::wstring();
}

// Pages 0 and 1 are open to everyone. Pages 2 and 3 need a data container, HasBomMode and the
// container's own switch for that page; if one of them is missing the page is neither listed nor
// filled.
bool CExtSettingsDlg::IsPageOffered(int page) const {
  if (page < 0 || page > 3) return false;
  if (page <= 1) return true;
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  if (!container || !m_guiHelper->HasBomMode()) return false;
  return page == 2 ? container->GetDisplayPriceSettings() : container->GetDisplayOrderSettings();
}

// A page that is not offered is replaced by page 0 and reported as false. The answer depends on
// the helper and its container, so these have to be set before this call.
bool CExtSettingsDlg::SetStartPage(int page) {
  const bool offered = IsPageOffered(page);
  m_currentPage = offered ? page : 0;
  return offered;
}

// The controls are made on the first showing, from the helper, settings and kernel known at that
// moment, so these have to be set beforehand. If building fails the caller sees the same result as
// after Cancel.
int CExtSettingsDlg::ShowModal() {
  if (!BuildDialog()) return wxID_CANCEL;
  return wxDialog::ShowModal();
}

// The order matters: the list and the grid are made from m_pages, ShowCurrentPage needs both of
// them, and ApplyTexts can only relabel what exists. Once built, further calls return true and
// change nothing.
bool CExtSettingsDlg::BuildDialog() {
  if (m_initialised) return true;
  const wxIcon icon = CVepResourceModule::Program().LoadIcon(m_iconId);
  if (icon.IsOk()) SetIcon(icon);
  BuildPages();
  if (!CreatePagePanel() || !CreateGrid()) return false;
  m_ok = new wxButton(this, wxID_OK, "OK");
  m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  // The handler does not skip the event, so the dialog's default handling of OK does not run and
  // OnOK has to end the modal loop itself. Cancel has no handler here and keeps the default.
  m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });

  // The page list keeps its width and the grid takes the rest; the buttons stay at the bottom centre.
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(m_groupCaption, 0, wxEXPAND | wxBOTTOM, 4);
  left->Add(m_panel, 1, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(left, 0, wxEXPAND | wxALL, 7);
  row->Add(m_grid, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 7);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_ok, 0, wxRIGHT, 6);
  buttons->Add(m_cancel);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 1, wxEXPAND);
  sizer->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 7);
  SetSizer(sizer);
  ShowCurrentPage();
  ApplyTexts();
  // The captions may have changed the sizes of the labels and buttons, so the sizer runs again
  // after ApplyTexts.
  Layout();
  m_initialised = true;
  return true;
}

// Copies the group row and the offered pages. When HasBomMode is false that leaves ROOT, COMMON
// and CAD. The key stands in as caption until ApplyTexts finds the real one. The list must not
// grow after this, because FindPage hands out pointers into it.
void CExtSettingsDlg::BuildPages() {
  for (const PageRow& row : kPageRows) {
    if (!row.group && !IsPageOffered(row.page)) continue;
    SettingsPage page;
    page.key = row.key;
    page.captionKey = row.captionKey;
    page.caption = row.key;
    page.group = row.group;
    page.id = row.id;
    page.icon = row.icon;
    page.page = row.page;
    m_pages.push_back(page);
  }
}

// The task panel: the group's caption above a list of page links with 32x32 icons.
bool CExtSettingsDlg::CreatePagePanel() {
  m_groupCaption = new wxStaticText(this, IdGroup, "Settings");
  m_groupCaption->SetFont(m_groupCaption->GetFont().Bold());
  m_panel = new wxListView(this, IdTaskPanel, wxDefaultPosition, ConvertDialogToPixels(wxSize(127, 248)),
                           wxLC_LIST | wxLC_SINGLE_SEL | wxBORDER_THEME);
  if (!m_panel) return false;
  m_icons.Create(kIconSize, kIconSize, true);
  m_panel->SetImageList(&m_icons, wxIMAGE_LIST_SMALL);
  // Counts the images along with the listed pages. Ids are unique in the rows, so each page adds
  // exactly one icon and its image number is its place among the listed pages, with the group left
  // out.
  long image = 0;
  for (SettingsPage& page : m_pages) {
    if (page.group) continue;
    for (const PageRow& row : kPageRows)
      if (row.id == page.id) m_icons.Add(PageIcon(row));
    page.taskItem = m_panel->InsertItem(m_panel->GetItemCount(), page.caption, static_cast<int>(image++));
    // The entry carries the page's id because its position says little: it shifts when a page
    // before it is not offered.
    m_panel->SetItemData(page.taskItem, page.id);
  }
  m_panel->Bind(wxEVT_LIST_ITEM_SELECTED,
                [this](wxListEvent& event) { ClickPage(static_cast<int>(m_panel->GetItemData(event.GetIndex()))); });
  return true;
}

bool CExtSettingsDlg::CreateGrid() {
  m_grid = new wxPropertyGrid(this, IdGrid, wxDefaultPosition, ConvertDialogToPixels(wxSize(318, 260)),
                              wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
  if (!m_grid) return false;
  m_grid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
  // The categories are made first, in page order, since the Fill methods append their items below
  // them. The group gets none, which is why later loops test page.category.
  for (SettingsPage& page : m_pages)
    if (!page.group) page.category = m_grid->Append(new wxPropertyCategory(page.caption, page.key));
  FillCommonPage();
  FillCadPage();
  FillPricesPage();
  FillOrderPage();
  for (SettingsPage& page : m_pages)
    if (page.category) m_grid->Expand(page.category);
  m_grid->Bind(wxEVT_PG_CHANGED, [this](wxPropertyGridEvent& event) { OnGridValueChanged(event.GetProperty()); });
  m_grid->Refresh();
  return true;
}

// The grid takes over the item; m_items keeps only the pointer, for finding it again. The key is
// what OnOK and FindItem look for, so an item added with an empty key is shown but never written.
// The caption key lets ApplyTexts relabel it.
wxPGProperty* CExtSettingsDlg::AddItem(wxPGProperty* parent, const std::wstring& key, const std::wstring& captionKey,
                                       wxPGProperty* item) {
  m_grid->AppendIn(parent, item);
  m_items.push_back(SettingsItem{key, item->GetLabel().ToStdWstring(), captionKey, item});
  return item;
}

// Returns without adding anything when its page is not listed, as the other Fill methods do.
void CExtSettingsDlg::FillCommonPage() {
  SettingsPage* page = FindPage(L"COMMON");
  if (!page) return;
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  CLanguageEntryList* languages = container ? container->GetLanguageEntryList() : nullptr;
  wxArrayString names;
  std::wstring current;
  if (languages) {
    for (int i = 0, n = languages->GetCount(); i < n; ++i) names.Add(languages->GetNameAt(i));
    // A negative number, also used when there are no settings, stands for no stored language; the
    // first name of the list is then shown. Showing it stores nothing, since only a change by the
    // user sets the language.
    const int stored = m_settings ? m_settings->GetLanguage() : -1;
    current = stored < 0 ? (names.empty() ? std::wstring() : names[0].ToStdWstring()) : languages->GetNameById(stored);
  }
  auto* language = new wxEnumProperty(L"Language", L"Language", names);
  if (!current.empty() && names.Index(current) != wxNOT_FOUND) language->SetChoiceSelection(names.Index(current));
  AddItem(page->category, L"Language", L"Text_Sprache", language);
  AddItem(page->category, L"ShowAxis", L"Text_Koordinatensystem",
          new CCustomItemCheckBox(L"ShowAxis", m_settings && m_settings->GetShowAxis()));
  const std::pair<const wchar_t*, const wchar_t*> colours[] = {{L"BgColor2D", L"Text_Background2D"},
                                                               {L"BgColor3DTop", L"Text_Background3DTop"},
                                                               {L"BgColor3DBottom", L"Text_Background3DBottom"}};
  // The settings have one getter per colour, so the key picks the getter. The same key is the
  // item's name in the grid and the one OnOK uses to write the colour back.
  for (const auto& [key, captionKey] : colours) {
    std::wstring stored;
    if (m_settings) {
      const std::wstring name = key;
      stored = name == L"BgColor2D"      ? m_settings->GetBgColor2D()
               : name == L"BgColor3DTop" ? m_settings->GetBgColor3DTop()
                                         : m_settings->GetBgColor3DBottom();
    }
    AddItem(page->category, key, captionKey, new wxColourProperty(key, key, ColourOf(stored)));
  }
}

// Asks the kernel for its format names and sorts them into the 2D and 3D drop-downs. Without a
// kernel interface both lists stay empty, but the items are still made.
void CExtSettingsDlg::FillCadPage() {
  SettingsPage* page = FindPage(L"CAD");
  if (!page) return;
  wxArrayString formats2D, formats3D;
  qnlab::qnApi* api = m_kernel ? m_kernel->EnsureApi() : nullptr;
  if (api) {
    // The number of formats is not asked for: the index runs on until the kernel refuses it. An
    // empty name or a format that does not exist is passed over without ending the loop.
    for (int index = 0;; ++index) {
      // The buffer is zeroed and the kernel is told 255, one less than its size, so the last
      // character stays zero as the end of the text.
      wchar_t name[256] = {};
      if (!api->qnApiExports_GetNaming(index, name, 255)) break;
      if (!name[0] || !api->qnApiExports_GetIsExisting(name)) continue;
      // Two separate tests, so a format that counts as both 2D and 3D appears in both lists.
      if (m_kernel->IsExport2D(name)) formats2D.Add(name);
      if (m_kernel->IsExport3D(name)) formats3D.Add(name);
    }
  }
  const struct {
    const wchar_t* key;
    const wchar_t* captionKey;
    const wxArrayString& list;
    std::wstring stored;
  } formats[] = {{L"Format2D", L"Text_CAD2D", formats2D, m_settings ? m_settings->GetFormat2D() : std::wstring()},
                 {L"Format3D", L"Text_CAD3D", formats3D, m_settings ? m_settings->GetFormat3D() : std::wstring()}};
  for (const auto& format : formats) {
    auto* item = new wxEnumProperty(format.key, format.key, format.list);
    // A stored format that is no longer in the list is not selected. The drop-down then keeps the
    // value it was made with, and OnOK stores whatever it shows.
    const int stored = format.stored.empty() ? wxNOT_FOUND : format.list.Index(format.stored);
    if (stored != wxNOT_FOUND) item->SetChoiceSelection(stored);
    AddItem(page->category, format.key, format.captionKey, item);
    // The option button under each format opens the kernel's own options of that format.
    auto* button = new CCustomItemButton(L"Options", L"Options", false, false);
    m_grid->AppendIn(item, button);
    // Both option buttons have an empty key, so FindItem and OnOK pass them by. OnGridValueChanged
    // knows them by their caption key and learns the format from the parent item.
    m_items.push_back(SettingsItem{L"", L"Options", L"Text_Optionen", button});
    m_grid->Expand(item);
    // Comes after the button is appended, because UpdateOptionButton looks for it as the format's
    // first child.
    UpdateOptionButton(item);
  }
}

void CExtSettingsDlg::FillPricesPage() {
  SettingsPage* page = FindPage(L"PRICES");
  if (!page) return;
  // The price list in use: the user's own choice, else the catalogue's, whose prices and release date the
  // bill shows.
  std::wstring shown = m_settings ? m_settings->GetPrices() : std::wstring();
  // Stays empty when the user has a price list of their own. It is filled only when the
  // catalogue's list is shown, and OnOK compares against it to tell an untouched entry from a
  // choice.
  m_cataloguePrices.clear();
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  if (shown.empty() && container && container->GetGUIConfig()->GetHasPrices() &&
      !container->GetGUIConfig()->GetPriceFile().empty())
    shown = m_cataloguePrices = m_guiHelper->GetExeRelativePath(container->GetGUIConfig()->GetPriceFile());
  AddItem(page->category, L"Prices", L"Text_PriceList", new CCustomItemFileBox(L"Prices", shown));
}

// Company and shipping data sit in categories of their own below the page; the customer's data
// hang directly under it.
void CExtSettingsDlg::FillOrderPage() {
  SettingsPage* page = FindPage(L"ORDER");
  if (!page) return;
  // Reads a setting through a pointer to its getter and gives an empty text without settings. A
  // getter passed here has to be const and return std::wstring by value, or it does not fit the
  // pointer type.
  const auto stored = [this](std::wstring (CVepSettings::*getter)() const) {
    return m_settings ? (m_settings->*getter)() : std::wstring();
  };
  const auto addText = [&](wxPGProperty* parent, const wchar_t* key, const wchar_t* captionKey,
                           std::wstring (CVepSettings::*getter)() const) {
    AddItem(parent, key, captionKey, new wxStringProperty(key, key, stored(getter)));
  };
  const auto addAddress = [&](wxPGProperty* parent, const wchar_t* key, const wchar_t* captionKey,
                              std::wstring (CVepSettings::*getter)() const) {
    // The long string property adds a button that opens a larger editor, for addresses of several
    // lines.
    auto* item = new wxLongStringProperty(key, key, stored(getter));
    AddItem(parent, key, captionKey, item);
  };
  auto* company = new wxPropertyCategory(L"Company", L"CompanyBlock");
  // The block is added with an empty key because it is only a heading. Being in m_items still gets
  // it a translated caption.
  AddItem(page->category, L"", L"Text_CustomerAddressInput", company);
  addText(company, L"CompanyName", L"Text_CompanyNameOrder", &CVepSettings::GetCompanyName);
  addAddress(company, L"Address", L"Text_CustomerAddressInput", &CVepSettings::GetAddress);
  auto* shipping = new wxPropertyCategory(L"Shipping", L"ShippingBlock");
  AddItem(page->category, L"", L"Text_CustomerAddress2Input", shipping);
  addText(shipping, L"CompanyNameShip", L"Text_CompanyNameShip", &CVepSettings::GetCompanyNameShip);
  addAddress(shipping, L"Address2", L"Text_CustomerAddress2Input", &CVepSettings::GetAddress2);
  wxArrayString titles;
  titles.Add(Text(L"Text_CustomerMale"));
  titles.Add(Text(L"Text_CustomerFemale"));
  auto* title = new wxEnumProperty(L"CustomerTitle", L"CustomerTitle", titles);
  // The female title when the stored one is it; the male title otherwise, also when nothing is stored.
  title->SetChoiceSelection(
      SameText(stored(&CVepSettings::GetCustomerTitle), titles[1].ToStdWstring()) && !titles[1].empty() ? 1 : 0);
  AddItem(page->category, L"CustomerTitle", L"Text_CustomerTitel", title);
  addText(page->category, L"CustomerFirstName", L"Text_CustomerFirstName", &CVepSettings::GetCustomerFirstName);
  addText(page->category, L"CustomerName", L"Text_CustomerName", &CVepSettings::GetCustomerName);
  addText(page->category, L"CustomerEMail", L"Text_CustomerEmail", &CVepSettings::GetCustomerEMail);
  addText(page->category, L"CustomerPhone", L"Text_CustomerPhone", &CVepSettings::GetCustomerPhone);
  addText(page->category, L"CustomerFax", L"Text_CustomerFax", &CVepSettings::GetCustomerFax);
  addText(page->category, L"CustomerNumber", L"Text_CustomerID", &CVepSettings::GetCustomerNumber);
}

// Replaces the keys and English words used while building with the helper's texts; without a
// helper those stay. Only labels change, while the keys in m_pages and m_items remain, so look-ups
// do not depend on the language.
void CExtSettingsDlg::ApplyTexts() {
  if (!m_guiHelper) return;
  SetTitle(Text(L"Text_Einstellungen"));
  if (m_ok) m_ok->SetLabel(Text(L"Text_OK"));
  if (m_cancel) m_cancel->SetLabel(Text(L"Text_Abbrechen"));
  for (SettingsPage& page : m_pages) {
    page.caption = Text(page.captionKey);
    if (page.category) m_grid->SetPropertyLabel(page.category, page.caption);
    if (page.group && m_groupCaption) m_groupCaption->SetLabel(page.caption);
    if (page.taskItem >= 0) m_panel->SetItemText(page.taskItem, page.caption);
  }
  for (SettingsItem& item : m_items) {
    item.caption = Text(item.captionKey);
    m_grid->SetPropertyLabel(item.item, item.caption);
    if (SameText(item.captionKey, L"Text_Optionen"))
      if (auto* button = dynamic_cast<CCustomItemButton*>(item.item)) {
        // The loop has just given this item a label. It is emptied again because the word belongs
        // on the button itself.
        m_grid->SetPropertyLabel(button, wxString());
        button->SetText(Text(L"Text_Optionen"));
      }
  }
  // The item is missing when the ORDER page is not offered.
  if (SettingsItem* title = FindItem(L"CustomerTitle")) {
    if (title->item->GetChoices().GetCount() == 2) {
      // Setting new choices clears the item's value, so the selected index is read first and put
      // back afterwards. Both lists have the same order, so index 1 means the same title before
      // and after.
      const int selected = title->item->GetChoiceSelection();
      wxPGChoices choices;
      choices.Add(Text(L"Text_CustomerMale"));
      choices.Add(Text(L"Text_CustomerFemale"));
      title->item->SetChoices(choices);
      title->item->SetChoiceSelection(selected);
    }
  }
  m_grid->Refresh();
}

// Shows the category of the current page, hides the others and brings the list's selection into
// line. Selecting an entry raises the event that calls ClickPage, which calls this again; the
// IsSelected test ends that circle.
void CExtSettingsDlg::ShowCurrentPage() {
  for (SettingsPage& page : m_pages)
    if (page.category) m_grid->HideProperty(page.category, page.page != m_currentPage);
  for (const SettingsPage& page : m_pages)
    if (page.page == m_currentPage && page.taskItem >= 0 && !m_panel->IsSelected(page.taskItem))
      m_panel->Select(page.taskItem);
}

// Turns the id kept in a list entry into a page key; the ids have to agree with those in
// kPageRows. An unknown id gives an empty key, for which FindPage returns null, and the current
// page stays.
void CExtSettingsDlg::ClickPage(int id) {
  const wchar_t* key = id == 127     ? L"COMMON"
                       : id == 232   ? L"CAD"
                       : id == 233   ? L"PRICES"
                       : id == 32769 ? L"ORDER"
                                     : L"";
  if (id == IdGroup) return;
  SettingsPage* page = FindPage(key);
  if (!page || page->taskItem < 0) return;
  m_currentPage = page->page;
  ShowCurrentPage();
}

// Ignores case and returns the last match if a key occurs twice. An empty key finds nothing.
CExtSettingsDlg::SettingsPage* CExtSettingsDlg::FindPage(const std::wstring& key) {
  if (key.empty()) return nullptr;
  SettingsPage* found = nullptr;
  for (SettingsPage& page : m_pages)
    if (SameText(page.key, key)) found = &page;
  return found;
}

// The pointer leads into m_items and is only good until the next item is added. Null is normal
// here: an item exists only if its page is offered.
CExtSettingsDlg::SettingsItem* CExtSettingsDlg::FindItem(const std::wstring& key) {
  if (key.empty()) return nullptr;
  SettingsItem* found = nullptr;
  for (SettingsItem& item : m_items)
    if (SameText(item.key, key)) found = &item;
  return found;
}

// Compares pointers, so it also finds the option buttons and headings that have no key.
CExtSettingsDlg::SettingsItem* CExtSettingsDlg::FindItemByGridItem(const wxPGProperty* gridItem) {
  if (!gridItem) return nullptr;
  SettingsItem* found = nullptr;
  for (SettingsItem& item : m_items)
    if (item.item == gridItem) found = &item;
  return found;
}

// The first child of a format is its option button. It is hidden when there is no kernel
// interface, when no format is chosen or when the kernel has no options for the chosen one.
void CExtSettingsDlg::UpdateOptionButton(wxPGProperty* format) {
  if (format->GetChildCount() == 0) return;
  const std::wstring name = ChoiceText(format);
  qnlab::qnApi* api = m_kernel ? m_kernel->EnsureApi() : nullptr;
  const bool options = api && !name.empty() && api->qnApiExports_GetHasOptions(name.c_str());
  m_grid->HideProperty(format->Item(0), !options);
}

// Sorts changes by key, and option buttons by caption key since they have none. A change of
// another item does nothing here and waits for OnOK.
void CExtSettingsDlg::OnGridValueChanged(wxPGProperty* gridItem) {
  SettingsItem* item = FindItemByGridItem(gridItem);
  if (!item) return;
  if (SameText(item->key, L"Language")) {
    CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
    CLanguageEntryList* languages = container ? container->GetLanguageEntryList() : nullptr;
    // The name as the list shows it, compared without regard to case (the list's own look-up wants the
    // exact letters, so a lower-cased name never matched a catalogue's "Deutsch").
    const wxString chosen = ChoiceText(gridItem);
    // The value -1 means that no name matched, or that there was no list to search; the stored
    // language is then left alone.
    int id = -1;
    for (int i = 0, n = languages ? languages->GetCount() : 0; i < n; ++i)
      if (chosen.IsSameAs(wxString(languages->GetNameAt(i)), false)) id = languages->GetIdAt(i);
    // Kept at once, before OK, and so also after Cancel (unsaved).
    if (id != -1 && m_settings) m_settings->SetLanguage(id);
  } else if (SameText(item->key, L"Format2D") || SameText(item->key, L"Format3D")) {
    UpdateOptionButton(gridItem);
  } else if (SameText(item->captionKey, L"Text_Optionen")) {
    // The format is the one the drop-down shows now, which may differ from the saved one. The
    // category test makes sure the parent really is a format item.
    wxPGProperty* format = gridItem->GetParent();
    if (format && !format->IsCategory() && m_kernel) m_kernel->ShowExportOptions(ChoiceText(format), m_scene, false);
  }
}

// Writes the items back by key and closes the dialog. The language is not in the table because
// OnGridValueChanged has already set it.
void CExtSettingsDlg::OnOK() {
  using Setter = std::function<void(CVepSettings&, const std::wstring&)>;
  // The keys in the order they are written; drop-down items give their shown text.
  const struct {
    const wchar_t* key;
    bool choice;
    Setter set;
  } texts[] = {
      {L"Prices", false, [](CVepSettings& s, const std::wstring& v) { s.SetPrices(v); }},
      {L"Format2D", true, [](CVepSettings& s, const std::wstring& v) { s.SetFormat2D(v); }},
      {L"Format3D", true, [](CVepSettings& s, const std::wstring& v) { s.SetFormat3D(v); }},
      {L"CompanyName", false, [](CVepSettings& s, const std::wstring& v) { s.SetCompanyName(v); }},
      {L"Address", false, [](CVepSettings& s, const std::wstring& v) { s.SetAddress(v); }},
      {L"CompanyNameShip", false, [](CVepSettings& s, const std::wstring& v) { s.SetCompanyNameShip(v); }},
      {L"Address2", false, [](CVepSettings& s, const std::wstring& v) { s.SetAddress2(v); }},
      {L"CustomerTitle", true, [](CVepSettings& s, const std::wstring& v) { s.SetCustomerTitle(v); }},
      {L"CustomerFirstName", false, [](CVepSettings& s, const std::wstring& v) { s.SetCustomerFirstName(v); }},
      {L"CustomerName", false, [](CVepSettings& s, const std::wstring& v) { s.SetCustomerName(v); }},
      {L"CustomerEMail", false, [](CVepSettings& s, const std::wstring& v) { s.SetCustomerEMail(v); }},
      {L"CustomerPhone", false, [](CVepSettings& s, const std::wstring& v) { s.SetCustomerPhone(v); }},
      {L"CustomerFax", false, [](CVepSettings& s, const std::wstring& v) { s.SetCustomerFax(v); }},
      {L"CustomerNumber", false, [](CVepSettings& s, const std::wstring& v) { s.SetCustomerNumber(v); }},
      {L"ShowAxis", false, [](CVepSettings& s, const std::wstring& v) { s.SetShowAxis(v == L"1"); }},
      {L"BgColor2D", false, [](CVepSettings& s, const std::wstring& v) { s.SetBgColor2D(v); }},
      {L"BgColor3DTop", false, [](CVepSettings& s, const std::wstring& v) { s.SetBgColor3DTop(v); }},
      {L"BgColor3DBottom", false, [](CVepSettings& s, const std::wstring& v) { s.SetBgColor3DBottom(v); }},
  };
  int written = 0;
  for (const auto& entry : texts) {
    SettingsItem* item = FindItem(entry.key);
    // Items of pages that are not offered do not exist, so their settings keep the stored values.
    // With only COMMON and CAD listed, six of the entries are written: two formats, the axis
    // switch and three colours.
    if (!item || !m_settings) continue;
    // The kind of item decides how its value is read. A check box gives "1" or "0", which the
    // ShowAxis setter tests for, and a colour gives its "r;g;b" text; the rest give the text the
    // grid shows.
    std::wstring value;
    if (auto* check = dynamic_cast<CCustomItemCheckBox*>(item->item))
      value = check->GetCheck() ? L"1" : L"0";
    else if (dynamic_cast<wxColourProperty*>(item->item))
      value = ColourText(item->item);
    else
      value = entry.choice ? ChoiceText(item->item) : item->item->GetValueAsString().ToStdWstring();
    // The catalogue's list shown and left as it was stays the catalogue's: it is not the user's choice.
    if (SameText(entry.key, L"Prices") && !m_cataloguePrices.empty() && value == m_cataloguePrices)
      value = m_settings->GetPrices();
    entry.set(*m_settings, value);
    ++written;
  }
  // Saves once, after all values are set, and not at all when no item was written.
  if (written > 0 && m_settings) m_settings->Save();
  // EndModal is only allowed while the dialog runs modally, so without the test OnOK could not be
  // used on a dialog that was merely built.
  if (IsModal()) EndModal(wxID_OK);
}
