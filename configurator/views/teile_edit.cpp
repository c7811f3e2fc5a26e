/*
 * Lets the user build a list of parts with quantities from the reference group of one article. The
 * caller sets the GUI helper, the selected part and the assigned entries before ShowModal, because
 * InitDialog loads the group and fills both lists only once. From then on the assign and unassign
 * buttons change Assigned, and the right list is rebuilt from it after each click. LeftChosen and
 * RightChosen hold the article numbers last picked on each side; they drive the pictures, the info
 * buttons and what the two buttons act on.
 */
#include "configurator/views/teile_edit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <vector>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/reference.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/views/article_page_manager.h"
#include "configurator/views/dialog_resize.h"
#include "configurator/views/meta_static.h"
#include "configurator/views/view_host.h"

namespace {

// Attribute numbers for CArticle::GetAttributeValue: 3 fills the name column, 19 holds the key
// under which LoadGroup finds the group, and 21 is what the preview picture is resolved from.
constexpr int kDescription = 3;
constexpr int kPartsGroup = 19;
constexpr int kInfoPicture = 21;

// Copies the entries out by value and skips null ones. A null list gives an empty vector. Callers
// can loop over the result while the list itself changes.
std::vector<CReferenceEntry> Entries(CReferenceEntryList* list) {
  std::vector<CReferenceEntry> entries;
  if (list == nullptr) return entries;
  for (int index = 0; index < list->GetCount(); ++index)
    if (const CReferenceEntry* entry = list->GetAt(index)) entries.push_back(*entry);
  return entries;
}

}  // namespace

void CopyReferenceEntries(CReferenceEntryList& from, CSTLReferenceEntryList& to) {
  // The entries are copied before the target is emptied, so nothing is lost even when both
  // arguments are the same list.
  const std::vector<CReferenceEntry> entries = Entries(&from);
  to.Clear();
  for (const CReferenceEntry& entry : entries) to.Add(&entry);
}

CTeileEdit::CTeileEdit(wxWindow* parent) : wxDialog(parent, wxID_ANY, wxString()) {
  auto picture = [this](int id) {
    return new CMetaStatic(this, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
  };
  auto list = [this](int id) {
    return new wxListCtrl(this, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
  };
  // The toolkit takes the tab order from the order in which the controls are created, so moving
  // these lines changes keyboard navigation.
  LeftPicture = picture(LeftPictureId);
  InfoLeft = new wxButton(this, LeftInfoId, "Info");
  PartCaption = new wxStaticText(this, 1148, wxString::FromUTF8("gewähltes Teil"), wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  PartPicture = picture(PartPictureId);
  PartNumber = new wxStaticText(this, 1134, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  InfoPart = new wxButton(this, PartInfoId, "Info");
  RightPicture = picture(RightPictureId);
  InfoRight = new wxButton(this, RightInfoId, "Info");
  DataCaption = new wxStaticText(this, 1147, wxString::FromUTF8("Daten des gewählten Teiles"));
  AssignedCaption = new wxStaticText(this, 1136, "Verbindungselemente", wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  Available = list(AvailableId);
  AssignedList = list(AssignedId);
  Dependencies = new wxCheckBox(this, DependenciesId, wxString());
  DependenciesLabel = new wxStaticText(this, 1178, wxString::FromUTF8("mit\nAbhängigkeiten"));
  Assign = new wxButton(this, AssignId, ">");
  Unassign = new wxButton(this, UnassignId, "<");
  Ok = new wxButton(this, wxID_OK, "OK");
  Cancel = new wxButton(this, wxID_CANCEL, "Abbrechen");
  CDialogResize layout;
  layout.Add(this, LeftPicture, wxRect(8, 7, 150, 95), {});
  layout.Add(this, InfoLeft, wxRect(7, 105, 150, 15), {});
  layout.Add(this, PartCaption, wxRect(190, 5, 95, 8), {});
  layout.Add(this, PartPicture, wxRect(180, 20, 115, 70), {});
  layout.Add(this, PartNumber, wxRect(189, 93, 95, 8), {});
  layout.Add(this, InfoPart, wxRect(178, 103, 115, 15), {});
  layout.Add(this, RightPicture, wxRect(315, 7, 150, 95), {});
  layout.Add(this, InfoRight, wxRect(315, 106, 150, 15), {});
  layout.Add(this, DataCaption, wxRect(7, 126, 189, 8), {});
  layout.Add(this, AssignedCaption, wxRect(315, 124, 149, 8), {});
  layout.Add(this, Available, wxRect(7, 136, 189, 103), {});
  layout.Add(this, AssignedList, wxRect(275, 136, 189, 103), {});
  layout.Add(this, Dependencies, wxRect(206, 145, 10, 10), {});
  layout.Add(this, DependenciesLabel, wxRect(216, 145, 55, 20), {});
  layout.Add(this, Assign, wxRect(209, 184, 50, 14), {});
  layout.Add(this, Unassign, wxRect(209, 200, 50, 14), {});
  layout.Add(this, Ok, wxRect(195, 245, 50, 14), {});
  layout.Add(this, Cancel, wxRect(250, 245, 50, 14), {});
  // The rectangles above are in dialog units, and so is this size; the conversion makes it follow
  // the dialog's font.
  SetClientSize(ConvertDialogToPixels(wxSize(472, 266)));
  Dependencies->SetValue(true);

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnAssign(); }, AssignId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnUnassign(); }, UnassignId);
  // The info buttons read the chosen numbers at the time of the click, so they follow later
  // selections without being bound again.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowInfo(SelectedPart); }, PartInfoId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowInfo(RightChosen); }, RightInfoId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowInfo(LeftChosen); }, LeftInfoId);
  // Side 1 is the left list of available parts, side 2 the right list of assigned ones; ShowPart
  // treats every value other than 1 as the right side.
  Available->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) { OnListChanged(event, 1); });
  AssignedList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) { OnListChanged(event, 2); });
}

void CTeileEdit::SetWithDependencies(bool on) { Dependencies->SetValue(on); }

CMetaStatic* CTeileEdit::GetPicture(int id) const {
  return id == LeftPictureId    ? LeftPicture
         : id == PartPictureId  ? PartPicture
         : id == RightPictureId ? RightPicture
                                : nullptr;
}

wxButton* CTeileEdit::GetButton(int id) const {
  switch (id) {
    case LeftInfoId:
      return InfoLeft;
    case PartInfoId:
      return InfoPart;
    case RightInfoId:
      return InfoRight;
    case AssignId:
      return Assign;
    case UnassignId:
      return Unassign;
    default:
      return nullptr;
  }
}

// Fills the dialog before it is shown. The toolkit calls InitDialog itself while showing a dialog,
// and the Initialized flag keeps that second call from adding the columns again.
int CTeileEdit::ShowModal() {
  InitDialog();
  return wxDialog::ShowModal();
}

void CTeileEdit::InitDialog() {
  if (!Initialized) {
    Initialized = true;
    PartNumber->SetLabel(SelectedPart);
    for (CMetaStatic* picture : {LeftPicture, PartPicture, RightPicture}) picture->SetBackgroundColor(*wxWHITE);
    // The texts come before the columns, because InsertColumn takes its headings from the captions
    // that ApplyTexts loads.
    ApplyTexts();
    AssignedList->InsertColumn(0, NumberCaption, wxLIST_FORMAT_LEFT, 85);
    AssignedList->InsertColumn(1, NameCaption, wxLIST_FORMAT_LEFT, 85);
    AssignedList->InsertColumn(2, QuantityCaption, wxLIST_FORMAT_LEFT, 85);
    Available->InsertColumn(0, NumberCaption, wxLIST_FORMAT_LEFT, 85);
    Available->InsertColumn(1, NameCaption, wxLIST_FORMAT_LEFT, 85);
    // The group has to be loaded before either list is filled: both stay empty while Group is
    // null.
    LoadGroup();
    FillAvailable();
    FillAssigned();
    bool exists = false;
    const std::wstring picture = SelectedPart.empty() ? std::wstring() : PictureOf(SelectedPart, &exists);
    PartPicture->SetPicture(picture);
    PartPicture->Refresh();
    AssignedCaption->SetLabel(GUIHelper != nullptr ? GUIHelper->GetText(L"Text_AssignedElements") : std::wstring());
  }
  wxDialog::InitDialog();
}

// Without a GUI helper the German defaults from the constructor and the header stay in place.
void CTeileEdit::ApplyTexts() {
  if (GUIHelper == nullptr) return;
  auto text = [this](const wchar_t* key) { return wxString(GUIHelper->GetText(key)); };
  SetTitle(text(L"Text_Korvata_TeileEdit"));
  DataCaption->SetLabel(text(L"Text_Teildaten"));
  PartCaption->SetLabel(text(L"Text_GewaehltesTeil"));
  for (wxButton* button : {InfoRight, InfoPart, InfoLeft}) button->SetLabel(text(L"Text_Info"));
  Ok->SetLabel(text(L"Text_OK"));
  Cancel->SetLabel(text(L"Text_Abbrechen"));
  DependenciesLabel->SetLabel(text(L"Text_mitAbhaengigkeiten"));
  NumberCaption = text(L"Text_Artikelnummer");
  NameCaption = text(L"Text_Bezeichnung");
  QuantityCaption = text(L"Text_Menge");
}

// Follows the selected part to its article, the article's attribute 19 to a reference, and the
// reference to its entry list. A break anywhere in that chain leaves Group null, and then
// assigning and unassigning do nothing. Group points into the catalogue's data and is not a copy,
// so it is only read here.
void CTeileEdit::LoadGroup() {
  Group = nullptr;
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (container == nullptr || container->GetArticleList() == nullptr) return;
  CArticle* article = container->GetArticleList()->FindByArtikelNr(SelectedPart);
  if (article == nullptr) return;
  const std::wstring group = article->GetAttributeValue(kPartsGroup, CArticle::LanguageFirst);
  CReference* reference = group.empty() ? nullptr : container->FindReference(group);
  if (reference != nullptr) Group = reference->GetEntryList();
}

// Adds one row with number and name, and in the assigned list also the quantity. An entry whose
// article is not in the catalogue still gets its row, with an empty name.
void CTeileEdit::AddRow(CReferenceEntry& entry, wxListCtrl* list, bool assigned) {
  std::wstring name;
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (!entry.GetArtikelNr().empty() && container != nullptr && container->GetArticleList() != nullptr) {
    if (CArticle* article = container->GetArticleList()->FindByArtikelNr(entry.GetArtikelNr())) {
      // The language is set on the article before its description is read, so that the name comes
      // in the language of the user interface.
      article->SetLanguage(GUIHelper->GetLanguage());
      name = article->GetAttributeValue(kDescription, CArticle::LanguageFirst);
    }
  }
  // An entry with a father is a dependent element. The left list leaves it out, since it is
  // assigned along with its father; the right list shows it as a row of its own.
  if (!assigned && !entry.GetVater().empty()) return;
  const long row = list->InsertItem(list->GetItemCount(), entry.GetArtikelNr());
  list->SetItem(row, 1, name);
  if (assigned) list->SetItem(row, 2, wxString::Format("%d", entry.GetMenge()));
}

void CTeileEdit::FillAvailable() {
  Available->DeleteAllItems();
  if (Group == nullptr) return;
  for (CReferenceEntry& entry : Entries(Group)) AddRow(entry, Available, false);
  Available->Refresh();
}

void CTeileEdit::FillAssigned() {
  AssignedList->DeleteAllItems();
  // Without a group the right list stays empty, but the entries in Assigned are kept and go back
  // to the caller.
  if (Group != nullptr) {
    for (CReferenceEntry& entry : Entries(&Assigned)) AddRow(entry, AssignedList, true);
    // With no part chosen on the right, the first row is shown instead. This happens on opening
    // and after RemoveEntry has dropped an entry and cleared RightChosen.
    if (RightChosen.empty() && AssignedList->GetItemCount() > 0)
      ShowPart(AssignedList->GetItemText(0).ToStdWstring(), 2);
  }
  AssignedList->Refresh();
}

void CTeileEdit::OnListChanged(wxListEvent& event, int side) { ShowPart(event.GetText().ToStdWstring(), side); }

// Reports through exists whether the catalogue has the article, separately from the result,
// because the picture of a known article can be empty too.
std::wstring CTeileEdit::PictureOf(const std::wstring& number, bool* exists) {
  *exists = false;
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (container == nullptr || container->GetArticleList() == nullptr) return {};
  CArticle* article = container->GetArticleList()->FindByArtikelNr(number);
  if (article == nullptr) return {};
  *exists = true;
  return ResolvePreviewPicture(GUIHelper, 0, article->GetAttributeValue(kInfoPicture, CArticle::LanguageFirst));
}

// Makes a part the chosen one of its side and shows its picture. The number is kept even when the
// catalogue does not have the article; then only the info button is disabled. An empty number
// leaves the side as it is.
void CTeileEdit::ShowPart(const std::wstring& number, int side) {
  if (GUIHelper == nullptr || number.empty()) return;
  bool exists = false;
  const std::wstring picture = PictureOf(number, &exists);
  (side == 1 ? LeftChosen : RightChosen) = number;
  CMetaStatic* target = side == 1 ? LeftPicture : RightPicture;
  target->SetPicture(picture);
  (side == 1 ? InfoLeft : InfoRight)->Enable(exists);
  target->Refresh();
}

void CTeileEdit::ShowInfo(const std::wstring& number) {
  // A frame set by the caller goes first, then the parent's top-level window. If that is of
  // another type, the click has no effect.
  CVepViewFrame* frame = Frame != nullptr ? Frame : dynamic_cast<CVepViewFrame*>(wxGetTopLevelParent(GetParent()));
  if (frame != nullptr) frame->ShowArticleInfo(number);
}

// Entries are the same when group, article number and father agree; then the quantities are added,
// so 2 held and 3 new give 5. The same article under two fathers stays two entries.
void CTeileEdit::AddEntry(const CReferenceEntry& entry) {
  if (CReferenceEntry* held = Assigned.FindByKey(entry.GetGruppenId(), entry.GetArtikelNr(), entry.GetVater())) {
    held->SetMenge(held->GetMenge() + entry.GetMenge());
  } else {
    Assigned.Add(&entry);
  }
}

void CTeileEdit::RemoveEntry(const CReferenceEntry& entry) {
  CReferenceEntry* held = Assigned.FindByKey(entry.GetGruppenId(), entry.GetArtikelNr(), entry.GetVater());
  // With no exact match, each assigned article is tried as the father. If B is held only as a
  // dependent of A, the key with an empty father fails, but the one with father A finds it. With
  // several such fathers the last one counts.
  if (held == nullptr) {
    for (const CReferenceEntry& other : Entries(&Assigned)) {
      if (CReferenceEntry* found = Assigned.FindByKey(entry.GetGruppenId(), entry.GetArtikelNr(), other.GetArtikelNr()))
        held = found;
    }
  }
  if (held == nullptr) return;
  held->SetMenge(held->GetMenge() - entry.GetMenge());
  // Taking 2 from 5 leaves an entry of 3, while taking 2 from 2 removes it. Clearing RightChosen
  // then lets FillAssigned show the first remaining row.
  if (held->GetMenge() < 1) {
    Assigned.Remove(held);
    RightChosen.clear();
  }
}

void CTeileEdit::OnAssign() {
  if (Group == nullptr) return;
  const std::vector<CReferenceEntry> group = Entries(Group);
  // The group id is read from the first entry and used for the whole group.
  const std::wstring groupId = group.empty() ? std::wstring() : group.front().GetGruppenId();
  const std::wstring chosen = LeftChosen;
  if (const CReferenceEntry* entry = Group->FindByKey(groupId, chosen, L"")) {
    AddEntry(*entry);
    // The part just assigned becomes the chosen one on the right, so that the unassign button
    // takes it back directly.
    RightChosen = chosen;
    if (Dependencies->GetValue()) {
      // Only entries whose father is the chosen part come along; dependents of those dependents
      // are not followed.
      for (const CReferenceEntry& dependent : group)
        if (dependent.GetVater() == chosen) AddEntry(dependent);
    }
  }
  FillAssigned();
}

void CTeileEdit::OnUnassign() {
  if (Group == nullptr) return;
  const std::vector<CReferenceEntry> group = Entries(Group);
  const std::wstring groupId = group.empty() ? std::wstring() : group.front().GetGruppenId();
  // This has to be a copy: RemoveEntry may clear RightChosen, and the loop over the dependents
  // below still needs the number.
  const std::wstring chosen = RightChosen;
  if (const CReferenceEntry* entry = Group->FindByKey(groupId, chosen, L"")) {
    const CReferenceEntry copy = *entry;
    // The quantity taken off is the one in the group, so one click undoes one assignment: an entry
    // of 4 assigned twice goes from 8 to 4, and then away.
    RemoveEntry(copy);
    if (Dependencies->GetValue()) {
      for (const CReferenceEntry& dependent : group)
        if (dependent.GetVater() == chosen) RemoveEntry(dependent);
    }
  }
  FillAssigned();
}
