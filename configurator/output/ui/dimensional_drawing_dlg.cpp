/*
 * Shows a projected 2D drawing of one assembly in a resizable dialog and lets the user zoom,
 * measure, export and print it. SetModel must run before the first ShowModal, because
 * PrepareDialog makes the projection once and keeps its handle in m_projected. Export and print
 * work on that handle and stop when it is not positive. One button table serves both the
 * constructor, which places the buttons, and ApplyTexts, which labels them. ApplyTexts runs during
 * the preparation and again after the settings, so changed texts and colours show at once.
 */
#include "configurator/output/ui/dimensional_drawing_dlg.h"

#include <wx/button.h>
#include <wx/utils.h>

#include <cerrno>

#include "configurator/catalogue/records/productgroup.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/output/print_hand_over.h"
#include "configurator/services/ui/progress_wnd.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/services/vep_settings.h"
#include "configurator/views/preview2d_zoom.h"
#include "configurator/views/preview_colors.h"
#include "configurator/views/view_host.h"
#include "platform/message_box.h"
#include "platform/printer/print_server.h"
#include "platform/program_components.h"
#include "platform/text_codec.h"

namespace {

// One button of the bottom row: its window id, the key of its caption and its place as x, y, width
// and height in dialog units.
struct Button {
  int id;
  const wchar_t* key;
  wxRect rect;
};

// The ids tie a row to its handler in the constructor and to FindWindow in ApplyTexts. wxID_OK has
// no handler here because wxDialog closes on it by itself.
const Button kButtons[] = {{CDimensionalDrawingDlg::IdZoom, L"Text_Zoom", {7, 179, 60, 14}},
                           {CDimensionalDrawingDlg::IdExport, L"Text_2DAusgabe", {73, 179, 63, 15}},
                           {CDimensionalDrawingDlg::IdSettings, L"Text_Einstellungen", {142, 179, 60, 14}},
                           {CDimensionalDrawingDlg::IdMeasure, L"Text_Messen", {207, 179, 60, 15}},
                           {CDimensionalDrawingDlg::IdPrint, L"Text_Drucken", {273, 179, 60, 15}},
                           {wxID_OK, L"Text_OK", {344, 179, 33, 15}}};

// The table is laid out against this size with a margin of 7: the OK button ends at 344 + 33 = 377
// across and 179 + 15 = 194 down, which leaves 7 to 384 and to 201.
const wxSize kDialogUnits(384, 201);

}  // namespace

CDimensionalDrawingDlg::CDimensionalDrawingDlg(wxWindow* parent, CVepViewHost* host)
    : wxDialog(parent, wxID_ANY, "Dimensional drawing", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_host(host) {
  m_preview = new qnPreview2D();
  m_preview->Create(this, IdPreview);
  m_resize.SetBase(this, kDialogUnits);
  m_resize.Add(this, m_preview, {7, 7, 370, 167}, {0, 0, 1, 1});
  // Cutting the key after its first underscore turns "Text_Messen" into "Messen", so the buttons
  // are readable even without a GUI helper. The dialog is their parent and deletes them.
  for (const Button& button : kButtons) {
    // The template's captions are the keys' German texts; the keys' texts replace them.
    m_resize.Add(this, new wxButton(this, button.id, wxString(button.key).AfterFirst('_')), button.rect, {0, 1, 0, 1});
  }
  // Dialog units depend on the dialog's font, so the size in pixels is worked out at run time.
  SetClientSize(ConvertDialogToPixels(kDialogUnits));

  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Lets the default size handling of wxWidgets run as well.
    event.Skip();
    m_resize.Apply(GetClientSize());
    // The zoom is set again after the layout, once the preview has its new size.
    m_preview->SetZoomMode(1);
  });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnZoomMenu(); }, IdZoom);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport2D(); }, IdExport);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnSettings(); }, IdSettings);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnMeasure(); }, IdMeasure);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); }, IdPrint);
  const Preview2DZoomCommands zooms = {IdZoomWindow, IdZoomAll, IdZoomIn, IdZoomOut};
  // The mode is worked out while binding and captured by value, because zooms is gone when the
  // menu command arrives.
  for (int id : zooms)
    Bind(
        wxEVT_MENU, [this, mode = Preview2DZoomMode(zooms, id)](wxCommandEvent&) { m_preview->SetZoomMode(mode); }, id);
}

// Only stores the two values. PrepareDialog reads them once, so a call after the preparation does
// not change the drawing shown.
void CDimensionalDrawingDlg::SetModel(std::intptr_t scene, int assembly) {
  wxBusyCursor wait;
  m_scene = scene;
  m_assembly = assembly;
}

bool CDimensionalDrawingDlg::PrepareDialog() {
  if (m_prepared) return true;
  // Set before the work, so a later ShowModal does not build the preview and the projection again.
  m_prepared = true;
  wxBusyCursor wait;
  // The icon is optional: without a host, a resource module or an icon id the dialog keeps its
  // default.
  if (m_host && m_host->GetResourceModule() && m_iconId != 0) SetIcon(m_host->GetResourceModule()->LoadIcon(m_iconId));
  const wxString cancel = m_guiHelper ? wxString(m_guiHelper->GetText(L"Text_Cancel")) : wxString("Cancel");
  // The preparation shows progress; its Cancel has no effect.
  auto* progress = new CProgressWnd(this, GetTitle(), cancel);
  progress->SetRange(0, 100, 10);
  qnHelper* client = m_host ? m_host->GetQnHelper() : nullptr;
  m_preview->CreatePreview(client);
  progress->StepIt();
  m_resize.Apply(GetClientSize());
  progress->StepIt();
  // The scene handle only tells whether there is a model; the projection itself is made from the
  // assembly. Without a scene or a client the preview gets no drawing.
  if (m_scene != 0 && client) {
    m_projected = client->GetApi()->qnApiAssembly_GetScene_PHL_StandardView(m_assembly, 2, false);
    m_preview->SetScene(m_projected, m_assembly);
  }
  progress->StepIt();
  // Comes after CreatePreview, since it also sets captions and the background colour on the
  // preview.
  ApplyTexts();
  progress->Destroy();
  return true;
}

// Does the preparation before the dialog appears, so callers need no separate call to
// PrepareDialog.
int CDimensionalDrawingDlg::ShowModal() {
  PrepareDialog();
  return wxDialog::ShowModal();
}

void CDimensionalDrawingDlg::ApplyTexts() {
  // Without a helper the captions from the constructor stay in place.
  if (!m_guiHelper) return;
  SetTitle(m_guiHelper->GetText(L"Text_Maszbild"));
  for (const Button& button : kButtons)
    if (wxWindow* control = FindWindow(button.id)) control->SetLabel(m_guiHelper->GetText(button.key));
  // A reference, so the loop below writes into the preview's own captions; ApplyMenuCaptions has
  // to follow once all of them are set.
  auto& captions = m_preview->m_captions;
  const std::pair<qnPreview2D::Caption, const wchar_t*> keys[] = {
      {qnPreview2D::CapBackground, L"Text_Background2D"},
      {qnPreview2D::CapHiddenLines, L"Text_VerdeckteLinienAusblenden"},
      {qnPreview2D::CapPrint, L"Text_Drucken"}};
  for (const auto& [caption, key] : keys) captions[caption] = m_guiHelper->GetText(key);
  SetPreview2DZoomCaptions(*m_preview, *m_guiHelper);
  m_preview->ApplyMenuCaptions();
  if (const CVepSettings* settings = m_guiHelper->GetSettings())
    m_preview->SetBackgroundColor(UserBackground2D(*settings));
}

void CDimensionalDrawingDlg::OnZoomMenu() {
  const wxRect rect = FindWindow(IdZoom)->GetScreenRect();
  // GetBottom is the last row inside the button, so the menu opens one row below it: a button at
  // 100 with height 20 ends at 119 and the menu starts at 120.
  m_preview->ShowZoomMenu(rect.GetLeft(), rect.GetBottom() + 1);
}

void CDimensionalDrawingDlg::OnMeasure() { m_preview->Measure(); }

void CDimensionalDrawingDlg::OnSettings() {
  if (!m_guiHelper) return;
  if (CVepViewFrame* frame = m_host ? m_host->GetMainFrame() : nullptr) frame->OnOptions(0);
  // The options may have changed the texts or the background colour, so both are applied again.
  ApplyTexts();
}

void CDimensionalDrawingDlg::OnExport2D() {
  wxBusyCursor wait;
  CVepViewFrame* frame = m_host ? m_host->GetMainFrame() : nullptr;
  CVepViewer_Doc* document = frame ? frame->GetActiveDocument() : nullptr;
  qnHelper* client = m_host ? m_host->GetQnHelper() : nullptr;
  if (!document || !m_guiHelper || !m_guiHelper->GetSettings() || !client) return;
  const CVepSettings* settings = m_guiHelper->GetSettings();
  // The options are opened only when neither a 2D nor a 3D format is set, to give the user a
  // chance to choose one before the export.
  if (settings->GetFormat2D().empty() && settings->GetFormat3D().empty()) OnSettings();
  if (m_projected <= 0) return;
  std::wstring name = document->GetCurrentArticleNumber();
  // The article number names the file; the product group's name stands in when there is no number.
  if (name.empty())
    if (CProductgroup* group = document->GetCurrentProductgroup()) name = group->GetBezeichnung();
  // The export call takes no file name, so the target must be set on the client beforehand. The
  // name is made fit for a file first.
  client->SetExportTargetFile(CPrintHandOver::MakeFileNameSafe(name), L"");
  // Read only now, because the options opened above may have changed the format.
  const std::wstring format = m_guiHelper->GetSettings()->GetFormat2D();
  const bool written = client->GetApi()->qnApiExports_DoExport2(format.c_str(), m_projected, 0);
  // errno is passed on directly after the export, before another call can overwrite it.
  frame->ReportExport(written, format, errno);
}

void CDimensionalDrawingDlg::OnPrint() {
  wxBusyCursor wait;
  CVepViewFrame* frame = m_host ? m_host->GetMainFrame() : nullptr;
  qnHelper* client = m_host ? m_host->GetQnHelper() : nullptr;
  // Leaves without a message when there is no document, no projected drawing or no client.
  if (!frame || !frame->GetActiveDocument() || m_projected <= 0 || !client) return;
  const std::wstring company = m_guiHelper ? m_guiHelper->GetText(L"Text_Firma_Name") : std::wstring();
  const std::intptr_t projected = m_projected;
  // The print program prints without a window of its own, so a print that cannot happen would vanish
  // without a word: the reason is told here, and nothing is handed on.
  std::string reason;
  if (!platform::printer_ready(reason)) {
    ShowPrintFailure(platform::utf8_to_wide(reason));
    return;
  }
  const std::string program = m_host->GetPrintProgramPath();
  if (!platform::check_component(platform::components::print_program, program)) return;
  // Print is given a function that writes the drawing as DXF to the path it receives. The function
  // holds its own copies of the client pointer and the drawing handle and does not use the dialog.
  const bool handedOver = CPrintHandOver::Print(
      [client, projected](const std::filesystem::path& drawing) {
        return client->WriteDxfR12(projected, platform::utf8_to_wide(drawing.string()));
      },
      program, company);
  if (!handedOver) ShowPrintFailure(L"The drawing could not be handed to the print program.");
}

void CDimensionalDrawingDlg::ShowPrintFailure(const std::wstring& reason) {
  // Both texts may be empty, as they are without a helper. The message then falls back to
  // "Printing failed.", and the reason follows on a second line in either case.
  const std::wstring failed = m_guiHelper ? m_guiHelper->GetText(L"Text_LLPrintError") : std::wstring();
  const std::wstring title = m_guiHelper ? m_guiHelper->GetApplicationTitle() : std::wstring();
  // Said in the box and on standard error, as every failure the user must learn of.
  platform::show_error(title, (failed.empty() ? std::wstring(L"Printing failed.") : failed) + L"\n" + reason);
}
