/*
 * Builds and fills two modal dialogs, one listing an article's attributes and one asking for a
 * number of pieces. The constructors only create and place the controls; the caller then sets the
 * helper and the texts, and ShowModal runs InitDialog, which fills the controls once. Values set
 * after that no longer reach the controls. FillAttributes reads the article from the helper's data
 * container, while OnOK writes the checked number back to Quantity, where the caller finds it
 * after wxID_OK.
 */
#include "configurator/views/article_dialogs.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cwchar>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/base_unit.h"
#include "configurator/catalogue/records/base_unit_list.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/views/article_page_manager.h"
#include "configurator/views/meta_static.h"

namespace {

// Attribute type ids. The value of 16 is no price but an article number; the price shown is
// attribute 20 of that article.
constexpr int kReferencedPrice = 16;
constexpr int kPrice = 20;
constexpr int kInfoPicture = 21;

std::wstring TwoDecimals(const std::wstring& value) {
  return CVepStringUtil::FormatDoubleFixed(CVepStringUtil::WStringToDouble(value), 2, L"");
}

}  // namespace

// ---- article information ----

CArticleInfoDlg::CArticleInfoDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  Picture = new CMetaStatic(this, PictureId, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
  List = new wxListCtrl(this, ListId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER);
  Ok = new wxButton(this, wxID_OK, "OK");
  // The rectangles are dialog units on a base of 300 by 295, with 7 units free on either side (7 +
  // 286 + 7 = 300); SetClientSize turns the same base into pixels.
  Resize.SetBase(this, wxSize(300, 295));
  Resize.Add(this, Picture, wxRect(7, 7, 286, 178), {0, 0, 1, 0});
  Resize.Add(this, List, wxRect(7, 191, 286, 81), {0, 0, 1, 1});
  Resize.Add(this, Ok, wxRect(124, 276, 50, 14), {0, 1, 1, 1});
  SetClientSize(ConvertDialogToPixels(wxSize(300, 295)));
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    Resize.Apply(GetClientSize());
    event.Skip();
  });
}

void CArticleInfoDlg::InitDialog() {
  // The flag keeps the filling to one run, as wx can call InitDialog again while it shows the
  // dialog.
  if (!Initialized) {
    Initialized = true;
    Picture->SetBackgroundColor(*wxWHITE);
    const std::wstring info = GUIHelper != nullptr ? GUIHelper->GetText(L"Text_Info") : std::wstring();
    SetTitle(info.empty() ? wxString(ArticleNumber) : wxString::Format("%s: %s", info, ArticleNumber));
    CDialogResize::WidenForTitle(*this);
    // Comes last because the column widths are taken from the list, whose width may change with
    // the dialog's.
    FillAttributes();
  }
  wxDialog::InitDialog();
}

int CArticleInfoDlg::ShowModal() {
  InitDialog();
  return wxDialog::ShowModal();
}

void CArticleInfoDlg::FillAttributes() {
  // ClearAll drops the columns as well as the rows, so that a repeated call can insert both
  // columns again.
  List->ClearAll();
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (container == nullptr || container->GetArticleList() == nullptr || ArticleNumber.empty()) return;
  const bool prices = GUIHelper->GetShowPrices();
  CArticleList* articles = container->GetArticleList();
  CArticle* article = articles->FindByArtikelNr(ArticleNumber);
  if (article == nullptr) return;
  const int client = List->GetClientSize().x;
  // A list 300 pixels wide gets columns of 100 and 150, with 50 left free. In a very narrow list
  // the second width would turn negative, and wx gives some negative widths a meaning of their
  // own, hence std::abs.
  List->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, std::abs(client / 3));
  List->InsertColumn(1, wxString(), wxLIST_FORMAT_LEFT, std::abs(client - client / 3 - 50));
  article->SetLanguage(GUIHelper->GetLanguage());
  const std::wstring onDemand = GUIHelper->GetText(L"Text_OnDemand");
  auto append = [this](const wxString& label, const wxString& value) {
    const long row = List->InsertItem(List->GetItemCount(), label);
    List->SetItem(row, 1, value);
  };
  append(wxString::Format("%s:", GUIHelper->GetText(L"Text_Artikelnummer")), ArticleNumber);
  for (const CArticleLayoutEntry& entry : Entries) {
    const int type = entry.GetTypId();
    std::wstring value = article->GetAttributeValue(type, CArticle::LanguageFirst);
    // An attribute without a value gets no row; on demand appears only where a reference is given
    // but yields no price.
    if (value.empty()) continue;
    const bool visible = (type != kPrice && type != kReferencedPrice) || prices;
    if (type == kPrice) value = TwoDecimals(value);
    if (type == kReferencedPrice) {
      // The value names the article whose price this row shows; a number that no article has is no
      // price either, so it reads as on demand like a referenced article without price.
      CArticle* referenced = articles->FindByArtikelNr(value);
      value = referenced != nullptr ? referenced->GetAttributeValue(kPrice, CArticle::LanguageFirst) : std::wstring();
      value = value.empty() ? onDemand : TwoDecimals(value);
    }
    std::wstring unitText;
    CBaseUnit unit;
    if (container->GetBaseUnitList() != nullptr &&
        container->GetBaseUnitList()->GetByEid(article->GetAttributeUnit(type, CArticle::LanguageFirst), &unit)) {
      if (type == kPrice || type == kReferencedPrice) {
        // The on-demand text gets no currency. For a real price, currency and unit text are joined
        // without a space: 12.50 with EUR and /pc reads "12.50 EUR/pc".
        if (!wxString(value).IsSameAs(wxString(onDemand), false))
          unitText = container->GetCurrency() + GUIHelper->GetText(unit.GetEText());
      } else {
        unitText = GUIHelper->GetText(unit.GetEText());
      }
    }
    // A literal entry carries its label itself; for the others the label comes from the base type.
    const std::wstring label = entry.GetIsLiteral() ? entry.GetRessourcenId() : container->GetBaseTypeText(type);
    if (!visible) continue;
    append(wxString::Format("%s:", label), unitText.empty() ? wxString(value) : wxString(value + L" " + unitText));
  }
  const std::wstring picture = article->GetAttributeValue(kInfoPicture, CArticle::LanguageFirst);
  if (!picture.empty()) {
    Picture->SetPicture(ResolvePreviewPicture(GUIHelper, 0, picture));
    Picture->Refresh();
  }
}

// ---- quantity ----

CAddBOMDlg::CAddBOMDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, wxString()) {
  // wxST_NO_AUTORESIZE keeps the laid-out width when InitDialog sets the prompt, so the text stays
  // centred.
  PromptLabel = new wxStaticText(this, PromptId, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  Edit = new wxTextCtrl(this, QuantityId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
  PieceLabel = new wxStaticText(this, PieceId, wxString());
  Ok = new wxButton(this, wxID_OK, "OK");
  Cancel = new wxButton(this, wxID_CANCEL, "Abbrechen");
  CDialogResize layout;
  layout.Add(this, PromptLabel, wxRect(7, 14, 142, 12), {});
  layout.Add(this, Edit, wxRect(47, 32, 29, 12), {});
  layout.Add(this, PieceLabel, wxRect(79, 32, 56, 11), {});
  layout.Add(this, Ok, wxRect(25, 65, 50, 14), {});
  layout.Add(this, Cancel, wxRect(80, 65, 50, 14), {});
  SetClientSize(ConvertDialogToPixels(wxSize(156, 86)));
  // Enter in the quantity field confirms, as the dialog's OK button is its default one.
  Ok->SetDefault();
  // The handler does not skip the event, so wx's own closing on OK stays out and OnOK decides
  // whether the dialog ends.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void CAddBOMDlg::InitDialog() {
  if (!Initialized) {
    Initialized = true;
    SetTitle(Title);
    CDialogResize::WidenForTitle(*this);
    PromptLabel->SetLabel(Prompt);
    Edit->ChangeValue(wxString::Format("%i", Quantity));
    if (GUIHelper != nullptr) {
      Ok->SetLabel(GUIHelper->GetText(L"Text_Ja"));
      Cancel->SetLabel(GUIHelper->GetText(L"Text_Nein"));
      PieceLabel->SetLabel(GUIHelper->GetText(L"Text_Piece"));
    }
  }
  wxDialog::InitDialog();
}

int CAddBOMDlg::ShowModal() {
  InitDialog();
  return wxDialog::ShowModal();
}

bool CAddBOMDlg::OnOK() {
  const std::wstring text = Edit->GetValue().ToStdWstring();
  const long value = std::wcstol(text.c_str(), nullptr, 10);
  // Text without a leading number reads as 0 and is refused too. The upper bound matters where
  // long has 64 bits: 3000000000 would not fit the int below.
  if (value < 1 || value > 0x7FFFFFFF) {
    // No bill entry of 0 or fewer pieces: the user is told and corrects the entry.
    if (GUIHelper != nullptr) GUIHelper->ShowMessage(GUIHelper->GetText(L"Text_UngueltigeMenge"));
    Edit->SetFocus();
    return false;
  }
  Quantity = static_cast<int>(value);
  // EndModal may be called only for a dialog shown modally; otherwise just the return code is set.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
  }
  return true;
}
