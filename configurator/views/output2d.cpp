/*
 * Connects two previews along one path: the document's scene goes into the 3D preview, its
 * projection into the 2D preview, and the projected handle m_projected on to the export. The
 * constructor only creates and places the windows; PrepareDialog later gives the previews the
 * kernel client, loads the scene and applies texts and pictures, so the icon id and GUI helper
 * belong before it. OnProject obtains a new handle, and OnExport2D writes nothing until that
 * handle is positive. Host, main frame and document may each be absent, and the steps that need
 * them are then skipped.
 */
#include "configurator/views/output2d.h"

#include <wx/utils.h>

#include <cerrno>

#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_settings.h"
#include "configurator/views/preview_bitmaps.h"
#include "configurator/views/preview_colors.h"
#include "configurator/views/preview_texts.h"
#include "configurator/views/view_host.h"

namespace {

struct Control {
  int id;
  const wchar_t* text;
  wxRect rect;
  CDialogResize::Factors factors;
};

// The labels show as they stand when there is no GUI helper. With one, ApplyTexts replaces them
// all except "3D=>2D", for which it sets no text.
const Control kButtons[] = {
    {Output2D::IdZoom3D, L"Zoom", {7, 232, 60, 14}, {0, 1, 0, 1}},
    {Output2D::IdView, L"Ansicht", {69, 232, 60, 14}, {0, 1, 0, 1}},
    {Output2D::IdZoom2D, L"Zoom", {256, 232, 60, 14}, {1, 1, 1, 1}},
    {Output2D::IdMeasure, L"Messen", {431, 231, 60, 14}, {1, 1, 1, 1}},
    {Output2D::IdProject, L"3D=>2D", {256, 249, 60, 15}, {0.5, 1, 0.5, 1}},
    {Output2D::IdSettings, L"Einstellungen", {323, 250, 67, 14}, {0.5, 1, 0.5, 1}},
    {Output2D::IdExport, L"2D CAD-Ausgabe", {398, 250, 67, 14}, {0.5, 1, 0.5, 1}},
    {wxID_OK, L"OK", {223, 269, 50, 14}, {0.5, 1, 0.5, 1}},
};

// Base of the resize rectangles and also the first client size, so each rectangle has to fit
// inside it: the 2D preview starts at 257 and is 234 wide, which ends at 491 of 498.
const wxSize kDialogUnits(498, 287);

CVepViewFrame* Frame(CVepViewHost* host) { return host ? host->GetMainFrame() : nullptr; }

// Null when the host, its frame or the active document is missing, so callers need only one test.
CVepViewer_Doc* ActiveDocument(CVepViewHost* host) {
  CVepViewFrame* frame = Frame(host);
  return frame ? frame->GetActiveDocument() : nullptr;
}

}  // namespace

Output2D::Output2D(wxWindow* parent, CVepViewHost* host)
    : wxDialog(parent, wxID_ANY, "2D Ausgabe", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_host(host) {
  // The dialog is the parent of the previews and controls, and wx destroys children with their
  // parent; the raw pointers are therefore not deleted here.
  m_preview3D = new qnPreview3D();
  m_preview3D->Create(this, IdPreview3D);
  m_preview2D = new qnPreview2D();
  m_preview2D->Create(this, IdPreview2D);
  m_resize.SetBase(this, kDialogUnits);
  m_resize.Add(this, m_preview3D, {7, 7, 233, 224}, {0, 0, 0.5, 1});
  m_resize.Add(this, m_preview2D, {257, 7, 234, 224}, {0.5, 0, 1, 1});
  for (const Control& control : kButtons)
    m_resize.Add(this, new wxButton(this, control.id, control.text), control.rect, control.factors);
  m_hiddenBox = new wxCheckBox(this, IdHiddenLines, "Verdeckte Linien ausblenden");
  // Has to agree with m_hideHidden, which starts at 1, because setting the box from code does not
  // run OnHiddenLines.
  m_hiddenBox->SetValue(true);
  m_resize.Add(this, m_hiddenBox, {323, 233, 107, 10}, {1, 1, 1, 1});
  m_progress = new wxGauge(this, IdProgress, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
  m_resize.Add(this, m_progress, {150, 251, 95, 10}, {0.5, 1, 0.5, 1});
  SetClientSize(ConvertDialogToPixels(kDialogUnits));

  Bind(wxEVT_SIZE, &Output2D::OnSize, this);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport2D(); }, IdExport);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnProject(); }, IdProject);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnSettings(); }, IdSettings);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnMeasure(); }, IdMeasure);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnZoom3DMenu(); }, IdZoom3D);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewMenu(); }, IdView);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnZoom2DMenu(); }, IdZoom2D);
  Bind(
      wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHiddenLines(); }, IdHiddenLines);
}

// The projection is dropped before the windows go; the kernel keeps the scene itself.
Output2D::~Output2D() { m_projected = 0; }

bool Output2D::PrepareDialog() {
  if (m_initialised) return true;
  // Set before the work starts, so it runs once: ShowModal may follow an explicit PrepareDialog.
  // An icon id set after the first call is no longer picked up.
  m_initialised = true;
  if (m_host && m_host->GetResourceModule() && m_iconId != 0) SetIcon(m_host->GetResourceModule()->LoadIcon(m_iconId));
  const bool off = false;
  m_preview3D->SetMenuFlagA(&off);
  m_preview3D->SetMenuFlagB(&off);
  qnHelper* client = m_host ? m_host->GetQnHelper() : nullptr;
  m_preview3D->CreatePreview(client);
  m_preview2D->CreatePreview(client);
  // Without a document the 3D preview is given no scene and m_assembly keeps its -1.
  if (CVepViewer_Doc* document = ActiveDocument(m_host)) {
    m_assembly = document->GetAssembly();
    m_preview3D->SetScene(document->GetScene(), m_assembly);
  }
  // Places the children for the current client size without waiting for a size event.
  m_resize.Apply(GetClientSize());
  ApplyTexts();
  SetCommandIcons();
  return true;
}

int Output2D::ShowModal() {
  PrepareDialog();
  return wxDialog::ShowModal();
}

void Output2D::OnSize(wxSizeEvent& event) {
  // Skipping lets wx do its own size handling as well.
  event.Skip();
  m_resize.Apply(GetClientSize());
}

void Output2D::SetHideHiddenLines(bool hide) {
  m_hiddenBox->SetValue(hide);
  // SetValue sends no checkbox event, so the handler is called directly to bring m_hideHidden and
  // the 3D preview into line with the box.
  OnHiddenLines();
}

void Output2D::StepProgress(int position) { m_progress->SetValue(position); }

void Output2D::OnProject() {
  wxBusyCursor wait;
  // The bar goes through 25, 50 and 75, reaches 100 only when a projection came back, and returns
  // to 0 in either case.
  int position = 0;
  StepProgress(position += 25);
  // The old handle is dropped first, so after a failed projection the export finds no positive
  // handle and stops.
  m_projected = 0;
  // The hidden-line state is handed over before the projection is requested, since the preview
  // itself delivers the projected scene.
  m_preview3D->SetShowHiddenLines(m_hideHidden ? 0 : 1);
  StepProgress(position += 25);
  m_projected = m_preview3D->GetProjectedScene(false);
  StepProgress(position += 25);
  // Only a positive handle is a scene: 0 and negative values are the kernel's "none".
  if (m_projected > 0) {
    m_preview2D->SetScene(m_projected, m_assembly);
    StepProgress(position += 25);
  }
  StepProgress(0);
  Refresh();
}

void Output2D::OnExport2D() {
  wxBusyCursor wait;
  CVepViewFrame* frame = Frame(m_host);
  if (frame) frame->AddToBOM();
  qnHelper* client = m_host ? m_host->GetQnHelper() : nullptr;
  // The export needs a document, the settings that name the format, a projection made by OnProject
  // and the kernel client; if one is missing it ends without a report.
  if (!ActiveDocument(m_host) || !m_guiHelper || !m_guiHelper->GetSettings() || m_projected <= 0 || !client) return;
  const std::wstring format = m_guiHelper->GetSettings()->GetFormat2D();
  const bool written = client->GetApi()->qnApiExports_DoExport2(format.c_str(), m_projected, 0);
  // Read straight after the export, because logging or any other library call in between could
  // change errno.
  const int error = errno;
  if (!written) GetRootLogger()->Error(L"Output2D: the 2D export in --" + format + L"-- wrote nothing");
  // The frame tells a cancelled save dialog (nothing to say) from a file that could not be written.
  if (frame) frame->ReportExport(written, format, error);
}

void Output2D::OnHiddenLines() {
  // Only the 3D preview follows the box at once. A projection already made stays as it is until
  // OnProject runs again.
  m_hideHidden = m_hiddenBox->GetValue() ? 1 : 0;
  m_preview3D->SetShowHiddenLines(m_hideHidden ? 0 : 1);
}

void Output2D::OnSettings() {
  if (!m_guiHelper) return;
  if (CVepViewFrame* frame = Frame(m_host)) frame->OnOptions(1);
  // Labels, captions and background colours all come from the helper and its settings, so they are
  // read again once the options call returns.
  ApplyTexts();
}

void Output2D::OnMeasure() { m_preview2D->Measure(); }

wxPoint Output2D::BelowButton(int id) const {
  const wxWindow* button = FindWindow(id);
  // The rectangle is in screen coordinates, as the preview's menus are given them. GetBottom is
  // the last row inside the button: with top 100 and height 23 it is 122, and the menu opens at
  // 123.
  const wxRect rect = button->GetScreenRect();
  return {rect.GetLeft(), rect.GetBottom() + 1};
}

void Output2D::OnZoom3DMenu() {
  const wxPoint at = BelowButton(IdZoom3D);
  m_preview3D->ShowZoomMenu(at.x, at.y);
}

void Output2D::OnViewMenu() {
  const wxPoint at = BelowButton(IdView);
  m_preview3D->ShowViewMenu(at.x, at.y);
}

void Output2D::OnZoom2DMenu() {
  const wxPoint at = BelowButton(IdZoom2D);
  m_preview2D->ShowZoomMenu(at.x, at.y);
}

void Output2D::ApplyTexts() {
  if (m_guiHelper) {
    const CGUIHelper& helper = *m_guiHelper;
    // An id without a window is passed over, so a text can be set without checking first that its
    // control exists.
    auto set = [this](int id, const std::wstring& text) {
      if (wxWindow* control = FindWindow(id)) control->SetLabel(text);
    };
    // One text serves both the export button and the dialog's title.
    const std::wstring title = helper.GetText(L"Text_2DAusgabe");
    set(IdExport, title);
    SetTitle(title);
    set(wxID_OK, helper.GetText(L"Text_OK"));
    set(IdZoom3D, helper.GetText(L"Text_Zoom"));
    set(IdZoom2D, helper.GetText(L"Text_Zoom"));
    const std::wstring view = PreviewViewTitle(helper);
    set(IdView, view);
    set(IdSettings, helper.GetText(L"Text_Einstellungen"));
    set(IdMeasure, helper.GetText(L"Text_Messen"));
    set(IdHiddenLines, helper.GetText(L"Text_VerdeckteLinienAusblenden"));
    ApplyBackgroundColors();

    // Filling the captions only stores them; the ApplyMenuCaptions calls at the end pass them to
    // the menus, so they have to come after this block.
    auto& c2 = m_preview2D->m_captions;
    c2[qnPreview2D::CapZoomTitle] = helper.GetText(L"Text_Zoom");
    c2[qnPreview2D::CapWindow] = helper.GetText(L"Text_ZoomFenster");
    c2[qnPreview2D::CapAll] = helper.GetText(L"Text_ZoomAlles");
    c2[qnPreview2D::CapIn] = helper.GetText(L"Text_ZoomGroesser");
    c2[qnPreview2D::CapOut] = helper.GetText(L"Text_ZoomKleiner");
    c2[qnPreview2D::CapBackground] = helper.GetText(L"Text_Background2D");
    c2[qnPreview2D::CapHiddenLines] = helper.GetText(L"Text_VerdeckteLinienAusblenden");
    c2[qnPreview2D::CapPrint] = helper.GetText(L"Text_Drucken");
    SetPreview3DCaptions(*m_preview3D, helper);
  }
  // Runs without a helper too, with whatever captions the previews hold then.
  m_preview2D->ApplyMenuCaptions();
  m_preview3D->ApplyMenuCaptions();
}

void Output2D::ApplyBackgroundColors() {
  if (!m_guiHelper || !m_guiHelper->GetSettings()) return;
  // Both colours start as white, the values passed on if UserBackground3D leaves them alone.
  COLORREF top = 0xFFFFFF, bottom = 0xFFFFFF;
  UserBackground3D(*m_guiHelper->GetSettings(), top, bottom);
  m_preview3D->SetBackgroundColors(top, bottom);
  m_preview2D->SetBackgroundColor(UserBackground2D(*m_guiHelper->GetSettings()));
}

void Output2D::SetCommandIcons() {
  if (CVepViewFrame* frame = Frame(m_host)) RegisterPreviewCommandImages(*frame);
  const CVepResourceModule* module = m_host ? m_host->GetResourceModule() : nullptr;
  m_preview3D->SetResourceModule(module);
  m_preview2D->SetResourceModule(module);
  if (!module) return;
  // Pairs of button id and picture number; both zoom buttons share picture 165. A button keeps its
  // plain text when the module has no such picture.
  const std::pair<int, int> pictures[] = {{IdView, 166}, {IdZoom3D, 165}, {IdZoom2D, 165}};
  for (const auto& [id, bitmap] : pictures)
    if (auto* button = dynamic_cast<wxButton*>(FindWindow(id)); button && module->Has(bitmap))
      button->SetBitmap(module->LoadBitmap(bitmap));
}
