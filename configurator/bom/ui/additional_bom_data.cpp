// The additional order data dialog.
#include "configurator/bom/ui/additional_bom_data.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "configurator/bom/ui/bom_ui_texts.h"
#include "configurator/views/dialog_resize.h"

CAdditionalBOMData::CAdditionalBOMData(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Dialog", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, IdOrderLabel, "Your order number"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  OrderEdit = new wxTextCtrl(this, IdOrderNumber);
  sizer->Add(OrderEdit, 0, wxEXPAND | wxALL, 8);
  sizer->Add(new wxStaticText(this, IdRemarkLabel, "Remark"), 0, wxLEFT | wxRIGHT, 8);
  RemarkEdit = new wxTextCtrl(this, IdRemark, wxEmptyString, wxDefaultPosition, wxSize(320, 120),
                              wxTE_MULTILINE | wxTE_PROCESS_ENTER);
  sizer->Add(RemarkEdit, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Abbrechen"), 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 4);
  SetSizerAndFit(sizer);
}

bool CAdditionalBOMData::TransferDataToWindow() {
  SetBomDialogIcon(this, IconId);
  if (GUIHelper != nullptr) {
    SetTitle(BomUiText(GUIHelper, L"Text_AdditionalOrderData"));
    CDialogResize::WidenForTitle(*this);
    FindWindow(IdOrderLabel)->SetLabel(BomUiText(GUIHelper, L"Text_CustomerOrderNr"));
    FindWindow(IdRemarkLabel)->SetLabel(BomUiText(GUIHelper, L"Text_CustomerRemark"));
    FindWindow(wxID_OK)->SetLabel(BomUiText(GUIHelper, L"Text_OK"));
    FindWindow(wxID_CANCEL)->SetLabel(BomUiText(GUIHelper, L"Text_Abbrechen"));
  }
  OrderEdit->ChangeValue(orderNumber);
  RemarkEdit->ChangeValue(remark);
  return true;
}

bool CAdditionalBOMData::TransferDataFromWindow() {
  orderNumber = OrderEdit->GetValue().ToStdWstring();
  remark = RemarkEdit->GetValue().ToStdWstring();
  return true;
}
