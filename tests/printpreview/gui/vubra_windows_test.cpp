// The print program's windows under Xvfb: the form on the demo list and the preview "-Preview" opens
// (both saved as PNGs for review), Print Setup and About opened through a modal hook, Delete, which
// removes a listed drawing inside the private folder and keeps one outside, and the print dialog's file
// printer, whose file is written or named with the reason it was not.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/program_path.h"
#include "platform/temp_folder.h"
#include "printpreview/main_frame.h"
#include "printpreview/vubra_app.h"
#include "printpreview/vubra_view.h"
#include "qn_test_paths.h"
#include "support/print_dialog_driver.h"
#include "support/scoped_tmpdir.h"
#include "support/shown_message_box.h"
#include "support/wx_gui.h"

namespace {

const std::filesystem::path kDemo = std::filesystem::path(QN_SOURCE_DIR) / "demo" / "drawings";
const std::filesystem::path kShots = std::filesystem::path(QN_BINARY_DIR) / "test-output" / "printpreview";

// One application object for the test program, started as the program starts it.
class WxEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    wxApp::SetInstance(new CVubraApp);
    static int argc = 1;
    static char name[] = "vubra_windows_test";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(wxEntryStart(argc, argv));
    qn_test::fail_on_wx_asserts();
  }
  void TearDown() override { wxEntryCleanup(); }
};
const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new WxEnvironment);

// Runs the event loop until `done` holds or a few seconds have passed.
template <typename Done>
bool PumpUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(20);
  }
  return done();
}

// What a window shows, also saved as a PNG.
wxImage Shot(wxWindow* window, const std::string& name) {
  std::filesystem::create_directories(kShots);
  // A window shown a moment ago may not be drawn yet on a busy machine: the shot waits for a paint.
  qn_test::repaint(window, 3);
  const wxSize size = window->GetClientSize();
  wxBitmap bitmap(size);
  {
    wxClientDC source(window);
    wxMemoryDC target(bitmap);
    target.Blit(0, 0, size.x, size.y, &source, 0, 0);
  }
  const wxImage image = bitmap.ConvertToImage();
  image.SaveFile((kShots / name).string(), wxBITMAP_TYPE_PNG);
  return image;
}

bool IsDark(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 200;
}

// Dark pixels in [x0, x1) x [y0, y1).
int DarkIn(const wxImage& image, int x0, int y0, int x1, int y1) {
  int dark = 0;
  for (int y = std::max(0, y0); y < std::min(y1, image.GetHeight()); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, image.GetWidth()); ++x)
      if (IsDark(image, x, y)) ++dark;
  return dark;
}

// Saves what a window shows as a PNG; answers how many of its pixels are dark.
int SaveShot(wxWindow* window, const std::string& name) {
  const wxImage image = Shot(window, name);
  return DarkIn(image, 0, 0, image.GetWidth(), image.GetHeight());
}

class dialog_recorder : public wxModalDialogHook {
 public:
  std::vector<wxString> shown;
  int Enter(wxDialog* dialog) override {
    shown.push_back(dialog->GetClassInfo()->GetClassName() + wxString(":") + dialog->GetTitle());
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

class VubraWindows : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    setenv("XDG_CONFIG_HOME", tmp_.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp_.path() / "data").c_str(), 1);
  }
  void TearDown() override {
    Stop();
    std::filesystem::current_path(previous_);
  }
  // Stops the program and lets its windows go, as a process would before its next start.
  static void Stop() {
    wxGetApp().Stop();
    // Destroyed windows go at idle time.
    for (int i = 0; i < 20; ++i) {
      wxTheApp->Yield(true);
      wxTheApp->ProcessIdle();
    }
  }
  qn_test::scoped_tmpdir tmp_;
  std::filesystem::path previous_;
};

TEST_F(VubraWindows, ShowsTheFormAndThePreviewOfTheDemoList) {
  std::filesystem::current_path(kDemo);  // the list names its drawings relative to its folder
  CVubraApp& app = wxGetApp();
  ASSERT_TRUE(app.Start({"drawings.txt", "-Preview"}));
  CVubraView* view = app.CurrentView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->CountText(), "4");
  EXPECT_TRUE(view->SummaryText().StartsWith("- Quantrel GmbH, Shaft QS-40 dimension drawing\n"));
  EXPECT_TRUE(app.MainFrame()->GetTitle().Contains("drawings")) << app.MainFrame()->GetTitle().utf8_string();
  wxWindow* preview = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (preview = wxWindow::FindWindowByName("vubra_preview")) != nullptr; }));
  PumpUntil([&] { return preview->IsShownOnScreen(); });
  wxMilliSleep(500);
  wxTheApp->Yield(true);
  EXPECT_GT(SaveShot(app.MainFrame(), "form.png"), 100);
  EXPECT_GT(SaveShot(preview, "preview.png"), 100);
  preview->Close(true);
}

// The preview of a DWG drawing of a release not read: the page (the white area of the preview's canvas)
// has the reason at its top left and the caption box at its bottom right. (The preview outlines every
// page itself, so the page's own frame is checked on the printed page.)
TEST_F(VubraWindows, PreviewShowsTheReasonOfARefusedDwgDrawingFramedAndCaptioned) {
  std::ofstream(tmp_.path() / "old.dwg", std::ios::binary) << "AC1018" << std::string(64, '\0');
  std::ofstream(tmp_.path() / "list.txt") << "old.dwg;Old release\\nof a drawing\n";
  std::filesystem::current_path(tmp_.path());
  CVubraApp& app = wxGetApp();
  ASSERT_TRUE(app.Start({"list.txt", "-Preview"}));
  wxWindow* preview = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (preview = wxWindow::FindWindowByName("vubra_preview")) != nullptr; }));
  PumpUntil([&] { return preview->IsShownOnScreen(); });
  wxWindow* canvas = nullptr;
  for (wxWindow* child : preview->GetChildren())
    if (child->IsKindOf(wxCLASSINFO(wxPreviewCanvas))) canvas = child;
  ASSERT_NE(canvas, nullptr);
  wxMilliSleep(500);
  wxTheApp->Yield(true);
  const wxImage image = Shot(canvas, "preview_refused_dwg.png");
  // The page: the box of the canvas's pure white pixels.
  int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  ASSERT_GT(right - left, 100) << "no page in the preview";
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  const auto at = [&](double fx, double fy) {
    return wxPoint(left + static_cast<int>(fx * w), top + static_cast<int>(fy * h));
  };
  const auto dark = [&](double fx0, double fy0, double fx1, double fy1) {
    return DarkIn(image, at(fx0, fy0).x, at(fx0, fy0).y, at(fx1, fy1).x, at(fx1, fy1).y);
  };
  EXPECT_GT(dark(0.01, 0.005, 0.6, 0.06), 10) << "the reason at the top left";
  EXPECT_GT(dark(0.55, 0.88, 0.995, 0.995), 10) << "the caption box with its text";
  EXPECT_EQ(dark(0.3, 0.15, 0.7, 0.8), 0) << "no drawing in the middle";
  preview->Close(true);
}

TEST_F(VubraWindows, OpensPrintSetupAndAboutModally) {
  dialog_recorder hook;
  hook.Register();
  CVubraApp& app = wxGetApp();
  ASSERT_TRUE(app.Start({}));
  EXPECT_EQ(app.CurrentView()->CountText(), "0");
  wxWindow* setup = wxWindow::FindWindowById(IDC_PRINT_SETUP, app.MainFrame());
  ASSERT_NE(setup, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, IDC_PRINT_SETUP);
  click.SetEventObject(setup);
  setup->GetEventHandler()->ProcessEvent(click);
  ASSERT_TRUE(PumpUntil([&] { return !hook.shown.empty(); }));
  wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
  app.MainFrame()->GetEventHandler()->ProcessEvent(about);
  ASSERT_EQ(hook.shown.size(), 2u);
  EXPECT_TRUE(hook.shown[0].Contains("PageSetup")) << hook.shown[0];
  EXPECT_TRUE(hook.shown[1].EndsWith(":About Vubra")) << hook.shown[1];
  hook.Unregister();
}

TEST_F(VubraWindows, DeleteRemovesOnlyDrawingsInThePrivateFolder) {
  const std::filesystem::path inside = platform::user_temp_folder() / "handed_over.dxf";
  const std::filesystem::path outside = tmp_.path() / "users_own.dxf";
  std::filesystem::copy_file(kDemo / "shaft.dxf", inside);
  std::filesystem::copy_file(kDemo / "shaft.dxf", outside);
  const std::filesystem::path list = tmp_.path() / "list.txt";
  std::ofstream(list) << inside.string() << ";A\\nB\n" << outside.string() << ";C\\nD\n";
  CVubraApp& app = wxGetApp();
  ASSERT_TRUE(app.Start({"-Delete", list.string()}));
  EXPECT_EQ(app.CurrentView()->CountText(), "2");
  app.Stop();
  EXPECT_FALSE(std::filesystem::exists(inside));
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_TRUE(std::filesystem::exists(list));
}

}  // namespace

namespace {

// Records the text of each message box and answers it.
class message_recorder : public wxModalDialogHook {
 public:
  std::vector<wxString> messages;
  int Enter(wxDialog* dialog) override {
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) messages.push_back(box->GetMessage());
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

// A list that cannot be opened (missing, a folder) ends the start with exit code 2 and no window, as the
// framework does, but not silently: a box names the list and the reason, which standard error says too.
TEST_F(VubraWindows, AListThatCannotBeOpenedIsNamedInABoxAndEndsTheStartWithExitCode2) {
  std::filesystem::create_directories(tmp_.path() / "folder.txt");
  struct list_case {
    std::string name;
    std::string problem;
  };
  for (const list_case& c :
       std::vector<list_case>{{"missing.txt", "it does not exist"}, {"folder.txt", "it is not a regular file"}}) {
    SCOPED_TRACE(c.name);
    const std::string list = (tmp_.path() / c.name).string();
    message_recorder boxes;
    boxes.Register();
    testing::internal::CaptureStderr();
    CVubraApp& app = wxGetApp();
    EXPECT_FALSE(app.Start({list}));
    const std::string err = testing::internal::GetCapturedStderr();
    boxes.Unregister();
    EXPECT_EQ(CVubraApp::ExitCode(), kExitListOrPrintFailed);
    EXPECT_EQ(app.m_listProblem, c.problem);
    const std::string said = "Could not open the drawing list \"" + list + "\": " + c.problem + ".";
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].utf8_string(), said);
    EXPECT_NE(err.find("Vubra32: " + said + "\n"), std::string::npos) << err;
    EXPECT_EQ(app.MainFrame(), nullptr) << "no window stays";
    Stop();
  }
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every start registers the document type as a desktop entry for this program file; "-Unregister" and
// "-Unregserver" (any case) remove it and the profile, say so unless run embedded, and end the start.
TEST_F(VubraWindows, StartRegistersTheDocumentTypeAndUnregisterRemovesItWithTheProfile) {
  const std::filesystem::path entry = tmp_.path() / "data" / "applications" / "Vubra.Document.desktop";
  const std::filesystem::path profile = tmp_.path() / "Quantrel" / "Vubra32.ini";
  const std::string removed = "System registry entries have been removed and the INI file (if any) was deleted.";
  const std::string notAll = "Not all of the system registry entries (or INI file) were removed.";
  const struct {
    std::vector<std::string> arguments;
    bool profileStays;  // a folder in the profile's place cannot be removed
    const char* message;
  } cases[] = {
      {{"-Unregister"}, false, removed.c_str()},
      {{"-UNREGSERVER"}, false, removed.c_str()},
      {{"-unregister"}, true, notAll.c_str()},
      {{"-Unregister", "-Embedding"}, false, nullptr},
  };
  CVubraApp& app = wxGetApp();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front() + (c.profileStays ? " with a profile that stays" : ""));
    ASSERT_TRUE(app.Start({}));
    Stop();
    const std::string text = ReadText(entry);
    EXPECT_NE(text.find("Name=Vubra Document\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Exec=\"" + platform::program_path().string() + "\" -p %f\n"), std::string::npos) << text;
    EXPECT_TRUE(
        std::filesystem::exists(tmp_.path() / "data" / "icons" / "hicolor" / "32x32" / "apps" / "Vubra.Document.png"));
    ASSERT_TRUE(std::filesystem::exists(profile));
    if (c.profileStays) {
      std::filesystem::remove(profile);
      std::filesystem::create_directories(profile / "kept");
    }

    message_recorder hook;
    hook.Register();
    EXPECT_FALSE(app.Start(c.arguments));
    hook.Unregister();
    Stop();
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(std::filesystem::exists(profile), c.profileStays) << "the shut-down writes no profile again";
    ASSERT_EQ(hook.messages.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(hook.messages.front(), c.message);
    }
    std::filesystem::remove_all(profile);
  }
}

// "-dde" keeps the show command for a DDE request and starts without a document: the window shows
// without a form.
TEST_F(VubraWindows, DdeStartKeepsItsShowCommandAndMakesNoDocument) {
  CVubraApp& app = wxGetApp();
  ASSERT_TRUE(app.Start({"-dde"}));
  EXPECT_EQ(app.DdeShowCommand(), kShowNormal);
  EXPECT_EQ(app.CurrentView(), nullptr);
  ASSERT_NE(app.MainFrame(), nullptr);
  EXPECT_TRUE(app.MainFrame()->IsShown());
  EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "data" / "applications" / "Vubra.Document.desktop"));
  Stop();
  ASSERT_TRUE(app.Start({}));
  EXPECT_EQ(app.DdeShowCommand(), 0);
  EXPECT_NE(app.CurrentView(), nullptr);
}

}  // namespace

namespace {

// Lets the print program's dialogs show: the print dialog and the page set-up run as the user sees them, and
// each message box shows too, its text recorded and the box measured and answered.
class shown_dialogs : public wxModalDialogHook {
 public:
  std::vector<wxString> messages;
  qn_test::shown_message_box box;
  int Enter(wxDialog* dialog) override {
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
      messages.push_back(message->GetMessage());
      g_timeout_add(50, qn_test::measure_and_answer_box, &box);
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

// Closes GTK's page set-up dialog once it shows.
gboolean CancelPageSetup(gpointer answered) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr; at = at->next) {
    if (!GTK_IS_PAGE_SETUP_UNIX_DIALOG(at->data) || !gtk_widget_get_mapped(GTK_WIDGET(at->data))) continue;
    gtk_dialog_response(GTK_DIALOG(at->data), GTK_RESPONSE_CANCEL);
    *static_cast<bool*>(answered) = true;
  }
  g_list_free(windows);
  return *static_cast<bool*>(answered) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Print with the print dialog's file printer writes the pages into the file named, as print mode's file port
// does; a file that cannot be written is named with the system's reason, in a box that shows its whole title
// and on standard error. The dialog leaves no word of its own there, neither of the failure nor of a missing
// system bus.
TEST_F(VubraWindows, PrintToFileWritesTheFileOrNamesItWithTheReason) {
  std::filesystem::current_path(kDemo);
  std::ofstream(tmp_.path() / "afile") << "a file, no folder";
  CVubraApp& app = wxGetApp();
  ASSERT_TRUE(app.Start({"drawings.txt"}));
  const struct {
    const char* name;
    std::filesystem::path file;
    int error;  // 0: written
  } cases[] = {
      {"a file of its own", tmp_.path() / "printed drawings.pdf", 0},
      {"below a regular file", tmp_.path() / "afile" / "drawings.pdf", ENOTDIR},
      {"in a missing folder", tmp_.path() / "missing" / "drawings.pdf", ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shown_dialogs dialogs;
    dialogs.box.response = GTK_RESPONSE_OK;
    dialogs.box.shown = [&](GtkWidget*) {
      if (wxWindow* frame = app.MainFrame()) qn_test::save_shot(frame, "printpreview", "print_to_file_failed.png");
    };
    dialogs.Register();
    qn_test::file_printer_choice choice(c.file);
    const guint source = g_timeout_add(50, qn_test::choose_file_printer, &choice);
    testing::internal::CaptureStderr();
    const bool printed = app.CurrentView()->PrintAll();
    const std::string errors = testing::internal::GetCapturedStderr();
    dialogs.Unregister();
    if (!choice.answered) g_source_remove(source);
    ASSERT_TRUE(choice.chosen) << "the print dialog did not offer the file printer with the file";
    EXPECT_EQ(errors.find("D-Bus"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Error while printing"), std::string::npos) << errors;
    if (c.error == 0) {
      EXPECT_TRUE(printed);
      EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
      EXPECT_EQ(ReadText(c.file).substr(0, 5), "%PDF-");
      continue;
    }
    const std::string said = "The PDF file " + c.file.string() + " could not be written: " + std::strerror(c.error);
    EXPECT_FALSE(printed);
    ASSERT_EQ(dialogs.messages.size(), 1u) << errors;
    EXPECT_EQ(dialogs.messages[0].utf8_string(), "Could not start print job.\n" + said);
    EXPECT_NE(errors.find("Vubra32: Could not start print job. " + said + "\n"), std::string::npos) << errors;
    EXPECT_EQ(dialogs.box.title, "Vubra Windows Application");
    EXPECT_GE(dialogs.box.width, dialogs.box.least) << "the title is cut";
  }
}

// The page set-up dialog, as the print dialog, leaves no word of a missing system bus on standard error.
TEST_F(VubraWindows, PrintSetupSaysNothingOfAMissingSystemBus) {
  CVubraApp& app = wxGetApp();
  ASSERT_TRUE(app.Start({}));
  shown_dialogs dialogs;
  dialogs.Register();
  bool answered = false;
  const guint source = g_timeout_add(50, CancelPageSetup, &answered);
  testing::internal::CaptureStderr();
  app.OnPrintSetup();
  const std::string errors = testing::internal::GetCapturedStderr();
  dialogs.Unregister();
  if (!answered) g_source_remove(source);
  EXPECT_TRUE(answered) << "no page set-up dialog showed";
  EXPECT_EQ(errors.find("D-Bus"), std::string::npos) << errors;
}

}  // namespace
