#include "configurator/shell/wmf_bar.h"

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "configurator/gui_helper/gui_helper.h"
#include "configurator/shell/shell_ids.h"

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) { return wxString(a).IsSameAs(wxString(b), false); }

// Draws the image into the rectangle at the largest size that keeps its proportions, centred.
void DrawFitted(wxDC& dc, const wxImage& image, const wxSize& area) {
  if (!image.IsOk() || area.x <= 0 || area.y <= 0) return;
  const double scale =
      std::min(static_cast<double>(area.x) / image.GetWidth(), static_cast<double>(area.y) / image.GetHeight());
  const int w = std::max(1, static_cast<int>(image.GetWidth() * scale));
  const int h = std::max(1, static_cast<int>(image.GetHeight() * scale));
  dc.DrawBitmap(wxBitmap(image.Scale(w, h, wxIMAGE_QUALITY_HIGH)), (area.x - w) / 2, (area.y - h) / 2, true);
}

}  // namespace

bool CWMFDlgPicture::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
  if (!wxPanel::Create(parent, id, pos, size, style)) return false;
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CWMFDlgPicture::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    Refresh(false);
    event.Skip();
  });
  return true;
}

void CWMFDlgPicture::SetPicture(const std::wstring& path) {
  m_path = path;
  ++m_loads;
  m_image = wxImage();
  if (!path.empty()) {
    wxLogNull quiet;  // a missing or broken picture shows nothing
    m_image.LoadFile(wxString(path));
  }
  Refresh();
}

void CWMFDlgPicture::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  DrawFitted(dc, m_image, GetClientSize());
}

bool CWMFBar::CreateContent() {
  m_toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
  m_toolbar->AddTool(shell_ids::Moved(IdToggleDocking), wxEmptyString,
                     wxArtProvider::GetBitmap(wxART_GOTO_FIRST, wxART_TOOLBAR, wxSize(16, 16)));
  m_toolbar->AddSeparator();
  m_toolbar->AddTool(shell_ids::Moved(IdMaximised), wxEmptyString,
                     wxArtProvider::GetBitmap(wxART_FULL_SCREEN, wxART_TOOLBAR, wxSize(16, 16)));
  m_toolbar->Realize();
  m_pictureWnd = new CDockPaneWnd<CWMFDlgPicture>();
  if (!m_pictureWnd->Create(this, 106, wxPoint(0, 0), wxSize(10, 10), wxTAB_TRAVERSAL)) return false;
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    LayoutPane();
  });
  // Tool ids travel moved below 0x7FFF, as wx wants them.
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCommand(event.GetId() + shell_ids::kMoved); });
  LayoutPane();
  return true;
}

void CWMFBar::LayoutPane() {
  if (!m_toolbar || !m_pictureWnd) return;
  const wxSize client = GetClientSize();
  const int height = m_toolbar->GetBestSize().y;
  m_toolbar->SetSize(0, 0, client.x, height);
  m_pictureWnd->SetSize(0, height, client.x, std::max(0, client.y - height));
  m_pictureWnd->Refresh();
}

void CWMFBar::SetPicture(const std::wstring& path) {
  if (SamePath(path, m_picture)) return;
  m_picture = path;
  if (m_pictureWnd) m_pictureWnd->SetPicture(path);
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

void CWMFBar::OnCommand(int id) {
  if (id == IdToggleDocking && m_paneFrame) m_paneFrame->ToggleDocking(kPaneId);
  if (id == IdMaximised) ShowMaximised();
}

// The picture at full size in a modal window of its own.
void CWMFBar::ShowMaximised() {
  wxDialog dialog(this, wxID_ANY, m_title, wxDefaultPosition, wxSize(800, 600),
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX);
  auto* picture = new CWMFDlgPicture;
  picture->Create(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
  picture->SetPicture(m_pictureWnd ? m_pictureWnd->GetPath() : m_picture);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(picture, 1, wxEXPAND);
  dialog.SetSizer(sizer);
  dialog.ShowModal();
}
