// The configurator's application object in its windowed form: it puts the program together at start-up
// (the windowless steps of the unattended start, then the windows), owns the long-lived helpers and is
// the document's host for dialogs, messages and the wait cursor.
#pragma once

#include <wx/app.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/container/dummy_artikel_list.h"
#include "configurator/document/document_host.h"
#include "configurator/gui_helper/qn_gui_helper.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/ui/vep_resource_manager.h"
#include "configurator/views/view_host.h"

class CSingleInstanceHelper;
class CSplashWnd;
class CSplashThreadStarter;
class CVepMainFrame;
class CVepViewer_Doc;
class wxDocManager;
class wxModalDialogHook;
namespace platform {
class window_end;
}

// The document reaches it as CVepDocumentApp, the views as CVepViewHost; both ask for the same helpers.
class CVepViewer_App : public wxApp, public CVepDocumentApp, public CVepDocumentUi, public CVepViewHost {
 public:
  // Where a failed start-up stopped; 0 after a start that runs.
  enum StartResult {
    START_OK = 0,
    START_HANDED_OVER,
    START_NO_KERNEL,
    START_CATALOGUE_FAILED,
    START_FRAME_FAILED,
    START_DISCLAIMER_REFUSED,
  };

  // The data folder defaults to the program's folder; the arguments are those after the program name.
  explicit CVepViewer_App(std::vector<std::wstring> arguments = {}, std::filesystem::path dataFolder = {});
  ~CVepViewer_App() override;

  bool OnInit() override;
  int OnExit() override;
  // Every command (a menu, a toolbar of the frame or of a pane) finds the configuration as the user left it:
  // an edit the configuration view still holds ends first, and a value it refused stops the command, whose
  // dialogs would otherwise stand beside the refusal's message.
  int FilterEvent(wxEvent& event) override;

  // The start-up steps; false ends the program.
  bool InitInstance();
  int ExitInstance();
  StartResult GetStartResult() const { return m_startResult; }
  bool IsStarting() const { return m_starting; }
  // A signal asked the program to end (a logout, a service stop): its single-instance socket goes, open modal
  // dialogs are cancelled, then the frame closes without asking to save the bill, and the program ends as when
  // the user closed it (platform::window_end). Runs on the GUI thread.
  void EndOnSignal();

  virtual void ShowAbout() {}
  virtual void RegisterDocTemplate();
  virtual int CreateSplash(CSplashThreadStarter* starter);

  // CVepDocumentApp and CVepViewHost
  CGUIHelper* GetGUIHelper() override { return &m_guiHelper; }
  qnHelper* GetQnHelper() override { return &m_kernelClient; }
  std::wstring GetStartOptionsFile() override { return m_startOptionsFile; }
  CArtikelList* GetArticleCache() override { return &m_articleCache; }
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void RunBatchGeneration() override;
  CVepDocumentFrame* GetMainWindow() override;
  CVepDocumentUi* GetUi() override { return this; }
  std::uintptr_t GetMainWindowHandle() override;
  // CVepViewHost: the frame once it exists, the program's picture table, the print program beside it.
  CVepViewFrame* GetMainFrame() override;
  const CVepResourceModule* GetResourceModule() override;
  std::string GetPrintProgramPath() override;

  // CVepDocumentUi: wx dialogs and message boxes under the application title.
  bool AskSaveFile(const std::wstring& filter, std::wstring& path, const NameCompletion& complete = {}) override;
  bool AskOpenFile(const std::wstring& filter, std::wstring& path) override;
  int ShowMessage(const std::wstring& caption, const std::wstring& text, int buttons) override;

  const std::wstring& GetSettingsFilePath() const { return m_settingsFilePath; }
  int GetStartLanguage() const { return m_startLanguage; }
  CVepMainFrame* GetFrame() const { return m_frame; }
  CVepViewer_Doc* GetActiveDocument() const;
  wxDocManager* GetDocManager() const { return m_docManager.get(); }
  CVepResourceManager& GetResourceManager() { return m_resourceManager; }
  // The application's own commands (help, automatic refresh, printer setup, ...), after the frame's.
  void BindCommands();
  // The hand-over between copies; tests leave it off so that their processes never meet, or name the
  // program file whose copies this one meets (its own when empty).
  void SetSingleInstance(bool on, std::filesystem::path program = {}) {
    m_singleInstance = on;
    m_instanceProgram = std::move(program);
  }

 protected:
  // The frame the document template makes (the edition's CMainFrame).
  virtual CVepMainFrame* CreateMainFrame(wxDocManager* manager);
  // Starts the splash the factory makes; 0 (after a message) when it cannot be started.
  int StartSplash(CSplashThreadStarter* starter, std::function<CSplashWnd*()> factory);

 private:
  bool Fail(StartResult result);
  // A catalogue file that cannot be read ends the start, its file, place and reason said first.
  bool CatalogueUnreadable();
  void OnAppCommand(wxCommandEvent& event);
  void StopHandOver();
  void OnAppUpdate(wxUpdateUIEvent& event);

  // Members in the order the system destroys them last to first.
  CDummyArtikelList m_articleCache;
  bool m_starting = true;
  qnGUIHelper m_guiHelper;
  qnHelper m_kernelClient;
  CVepResourceManager m_resourceManager;
  int m_startLanguage = -1;
  std::wstring m_startOptionsFile;
  std::wstring m_settingsFilePath;

  std::vector<std::wstring> m_arguments;
  std::unique_ptr<wxDocManager> m_docManager;
  std::unique_ptr<CSingleInstanceHelper> m_instance;
  // Marks the copy as not taking command lines while a modal dialog is open; goes before m_instance.
  std::unique_ptr<wxModalDialogHook> m_modalWatch;
  // The end a signal asks for; it counts the open modal dialogs from the start on.
  std::unique_ptr<platform::window_end> m_signalEnd;
  std::unique_ptr<wxModalDialogHook> m_fileTypeTexts;
  CVepMainFrame* m_frame = nullptr;
  StartResult m_startResult = START_OK;
  bool m_singleInstance = true;
  std::filesystem::path m_instanceProgram;
  int m_waitCursors = 0;
  bool m_freeImage = false;
};

// The edition: the about box, its document and frame classes, and its own splash.
class CQuantrelViewer_ORUApp : public CVepViewer_App {
 public:
  using CVepViewer_App::CVepViewer_App;
  void ShowAbout() override;
  int CreateSplash(CSplashThreadStarter* starter) override;

 protected:
  CVepMainFrame* CreateMainFrame(wxDocManager* manager) override;
};
