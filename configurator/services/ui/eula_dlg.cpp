// The dialog's layout follows its template: the text box grows with the dialog, the check box and OK stay
// centred at the bottom.
#include "configurator/services/ui/eula_dlg.h"

#include <wx/sizer.h>

#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/services/ui_text_host.h"
#include "configurator/services/vep_settings.h"

CEULADlg::CEULADlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Dialog", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX) {
  m_text = new wxTextCtrl(this, IdText, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(224, 148)),
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_NOHIDESEL | wxVSCROLL);
  m_agree = new wxCheckBox(this, IdAgree, "Check1", wxDefaultPosition, ConvertDialogToPixels(wxSize(99, 10)));
  m_ok = new wxButton(this, IdOk, "OK", wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 14)));
  m_ok->SetDefault();
  SetAffirmativeId(IdOk);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  const int margin = ConvertDialogToPixels(wxSize(7, 7)).x;
  sizer->Add(m_text, 1, wxEXPAND | wxALL, margin);
  sizer->Add(m_agree, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, margin);
  sizer->Add(m_ok, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, margin);
  SetSizerAndFit(sizer);
  SetSize(ConvertDialogToPixels(wxSize(238, 201)));

  Bind(wxEVT_CHECKBOX, &CEULADlg::OnAgree, this, IdAgree);
  Bind(wxEVT_BUTTON, &CEULADlg::OnOk, this, IdOk);
}

void CEULADlg::InitDialog() {
  if (m_iconId != 0) {
    const wxIcon icon = CVepResourceModule::Program().LoadIcon(m_iconId);
    if (icon.IsOk()) SetIcon(icon);
  }
  if (m_guiHelper) {
    m_disclaimer = m_guiHelper->GetText(L"Text_Disclaimer");
    SetTitle(m_guiHelper->GetText(L"Text_Menu_Disclaimer"));
    m_ok->SetLabel(m_guiHelper->GetText(L"Text_OK"));
    m_agree->SetLabel(m_guiHelper->GetText(L"Text_Agree"));
    m_text->ChangeValue(m_disclaimer);
  }
  if (!m_changeable) {
    m_agree->SetValue(true);
    m_agree->Disable();
  }
  wxDialog::InitDialog();
}

void CEULADlg::OnAgree(wxCommandEvent& event) {
  if (!m_changeable || !m_guiHelper || !m_guiHelper->GetSettings()) return;
  m_guiHelper->GetSettings()->SetEULAAgreed(event.IsChecked());
}

void CEULADlg::OnOk(wxCommandEvent&) {
  if (m_changeable && m_guiHelper && m_guiHelper->GetSettings()) {
    CVepSettings* settings = m_guiHelper->GetSettings();
    settings->SetFirstStart(false);
    // The file form stores both keys only when the main frame writes the settings file at closing.
    settings->Save();
  }
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
}
