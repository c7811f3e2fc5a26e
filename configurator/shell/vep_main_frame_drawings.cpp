// The main frame's dimension drawing (the interactive dialog on a copy of the assembly, or the drawing
// generator making a PDF from a layout template) and the "PDF 3D" data sheet.
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>

#include "configurator/bom/bom.h"
#include "configurator/bom/qn_bom_util.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/kernel_client/vep_parameter.h"
#include "configurator/output/data_sheet_attributes.h"
#include "configurator/output/helper_output_kernel.h"
#include "configurator/output/tarvik_creator.h"
#include "configurator/output/ui/dimensional_drawing_dlg.h"
#include "configurator/services/safe_format.h"
#include "configurator/services/ui/progress_wnd.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/services/vep_utils.h"
#include "configurator/shell/file_type_texts.h"
#include "configurator/shell/vep_main_frame.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/owned_folder.h"
#include "platform/program_components.h"
#include "platform/text_conversion.h"
#include "platform/write_failure.h"
#include "platform/written_name.h"

namespace fs = std::filesystem;

namespace {

// The scene attribute that carries a product's description.
const wchar_t kDescriptionId[] = L"u9b5c19db-d618-49db-bdbd-53bfcc509d77";

// The template named by the catalogue stays inside the "templates" folder: no absolute name, no "..".
bool IsPlainTemplateName(const std::wstring& name) {
  if (name.empty() || name.front() == L'/' || name.front() == L'\\' || (name.size() > 1 && name[1] == L':'))
    return false;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of(L"/\\", start);
    if (name.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start) == L"..") return false;
    if (end == std::wstring::npos) return true;
    start = end + 1;
  }
}

}  // namespace

std::wstring CVepMainFrame::DrawingName() {
  CVepViewer_Doc* document = GetActiveDocument();
  if (!document) return {};
  std::wstring name = document->GetCurrentArticleNumber();
  if (name.empty() && document->GetCurrentProductgroup()) name = document->GetCurrentProductgroup()->GetBezeichnung();
  return name;
}

void CVepMainFrame::FillTitleFields(CVepParameterList& fields) {
  CVepSettings* settings = m_guiHelper ? m_guiHelper->GetSettings() : nullptr;
  CVepViewer_Doc* document = GetActiveDocument();
  const auto setting = [settings](std::wstring (CVepSettings::*getter)() const) {
    return settings ? (settings->*getter)() : std::wstring();
  };
  const std::wstring drawing = DrawingName();
  fields.SetValue(L"DRAWING", drawing);
  fields.SetValue(L"DATE", CVepStringUtil::GetDateText());
  fields.SetValue(L"COMPANY", m_guiHelper ? m_guiHelper->GetText(L"Text_Firma_Name") : std::wstring());
  fields.SetValue(L"CUSTOMERTITLE", setting(&CVepSettings::GetCustomerTitle));
  fields.SetValue(L"CUSTOMERNAME", setting(&CVepSettings::GetCustomerName));
  fields.SetValue(L"CUSTOMERFIRSTNAME", setting(&CVepSettings::GetCustomerFirstName));
  fields.SetValue(L"CUSTOMEREMAIL", setting(&CVepSettings::GetCustomerEMail));
  fields.SetValue(L"CUSTOMERPHONE", setting(&CVepSettings::GetCustomerPhone));
  fields.SetValue(L"CUSTOMERFAX", setting(&CVepSettings::GetCustomerFax));
  fields.SetValue(L"CUSTOMERCOUNTRY", setting(&CVepSettings::GetCustomerCountry));
  fields.SetValue(L"CUSTOMERNUMBER", setting(&CVepSettings::GetCustomerNumber));
  fields.SetValue(L"CUSTOMERCOMPANYNAME", setting(&CVepSettings::GetCompanyName));
  fields.SetValue(L"CUSTOMERCOMPANYNAMESHIP", setting(&CVepSettings::GetCompanyNameShip));
  fields.SetValue(L"PARTNO", drawing);
  fields.SetValue(L"DESCRIPTION",
                  document ? qnHelper::GetModelAttributeText(document->GetScene(), kDescriptionId) : std::wstring());
  fields.SetValue(L"NAME", L"");
  fields.SetValue(L"DATE_VER", L"");
  fields.SetValue(L"NAME_VER", L"");
}

bool CVepMainFrame::CanDimensionalDrawing() {
  CVepViewer_Doc* document = GetActiveDocument();
  return document && document->GetConfigViewValue() != 0;
}

bool CVepMainFrame::CanSavePdf3D() {
  qnHelper* client = GetKernelClient();
  if (!GetActiveDocument() || !client || !client->GetApi()) return false;
  const wchar_t* value = client->GetApi()->qnApiExports_GetValue(L"PDF 3D", L"LAYOUT_FILE");
  // The library answers a line feed for an option that is not set.
  return value && *value && *value != L'\n';
}

void CVepMainFrame::OnDimensionalDrawing() {
  if (!m_guiHelper) return;
  if (AskOkCancel(m_guiHelper->GetText(L"Text_MaszBildInfo")) != wxOK) return;
  CVepViewer_Doc* document = GetActiveDocument();
  CDataContainer* container = m_guiHelper->GetDataContainer();
  if (!document || !container) return;
  if (container->GetGUIConfig()->GetDimensionalDrawingMode() == 0)
    DimensionalDrawingDialog(*document);
  else
    DimensionalDrawingGenerator(*document, container->GetGUIConfig()->GetDimensionalDrawingFileName());
}

void CVepMainFrame::DimensionalDrawingDialog(CVepViewer_Doc& document) {
  qnHelper* client = GetKernelClient();
  qnlab::qnApi* api = client ? client->GetApi() : nullptr;
  // The caption's numbers go in through the safe formatter: the text comes from the catalogue.
  const std::wstring caption = CVepSafeFormat::Format(m_guiHelper->GetText(L"Text_BerechnungsSchritt"), {1LL, 2LL});
  auto progress = std::make_unique<CProgressWnd>(this, caption, m_guiHelper->GetText(L"Text_Cancel"));
  progress->SetText(m_guiHelper->GetText(L"Text_Calculating"));
  progress->SetRange(0, 100, 10);
  const auto step = [&progress] {
    progress->StepIt();
    progress->PeekAndPump();
  };
  const int clone = api ? api->qnApiAssembly_Clone(document.GetAssembly()) : -1;
  step();
  if (clone <= -1) {
    progress->Destroy();
    progress.release();
    return;
  }
  client->SetLanguage(m_guiHelper->GetLanguage(), clone);
  api->qnApiAssembly_SetAnswerAt(clone, 0, L"1");
  step();
  const std::intptr_t scene = api->qnApiAssembly_GetScene(clone);
  step();
  progress->Destroy();
  progress.release();
  if (scene) {
    CDimensionalDrawingDlg dialog(this, m_viewHost);
    dialog.SetGuiHelper(m_guiHelper);
    dialog.SetModel(scene, clone);
    dialog.SetIconId(kIconId);
    ShowDrawingDialog(dialog);
  }
  api->qnApiAssembly_Destroy(clone);
}

void CVepMainFrame::ShowDrawingDialog(CDimensionalDrawingDlg& dialog) { dialog.ShowModal(); }

void CVepMainFrame::ShowDimensionalDrawing() {
  if (CVepViewer_Doc* document = m_guiHelper ? GetActiveDocument() : nullptr) DimensionalDrawingDialog(*document);
}

void CVepMainFrame::DimensionalDrawingGenerator(CVepViewer_Doc& document, const std::wstring& templateName) {
  CVepLogger* log = GetRootLogger();
  log->Info(L"starting generation of dimensional drawing");
  if (templateName.empty()) {
    log->Error(L"No Tarvik Template defined");
    return;
  }
  if (!IsPlainTemplateName(templateName)) {
    log->Error(L"Tarvik Template outside the templates folder: " + templateName);
    return;
  }
  // A generator that is not there is said before the user picks a file for it.
  const std::wstring generator = m_guiHelper->GetExeRelativePath(ToWide(platform::components::drawing_generator.path));
  if (!platform::check_component(platform::components::drawing_generator, ToNarrow(generator))) return;
  const std::wstring defaultName = m_guiHelper->GetText(L"Text_Maszbild") + L".pdf";
  std::wstring chosen;
  if (!AskPdfFile(defaultName, chosen)) {
    log->Error(L"Output cancelled by user");
    return;
  }
  if (chosen.empty()) {
    log->Error(L"Output path in CDialog was empty");
    return;
  }
  const std::wstring& output = chosen;
  // A device or descriptor takes the drawing under the name given; its layout file cannot lie beside it (nothing
  // is made in /dev) and goes into a private folder of the run.
  const bool stream = platform::names_stream(ToNarrow(output));
  std::optional<platform::owned_folder> layoutFolder;
  if (stream) layoutFolder.emplace("drawing-");
  if (stream && layoutFolder->path().empty()) {
    log->Error(L"No private folder for the layout file");
    return;
  }
  const std::wstring layout = stream ? ToWide((layoutFolder->path() / "drawing.xml").string())
                                     : output.substr(0, output.find_last_of(L'.')) + L".xml";
  // The generator's layout file lies beside the drawing and goes after the run: a file of that name is
  // only replaced when the user says so.
  std::error_code missing;
  if (!stream && fs::exists(fs::path(ToNarrow(layout)), missing) &&
      !AskYesNo(wxString::Format(_("File '%s' already exists, do you really want to overwrite it?"), wxString(layout))
                    .ToStdWstring())) {
    log->Error(L"Output cancelled by user");
    return;
  }
  wxBusyCursor wait;
  qnHelper* client = GetKernelClient();
  qnlab::qnApi* api = client ? client->EnsureApi() : nullptr;
  if (api) api->qnApiAssembly_SetAnswerAt(document.GetAssembly(), 0, L"1");
  CHelperOutputKernel kernel(*client);
  qnTarvikCreator creator;
  creator.SetApi(&kernel);
  creator.SetAssembly(document.GetAssembly());
  creator.SetLayoutXmlFile(ToNarrow(layout));
  creator.SetProgramPath(ToNarrow(generator));
  creator.SetTemplate(ToNarrow(m_guiHelper->GetExeRelativePath(L"templates/" + templateName)));
  // The generator names its files from this base and the extension of each output (a stream keeps its name).
  creator.SetOutputFile(ToNarrow(stream ? output : output.substr(0, output.find_last_of(L'.'))), stream);
  for (int view : {3, 2, 1, 7}) creator.AddView(view, "");
  FillTitleFields(creator.GetTextParams());
  log->Info(L"Before tv.ProcessTvLite()");
  errno = 0;
  const bool done = creator.ProcessTvLite();
  int error = errno;
  if (creator.GetWriteError() != 0) {
    // The drawing, or a file made beside it for it (views, layout file), could not be written: the user
    // learns which drawing and why, not a number.
    log->Error(L"After tv.ProcessTvLite() could not write " + ToWide(creator.GetFailedFile()));
    platform::report_write_failure(m_guiHelper->GetApplicationTitle(), L"The dimension drawing", ToNarrow(output),
                                   creator.GetWriteError(), creator.GetFailedFile());
  } else if (done) {
    log->Info(L"After tv.ProcessTvLite()");
    const std::wstring result = ToWide(creator.GetOutputFile());
    // What went into a device or descriptor has no file to open.
    int opened = stream ? 33 : 0;
    if (!result.empty() && !stream) {
      errno = 0;
      opened = CVepUtils().OpenDocument(result, 5);
      error = errno;
      if (opened > 32)
        log->Info(L"After ShellExecuteA");
      else
        log->Error(L"After ShellExecuteA");
    }
    // The number is the system's error code, not the opener's result.
    if (opened <= 32)
      ShowPlainMessage(CVepSafeFormat::Format(L"Error creating PDF file: %d", {static_cast<long long>(error)}));
  } else {
    log->Error(L"After tv.ProcessTvLite()");
    ShowPlainMessage(CVepSafeFormat::Format(L"Error creating PDF file: %d", {static_cast<long long>(error)}));
  }
  if (api) api->qnApiAssembly_SetAnswerAt(document.GetAssembly(), 0, L"0");
}

void CVepMainFrame::OnSavePdf3D() {
  CVepViewer_Doc* document = GetActiveDocument();
  qnHelper* client = GetKernelClient();
  if (!m_guiHelper || !document || !client) return;
  AddToBOM();
  // The proposed name is the article's (the catalogue's file-name generator), as for the CAD exports.
  std::wstring name = GenerateExportFileName(L"PDF 3D");
  if (name.empty()) name = L"Datenblatt";
  std::wstring chosen;
  if (!AskPdfFile(name + L".pdf", chosen, m_guiHelper->GetText(L"Text_SavePDF3D")) || chosen.empty()) return;
  wxBusyCursor wait;
  qnlab::qnApi* api = client->EnsureApi();
  const std::wstring weight = ConfigurationWeight(*document);
  if (api) api->qnApiAssembly_SetAnswerAt(document->GetAssembly(), 0, L"1");
  const std::wstring& path = chosen;
  // The attributes under the catalogue's captions with their units, as the sheet's reader reads them.
  const std::wstring attributes = CDataSheetAttributes::Compose(
      reinterpret_cast<qnlab::qnGeomScene*>(document->GetScene()),
      [this](const std::wstring& id) { return m_guiHelper->GetText(id); }, weight);
  errno = 0;
  if (client->WritePdf3D(document->GetScene(), path, weight, attributes)) {
    const std::wstring written = m_guiHelper->GetText(L"Text_ExportWritten");
    if (GetStatusBar()) SetStatusText(CVepSafeFormat::Format(written.empty() ? L"Saved as %s" : written, {path}), 0);
    // The sheet is written; when no program shows it the user learns where it lies and why.
    CVepUtils().ShowWrittenFile(path, m_guiHelper->GetApplicationTitle());
  } else {
    const int error = errno;
    platform::report_write_failure(m_guiHelper->GetApplicationTitle(), L"The data sheet", ToNarrow(path), error);
  }
  if (api) api->qnApiAssembly_SetAnswerAt(document->GetAssembly(), 0, L"0");
}

// One piece of the configuration weighed as the bill weighs it (the catalogue's weight by its calculation
// scheme), so that the data sheet and the bill show one weight; empty when the bill has none for it.
std::wstring CVepMainFrame::ConfigurationWeight(CVepViewer_Doc& document) {
  qnBOMUtil* generator = document.GetBomUtil();
  if (!generator || !document.GetScene()) return {};
  // The document's generator builds the entry into a bill of its own, which it then lets go again.
  CBOM bill;
  CBOM* const kept = generator->GetBOM();
  generator->SetBOM(&bill);
  generator->BuildBOM(reinterpret_cast<qnlab::qnGeomScene*>(document.GetScene()), document.GetAnswersText(), 1, L"");
  generator->SetBOM(kept);
  double weight = 0;
  for (const CBOMEntry& entry : bill.GetEntries()) weight += entry.GetWeight(1, true, false);
  return weight > 0 ? CVepStringUtil::FormatDoubleDigits(weight, 3, L"") : std::wstring();
}

bool CVepMainFrame::AskPdfFile(const std::wstring& defaultName, std::wstring& path, const std::wstring& title) {
  if (m_fileChooser) {
    if (!m_fileChooser(defaultName, path)) return false;
    if (!path.empty()) path = platform::with_extension(path, L"pdf");
    return true;
  }
  // The filter names the file type; the proposed name is in the name field already.
  const std::wstring type =
      CFileTypeTexts::PdfTypeName(m_guiHelper ? m_guiHelper->GetText(L"Text_Filemask_PDF") : std::wstring());
  platform::file_dialog dialog(this, title, wxString(), defaultName, type + L" (*.pdf)|*.pdf",
                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  dialog.complete_names(L"pdf");
  if (dialog.ShowModal() != wxID_OK) return false;
  path = dialog.written_path().ToStdWstring();
  return true;
}

bool CVepMainFrame::AskYesNo(const std::wstring& text) {
  wxMessageDialog dialog(this, text, m_applicationTitle, wxYES_NO);
  return dialog.ShowModal() == wxID_YES;
}

int CVepMainFrame::AskOkCancel(const std::wstring& text) {
  wxMessageDialog dialog(this, text, m_applicationTitle, wxOK | wxCANCEL);
  return dialog.ShowModal() == wxID_OK ? wxOK : wxCANCEL;
}
