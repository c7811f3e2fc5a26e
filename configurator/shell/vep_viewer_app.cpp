// The windowed start-up in its fixed order: the windowless steps the unattended start runs too, then the
// splash, the document with its frame and views, placement and captions, the start request and the
// disclaimer. A failed start ends the program with a non-zero status.
#include "configurator/shell/vep_viewer_app.h"

#include <sys/stat.h>
#include <wx/busyinfo.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cstdlib>
#include <set>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/gui_config.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/output/gui_start_options_parser.h"
#include "configurator/output/print_hand_over.h"
#include "configurator/output/qn_batch_gen_facade.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/single_instance_helper.h"
#include "configurator/services/ui/eula_dlg.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/about_dlg.h"
#include "configurator/shell/application_profile.h"
#include "configurator/shell/file_type_texts.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/shell_resources.h"
#include "configurator/shell/splash_wnd.h"
#include "configurator/shell/start_command_line.h"
#include "configurator/shell/unattended_start.h"
#include "configurator/shell/vep_doc_adapter.h"
#include "configurator/shell/vep_main_frame.h"
#include "configurator/views/vep_view_bitmaps.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/message_box.h"
#include "platform/program_components.h"
#include "platform/program_path.h"
#include "platform/text_conversion.h"
#include "platform/toolkit/message_box_width.h"
#include "platform/window_end/window_end.h"

// FreeImage declares Windows types of its own; wx must have seen its headers first.
#include <FreeImage.h>

namespace {

// Messages of the catalogue and the kernel shown as message boxes under the application title.
class WxMessageBox : public platform::message_box {
 public:
  void show(const std::wstring& caption, const std::wstring& text) override {
    wxMessageDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, text, caption, wxOK).ShowModal();
  }
};

// While a modal dialog is open the main window takes no command line: a second copy is then not handed
// over to this one and starts by itself. Every modal dialog of the toolkit passes this hook.
class ModalDialogWatch : public wxModalDialogHook {
 public:
  explicit ModalDialogWatch(CSingleInstanceHelper& instance) : m_instance(instance) { Register(); }
  ~ModalDialogWatch() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    m_open.insert(dialog);
    m_instance.SetAvailable(false);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    m_open.erase(dialog);
    if (m_open.empty()) m_instance.SetAvailable(true);
  }

 private:
  CSingleInstanceHelper& m_instance;
  std::set<wxDialog*> m_open;
};

// The application profile: <user's configuration folder>/Quantrel/<program>.ini, readable by the user alone.
void InstallProfile() {
  const std::filesystem::path file =
      std::filesystem::path("Quantrel") / (platform::program_path().stem().string() + ".ini");
  delete wxConfigBase::Set(new CApplicationProfile(file));
}

// A file chooser's title: the menu caption of its command in the catalogue's language, without the
// mnemonic; without one the window manager shows a nameless window.
wxString FileDialogTitle(CGUIHelper& helper, const wchar_t* key, const wchar_t* fallback) {
  const wxString caption = wxStripMenuCodes(wxString(helper.GetText(key)));
  return caption.empty() ? wxString(fallback) : caption;
}

std::string FilterToWx(const std::wstring& filter) {
  std::string text = ToNarrow(filter);
  while (!text.empty() && text.back() == '|') text.pop_back();
  return text;
}

}  // namespace

CVepViewer_App::CVepViewer_App(std::vector<std::wstring> arguments, std::filesystem::path dataFolder)
    : m_guiHelper(true, std::move(dataFolder)), m_arguments(std::move(arguments)) {}

CVepViewer_App::~CVepViewer_App() = default;

bool CVepViewer_App::OnInit() {
  SetAppName("ORU_CAD");
  if (InitInstance()) return true;
  if (m_frame) {
    // Nothing of the layout is saved on this path: the frame goes without a close request.
    m_frame->DestroyWithoutClosing();
    m_frame = nullptr;
  }
  return false;
}

int CVepViewer_App::OnExit() { return ExitInstance(); }

bool CVepViewer_App::Fail(StartResult result) {
  m_startResult = result;
  return false;
}

bool CVepViewer_App::CatalogueUnreadable() {
  // In a box and on standard error, where a start from a script leaves its trace.
  const std::wstring title = m_guiHelper.GetApplicationTitle();
  platform::show_error(title.empty() ? L"ORU_CAD" : title,
                       L"The catalogue files cannot be read: " + ToWide(m_guiHelper.GetCatalogueError()));
  return Fail(START_CATALOGUE_FAILED);
}

bool CVepViewer_App::InitInstance() {
  // 1. The toolkit's resources: the GUI helper's texts, the program's pictures and menus.
  m_resourceManager.SetGUIHelper(&m_guiHelper);
  SetResourceManager(&m_resourceManager);
  RegisterShellResources(CVepResourceModule::Program(), m_resourceManager);
  CVepViewBitmaps::AddTo(CVepResourceModule::Program());
  wxInitAllImageHandlers();
  InstallProfile();
  // Ended by a signal, the copy takes no command line from then on (its socket goes at once, also when a dialog
  // of the toolkit's own keeps it from ending before the grace is over) and its frame closes as a close of the
  // window does, without the question to save the bill.
  m_signalEnd = std::make_unique<platform::window_end>(platform::window_end::program_parts{
      [this] { StopHandOver(); }, [this]() -> wxTopLevelWindow* { return m_frame; }});
  m_fileTypeTexts = std::make_unique<CFileTypeTexts>([this](const wchar_t* key) { return m_guiHelper.GetText(key); });
  platform::widen_message_boxes_to_their_titles();
  platform::install_message_box(std::make_shared<WxMessageBox>());
  m_guiHelper.SetStartOptionsReader(CGUIStartOptionsParser::ReadInto);

  // 2-4. Search path, FreeImage, settings file.
  CUnattendedStart::ExtendSearchPath();
  FreeImage_Initialise(FALSE);
  m_freeImage = true;
  m_settingsFilePath = CVepSettingsXTP::GetDefaultFileName();

  // 5. A running copy gets this command line and this one ends.
  if (m_singleInstance) {
    m_instance = m_instanceProgram.empty() ? std::make_unique<CSingleInstanceHelper>()
                                           : std::make_unique<CSingleInstanceHelper>(m_instanceProgram);
    if (m_instance->FindRunningInstance() &&
        m_instance->SendCommandLine(BuildHandOverText(m_arguments, std::filesystem::current_path())))
      return Fail(START_HANDED_OVER);
  }

  // 6-11. The kernel client and the catalogue, as in the unattended start.
  qnlab::qnApi* api = m_kernelClient.EnsureApi();
  if (!api->EnsureLoaded()) {
    platform::report_missing_component(platform::components::kernel_library, ToNarrow(api->GetDllPath()),
                                       api->GetLoadError());
    return Fail(START_NO_KERNEL);
  }
  api->qnApiExports_SetHideInternalFormats(true);
  if (!m_guiHelper.LoadDataContainer()) return Fail(START_CATALOGUE_FAILED);
  if (auto* settings = dynamic_cast<CVepSettingsXTP*>(m_guiHelper.GetSettings()))
    settings->SetFileName(m_settingsFilePath);
  if (m_guiHelper.IsInMemoryCatalogue() && !m_guiHelper.LoadCommonXml()) return CatalogueUnreadable();
  CDataContainer* container = m_guiHelper.GetDataContainer();
  container->SetConfigViewFlag(true);
  m_startLanguage = ParseStartLanguage(m_arguments);
  m_startOptionsFile = CUnattendedStart::FindStartOptionsFile(m_arguments);
  if (m_guiHelper.IsInMemoryCatalogue()) {
    if (!m_guiHelper.LoadProductgroupsXml() || !m_guiHelper.LoadArticlesXml()) return CatalogueUnreadable();
    container->SetMasterLanguage(m_guiHelper.GetLanguage());
  }

  // 12. The splash, painted between the steps that follow.
  CSplashThreadStarter splash;
  if (container->GetDisplaySplash()) CreateSplash(&splash);

  // 13-15. Document template, article cache, document with its frame and views.
  RegisterDocTemplate();
  if (m_guiHelper.HasBomMode()) m_articleCache.Fill(container->GetArticleList());
  wxDocument* document = m_docManager->CreateDocument(wxString(), wxDOC_NEW);
  auto* vepDocument = dynamic_cast<CVepWxDocument*>(document);
  if (!vepDocument) return Fail(START_FRAME_FAILED);
  // Until the document reads its start-options file itself, the application reads it for it.
  if (!m_startOptionsFile.empty() && !m_guiHelper.HasStartOptions()) m_guiHelper.LoadStartOptions(m_startOptionsFile);
  m_frame = CreateMainFrame(m_docManager.get());
  m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == m_frame) {
      // The listening for a second copy ends before the frame goes, and only when it goes: a close the
      // user cancelled (the bill's question) keeps the program and its hand-over.
      StopHandOver();
      m_frame = nullptr;
    }
    event.Skip();
  });
  SetTopWindow(m_frame);
  m_frame->SetViewHost(this);
  if (!m_frame->CreateFrame(vepDocument)) return Fail(START_FRAME_FAILED);

  // 16-18. Article list, start article, placement, list browser, captions.
  // What the file gave is applied, also when it was read only in part (a missing file gave nothing).
  CGUIExternalStart* request = m_startOptionsFile.empty() ? nullptr : m_guiHelper.GetExternalStart();
  m_frame->ShowArticleList(container->GetGUIConfig()->GetDisplayArticleList());
  if (request && request->GetStartType() == 3 && !request->GetArticleNumber().empty())
    m_frame->SelectArticle(request->GetArticleNumber(), 0);
  m_frame->RestoreWindowPlacement(0);
  m_frame->FloatListBrowserPane();
  m_frame->UpdateCommandBarTexts();
  m_frame->Update();

  // 19-20. The splash goes; the request's parameter errors are shown.
  if (container->GetDisplaySplash()) splash.Close(m_frame);
  if (!m_startOptionsFile.empty() && !m_guiHelper.HasStartOptions()) m_frame->ReportUnreadableStartOptions();
  if (request) {
    m_frame->ReportParamErrors(*request);
    if (request->GetStartType() == 4) m_frame->ShowArticleList(false);
  }

  // 21. The disclaimer: refusing it ends the program after the frame exists.
  CVepSettings* settings = m_guiHelper.GetSettings();
  if (container->GetDisplayEula() && settings && !settings->GetEULAAgreed()) {
    CEULADlg dialog(nullptr);
    dialog.SetResourceId(shell_ids::IDR_MAINFRAME);
    dialog.SetGUIHelper(&m_guiHelper);
    dialog.ShowModal();
    if (!settings->GetEULAAgreed()) return Fail(START_DISCLAIMER_REFUSED);
  }

  // 22-24. Lay out once more, refresh view and previews for a start request, done.
  m_frame->SendSizeEvent();
  if (!m_startOptionsFile.empty()) {
    m_frame->RefreshConfigView(1);
    m_frame->RefreshPreviews();
  }
  // From here a second copy's command line is taken on the socket's thread and applied on this one; the
  // listening ends before the frame goes.
  if (m_instance) {
    if (m_instance->StartListening([](const std::wstring& line) {
          if (wxTheApp)
            wxTheApp->CallAfter([line] {
              if (auto* app = dynamic_cast<CVepViewer_App*>(wxTheApp); app && app->GetFrame())
                app->GetFrame()->ApplyCommandLine(line);
            });
        }))
      m_modalWatch = std::make_unique<ModalDialogWatch>(*m_instance);
  }
  BindCommands();
  m_starting = false;
  m_startResult = START_OK;
  return true;
}

int CVepViewer_App::FilterEvent(wxEvent& event) {
  if (event.GetEventType() == wxEVT_MENU && m_frame && !m_frame->EndConfigEdit()) return Event_Processed;
  return wxApp::FilterEvent(event);
}

void CVepViewer_App::EndOnSignal() {
  if (m_signalEnd) m_signalEnd->run();
}

int CVepViewer_App::ExitInstance() {
  StopHandOver();
  CPrintHandOver::RemoveFolder();
  m_signalEnd.reset();
  m_fileTypeTexts.reset();
  m_resourceManager.Close();
  SetResourceManager(nullptr);
  if (m_freeImage) FreeImage_DeInitialise();
  m_freeImage = false;
  platform::install_message_box(nullptr);
  if (m_docManager) m_docManager->CloseDocuments(true);
  delete wxConfigBase::Set(nullptr);
  return m_startResult == START_OK ? 0 : 1;
}

void CVepViewer_App::RegisterDocTemplate() {
  m_docManager = std::make_unique<wxDocManager>();
  new wxDocTemplate(m_docManager.get(), "Configuration", "*.*", wxString(), wxString(), "Configuration",
                    "Configuration view", CLASSINFO(CVepWxDocument), CLASSINFO(CVepWxView));
  m_docManager->SetMaxDocsOpen(1);
}

int CVepViewer_App::CreateSplash(CSplashThreadStarter* starter) {
  return StartSplash(starter, [] { return new CVepSplashWnd; });
}

int CVepViewer_App::StartSplash(CSplashThreadStarter* starter, std::function<CSplashWnd*()> factory) {
  if (!starter) return 0;
  if (!starter->Start(std::move(factory))) {
    wxMessageDialog(nullptr, "Failed to create splash screen", wxString(), wxOK | wxICON_ERROR).ShowModal();
    return 0;
  }
  return 1;
}

CVepMainFrame* CVepViewer_App::CreateMainFrame(wxDocManager* manager) {
  return new CVepMainFrame(manager, &m_guiHelper, m_settingsFilePath);
}

CVepViewer_Doc* CVepViewer_App::GetActiveDocument() const { return m_frame ? m_frame->GetActiveDocument() : nullptr; }

void CVepViewer_App::BeginWaitCursor() {
  if (m_waitCursors++ == 0) wxBeginBusyCursor();
}

void CVepViewer_App::EndWaitCursor() {
  if (m_waitCursors > 0 && --m_waitCursors == 0) wxEndBusyCursor();
}

void CVepViewer_App::RunBatchGeneration() {
  qnBatchGenFacade facade;
  facade.SetGUIHelper(&m_guiHelper);
  facade.Perform(m_guiHelper.GetExternalStart());
}

CVepDocumentFrame* CVepViewer_App::GetMainWindow() { return m_frame; }

CVepViewFrame* CVepViewer_App::GetMainFrame() { return m_frame; }

const CVepResourceModule* CVepViewer_App::GetResourceModule() { return &CVepResourceModule::Program(); }

std::string CVepViewer_App::GetPrintProgramPath() {
  return platform::component_path(platform::components::print_program).string();
}

std::uintptr_t CVepViewer_App::GetMainWindowHandle() { return reinterpret_cast<std::uintptr_t>(m_frame); }

bool CVepViewer_App::AskSaveFile(const std::wstring& filter, std::wstring& path, const NameCompletion& complete) {
  platform::file_dialog dialog(m_frame, FileDialogTitle(m_guiHelper, L"Text_FileSave", L"Save"), wxString(), path,
                               FilterToWx(filter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (complete)
    dialog.complete_names([&complete](const wxString& chosen) { return wxString(complete(chosen.ToStdWstring())); });
  if (dialog.ShowModal() != wxID_OK) return false;
  path = dialog.written_path().ToStdWstring();
  return true;
}

bool CVepViewer_App::AskOpenFile(const std::wstring& filter, std::wstring& path) {
  platform::file_dialog dialog(m_frame, FileDialogTitle(m_guiHelper, L"Text_FileOpen", L"Open"), wxString(), path,
                               FilterToWx(filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  path = dialog.chosen_path().ToStdWstring();
  return true;
}

int CVepViewer_App::ShowMessage(const std::wstring& caption, const std::wstring& text, int buttons) {
  long style = wxOK;
  if (buttons == CVepDocumentUi::OkCancel) style = wxOK | wxCANCEL;
  if (buttons == CVepDocumentUi::YesNo) style = wxYES_NO;
  if (buttons == CVepDocumentUi::RetryCancel) style = wxOK | wxCANCEL;
  // Message boxes carry the application title.
  const std::wstring title = caption.empty() ? m_guiHelper.GetApplicationTitle() : caption;
  wxMessageDialog dialog(m_frame, text, title, style);
  if (buttons == CVepDocumentUi::RetryCancel) dialog.SetOKCancelLabels(_("&Retry"), _("Cancel"));
  switch (dialog.ShowModal()) {
    case wxID_OK:
      return buttons == CVepDocumentUi::RetryCancel ? CVepDocumentUi::IdRetry : CVepDocumentUi::IdOk;
    case wxID_YES:
      return CVepDocumentUi::IdYes;
    case wxID_NO:
      return CVepDocumentUi::IdNo;
    default:
      return CVepDocumentUi::IdCancel;
  }
}

void CQuantrelViewer_ORUApp::ShowAbout() {
  CAboutDlg dialog(GetFrame());
  dialog.SetGUIHelper(GetGUIHelper());
  dialog.SetKernelVersion(GetQnHelper()->GetKernelVersion());
  dialog.ShowModal();
}

int CQuantrelViewer_ORUApp::CreateSplash(CSplashThreadStarter* starter) {
  return StartSplash(starter, [] { return new CCustomerSplashWnd; });
}

CVepMainFrame* CQuantrelViewer_ORUApp::CreateMainFrame(wxDocManager* manager) {
  return new CMainFrame(manager, GetGUIHelper(), GetSettingsFilePath());
}
