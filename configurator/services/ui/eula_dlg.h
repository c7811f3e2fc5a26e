// The disclaimer dialog: the catalogue's disclaimer text, a check box to agree and OK. Agreeing is stored
// in the user settings ("EULA_Agreed"); OK also clears "FirstStart". Escape or closing stores nothing.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

class CVepUiTextHost;

class CEULADlg : public wxDialog {
 public:
  enum { IdOk = 28, IdText = 103, IdAgree = 104 };

  explicit CEULADlg(wxWindow* parent = nullptr);

  // The icon shown as the dialog's small icon (a resource id of the program's table).
  void SetResourceId(int id) { m_iconId = id; }
  void SetGUIHelper(CVepUiTextHost* helper) { m_guiHelper = helper; }
  // When false the box shows checked and cannot be changed.
  void SetAgreementChangeable(bool changeable) { m_changeable = changeable; }

  // Texts, icon and the box's state; runs when the dialog is shown (ShowModal runs it too).
  void InitDialog() override;

  wxTextCtrl* GetTextBox() const { return m_text; }
  wxCheckBox* GetAgreeBox() const { return m_agree; }
  wxButton* GetOkButton() const { return m_ok; }
  const wxString& GetDisclaimerText() const { return m_disclaimer; }

 private:
  void OnAgree(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  wxButton* m_ok = nullptr;
  wxTextCtrl* m_text = nullptr;
  wxCheckBox* m_agree = nullptr;
  wxString m_disclaimer;
  CVepUiTextHost* m_guiHelper = nullptr;
  bool m_changeable = true;
  int m_iconId = 0;
};
