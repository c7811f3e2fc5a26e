// The customer's order number and a free remark for the bill, entered in a small modal dialog.
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <string>

class CGUIHelper;

class CAdditionalBOMData : public wxDialog {
 public:
  enum { IdOrderNumber = 221, IdRemark = 235, IdOrderLabel = 238, IdRemarkLabel = 241 };

  explicit CAdditionalBOMData(wxWindow* parent);
  void SetGUIHelper(CGUIHelper* helper) { GUIHelper = helper; }
  void SetIconId(int id) { IconId = id; }
  // Captions from the GUI texts, the fields from the members.
  bool TransferDataToWindow() override;
  // OK only: the fields into the members.
  bool TransferDataFromWindow() override;

  std::wstring orderNumber;
  std::wstring remark;

 private:
  CGUIHelper* GUIHelper = nullptr;
  int IconId = 4;
  wxTextCtrl* OrderEdit;
  wxTextCtrl* RemarkEdit;
};
