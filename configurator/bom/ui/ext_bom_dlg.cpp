// The extended bill-of-materials dialog.
#include "configurator/bom/ui/ext_bom_dlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

#include "configurator/bom/bom.h"
#include "configurator/bom/ui/additional_bom_data.h"
#include "configurator/bom/ui/bom_quantity.h"
#include "configurator/bom/ui/bom_ui_texts.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/ui/window_placement.h"
#include "configurator/views/room_sizing.h"
#include "configurator/views/view_host.h"

namespace {

struct MenuItem {
  int popup;
  int command;
  const wchar_t* key;
  const char* fallback;
};

const MenuItem kMenu[] = {
    {0, CExtBOMDlg::CmdNew, L"Text_DateiNeu", "New"},
    {0, CExtBOMDlg::CmdOpen, L"Text_DateiOeffnen", "Open"},
    {0, CExtBOMDlg::CmdAppend, L"Text_DateiAppend", "Append"},
    {0, CExtBOMDlg::CmdSaveAs, L"Text_DateiSpeichernUnter", "Save as..."},
    {0, CExtBOMDlg::CmdPreview, L"Text_PrintPreview", "Print Preview..."},
    {0, CExtBOMDlg::CmdPrint, L"Text_Drucken", "Print..."},
    {1, CExtBOMDlg::CmdDelete, L"Text_Loeschen", "Delete"},
    {2, CExtBOMDlg::CmdTextFile, L"Text_AlsTextDatei", "Save in text file..."},
    {2, CExtBOMDlg::CmdEditor, L"Text_InSystemEditor", "In system editor"},
    {2, CExtBOMDlg::CmdPdf, L"Text_InPDF", "As PDF file..."},
    {2, CExtBOMDlg::CmdXls, L"Text_InXLS", "As Excel file..."},
    {3, CExtBOMDlg::CmdSettings, L"Text_Einstellungen", "Einstellungen"},
};

const struct {
  int id;
  const wchar_t* key;
  const char* fallback;
  const char* art;
} kPopups[] = {{CExtBOMDlg::IdMenuList, L"Text_Stueckliste", "Liste", wxART_REPORT_VIEW},
               {CExtBOMDlg::IdMenuModify, L"Text_Bearbeiten", "Bearbeiten", wxART_EDIT},
               {CExtBOMDlg::IdMenuOutput, L"Text_Output", "Ausgabe", wxART_FILE_SAVE_AS},
               {CExtBOMDlg::IdMenuExtras, L"Text_Extras", "Extras", wxART_HELP_SETTINGS}};

int wxCALLBACK CompareRows(wxIntPtr first, wxIntPtr second, wxIntPtr data) {
  const auto* a = reinterpret_cast<const BOMRowRecord*>(first);
  const auto* b = reinterpret_cast<const BOMRowRecord*>(second);
  const int column = static_cast<int>(data >> 1);
  const bool ascending = (data & 1) != 0;
  const wxString& left = column < static_cast<int>(a->texts.size()) ? a->texts[column] : wxString();
  const wxString& right = column < static_cast<int>(b->texts.size()) ? b->texts[column] : wxString();
  const int order = left.Cmp(right);
  return ascending ? order : -order;
}

wxStaticText* Static(wxWindow* parent, int id, const char* text) { return new wxStaticText(parent, id, text); }

}  // namespace

CExtBOMDlg::CExtBOMDlg(wxWindow* parent, CVepViewHost* host)
    : wxDialog(parent, wxID_ANY, "Stueckliste", wxDefaultPosition, wxSize(900, 560),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "BOMPlacement"),
      Host(host) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  Bar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_TEXT | wxAUI_TB_HORZ_TEXT);
  for (const auto& popup : kPopups) {
    Bar->AddTool(popup.id, popup.fallback, wxArtProvider::GetBitmap(popup.art, wxART_TOOLBAR, wxSize(16, 16)));
    Bar->SetToolDropDown(popup.id, true);
  }
  Bar->Realize();
  sizer->Add(Bar, 0, wxEXPAND);
  List = new wxListCtrl(this, IdList, wxDefaultPosition, wxSize(860, 300),
                        wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  sizer->Add(List, 1, wxEXPAND | wxALL, 6);
  List->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] { SizeColumns(); });
  });

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  auto* quantity = new wxStaticBoxSizer(wxVERTICAL, this, "Menge/Position");
  wxWindow* qbox = quantity->GetStaticBox();
  qbox->SetId(IdQuantityBox);
  auto* qrow = new wxBoxSizer(wxHORIZONTAL);
  qrow->Add(Static(qbox, IdQuantityLabel, "Menge"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  QuantityEdit = new wxTextCtrl(qbox, IdQuantity, wxEmptyString, wxDefaultPosition, wxSize(70, -1));
  qrow->Add(QuantityEdit, 0, wxALL, 3);
  qrow->Add(new wxButton(qbox, IdChange, "Aendern"), 0, wxALL, 3);
  qrow->Add(new wxButton(qbox, IdDelete, "Loeschen"), 0, wxALL, 3);
  quantity->Add(qrow);
  auto* qbuttons = new wxBoxSizer(wxHORIZONTAL);
  qbuttons->Add(new wxButton(qbox, IdInfo, "Info"), 0, wxALL, 3);
  qbuttons->Add(new wxButton(qbox, IdEdit, "Bearbeiten"), 0, wxALL, 3);
  quantity->Add(qbuttons);
  bottom->Add(quantity, 0, wxALL, 4);

  auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Listenoptionen");
  options->GetStaticBox()->SetId(IdListOptions);
  options->Add(new wxRadioButton(options->GetStaticBox(), IdPartsList, "Stueckliste", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP),
               0, wxALL, 3);
  options->Add(new wxRadioButton(options->GetStaticBox(), IdOrderList, "Bestellliste"), 0, wxALL, 3);
  bottom->Add(options, 0, wxALL, 4);

  auto* info = new wxStaticBoxSizer(wxVERTICAL, this, "Info");
  wxWindow* ibox = info->GetStaticBox();
  ibox->SetId(IdInfoBox);
  auto* grid = new wxFlexGridSizer(2, 3, 8);
  for (const auto& [label, value, text] :
       {std::tuple{IdWeightLabel, IdTotalWeight, "Gesamtgewicht"}, std::tuple{IdRowsLabel, IdRowCount, "Positionen"},
        std::tuple{IdPriceLabel, IdTotalPrice, "Gesamtpreis"},
        std::tuple{IdPriceListLabel, IdPriceDate, "Preisliste:"}}) {
    grid->Add(Static(ibox, label, text));
    grid->Add(Static(ibox, value, ""));
  }
  info->Add(grid, 0, wxALL, 3);
  info->Add(new wxButton(ibox, IdOrderData, "Bestelldaten"), 0, wxALL, 3);
  bottom->Add(info, 1, wxALL, 4);
  bottom->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_BOTTOM | wxALL, 8);
  sizer->Add(bottom, 0, wxEXPAND);
  SetSizerAndFit(sizer);
  // Escape and the close button close the window.
  SetEscapeId(wxID_OK);

  Bind(wxEVT_BUTTON, &CExtBOMDlg::OnChangeQuantity, this, IdChange);
  Bind(wxEVT_BUTTON, &CExtBOMDlg::OnDelete, this, IdDelete);
  Bind(wxEVT_BUTTON, &CExtBOMDlg::OnInfo, this, IdInfo);
  Bind(wxEVT_BUTTON, &CExtBOMDlg::OnEditEntry, this, IdEdit);
  Bind(wxEVT_BUTTON, &CExtBOMDlg::OnOrderData, this, IdOrderData);
  Bind(wxEVT_RADIOBUTTON, &CExtBOMDlg::OnDisplayMode, this, IdPartsList);
  Bind(wxEVT_RADIOBUTTON, &CExtBOMDlg::OnDisplayMode, this, IdOrderList);
  Bind(wxEVT_LIST_ITEM_SELECTED, &CExtBOMDlg::OnItemSelected, this, IdList);
  Bind(wxEVT_LIST_COL_CLICK, &CExtBOMDlg::OnColumnClick, this, IdList);
  Bind(wxEVT_LIST_COL_RIGHT_CLICK, &CExtBOMDlg::OnColumnClick, this, IdList);
  for (const MenuItem& item : kMenu) Bind(wxEVT_MENU, &CExtBOMDlg::OnCommand, this, item.command);
  Bind(wxEVT_UPDATE_UI, &CExtBOMDlg::OnUpdateDelete, this, CmdDelete);
  auto popup = [this](wxAuiToolBarEvent& event) {
    for (int position = 0; position < 4; ++position) {
      if (kPopups[position].id != event.GetId()) continue;
      std::unique_ptr<wxMenu> menu(CreatePopup(position));
      const wxRect rect = Bar->GetToolRect(event.GetId());
      Bar->PopupMenu(menu.get(), rect.GetBottomLeft());
    }
  };
  Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, popup);
  for (const auto& p : kPopups)
    Bind(
        wxEVT_TOOL,
        [popup](wxCommandEvent& event) {
          wxAuiToolBarEvent dropdown(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, event.GetId());
          dropdown.SetId(event.GetId());
          popup(dropdown);
        },
        p.id);
  DisplayUtil.SetListCtrl(List);
}

CExtBOMDlg::~CExtBOMDlg() {
  // The placement is saved while the window is still whole (the toolkit's persistence would save it from
  // the destroy event, when only the base window is left); a hidden window saved it when it was hidden.
  if (Started && IsShown()) SavePlacement();
}

bool CExtBOMDlg::Show(bool show) {
  if (!show && Started && IsShown()) SavePlacement();
  return wxDialog::Show(show);
}

namespace {

// The keys of the toolkit's top-level window persistence, under the profile's "BOMPlacement": the outer
// corner of the window's frame and the size of its inside (w, h).
const char* const kPlacement = "/Persistent_Options/Window/BOMPlacement/";

}  // namespace

void CExtBOMDlg::RestorePlacement() {
  wxConfigBase* profile = wxConfigBase::Get(false);
  long x = 0, y = 0, w = 0, h = 0;
  if (profile == nullptr || !profile->Read(wxString(kPlacement) + "x", &x) ||
      !profile->Read(wxString(kPlacement) + "y", &y) || !profile->Read(wxString(kPlacement) + "w", &w) ||
      !profile->Read(wxString(kPlacement) + "h", &h))
    return;
  // The inside first, then the frame's outer corner: both come back as they were kept, whatever frame the
  // window manager draws and whenever the toolkit learns its size.
  if (w > 0 && h > 0 && wxDisplay::GetFromPoint(wxPoint(x, y)) != wxNOT_FOUND) {
    SetClientSize(w, h);
    Move(x, y);
  }
  bool maximized = false;
  if (profile->Read(wxString(kPlacement) + "Maximized", &maximized) && maximized) Maximize();
}

void CExtBOMDlg::SavePlacement() {
  wxConfigBase* profile = wxConfigBase::Get(false);
  if (profile == nullptr) return;
  const wxPoint corner = CWindowPlacement::OuterCorner(*this);
  const wxSize inside = GetClientSize();
  profile->Write(wxString(kPlacement) + "x", corner.x);
  profile->Write(wxString(kPlacement) + "y", corner.y);
  profile->Write(wxString(kPlacement) + "w", inside.x);
  profile->Write(wxString(kPlacement) + "h", inside.y);
  profile->Write(wxString(kPlacement) + "Maximized", IsMaximized());
  profile->Flush();
}

wxMenu* CExtBOMDlg::CreatePopup(int position) const {
  auto* menu = new wxMenu;
  for (const MenuItem& item : kMenu) {
    if (item.popup != position) continue;
    const wxString text = GUIHelper != nullptr ? BomUiText(GUIHelper, item.key) : wxString(item.fallback);
    menu->Append(item.command, text.empty() ? wxString(item.fallback) : text);
    if (item.command == CmdSettings && GUIHelper != nullptr) menu->SetHelpString(item.command, text);
  }
  return menu;
}

CBOMDialogFrame* CExtBOMDlg::DialogFrame() const {
  return Host != nullptr ? dynamic_cast<CBOMDialogFrame*>(Host->GetMainFrame()) : nullptr;
}

void CExtBOMDlg::AddColumns() {
  if (GUIHelper == nullptr || List->GetColumnCount() > 0) return;
  List->AppendColumn(BomUiText(GUIHelper, L"Text_Position"), wxLIST_FORMAT_LEFT, 100);
  List->AppendColumn(BomUiText(GUIHelper, L"Text_Artikelnummer"), wxLIST_FORMAT_LEFT, 145);
  List->AppendColumn(BomUiText(GUIHelper, L"Text_Bezeichnung"), wxLIST_FORMAT_LEFT, 235);
  List->AppendColumn(BomUiText(GUIHelper, L"Text_Masse"), wxLIST_FORMAT_RIGHT, 155);
  List->AppendColumn(BomUiText(GUIHelper, L"Text_Piece"), wxLIST_FORMAT_RIGHT, 90);
  CDataContainer* container = GUIHelper->GetDataContainer();
  if (container == nullptr) return;
  CGUIConfig* config = container->GetGUIConfig();
  List->AppendColumn(config->GetDefaultLength(), wxLIST_FORMAT_RIGHT, 100);
  List->AppendColumn(config->GetDefaultWeight(), wxLIST_FORMAT_RIGHT, 105);
  if (GUIHelper->GetShowPrices() && config->GetHasPrices()) {
    const wxString currency = config->GetCurrency();
    List->AppendColumn(BomUiText(GUIHelper, L"Text_Preis") + " (" + currency + ")", wxLIST_FORMAT_RIGHT, 100);
    List->AppendColumn(BomUiText(GUIHelper, L"Text_Zuschnittspreis") + " (" + currency + ")", wxLIST_FORMAT_RIGHT, 250);
  }
}

bool CExtBOMDlg::TransferDataToWindow() {
  SelectedDeletable = false;
  AddColumns();
  SetBomDialogIcon(this, IconId);
  if (GUIHelper != nullptr && Host != nullptr && Host->GetMainFrame() != nullptr)
    Document = Host->GetMainFrame()->GetActiveDocument();
  DisplayUtil.SetGUIHelper(GUIHelper);
  Captions();
  SizeColumns();
  if (!Started) {
    Started = true;
    RestorePlacement();
  }
  DisplayMode = 2;
  Refill();
  if (Document != nullptr) Document->RefreshBomDisplay();
  return true;
}

void CExtBOMDlg::Captions() {
  if (GUIHelper == nullptr) return;
  DisplayUtil.SetOnDemandText(GUIHelper->GetText(L"Text_OnDemand"));
  SetTitle(BomUiText(GUIHelper, L"Text_Stueckliste"));
  const std::pair<int, const wchar_t*> captions[] = {{wxID_OK, L"Text_OK"},
                                                     {IdInfo, L"Text_Info"},
                                                     {IdEdit, L"Text_Bearbeiten"},
                                                     {IdOrderData, L"Text_AdditionalOrderData"},
                                                     {IdQuantityLabel, L"Text_Menge"},
                                                     {IdChange, L"Text_Aendern"},
                                                     {IdDelete, L"Text_Loeschen"},
                                                     {IdListOptions, L"Text_ListOptions"},
                                                     {IdPartsList, L"Text_Stueckliste"},
                                                     {IdOrderList, L"Text_OrderList"},
                                                     {IdInfoBox, L"Text_Info"},
                                                     {IdWeightLabel, L"Text_TotalWeight"},
                                                     {IdRowsLabel, L"Text_NrPositions"},
                                                     {IdPriceLabel, L"Text_TotalPrice"}};
  for (const auto& [id, key] : captions)
    if (wxWindow* window = FindWindow(id)) window->SetLabel(BomUiText(GUIHelper, key));
  FindWindow(IdQuantityBox)
      ->SetLabel(BomUiText(GUIHelper, L"Text_Menge") + "/" + BomUiText(GUIHelper, L"Text_Position"));
  FindWindow(IdPriceListLabel)->SetLabel(BomUiText(GUIHelper, L"Text_PriceList") + ":");
  for (const auto& popup : kPopups) {
    const wxString text = BomUiText(GUIHelper, popup.key);
    if (!text.empty()) Bar->SetToolLabel(popup.id, text);
  }
  Bar->Realize();
  CDataContainer* container = GUIHelper->GetDataContainer();
  if (container != nullptr && GUIHelper->GetShowPrices())
    FindWindow(IdPriceDate)->SetLabel(container->GetGUIConfig()->GetPriceReleaseDate());
  AppTitle = GUIHelper->GetApplicationTitle();
  DeleteQuestion = BomUiText(GUIHelper, L"Text_DeleteArticle");
  InvalidQuantity = BomUiText(GUIHelper, L"Text_UngueltigeMenge");
  Layout();
}

// Each column as wide as its caption and its widest cell, within the list's width: when the list is too
// narrow the widest columns give up room first, so short columns stay whole and the last one ends at the
// list's edge.
void CExtBOMDlg::SizeColumns() {
  const int count = List->GetColumnCount();
  if (count == 0) return;
  wxClientDC dc(List);
  dc.SetFont(List->GetFont());
  std::vector<int> wanted;
  for (int column = 0; column < count; ++column) {
    wxListItem caption;
    caption.SetMask(wxLIST_MASK_TEXT);
    List->GetColumn(column, caption);
    int width = dc.GetTextExtent(caption.GetText()).x;
    for (long row = 0; row < List->GetItemCount(); ++row)
      width = std::max(width, dc.GetTextExtent(List->GetItemText(row, column)).x);
    wanted.push_back(width + 16);
  }
  const int available = List->GetClientSize().x;
  const std::vector<int> widths = room_sizing::FitColumns(wanted, std::max(available, count), 48);
  for (int column = 0; column < count; ++column) List->SetColumnWidth(column, widths[column]);
}

void CExtBOMDlg::EnableRowControls(bool enable) {
  for (int id : {IdQuantity, IdChange, IdEdit, IdDelete})
    if (wxWindow* window = FindWindow(id)) window->Enable(enable);
}

void CExtBOMDlg::Refill() {
  wxBusyCursor wait;
  double weight = 0.0, price = 0.0;
  static_cast<wxRadioButton*>(FindWindow(DisplayMode == 2 ? IdOrderList : IdPartsList))->SetValue(true);
  EnableRowControls(false);
  SelectedDeletable = false;
  SelectedRow = -1;
  if (Document != nullptr) {
    List->DeleteAllItems();
    const std::vector<CBOMEntry>* entries = &Document->GetBom()->GetEntries();
    if (DisplayMode == 2)
      DisplayUtil.FillOrderList(entries, L"", -1, 1, &weight, &price, true);
    else
      DisplayUtil.FillPartsList(entries, L"", -1, 1, &weight, &price, true);
  }
  if (SortColumn >= 0) SortBy(SortColumn, SortAscending);
  FindWindow(IdRowCount)->SetLabel(wxString::Format("%i", List->GetItemCount()));
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  const wxString weightUnit =
      container != nullptr ? wxString(container->GetGUIConfig()->GetDefaultWeight()) : wxString();
  FindWindow(IdTotalWeight)->SetLabel(wxString::FromCDouble(weight, 3) + " " + weightUnit);
  if (container != nullptr && GUIHelper->GetShowPrices())
    FindWindow(IdTotalPrice)
        ->SetLabel(wxString::FromCDouble(price, 2) + " " + container->GetGUIConfig()->GetCurrency());
  if (List->GetItemCount() > 0) SelectRow(0);
  Layout();
  SizeColumns();
}

const BOMRowRecord* CExtBOMDlg::SelectedRecord() const {
  return SelectedRow >= 0 && SelectedRow < List->GetItemCount() ? CListCtrlBOMDisplayUtil::RecordOf(*List, SelectedRow)
                                                                : nullptr;
}

void CExtBOMDlg::SelectRow(long index) {
  const long count = List->GetItemCount();
  if (count == 0) return;
  index = std::clamp(index, 0L, count - 1);
  SelectedRow = index;
  List->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  List->EnsureVisible(index);
  const BOMRowRecord* record = SelectedRecord();
  if (record == nullptr) return;
  QuantityEdit->ChangeValue(record->texts[4]);
  const bool info = !record->texts[1].empty() && !record->texts[2].empty();
  FindWindow(IdInfo)->Enable(info);
  InfoArticle = record->texts[2].empty() ? std::wstring() : record->texts[1].ToStdWstring();
  SelectedDeletable = record->entry.deletable;
  EnableRowControls(SelectedDeletable);
}

void CExtBOMDlg::OnItemSelected(wxListEvent& event) {
  if (event.GetIndex() != SelectedRow) SelectRow(event.GetIndex());
}

void CExtBOMDlg::SortBy(int column, bool ascending) {
  List->SortItems(CompareRows, (static_cast<wxIntPtr>(column) << 1) | (ascending ? 1 : 0));
  List->ShowSortIndicator(column, ascending);
}

void CExtBOMDlg::OnColumnClick(wxListEvent& event) {
  const int column = event.GetColumn();
  if (column < 0) return;
  const BOMRowRecord* selected = SelectedRecord();
  if (event.GetEventType() == wxEVT_LIST_COL_CLICK) SortAscending = column == SortColumn ? !SortAscending : true;
  SortColumn = column;
  SortBy(column, SortAscending);
  // The selection follows its row.
  if (selected != nullptr) {
    const long item = List->FindItem(-1, reinterpret_cast<wxUIntPtr>(selected));
    if (item >= 0) SelectRow(item);
  }
}

void CExtBOMDlg::OnChangeQuantity(wxCommandEvent&) {
  const BOMRowRecord* record = SelectedRecord();
  if (record == nullptr || Document == nullptr) return;
  const int quantity = ReadQuantity(QuantityEdit->GetValue());
  std::vector<CBOMEntry>& entries = Document->GetBom()->GetEntries();
  if (quantity == 0 || quantity == record->entry.quantity || record->topIndex < 0 ||
      record->topIndex >= static_cast<int>(entries.size())) {
    ShowMessage(InvalidQuantity);
    return;
  }
  entries[record->topIndex].quantity = quantity;
  Refill();
}

void CExtBOMDlg::OnDelete(wxCommandEvent&) {
  const BOMRowRecord* record = SelectedRecord();
  if (record == nullptr || Document == nullptr || !AskYesNo(DeleteQuestion)) return;
  Document->GetBom()->RemoveEntry(record->topIndex);
  Refill();
}

void CExtBOMDlg::OnInfo(wxCommandEvent&) {
  if (CBOMDialogFrame* frame = DialogFrame()) frame->ShowArticleInfo(InfoArticle);
}

void CExtBOMDlg::OnEditEntry(wxCommandEvent&) {
  const BOMRowRecord* record = SelectedRecord();
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (Document == nullptr || record == nullptr || container == nullptr || container->GetProductgroupList() == nullptr)
    return;
  const CBOMEntry copy = record->entry;
  CProductgroup* group = container->GetProductgroupList()->FindByPgId(copy.assignedGroup);
  // An entry whose group the catalogue no longer has cannot be configured again.
  if (group == nullptr) return;
  const std::wstring search = copy.useAdditionalPriceReal ? copy.articleData.GetOrderNumber() : std::wstring();
  CBOMDialogFrame* frame = DialogFrame();
  // The products tree shows the group first: choosing it there makes the group's first article current,
  // so the entry's own article and answers are taken after it, and stay.
  if (frame != nullptr) frame->SelectProductgroup(group);
  Document->SelectProductgroupFromList(group, search, true);
  Document->ApplyAnswersText(copy.modparameters, true);
  CBOM* bom = Document->GetBom();
  bom->SetEditMode(1);
  bom->SetRootEntry(copy);
  if (frame != nullptr) {
    std::vector<CBOMReferenceRequest> references;
    bool anyReference = false;
    for (const CBOMEntry& child : copy.GetChildren()) anyReference |= !child.referencegroup.empty();
    if (copy.useAdditionalPriceReal && anyReference)
      for (const CBOMEntry& child : copy.GetChildren())
        references.push_back({child.articleData.GetOrderNumber(), child.referencegroup,
                              copy.articleData.GetOrderNumber(), child.quantity});
    if (!search.empty()) frame->SearchArticles(group, search, references);
  }
  if (CVepViewFrame* view = Host != nullptr ? Host->GetMainFrame() : nullptr) {
    view->RefreshPreviews();
    view->ShowHelpPicture(L"");
  }
  bom->SetEditMode(1);
  if (IsModal()) EndModal(wxID_OK);
}

bool CExtBOMDlg::RunOrderData(std::wstring& orderNumber, std::wstring& remark) {
  CAdditionalBOMData dialog(this);
  dialog.SetGUIHelper(GUIHelper);
  dialog.SetIconId(IconId);
  dialog.orderNumber = orderNumber;
  dialog.remark = remark;
  if (dialog.ShowModal() != wxID_OK) return false;
  orderNumber = dialog.orderNumber;
  remark = dialog.remark;
  return true;
}

void CExtBOMDlg::OnOrderData(wxCommandEvent&) {
  if (Document == nullptr) return;
  CBOM* bom = Document->GetBom();
  std::wstring orderNumber = bom->GetCustomerOrderNumber();
  std::wstring remark = bom->GetRemark();
  if (!RunOrderData(orderNumber, remark)) return;
  bom->SetCustomerOrderNumber(orderNumber);
  bom->SetRemark(remark);
}

void CExtBOMDlg::OnDisplayMode(wxCommandEvent& event) {
  DisplayMode = event.GetId() == IdPartsList ? 1 : 2;
  Refill();
}

void CExtBOMDlg::OnUpdateDelete(wxUpdateUIEvent& event) { event.Enable(SelectedDeletable); }

void CExtBOMDlg::OnCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id == CmdDelete) {
    wxCommandEvent forwarded;
    OnDelete(forwarded);
    return;
  }
  if (id == CmdSettings) {
    if (Host != nullptr && Host->GetMainFrame() != nullptr) Host->GetMainFrame()->OnOptions(3);
    Captions();
    return;
  }
  if (Document == nullptr) return;
  if (id == CmdNew) {
    Document->DeleteList();
    Refill();
  } else if (id == CmdOpen) {
    Document->OpenList();
    Refill();
  } else if (id == CmdAppend) {
    Document->AppendList();
    Refill();
  } else if (id == CmdSaveAs) {
    Document->SaveListAs();
  } else if (id == CmdEditor) {
    Document->ShowListAsText();
  } else if (id == CmdTextFile) {
    Document->OnExportBomAsText();
  } else if (id == CmdPrint) {
    Document->PrintBom(L"PRINT");
  } else if (id == CmdPreview) {
    Document->PrintBom(L"PRINTPREVIEW");
  } else if (id == CmdXls) {
    Document->PrintBom(L"XLS");
  } else if (id == CmdPdf) {
    Document->PrintBom(L"PDF");
  }
}

void CExtBOMDlg::ShowMessage(const wxString& text) { wxMessageBox(text, AppTitle, wxOK, this); }

bool CExtBOMDlg::AskYesNo(const wxString& text) { return wxMessageBox(text, AppTitle, wxYES_NO, this) == wxYES; }
