// The simple bill-of-materials dialog.
#include "configurator/bom/ui/stueckliste_dlg.h"

#include <wx/artprov.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "configurator/bom/bom.h"
#include "configurator/bom/ui/bom_display_record.h"
#include "configurator/bom/ui/bom_quantity.h"
#include "configurator/bom/ui/bom_ui_texts.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/views/view_host.h"

// Shows the active document's bill as numbered report rows and lets the user change a quantity,
// delete an entry, print or preview. The constructor builds and binds the controls;
// TransferDataToWindow later finds the document, adds the columns and has the rows and captions
// filled in. A focus change in the report passes through OnReportNotify to Select, which keeps the
// record that the change and delete handlers work on. Those handlers edit the document's bill in
// place and then call Fill, so Selected and TopIndexOfRow hold just until the next Fill.
CStuecklisteDlg::CStuecklisteDlg(wxWindow* parent, CVepViewHost* host)
    : wxDialog(parent, wxID_ANY, "Stueckliste", wxDefaultPosition, wxSize(640, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      Host(host) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  Report = new CVepReportControl(this, IdReport);
  Report->SetMinSize(wxSize(600, 300));
  sizer->Add(Report, 1, wxEXPAND | wxALL, 8);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Menge/Position");
  box->GetStaticBox()->SetId(IdQuantityBox);
  box->Add(new wxStaticText(box->GetStaticBox(), IdQuantityLabel, "Menge"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  QuantityEdit = new wxTextCtrl(box->GetStaticBox(), IdQuantity, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
  box->Add(QuantityEdit, 0, wxALL, 4);
  box->Add(new wxButton(box->GetStaticBox(), IdChange, "Aendern"), 0, wxALL, 4);
  box->Add(new wxButton(box->GetStaticBox(), IdDelete, "Loeschen"), 0, wxALL, 4);
  bottom->Add(box, 0, wxALL, 4);
  bottom->AddStretchSpacer();
  auto* print = new wxButton(this, IdPrint, "Drucken");
  print->SetBitmap(wxArtProvider::GetBitmap(wxART_PRINT, wxART_BUTTON));
  auto* preview = new wxButton(this, IdPreview, "Vorschau");
  preview->SetBitmap(wxArtProvider::GetBitmap(wxART_FIND, wxART_BUTTON));
  bottom->Add(print, 0, wxALIGN_BOTTOM | wxALL, 4);
  bottom->Add(preview, 0, wxALIGN_BOTTOM | wxALL, 4);
  bottom->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_BOTTOM | wxALL, 4);
  sizer->Add(bottom, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(sizer);
  // Escape and the close button close the window; only the print button prints.
  SetEscapeId(wxID_OK);

  Bind(wxEVT_BUTTON, &CStuecklisteDlg::OnChangeQuantity, this, IdChange);
  Bind(wxEVT_BUTTON, &CStuecklisteDlg::OnDelete, this, IdDelete);
  Bind(wxEVT_BUTTON, &CStuecklisteDlg::OnPrint, this, IdPrint);
  Bind(wxEVT_BUTTON, &CStuecklisteDlg::OnPrint, this, IdPreview);
  Bind(EVT_VEP_REPORT_NOTIFY, &CStuecklisteDlg::OnReportNotify, this);
}

bool CStuecklisteDlg::TransferDataToWindow() {
  SetBomDialogIcon(this, IconId);
  if (GUIHelper != nullptr && Host != nullptr && Host->GetMainFrame() != nullptr)
    Document = Host->GetMainFrame()->GetActiveDocument();
  // The row controls stay disabled until Select meets a deletable entry; without a document the
  // window still opens, with no columns added.
  EnableRowControls(false);
  if (Document == nullptr) return true;
  // The columns are added once, so running this again does not double them.
  if (Columns[0] == nullptr) {
    Report->SetPaintManager(&PaintManager);
    CVepReportColumn column;
    for (int i = 0; i < 4; ++i) {
      column.itemIndex = i;
      // The last column takes what the first three (40 + 60 + 100 = 200) leave, but at least 100:
      // a client width of 600 gives 400, one of 250 gives 100.
      column.width = i == 0 ? 40 : i == 1 ? 60 : i == 2 ? 100 : std::max(100, Report->GetClientSize().x - 200);
      Columns[i] = Report->AddColumn(column);
    }
  }
  // Needs the columns in place, because it points two of them at their attributes.
  Fill();
  Captions();
  Layout();
  Report->SetFocus();
  if (Report->GetRowCount() > 0) Report->SetFocusedRow(0);
  return true;
}

void CStuecklisteDlg::Captions() {
  if (GUIHelper == nullptr) return;
  SetTitle(BomUiText(GUIHelper, L"Text_Stueckliste"));
  const std::pair<int, const wchar_t*> captions[] = {{wxID_OK, L"Text_OK"},       {IdQuantityLabel, L"Text_Menge"},
                                                     {IdChange, L"Text_Aendern"}, {IdDelete, L"Text_Loeschen"},
                                                     {IdPrint, L"Text_Drucken"},  {IdPreview, L"Text_PrintPreview"}};
  for (const auto& [id, key] : captions)
    if (wxWindow* window = FindWindow(id)) window->SetLabel(BomUiText(GUIHelper, key));
  if (wxWindow* box = FindWindow(IdQuantityBox))
    box->SetLabel(BomUiText(GUIHelper, L"Text_Menge") + "/" + BomUiText(GUIHelper, L"Text_Position"));
  const wchar_t* headings[] = {L"Text_Position", L"Text_Menge", L"Text_Artikelnummer", L"Text_Beschreibung"};
  for (int i = 0; i < 4; ++i)
    if (Columns[i] != nullptr) Columns[i]->caption = BomUiText(GUIHelper, headings[i]);
  AppTitle = GUIHelper->GetApplicationTitle();
  DeleteQuestion = BomUiText(GUIHelper, L"Text_DeleteArticle");
  InvalidQuantity = BomUiText(GUIHelper, L"Text_UngueltigeMenge");
}

void CStuecklisteDlg::Fill() {
  Report->ResetContent();
  // Selected points at a record of the old content, so it is cleared together with the row table.
  Selected = nullptr;
  TopIndexOfRow.clear();
  if (Document == nullptr) return;
  std::vector<CBOMEntry>& entries = Document->GetBom()->GetEntries();
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  int orderItem = -1, descriptionItem = -1;
  // Adds one row. The entry's description and attributes are brought up to date before the record
  // is built on it, and the record is given the entry's address in the document's own vector, so
  // rows must be rebuilt after entries are removed.
  auto add = [&](CBOMEntry& entry, const wxString& position, int top) {
    RefreshEntryDescription(container, entry);
    entry.UpdateAttribs();
    auto record = std::make_unique<CBOMDisplayRecord>(&entry, position.ToStdWstring());
    // The item indices have to be read before std::move hands the record to the report.
    orderItem = record->ItemOfAttribute(L"order number");
    descriptionItem = record->ItemOfAttribute(L"description");
    Report->AddRecord(std::move(record));
    // Kept in step with AddRecord: element n belongs to record n, which TopIndexOf relies on.
    TopIndexOfRow.push_back(top);
  };
  // A first entry with two children gives the rows 1, 1.1 and 1.2, all with top index 0; the next
  // entry is row 2 with top index 1.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    add(entries[i], wxString::Format("%d", static_cast<int>(i) + 1), static_cast<int>(i));
    std::vector<CBOMEntry>& children = entries[i].GetChildren();
    for (std::size_t k = 0; k < children.size(); ++k)
      add(children[k], wxString::Format("%d.%d", static_cast<int>(i) + 1, static_cast<int>(k) + 1),
          static_cast<int>(i));
  }
  // Columns 2 and 3 show the order number and the description attributes.
  if (Columns[3] != nullptr && orderItem >= 0 && descriptionItem >= 0) {
    // With an empty bill no indices were found and the columns keep their earlier ones.
    Columns[2]->itemIndex = orderItem;
    Columns[3]->itemIndex = descriptionItem;
  }
  Report->Populate();
  Report->Refresh();
  if (Report->GetRowCount() > 0) Report->SetFocusedRow(0);
}

void CStuecklisteDlg::EnableRowControls(bool enable) {
  for (int id : {IdQuantity, IdChange, IdDelete})
    if (wxWindow* window = FindWindow(id)) window->Enable(enable);
}

void CStuecklisteDlg::Select(CBOMDisplayRecord* record) {
  Selected = record;
  if (record == nullptr || record->GetEntry() == nullptr) return;
  QuantityEdit->ChangeValue(wxString::Format("%i", record->GetEntry()->quantity));
  // The deletable flag governs the quantity field and its button as well as the delete button.
  EnableRowControls(record->GetEntry()->deletable);
}

void CStuecklisteDlg::OnReportNotify(CVepReportNotifyEvent& event) {
  if (event.GetCode() != CVepReportNotifyEvent::FocusChanged) return;
  CVepReportRecord* record = event.GetRecord();
  // The event may carry no record; the focused row then supplies it.
  if (record == nullptr && Report->GetFocusedRow() != nullptr) record = Report->GetFocusedRow()->GetRecord();
  Select(dynamic_cast<CBOMDisplayRecord*>(record));
}

// Finds the record by address and returns the index of its top-level entry, or -1. A child row
// yields its parent's index, so changing or deleting on row 1.2 acts on entry 0.
static int TopIndexOf(const std::vector<int>& tops, const CVepReportControl& report, const CBOMDisplayRecord* record) {
  const auto& records = report.GetRecords();
  for (std::size_t i = 0; i < records.size() && i < tops.size(); ++i)
    if (records[i].get() == record) return tops[i];
  return -1;
}

void CStuecklisteDlg::OnChangeQuantity(wxCommandEvent&) {
  if (Selected == nullptr || Document == nullptr) return;
  const wxString text = QuantityEdit->GetValue();
  // Nine characters at most keep a typed decimal number, up to 999999999, within a 32-bit int.
  if (text.length() > 9) {
    ShowMessage(InvalidQuantity);
    return;
  }
  const int quantity = ReadQuantity(text);
  // A result of 0 or an unchanged quantity ends here without a message.
  if (quantity == 0 || quantity == Selected->GetEntry()->quantity) return;
  const int top = TopIndexOf(TopIndexOfRow, *Report, Selected);
  std::vector<CBOMEntry>& entries = Document->GetBom()->GetEntries();
  if (top < 0 || top >= static_cast<int>(entries.size())) return;
  entries[top].quantity = quantity;
  Fill();
}

void CStuecklisteDlg::OnDelete(wxCommandEvent&) {
  // The question comes last in the condition, so nobody is asked when no row is selected.
  if (Selected == nullptr || Document == nullptr || !AskYesNo(DeleteQuestion)) return;
  const int top = TopIndexOf(TopIndexOfRow, *Report, Selected);
  if (top >= 0) Document->GetBom()->RemoveEntry(top);
  // Removing an entry shifts those behind it, which makes the old records and top indices stale.
  Fill();
}

void CStuecklisteDlg::OnPrint(wxCommandEvent& event) {
  if (Document == nullptr) return;
  // Both buttons share this handler, and the id of the pressed one picks the command.
  Document->PrintBom(event.GetId() == IdPrint ? L"PRINT" : L"PRINTPREVIEW");
}

void CStuecklisteDlg::ShowMessage(const wxString& text) { wxMessageBox(text, AppTitle, wxOK, this); }

bool CStuecklisteDlg::AskYesNo(const wxString& text) { return wxMessageBox(text, AppTitle, wxYES_NO, this) == wxYES; }
