/*
 * Stacks a toolbar over a picture window in a docking pane and shares the space below the toolbar
 * with an information window while one is held. LayoutPane places all three and runs at the end of
 * creation, on size events and when the information window changes. Toolbar clicks are turned back
 * into the pane's own command ids and go through OnCommand either to the pane frame or to a modal
 * preview.
 */
#include "configurator/shell/wmf_bar.h"

#include <wx/artprov.h>

#include <algorithm>

#include "configurator/gui_helper/gui_helper.h"
#include "configurator/shell/shell_ids.h"

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) { return wxString(a).IsSameAs(wxString(b), false); }

}  // namespace

bool CWMFBar::CreateContent() {
  m_toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
  m_toolbar->AddTool(shell_ids::Moved(IdToggleDocking), wxEmptyString,
                     wxArtProvider::GetBitmap(wxART_GOTO_FIRST, wxART_TOOLBAR, wxSize(16, 16)));
  m_toolbar->AddSeparator();
  m_toolbar->AddTool(shell_ids::Moved(IdMaximised), wxEmptyString,
                     wxArtProvider::GetBitmap(wxART_FULL_SCREEN, wxART_TOOLBAR, wxSize(16, 16)));
  m_toolbar->Realize();
  m_pictureWnd = new CDockPaneWnd<CWMFDlg>(this, 106, wxBORDER_SIMPLE);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skip lets the base class and wx handle the size event as well.
    event.Skip();
    LayoutPane();
  });
  // Tool ids travel moved below 0x7FFF, as wx wants them.
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCommand(event.GetId() + shell_ids::kMoved); });
  LayoutPane();
  return true;
}

void CWMFBar::LayoutPane() {
  // Without the content there is nothing to place; CreateContent lays out at its end, so a window
  // set earlier still gets its place.
  if (!m_toolbar || !m_pictureWnd) return;
  const wxSize client = GetClientSize();
  const int height = m_toolbar->GetBestSize().y;
  m_toolbar->SetSize(0, 0, client.x, height);
  // A pane 20 pixels high with a 28 pixel toolbar gives 0, not -8: wx gives the size -1 a meaning
  // of its own.
  const int below = std::max(0, client.y - height);
  if (!m_info || m_info->GetParent() != this) {
    m_pictureWnd->SetSize(0, height, client.x, below);
  } else if (client.x > 2 * below) {
    // A wide pane (docked below): the data right of the picture.
    const int picture = client.x / 2;
    // With 901 by 300 pixels below the toolbar, 901 > 600 gives the picture 450 and the data the
    // remaining 451, so no odd pixel is left over.
    m_pictureWnd->SetSize(0, height, picture, below);
    m_info->SetSize(picture, height, client.x - picture, below);
  } else {
    // A tall pane (docked beside): the data below the picture.
    const int picture = below / 2;
    m_pictureWnd->SetSize(0, height, client.x, picture);
    m_info->SetSize(0, height + picture, client.x, below - picture);
  }
  m_pictureWnd->Refresh();
}

// Null lets go of the window held and gives the picture the whole area again.
void CWMFBar::SetInfoWindow(wxWindow* info) {
  m_info = info;
  if (info) {
    if (info->GetParent() != this) info->Reparent(this);
    info->Show();
  }
  LayoutPane();
}

void CWMFBar::SetPicture(const std::wstring& path) {
  if (SamePath(path, m_picture)) return;
  m_picture = path;
  if (m_pictureWnd) {
    m_pictureWnd->SetPicture(path);
    ++m_loads;
  }
  Refresh();
}

void CWMFBar::RefreshTexts() {
  CVepPaneWindow::RefreshTexts();
  if (!m_guiHelper) return;
  m_title = m_guiHelper->GetText(L"Text_HilfsBild");
  SetLabel(m_title);
  if (!m_toolbar) return;
  for (size_t index = 0; index < m_toolbar->GetToolCount(); ++index) {
    wxAuiToolBarItem* tool = m_toolbar->FindToolByIndex(static_cast<int>(index));
    if (!tool || tool->GetKind() == wxITEM_SEPARATOR) continue;
    const wchar_t* key = tool->GetId() == IdMaximised       ? L"Text_AnsichtHilfsbildMaximieren"
                         : tool->GetId() == IdToggleDocking ? L"Text_ToggleDocking"
                                                            : nullptr;
    const wxString text = key ? wxString(m_guiHelper->GetText(key)) : wxString();
    tool->SetShortHelp(text);
    if (key) tool->SetLabel(text);
  }
  m_toolbar->Refresh();
}

// Expects the ids of Command, not the moved ones that the tools carry.
void CWMFBar::OnCommand(int id) {
  if (id == IdToggleDocking && m_paneFrame) m_paneFrame->ToggleDocking(kPaneId);
  if (id == IdMaximised) ShowMaximised();
}

// The picture at three quarters of the screen, in a modal dialog of its own.
void CWMFBar::ShowMaximised() {
  CFullBitmapPreview preview(this);
  preview.SetIconId(GetIconId());
  preview.Title = m_picture;
  preview.PicturePath = m_pictureWnd ? m_pictureWnd->GetPicture()->GetPicture() : m_picture;
  preview.ShowModal();
}
