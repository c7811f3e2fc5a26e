// The main frame's commands on the demo catalogue with the start file of W-1020: update states by command,
// the export file names and the 3D export's file, the hand-over through the socket, and every menu and
// toolbar command run once.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>
#include <wx/printdlg.h>
#include <wx/utils.h>

#include "configurator/bom/bom.h"
#include "configurator/catalogue/records/stl_filename_gen_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/single_instance_helper.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/shell_ids.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

using namespace shell_ids;

namespace {

struct UpdateState {
  bool enableSet, enabled, checkSet, checked;
};

UpdateState Update(wxEvtHandler* target, int id) {
  wxUpdateUIEvent event(id);
  event.SetEventObject(target);
  target->ProcessEvent(event);
  return {event.GetSetEnabled(), event.GetEnabled(), event.GetSetChecked(), event.GetChecked()};
}

// Starts a real ORU_CAD without arguments and answers whether it started by itself: it went on to load
// the kernel library, which a copy that hands its command line over never does (it ends first). The copy
// is stopped then.
bool SecondCopyStartsByItself(const fs::path& program) {
  std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = -1;
  bool ended = false;
  bool loaded = false;
  qn_test::pump_until(
      [&] {
        if (waitpid(pid, &status, WNOHANG) == pid) return ended = true;
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        for (std::string line; !loaded && std::getline(maps, line);)
          loaded = line.find("libqnApi.so") != std::string::npos;
        return loaded;
      },
      120);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_FALSE(ended) << "the second copy ended with status " << status;
  return loaded && !ended;
}

class FrameCommandsTest : public ShellWindowsTest {
 protected:
  fs::path StartFile() const { return fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml"; }
  bool StartOnArticle() { return Start({L"-f=" + ToWide(StartFile().string())}); }
  CVepViewer_Doc* Document() { return Frame()->GetActiveDocument(); }
  qnlab::qnApi* Api() { return app_->GetQnHelper()->EnsureApi(); }
};

TEST_F(FrameCommandsTest, UpdateStatesFollowDocumentHelperPricesAndArticleList) {
  ASSERT_TRUE(StartOnArticle());
  CVepMainFrame* frame = Frame();
  ASSERT_EQ(Document()->GetCurrentArticleNumber(), L"W-1020");
  const auto expect = [&](const char* what, wxWindow* target, int id, int enabled, int checked) {
    const UpdateState state = Update(target, id);
    SCOPED_TRACE(std::string(what) + " " + std::to_string(id));
    if (enabled < 0) {
      EXPECT_FALSE(state.enableSet);
    } else {
      EXPECT_EQ(state.enabled, enabled != 0);
    }
    if (checked >= 0) {
      EXPECT_EQ(state.checked, checked != 0);
    }
  };
  frame->ShowArticleList(true);
  Document()->SetConfigViewValue(1);
  // enabled: 1 on, 0 off, -1 left as it is; checked: -1 not judged.
  const struct {
    const char* what;
    int id, enabled, checked;
  } shown[] = {{"list shown", ID_ARTICLELIST_STANDARD, 1, 0},  // the demo's list starts as the picture grid
               {"list shown", ID_ARTICLELIST_THUMB, 1, 1},
               {"list shown", ID_TOGGLE_ARTICLE_LIST, -1, 1},
               {"article", ID_PRODUCT_INFO, 1, -1},
               {"the started W-1020 has parts", ID_PARTS_EDIT, 1, -1},
               {"sketch flag", ID_DIMENSIONAL_DRAWING, 1, -1},
               {"model name", ID_SAVE_INVENTOR, 1, -1},
               {"always", ID_CAD3D, 1, -1},
               {"always", ID_SHOW_BOM, 1, -1}};
  for (const auto& c : shown) expect(c.what, frame, c.id, c.enabled, c.checked);

  frame->ShowArticleList(false);
  Document()->SetConfigViewValue(0);
  Config()->SetBom(0);
  Api()->qnApiExports_SetValue(L"PDF 3D", L"LAYOUT_FILE", L"");
  const struct {
    const char* what;
    int id, enabled, checked;
  } hidden[] = {{"list hidden", ID_ARTICLELIST_THUMB, 0, 1},  {"list hidden", ID_TOGGLE_ARTICLE_LIST, -1, 0},
                {"list hidden", ID_PRODUCT_INFO, 0, -1},      {"no bill", ID_ADD_TO_BOM, 0, -1},
                {"no sketch", ID_DIMENSIONAL_DRAWING, 0, -1}, {"no layout", ID_SAVE_PDF3D, 0, -1}};
  for (const auto& c : hidden) expect(c.what, frame, c.id, c.enabled, c.checked);
}

TEST_F(FrameCommandsTest, ExportFileNamesComeFromTheGeneratorListOrTheArticle) {
  ASSERT_TRUE(StartOnArticle());
  CDataContainer* container = Helper()->GetDataContainer();
  const auto generatorList = [](std::vector<std::pair<int, std::wstring>> entries) {
    auto list = std::make_unique<CSTLFilenameGenList>();
    int position = 1;
    for (const auto& [type, value] : entries) {
      CFilenameGenEntry entry;
      entry.SetType(type);
      entry.SetValue(value);
      entry.SetPos(position++);
      list->Add(&entry);
    }
    return list;
  };
  Config()->SetFormatDefaultAttrib(L"FileNameGenerator");
  container->SetFilenameGenList(generatorList({{1, L"Part-"}, {1, L"A b/c"}, {7, L"ignored"}}));
  EXPECT_EQ(Frame()->GenerateExportFileName(L"STEP"), L"Part_A_b_c");
  // Without a generator list the article number, made safe.
  Config()->SetFormatDefaultAttrib(L"");
  EXPECT_EQ(Frame()->GenerateExportFileName(L"STEP"), L"W_1020");
}

TEST_F(FrameCommandsTest, TheThreeDExportWritesTheGeneratedFile) {
  ASSERT_TRUE(StartOnArticle());
  std::wstring format;
  for (int index = 0; format.empty(); ++index) {
    wchar_t name[256] = {};
    ASSERT_TRUE(Api()->qnApiExports_GetNaming(index, name, 255)) << "no 3D format";
    if (Api()->qnApiExports_GetIsExisting(name) && app_->GetQnHelper()->IsExport3D(name)) format = name;
  }
  Helper()->GetSettings()->SetFormat3D(format);
  Config()->SetBomEnabled(false);  // no quantity asked
  const fs::path folder = tmp_.path() / "export";
  fs::create_directories(folder);
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  Frame()->ExportCAD();
  fs::current_path(before);
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(folder)) written.push_back(entry.path().stem().string());
  EXPECT_EQ(written, std::vector<std::string>{"W_1020"}) << ToNarrow(format);
}

// A second ORU_CAD hands its command line to the running copy and ends at once: its quoted start file whose
// path holds blanks is applied, with bomclear the bill is emptied first; without arguments the running copy
// is only raised. A peer that is another program file is refused.
TEST_F(FrameCommandsTest, HandOverFromASecondCopy) {
  const fs::path program = kBin / "ORU_CAD";
  ASSERT_TRUE(Start({}, true, program));
  CVepMainFrame* frame = Frame();
  const fs::path folder = tmp_.path() / "start files" / "with blanks";
  fs::create_directories(folder);
  std::string request = ReadText(StartFile());
  const std::string clearing = std::regex_replace(request, std::regex("<starttype value=\"3\"/>"),
                                                  "<starttype value=\"3\"/><bomclear value=\"true\"/>");
  std::ofstream(folder / "open W-1020.xml") << request;
  std::ofstream(folder / "clear and open.xml") << clearing;

  const auto secondCopy = [&](std::vector<std::string> arguments) {
    SCOPED_TRACE(arguments.empty() ? std::string("no arguments") : arguments.front());
    const int raisedBefore = frame->GetRaiseCount();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = -1;
    bool ended = false;
    const auto reaped = [&] { return ended || (ended = waitpid(pid, &status, WNOHANG) == pid); };
    // The copy ends once the running one has taken the line; it is applied afterwards on the GUI thread.
    EXPECT_TRUE(qn_test::pump_until(reaped, 60));
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(qn_test::pump_until([&] { return frame->GetRaiseCount() > raisedBefore; }));
  };
  secondCopy({});
  EXPECT_EQ(Document()->GetCurrentArticleNumber(), L"");
  EXPECT_EQ(frame->GetLastCommandLine(), L"");

  secondCopy({"-f=\"" + (folder / "open W-1020.xml").string() + "\""});
  EXPECT_EQ(Document()->GetCurrentArticleNumber(), L"W-1020");
  Document()->AddToBom(2);
  ASSERT_FALSE(Document()->GetBom()->GetEntries().empty());

  secondCopy({"-f=\"" + (folder / "clear and open.xml").string() + "\""});
  EXPECT_EQ(frame->GetLastCommandLine(), L"-f=\"" + ToWide((folder / "clear and open.xml").string()) + L"\"");
  EXPECT_TRUE(Document()->GetBom()->GetEntries().empty());
  EXPECT_EQ(Document()->GetCurrentArticleNumber(), L"W-1020");

  // This test program is not ORU_CAD: its line is refused and nothing happens.
  CSingleInstanceHelper stranger(program);
  ASSERT_TRUE(stranger.FindRunningInstance());
  const int raised = frame->GetRaiseCount();
  EXPECT_FALSE(stranger.SendCommandLine(L"-f=\"" + ToWide((folder / "open W-1020.xml").string()) + L"\""));
  qn_test::pump_a_little(200);
  EXPECT_EQ(frame->GetRaiseCount(), raised);
  EXPECT_EQ(frame->GetLastCommandLine(), L"-f=\"" + ToWide((folder / "clear and open.xml").string()) + L"\"");
}

// A running copy with a modal dialog open is not found: a second ORU_CAD starts by itself and this copy
// is neither raised nor handed a line. Once the dialog is closed the copy is found again.
TEST_F(FrameCommandsTest, SecondCopyStartsByItselfWhileAModalDialogIsOpen) {
  const fs::path program = kBin / "ORU_CAD";
  ASSERT_TRUE(Start({}, true, program));
  CVepMainFrame* frame = Frame();
  wxDialog dialog(frame, wxID_ANY, "busy");
  dialogs_.answer = [&](wxDialog* shown) { return shown == &dialog ? int(wxID_NONE) : int(wxID_OK); };
  bool startedByItself = false;
  bool foundDuringDialog = true;
  dialog.CallAfter([&] {
    foundDuringDialog = CSingleInstanceHelper(program).FindRunningInstance();
    startedByItself = SecondCopyStartsByItself(program);
    dialog.EndModal(wxID_OK);
  });
  const int raised = frame->GetRaiseCount();
  dialog.ShowModal();
  EXPECT_FALSE(foundDuringDialog);
  EXPECT_TRUE(startedByItself);
  qn_test::pump_a_little(200);
  EXPECT_EQ(frame->GetRaiseCount(), raised);
  EXPECT_EQ(frame->GetLastCommandLine(), L"");
  EXPECT_TRUE(CSingleInstanceHelper(program).FindRunningInstance());
}

// A copy of another installation (its program file in another folder) is not found: ORU_CAD from the
// build starts by itself while this copy runs as the other installation's.
TEST_F(FrameCommandsTest, SecondCopyOfAnotherInstallationStartsByItself) {
  const fs::path other = tmp_.path() / "other installation" / "bin" / "ORU_CAD";
  fs::create_directories(other.parent_path());
  std::ofstream(other) << "";
  ASSERT_TRUE(Start({}, true, other));
  CVepMainFrame* frame = Frame();
  const int raised = frame->GetRaiseCount();
  EXPECT_TRUE(CSingleInstanceHelper(other).FindRunningInstance());
  EXPECT_TRUE(SecondCopyStartsByItself(kBin / "ORU_CAD"));
  qn_test::pump_a_little(200);
  EXPECT_EQ(frame->GetRaiseCount(), raised);
  EXPECT_EQ(frame->GetLastCommandLine(), L"");
}

// The re-apply form has no sender here: the frame's own start file again, or only raised without one.
TEST_F(FrameCommandsTest, ReapplyingUsesTheOwnStartFileOrOnlyRaises) {
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Frame()->ReapplyStartOptions());
  EXPECT_EQ(Frame()->GetRaiseCount(), 1);
  EXPECT_EQ(Frame()->GetLastCommandLine(), L"");
}

// Every command of the main menu and the standard toolbar runs on the demo catalogue; dialogs are answered
// with Cancel, those of the article list and the bills reach their placeholders.
TEST_F(FrameCommandsTest, EveryMenuAndToolbarCommandRuns) {
  ASSERT_TRUE(StartOnArticle());
  dialogs_.answer = [](wxDialog*) { return wxID_CANCEL; };
  CVepMainFrame* frame = Frame();
  frame->SetFileChooser([](const std::wstring&, std::wstring&) { return false; });
  const int commands[] = {ID_CAD2D,
                          ID_CAD3D,
                          ID_CAD_SETTINGS,
                          ID_EXTRAS_SETTINGS,
                          ID_SETTINGS_TOOL,
                          ID_SHOW_BOM,
                          ID_PRODUCT_INFO,
                          ID_PARTS_EDIT,
                          ID_ARTICLELIST_SIMPLE,
                          ID_ARTICLELIST_THUMB,
                          ID_ARTICLELIST_STANDARD,
                          ID_SAVE_INVENTOR,
                          ID_VIEW_PRODUCTS,
                          ID_VIEW_PRODUCTS,
                          ID_VIEW_PREVIEW3D,
                          ID_VIEW_PREVIEW3D,
                          ID_VIEW_HELP_PICTURE,
                          ID_VIEW_HELP_PICTURE,
                          ID_VIEW_ISO,
                          ID_ZOOM_ALL,
                          ID_DIMENSIONAL_DRAWING,
                          ID_SAVE_PDF3D,
                          ID_CUSTOMIZE,
                          ID_DISCLAIMER,
                          ID_TOGGLE_ARTICLE_LIST,
                          ID_TOGGLE_ARTICLE_LIST,
                          ID_RESET_LAYOUT};
  for (int id : commands) {
    SCOPED_TRACE(id);
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    qn_test::pump_a_little(10);
  }
  EXPECT_EQ(frame->GetLastBomDialog(), 2);  // the demo's extended bill, with weights and prices
  EXPECT_EQ(frame->GetLastArticleInfo(), L"W-1020");
  EXPECT_EQ(frame->GetArticleView()->GetListMode(), 1);
}

// The application's own entries for the 3D pane's views and zoom modes serve commands that reach it without
// passing the frame: they turn the main window's 3D pane and stay enabled.
TEST_F(FrameCommandsTest, TheApplicationTurnsTheThreeDPaneForViewAndZoomCommands) {
  ASSERT_TRUE(StartOnArticle());
  const fs::path log = tmp_.path() / "calls.log";
  const struct {
    int id;
    const char* call;
  } cases[] = {{ID_VIEW_ISO, "qnApiPreView3D_View_Iso"},       {ID_VIEW_TOP, "qnApiPreView3D_View_Top"},
               {ID_VIEW_BOTTOM, "qnApiPreView3D_View_Bottom"}, {ID_VIEW_FRONT, "qnApiPreView3D_View_Front"},
               {ID_VIEW_BACK, "qnApiPreView3D_View_Back"},     {ID_VIEW_LEFT, "qnApiPreView3D_View_Left"},
               {ID_VIEW_RIGHT, "qnApiPreView3D_View_Right"},   {ID_ZOOM_ALL, "qnApiPreView3D_Zoom_All"},
               {ID_ZOOM_IN, "qnApiPreView3D_Zoom_In"},         {ID_ZOOM_OUT, "qnApiPreView3D_Zoom_Out"},
               {ID_ZOOM_WINDOW, "qnApiPreView3D_Zoom_Window"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    fs::remove(log);
    setenv("QNLAB_API_LOG", log.c_str(), 1);
    wxCommandEvent command(wxEVT_MENU, c.id);
    app_->ProcessEvent(command);
    unsetenv("QNLAB_API_LOG");
    EXPECT_NE(ReadText(log).find(c.call), std::string::npos) << ReadText(log);
    const UpdateState state = Update(app_, c.id);
    EXPECT_TRUE(state.enableSet && state.enabled);
  }
}

// The view and zoom mode commands of the application show their plain boxes under the application title;
// printer setup is the toolkit's page setup dialog.
TEST_F(FrameCommandsTest, TheApplicationShowsItsBoxesAndThePageSetup) {
  ASSERT_TRUE(StartOnArticle());
  std::vector<std::pair<wxString, wxString>> boxes;
  int pageSetups = 0;
  dialogs_.answer = [&](wxDialog* shown) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) boxes.emplace_back(box->GetTitle(), box->GetMessage());
    if (dynamic_cast<wxPageSetupDialogBase*>(shown)) ++pageSetups;
    return wxID_CANCEL;
  };
  for (int id : {ID_VIEW_MODE, ID_ZOOM_MODE, ID_PRINT_SETUP}) {
    wxCommandEvent command(wxEVT_MENU, id);
    app_->ProcessEvent(command);
  }
  const wxString title = Helper()->GetApplicationTitle();
  EXPECT_EQ(boxes, (std::vector<std::pair<wxString, wxString>>{{title, "OnViewMode"}, {title, "OnZoomMode"}}));
  EXPECT_EQ(pageSetups, 1);
}

}  // namespace
