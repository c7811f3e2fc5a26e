/*
 * Shows the 3D preview in a large resizable dialog with buttons for zoom, view, print and OK. The
 * constructor creates the controls with plain English labels and hands their layout to m_resize.
 * PrepareDialog then fills in what depends on the host, the active document and the GUI helper,
 * and ShowModal runs it before the dialog appears.
 */
#include "configurator/views/full_preview3d.h"

#include <wx/button.h>
#include <wx/display.h>

#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/views/preview_bitmaps.h"
#include "configurator/views/preview_colors.h"
#include "configurator/views/preview_texts.h"
#include "configurator/views/view_host.h"

CFullPreview3D::CFullPreview3D(wxWindow* parent, CVepViewHost* host)
    : wxDialog(parent, wxID_ANY, "Dialog", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_host(host) {
  m_preview = new qnPreview3D();
  m_preview->Create(this, IdPreview);
  m_resize.SetBase(this, wxSize(320, 201));
  // The preview's right and bottom edges follow the dialog, so it takes up all the growth. The
  // buttons below keep their size: three move down only, and OK moves right as well.
  m_resize.Add(this, m_preview, {7, 7, 306, 167}, {0, 0, 1, 1});
  m_resize.Add(this, new wxButton(this, IdZoom, "Zoom"), {7, 180, 60, 14}, {0, 1, 0, 1});
  m_resize.Add(this, new wxButton(this, IdView, "View"), {69, 180, 60, 14}, {0, 1, 0, 1});
  m_resize.Add(this, new wxButton(this, IdPrint, "Print"), {132, 180, 60, 14}, {0, 1, 0, 1});
  m_resize.Add(this, new wxButton(this, wxID_OK, "OK"), {263, 180, 50, 14}, {1, 1, 1, 1});
  SetClientSize(ConvertDialogToPixels(wxSize(320, 201)));
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skipping lets wxDialog's own size handling run as well.
    event.Skip();
    m_resize.Apply(GetClientSize());
  });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { m_preview->Print(); }, IdPrint);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowBelow(IdZoom, false); }, IdZoom);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowBelow(IdView, true); }, IdView);
}

// The menu position is in screen coordinates. GetBottom is the button's last pixel row, so 1 more
// puts the menu directly under it: a bottom of 522 gives 523.
void CFullPreview3D::ShowBelow(int id, bool view) {
  const wxRect rect = FindWindow(id)->GetScreenRect();
  if (view)
    m_preview->ShowViewMenu(rect.GetLeft(), rect.GetBottom() + 1);
  else
    m_preview->ShowZoomMenu(rect.GetLeft(), rect.GetBottom() + 1);
}

// Runs once; later calls return true without reading anything again. The icon id, title and GUI
// helper must therefore be set before the first call. A null host, frame, document or helper only
// leaves out the steps that need it.
bool CFullPreview3D::PrepareDialog() {
  if (m_prepared) return true;
  m_prepared = true;
  const CVepResourceModule* module = m_host ? m_host->GetResourceModule() : nullptr;
  if (module && m_iconId != 0) SetIcon(module->LoadIcon(m_iconId));
  const bool off = false;
  m_preview->SetMenuFlagA(&off);
  m_preview->CreatePreview(m_host ? m_host->GetQnHelper() : nullptr);
  CVepViewFrame* frame = m_host ? m_host->GetMainFrame() : nullptr;
  // Without a frame or an active document the preview gets no scene here.
  if (CVepViewer_Doc* document = frame ? frame->GetActiveDocument() : nullptr)
    m_preview->SetScene(document->GetScene(), document->GetAssembly());
  // Without a helper the labels from the constructor stay.
  if (m_guiHelper) {
    FindWindow(wxID_OK)->SetLabel(m_guiHelper->GetText(L"Text_OK"));
    FindWindow(IdZoom)->SetLabel(m_guiHelper->GetText(L"Text_Zoom"));
    FindWindow(IdView)->SetLabel(PreviewViewTitle(*m_guiHelper));
    FindWindow(IdPrint)->SetLabel(m_guiHelper->GetText(L"Text_Drucken"));
    SetPreview3DCaptions(*m_preview, *m_guiHelper);
    if (m_guiHelper->GetSettings()) {
      COLORREF top = 0xFFFFFF, bottom = 0xFFFFFF;
      UserBackground3D(*m_guiHelper->GetSettings(), top, bottom);
      m_preview->SetBackgroundColors(top, bottom);
    }
  }
  if (!m_title.empty()) SetTitle(m_title);
  m_preview->ApplyMenuCaptions();
  // Three quarters of the screen, centred.
  const wxRect screen =
      wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND ? 0u : wxDisplay::GetFromWindow(this)).GetGeometry();
  // On a 1920 x 1080 screen this gives 1440 x 810.
  SetSize(screen.width * 3 / 4, screen.height * 3 / 4);
  Move(0, 0);
  CentreOnScreen();
  // Lays the controls out at once instead of relying on a size event, so the preview has its final
  // size before the zoom mode is set.
  m_resize.Apply(GetClientSize());
  m_preview->SetZoomMode(1);
  if (frame) RegisterPreviewCommandImages(*frame);
  m_preview->SetResourceModule(module);
  if (module) {
    // FindWindow returns a plain wxWindow, and SetBitmap needs the button type. A bitmap the
    // module does not have leaves the button with its text alone.
    if (auto* view = dynamic_cast<wxButton*>(FindWindow(IdView)); view && module->Has(166))
      view->SetBitmap(module->LoadBitmap(166));
    if (auto* zoom = dynamic_cast<wxButton*>(FindWindow(IdZoom)); zoom && module->Has(165))
      zoom->SetBitmap(module->LoadBitmap(165));
  }
  return true;
}

// Preparing here means a caller need not do it first; one that already has loses nothing, as the
// second run returns at once.
int CFullPreview3D::ShowModal() {
  PrepareDialog();
  return wxDialog::ShowModal();
}
