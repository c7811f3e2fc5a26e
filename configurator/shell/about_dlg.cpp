// The about box's controls are made when it is filled, so a box without a GUI helper stays empty.
#include "configurator/shell/about_dlg.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/shell/shell_ids.h"

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "About") {}

// The sizer doubles as the mark of a filled box. It is set last, so a second call, such as a
// repeated InitDialog, returns true at once and adds no second set of controls.
bool CAboutDlg::Fill() {
  if (!m_guiHelper || GetSizer()) return m_guiHelper != nullptr;
  const wxIcon icon = CVepResourceModule::Program().LoadIcon(shell_ids::IDR_MAINFRAME);
  if (icon.IsOk()) SetIcon(icon);
  const std::wstring title = m_guiHelper->GetApplicationTitle();
  SetTitle(title);

  // The picture's pure green becomes the dialog's background colour.
  wxImage picture = CVepResourceModule::Program().LoadImage(shell_ids::IDB_ABOUT);
  // The colour is read while filling, so a later change of theme does not reach the picture. Only
  // pixels of exactly 0, 255, 0 are replaced, and this has to happen before the image becomes a
  // bitmap below.
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  if (picture.IsOk()) picture.Replace(0, 255, 0, face.Red(), face.Green(), face.Blue());

  auto* texts = new wxBoxSizer(wxVERTICAL);
  texts->Add(new wxStaticText(this, IdTitle, title), 0, wxBOTTOM, 4);
  // The version is copied into the label here, so it has to be set before the box is filled.
  texts->Add(new wxStaticText(this, IdKernelVersion, wxString::Format("(%s)", wxString(m_kernelVersion))), 0, wxBOTTOM,
             8);
  texts->Add(new wxStaticText(this, IdName, m_guiHelper->GetText(L"Text_Firma_Name")), 0, wxBOTTOM, 2);
  texts->Add(new wxStaticText(this, IdAddress, m_guiHelper->GetText(L"Text_Firma_Adresse")), 0, wxBOTTOM, 8);
  const wxString url = m_guiHelper->GetText(L"Text_Firma_URL");
  // A link control needs a label or an address, so an empty text leaves this row out.
  if (!url.empty()) texts->Add(new wxHyperlinkCtrl(this, IdUrl, url, url), 0, wxBOTTOM, 4);
  texts->Add(new wxHyperlinkCtrl(this, IdHome, kHomeAddress, kHomeAddress), 0, wxBOTTOM, 8);
  texts->Add(new wxStaticText(this, IdCopyright, m_guiHelper->GetText(L"Text_Copyright")), 0, wxBOTTOM, 8);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Without a loaded picture the texts take the whole row.
  if (picture.IsOk()) row->Add(new wxStaticBitmap(this, IdPicture, wxBitmap(picture)), 0, wxALL, 10);
  row->Add(texts, 1, wxALL, 10);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 1, wxEXPAND);
  sizer->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
  SetSizerAndFit(sizer);
  return true;
}
