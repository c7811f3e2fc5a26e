// Start-up, shut-down and the application's commands.
#include "printpreview/vubra_app.h"

#include <cairo.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/printdlg.h>
#include <wx/sstream.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"
#include "platform/toolkit/message_box_width.h"
#include "platform/toolkit/toolkit_log_filter.h"
#include "platform/user_file.h"
#include "platform/window_end/window_end.h"
#include "printpreview/about_dialog.h"
#include "printpreview/core/drawing_list.h"
#include "printpreview/core/dwg_renderer.h"
#include "printpreview/core/kit_services.h"
#include "printpreview/core/shell_file_types.h"
#include "printpreview/main_frame.h"
#include "printpreview/print_job.h"
#include "printpreview/vubra_doc.h"
#include "printpreview/vubra_view.h"

namespace {

const char kTitle[] = "Vubra Windows Application";
int g_exitCode = 0;
// A profile holds four recent files and a number: anything near this size is not one.
constexpr std::uint64_t kMaxProfileBytes = 1 << 20;
platform::user_file ProfileFile() {
  return platform::user_file(platform::user_folder::config, std::filesystem::path("Quantrel") / "Vubra32.ini");
}

const char* UnregisterMessage(bool removed) {
  return removed ? "System registry entries have been removed and the INI file (if any) was deleted."
                 : "Not all of the system registry entries (or INI file) were removed.";
}

}  // namespace

CVubraApp& wxGetApp() { return *static_cast<CVubraApp*>(wxApp::GetInstance()); }

int CVubraApp::ExitCode() { return g_exitCode; }

wxIcon ProgramIcon() {
  const std::string png = ProgramIconPng();
  wxMemoryInputStream stream(png.data(), png.size());
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(wxImage(stream, wxBITMAP_TYPE_PNG), 1));
  return icon;
}

std::string ProgramIconPng() {
  // A landscape sheet with a drawing on it, on cairo: print mode has no window system to draw with.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 32);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, 3, 6, 26, 20);
  cairo_move_to(cr, 6, 21);
  cairo_line_to(cr, 14, 11);
  cairo_line_to(cr, 22, 21);
  cairo_stroke(cr);
  cairo_arc(cr, 22, 12, 3, 0, 6.283185307179586);
  cairo_stroke(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  return png;
}

bool CVubraApp::RegisterShellFileTypes() {
  std::string problem;
  if (vubra::RegisterShellFileTypes(platform::program_path(), ProgramIconPng(), &problem)) return true;
  platform::say_once("Vubra32: " + problem + ".");
  return false;
}

std::filesystem::path CVubraApp::ProfilePath() { return ProfileFile().path(); }

std::unique_ptr<wxFileConfig> CVubraApp::ReadProfile() {
  // Read as bytes first: only a regular file, never waiting on a FIFO or reading a device, and never
  // through a link, which would make another file's lines the profile's.
  std::string bytes;
  ProfileFile().read(kMaxProfileBytes, bytes);
  wxStringInputStream stream(wxString::FromUTF8(bytes));
  return std::make_unique<wxFileConfig>(stream, wxConvUTF8);
}

bool CVubraApp::WriteProfile(wxFileConfig& profile) {
  wxStringOutputStream text(nullptr, wxConvUTF8);
  profile.Save(text, wxConvUTF8);
  const platform::user_file file = ProfileFile();
  const platform::user_file_outcome written = file.write(text.GetString().utf8_string(), platform::private_mode{0600});
  if (written) return true;
  // Where the desktop entry finds no folder, neither does the profile: there is no fallback into the
  // shared /tmp, where another user could make the folder first, read the profile written there and plant
  // the one read. A folder or FIFO in the profile's place is someone else's.
  std::string line = "Vubra32: The profile ";
  if (written.what != platform::user_file_outcome::no_folder) line += '"' + file.path().string() + "\" ";
  line += "is not written: ";
  line += written.what == platform::user_file_outcome::not_regular ? "it is not a regular file"
                                                                   : written.reason(file.kind(), file.path());
  platform::say_once(line + ".");
  return false;
}

CVubraApp::CVubraApp() = default;
CVubraApp::~CVubraApp() = default;

bool CVubraApp::Initialize(int& argc, wxChar** argv) {
  platform::filter_toolkit_log();
  return wxApp::Initialize(argc, argv);
}

bool CVubraApp::OnInit() {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
  return Start(arguments);
}

int CVubraApp::OnExit() {
  Stop();
  delete m_retiredManager;
  m_retiredManager = nullptr;
  return wxApp::OnExit();
}

std::vector<wxString> CVubraApp::ReadRecentFiles(wxFileConfig& profile) {
  std::vector<wxString> files;
  for (int i = 1; i <= kRecentFiles; ++i) {
    wxString file;
    if (profile.Read(wxString::Format("Recent File List/File%d", i), &file) && !file.empty()) files.push_back(file);
  }
  return files;
}

void CVubraApp::WriteRecentFiles(wxFileConfig& profile, const std::vector<wxString>& files) {
  profile.DeleteGroup("Recent File List");
  for (std::size_t i = 0; i < files.size() && i < kRecentFiles; ++i)
    profile.Write(wxString::Format("Recent File List/File%d", static_cast<int>(i + 1)), files[i]);
}

void CVubraApp::LoadProfile() {
  const std::unique_ptr<wxFileConfig> profile = ReadProfile();
  wxFileHistory* history = m_docManager->GetFileHistory();
  const std::vector<wxString> files = ReadRecentFiles(*profile);
  for (auto file = files.rbegin(); file != files.rend(); ++file) history->AddFileToHistory(*file);
  m_previewPages = static_cast<int>(profile->ReadLong("Settings/PreviewPages", 1));
}

void CVubraApp::SaveProfile() {
  const std::unique_ptr<wxFileConfig> profile = ReadProfile();
  wxFileHistory* history = m_docManager->GetFileHistory();
  std::vector<wxString> files;
  for (std::size_t i = 0; i < history->GetCount(); ++i) files.push_back(history->GetHistoryFile(i));
  WriteRecentFiles(*profile, files);
  profile->Write("Settings/PreviewPages", m_previewPages);
  WriteProfile(*profile);
}

bool CVubraApp::Start(const std::vector<std::string>& arguments) {
  m_info = {};
  m_ddeShowCommand = 0;
  vubra::ParseCommandLine(arguments, m_info);
  using S = vubra::CCommandLineInfo;
  const auto command = m_info.m_nShellCommand;
  // The document type is registered before any command runs; unregistering removes it again at once.
  if (command != S::AppUnregister) RegisterShellFileTypes();
  if (command == S::FilePrint || command == S::FilePrintTo) {
    // Print mode shows no window: the job runs without the document, view and frame.
    g_exitCode = RunPrintJob(m_info);
    return false;
  }
  SetAppName("Vubra32");
  SetAppDisplayName(kTitle);
  wxInitAllImageHandlers();
  // The boxes show their whole title, "Vubra Windows Application".
  platform::widen_message_boxes_to_their_titles();
  // The toolkit's own messages go to standard error; the program's failures are said in boxes of its own.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  m_started = true;
  m_keepProfile = true;
  delete m_retiredManager;
  m_retiredManager = nullptr;
  m_docManager = new wxDocManager;
  m_docManager->SetMaxDocsOpen(1);
  LoadProfile();
  // The services' results are not checked: without the kit each page says why it has no drawing.
  vubra::StartDwgKit();
  vubra::StartViewGeneration();
  vubra::CDwgRenderer::InitPalette();
  new wxDocTemplate(m_docManager, "Vubra", "*.*", wxEmptyString, wxEmptyString, "Vubra.Document", "Vubra Document",
                    CLASSINFO(CVubraDoc), CLASSINFO(CVubraView));

  m_bDelete = m_info.m_bDelete;
  m_bPreview = m_info.m_bPreview;
  m_bLogo = m_info.m_bLogo;
  m_bLogo2 = m_info.m_bLogo2;
  m_bLogo3 = m_info.m_bLogo3;

  if (command == S::AppUnregister) {
    const bool removed = Unregister();
    m_keepProfile = false;
    if (!m_info.m_bRunEmbedded) wxMessageBox(UnregisterMessage(removed), kTitle, wxOK);
    Stop();
    return false;
  }

  m_frame = new CMainFrame(m_docManager, kTitle);
  SetTopWindow(m_frame);
  // A frame that a close of the window destroyed is no longer among the top-level windows.
  m_signalEnd = std::make_unique<platform::window_end>(platform::window_end::program_parts{
      {}, [this]() -> wxTopLevelWindow* {
        return m_frame != nullptr && wxTopLevelWindows.Find(m_frame) != nullptr ? m_frame : nullptr;
      }});
  if (command == S::FileOpen) {
    m_listProblem.clear();
    if (!OpenList(wxString::FromUTF8(m_info.m_strFileName))) {
      // The document opens silently, and the start then ends: a user who started the program from a file
      // manager sees no standard error, so the box names the list and why, before the program ends.
      const std::string failure = vubra::ListOpenFailure(m_info.m_strFileName, m_listProblem);
      std::fprintf(stderr, "Vubra32: %s\n", failure.c_str());
      wxMessageBox(wxString::FromUTF8(failure), kTitle, wxOK | wxICON_EXCLAMATION);
      g_exitCode = kExitListOrPrintFailed;
      Stop();
      return false;
    }
  } else if (command == S::FileDDE) {
    // The show command waits for a DDE request (none comes here) and no document is made: the window
    // shows without a form until a list is dropped on it.
    m_ddeShowCommand = m_nCmdShow;
  } else {
    m_docManager->CreateNewDocument();
  }
  m_frame->Show();
  m_frame->DragAcceptFiles(true);
  if (m_bPreview) {
    m_frame->CallAfter([this] {
      if (CVubraView* view = CurrentView()) view->ShowPreview();
    });
  }
  return true;
}

void CVubraApp::Stop() {
  if (!m_started) return;
  m_started = false;
  m_signalEnd.reset();
  if (m_docManager != nullptr) {
    m_docManager->CloseDocuments(true);
    if (m_keepProfile) SaveProfile();
  }
  vubra::CDwgRenderer::ReleasePalette();
  vubra::StopViewGeneration();
  vubra::StopDwgKit();
  // The frame goes at the next idle time and still asks the document manager until then: the manager is
  // deleted once the frame is gone (at the next start or at exit). A frame that a close of the window has
  // destroyed already is no longer among the top-level windows and is not touched.
  if (m_frame != nullptr && wxTopLevelWindows.Find(m_frame) != nullptr && !m_frame->IsBeingDeleted())
    m_frame->Destroy();
  m_frame = nullptr;
  delete m_retiredManager;
  m_retiredManager = m_docManager;
  m_docManager = nullptr;
}

void CVubraApp::EndOnSignal() {
  if (m_signalEnd) m_signalEnd->run();
}

bool CVubraApp::Unregister() {
  const bool registrationRemoved = vubra::UnregisterShellFileTypes();
  const platform::user_file profile = ProfileFile();
  if (profile.path().empty()) return registrationRemoved;
  return profile.remove() && registrationRemoved;
}

int CVubraApp::UnregisterWithoutWindows(bool embedded) {
  const bool removed = Unregister();
  // The framework's message, in the form every windowless message of the programs takes.
  if (!embedded)
    platform::show_message(platform::utf8_to_wide(kTitle), platform::utf8_to_wide(UnregisterMessage(removed)));
  return 0;
}

bool CVubraApp::OpenList(const wxString& path) {
  wxDocument* doc = m_docManager->CreateDocument(path, wxDOC_SILENT);
  return doc != nullptr;
}

CVubraView* CVubraApp::CurrentView() const {
  if (m_docManager == nullptr) return nullptr;
  wxDocument* doc = m_docManager->GetCurrentDocument();
  if (doc == nullptr) return nullptr;
  return dynamic_cast<CVubraView*>(doc->GetFirstView());
}

wxPrintData& CVubraApp::PrintData() { return m_docManager->GetPageSetupDialogData().GetPrintData(); }

void CVubraApp::OnAppAbout() {
  CAboutDlg dialog(m_frame);
  dialog.ShowModal();
}

void CVubraApp::OnPrintSetup() {
  wxPageSetupDialog dialog(m_frame, &m_docManager->GetPageSetupDialogData());
  if (dialog.ShowModal() == wxID_OK) m_docManager->GetPageSetupDialogData() = dialog.GetPageSetupDialogData();
}
