// CVubraApp: start-up and shut-down of the print program: the profile, the drawing services, the one
// document template, the command line and what its shell command asks for (open, print without a
// window, print to a queue or a PDF file, unregister), and the about box.
#pragma once

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/docview.h>
#include <wx/icon.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "printpreview/core/vubra_command_line_info.h"

class CMainFrame;
class wxFileConfig;
class CVubraView;
namespace platform {
class window_end;
}

// Exit codes: 0 success, 1 a fatal kit error, 2 the list was not opened or the print job failed, 3 a
// window was asked for where none can be shown (no display).
inline constexpr int kExitListOrPrintFailed = 2;
inline constexpr int kExitNoDisplay = 3;
// The show command of a normal window.
inline constexpr int kShowNormal = 1;

class CVubraApp : public wxApp {
 public:
  CVubraApp();
  ~CVubraApp() override;
  // Before the toolkit starts: its log without the print dialogs' warning of a missing system bus.
  bool Initialize(int& argc, wxChar** argv) override;
  bool OnInit() override;
  int OnExit() override;

  // The start-up steps for these arguments (those after the program name); false when the program
  // ends right away (print mode, run without windows by RunPrintJob; unregister; a list that cannot be
  // opened).
  bool Start(const std::vector<std::string>& arguments);
  // The shut-down steps: the document closed, the services stopped, the profile written.
  void Stop();

  // Ends the program as a close of its window does, for a signal that asks it to end (SIGTERM, SIGHUP, SIGINT,
  // SIGQUIT): the modal dialogs are cancelled first (platform::window_end). Runs on the GUI thread.
  void EndOnSignal();

  void OnAppAbout();
  void OnPrintSetup();
  bool OpenList(const wxString& path);

  CMainFrame* MainFrame() const { return m_frame; }
  CVubraView* CurrentView() const;
  wxPrintData& PrintData();
  const std::string& PrinterName() const { return m_info.m_strPrinterName; }
  const std::string& PortName() const { return m_info.m_strPortName; }
  // Kept beyond the application object: the process ends with it.
  static int ExitCode();

  // $XDG_CONFIG_HOME/Quantrel/Vubra32.ini, or $HOME/.config/Quantrel/Vubra32.ini when XDG_CONFIG_HOME is
  // not an absolute path; empty when neither is (the program then keeps no profile).
  static std::filesystem::path ProfilePath();
  // The profile as its file holds it; empty when there is none, or when no regular file stands there
  // (a link, there or in place of the folder "Quantrel", is not followed).
  static std::unique_ptr<wxFileConfig> ReadProfile();
  // Replaces the profile's file by `profile` (mode 0600, through a temporary file beside it; a link in its
  // place is replaced, one in place of the folder "Quantrel" is refused); false, said in one line on
  // standard error, when it cannot be written.
  static bool WriteProfile(wxFileConfig& profile);
  // Removes the registration and the profile (regular files only, not reached through a linked folder: a
  // folder in their place, or what lies behind a link, was never the program's); true when none of them is
  // left.
  static bool Unregister();
  // "-Unregister" where no window can be shown: Unregister, its outcome said on standard error (nothing
  // when run embedded); the exit code.
  static int UnregisterWithoutWindows(bool embedded);
  // The document type "Vubra.Document" registered with the desktop for this program file (every start
  // does it, print mode included); false when the entry could not be written, which start-up says in one
  // line on standard error and then goes on.
  static bool RegisterShellFileTypes();
  // The show command a DDE start keeps for a DDE request (none comes on Linux); 0 until then.
  int DdeShowCommand() const { return m_ddeShowCommand; }
  // The profile's recent files, most recent first (at most kRecentFiles, empty entries left out).
  static std::vector<wxString> ReadRecentFiles(wxFileConfig& profile);
  // Replaces the profile's recent files by the first kRecentFiles of `files`.
  static void WriteRecentFiles(wxFileConfig& profile, const std::vector<wxString>& files);
  static constexpr int kRecentFiles = 4;

  bool m_bDelete = false;
  bool m_bPreview = false;
  bool m_bLogo = false;
  bool m_bLogo2 = false;
  bool m_bLogo3 = false;
  // Why the last list the document tried to open was not opened.
  std::string m_listProblem;

 private:
  void LoadProfile();
  void SaveProfile();

  vubra::CVubraCommandLineInfo m_info;
  wxDocManager* m_docManager = nullptr;
  wxDocManager* m_retiredManager = nullptr;
  CMainFrame* m_frame = nullptr;
  // The end a signal asks for, while the window runs.
  std::unique_ptr<platform::window_end> m_signalEnd;
  int m_previewPages = 1;
  // The show command the program was started with: the desktop gives none, so a normal window.
  int m_nCmdShow = kShowNormal;
  int m_ddeShowCommand = 0;
  bool m_started = false;
  // False once unregistering removed the profile: the shut-down then writes none.
  bool m_keepProfile = true;
};

// The application object of the process (the program's and the GUI tests').
CVubraApp& wxGetApp();

// The program's icon, drawn in monochrome.
wxIcon ProgramIcon();
// The same icon as a 32 x 32 PNG, drawn without the window system.
std::string ProgramIconPng();
