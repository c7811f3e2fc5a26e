// The parts editor of the article list: for the selected article (the selected part) it lists the
// top-level elements of the catalogue's reference group named by the article's attribute 19 and lets the
// user assign them, with or without their dependent elements, to a list with quantities. The caller hands
// in a copy of its list and takes the list back after OK.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "configurator/catalogue/records/stl_reference_entry_list.h"

class CGUIHelper;
class CMetaStatic;
class CReferenceEntryList;
class CVepViewFrame;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

// Copies every entry of one list into another (which is emptied first).
void CopyReferenceEntries(CReferenceEntryList& from, CSTLReferenceEntryList& to);

class CTeileEdit : public wxDialog {
 public:
  enum {
    AvailableId = 172,
    AssignedId = 1044,
    AssignId = 1236,
    UnassignId = 1237,
    DependenciesId = 1177,
    LeftInfoId = 1240,
    PartInfoId = 1135,
    RightInfoId = 1130,
    LeftPictureId = 1133,
    PartPictureId = 1132,
    RightPictureId = 1131
  };
  explicit CTeileEdit(wxWindow* parent);
  void SetIconId(int id) { IconId = id; }
  void SetGUIHelper(CGUIHelper* helper) { GUIHelper = helper; }
  // The frame that shows article information; by default the parent's main window.
  void SetFrame(CVepViewFrame* frame) { Frame = frame; }
  void SetSelectedPart(const std::wstring& number) { SelectedPart = number; }
  CSTLReferenceEntryList& GetAssigned() { return Assigned; }
  void SetWithDependencies(bool on);

  void InitDialog() override;
  int ShowModal() override;

  void OnAssign();
  void OnUnassign();
  void ShowPart(const std::wstring& number, int side);
  void ShowInfo(const std::wstring& number);

  wxListCtrl* GetAvailableList() const { return Available; }
  wxListCtrl* GetAssignedList() const { return AssignedList; }
  const std::wstring& GetChosen(int side) const { return side == 1 ? LeftChosen : RightChosen; }
  CMetaStatic* GetPicture(int id) const;
  wxButton* GetButton(int id) const;

 private:
  void ApplyTexts();
  void LoadGroup();
  void AddRow(CReferenceEntry& entry, wxListCtrl* list, bool assigned);
  void FillAvailable();
  void FillAssigned();
  void AddEntry(const CReferenceEntry& entry);
  void RemoveEntry(const CReferenceEntry& entry);
  void OnListChanged(wxListEvent& event, int side);
  std::wstring PictureOf(const std::wstring& number, bool* exists);

  CSTLReferenceEntryList Assigned;
  std::wstring SelectedPart;
  wxButton* InfoLeft;
  wxButton* InfoPart;
  wxButton* InfoRight;
  wxButton* Assign;
  wxButton* Unassign;
  wxStaticText* DependenciesLabel;
  wxStaticText* AssignedCaption;
  wxStaticText* PartNumber;
  wxStaticText* DataCaption;
  wxStaticText* PartCaption;
  CMetaStatic* RightPicture;
  CMetaStatic* PartPicture;
  CMetaStatic* LeftPicture;
  wxCheckBox* Dependencies;
  wxListCtrl* Available;
  wxListCtrl* AssignedList;
  wxButton* Ok;
  wxButton* Cancel;
  CGUIHelper* GUIHelper = nullptr;
  CVepViewFrame* Frame = nullptr;
  CReferenceEntryList* Group = nullptr;
  int IconId = 0;
  std::wstring RightChosen;
  std::wstring LeftChosen;
  wxString NumberCaption = "Artikelnummer", NameCaption = "Bezeichnung", QuantityCaption = "Menge";
  bool Initialized = false;
};
