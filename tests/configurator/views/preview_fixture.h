// What the preview window tests share: a data folder with the demo catalogue, the flange configured in
// the real document, a frame for the windows, a recording main frame and the kernel library's call log.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/views/qn_preview2d.h"
#include "configurator/views/qn_preview3d.h"
#include "configurator/views/view_host.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/views/gui_support.h"

namespace qn_test {

namespace fs = std::filesystem;

// Builds a complete preview environment for each test and records what the code under test calls.
// Previews loads a copied catalogue, selects a product group in the document and opens a frame;
// Host3D and Host2D then put preview windows into it. Calls to the main frame are appended to
// RecordingFrame's string, each ended by a semicolon, while kernel calls are read from a log file
// through Calls. RecordingHost ties the frame to the helpers of the test's application.
class RecordingFrame : public CVepViewFrame {
 public:
  CVepViewer_Doc* GetActiveDocument() override { return document; }
  void AddToBOM() override { calls += "AddToBOM;"; }
  void RefreshPreviews() override { calls += "RefreshPreviews;"; }
  void RefreshDocument(int level) override { calls += "RefreshDocument" + std::to_string(level) + ";"; }
  void ToggleDocking(int pane) override { calls += "ToggleDocking" + std::to_string(pane) + ";"; }
  void OnOptions(int page) override { calls += "OnOptions" + std::to_string(page) + ";"; }
  void SetCommandImage(int command, int bitmap) override {
    calls += "Image" + std::to_string(command) + "=" + std::to_string(bitmap) + ";";
  }
  CVepViewer_Doc* document = nullptr;
  std::string calls;
};

// Keeps a reference to the application, which therefore has to outlive it.
class RecordingHost : public CVepViewHost {
 public:
  explicit RecordingHost(qn_test::test_app& app) : App(app) {}
  CGUIHelper* GetGUIHelper() override { return &App.helper; }
  qnHelper* GetQnHelper() override { return &App.qn; }
  CVepViewFrame* GetMainFrame() override { return &frame; }
  std::string GetPrintProgramPath() override { return printProgram; }
  RecordingFrame frame;
  std::string printProgram;

 private:
  qn_test::test_app& App;
};

class Previews : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist first, since fs::copy creates the target directory but not its
    // parents.
    fs::create_directories(data);
    for (const char* folder : {"XML", "Previews", "CAD"})
      fs::copy(fs::path(QN_BINARY_DIR) / "bin" / folder, data / folder, fs::copy_options::recursive);
    setenv("QNLAB_API_LOG", log.c_str(), 1);
    setenv("QNLAB_API_NO_DIALOGS", "1", 1);
    // Clears a value inherited from the shell or left by another test.
    unsetenv("QNLAB_API_FAULTS");
    ASSERT_TRUE(app.helper.LoadCatalogue());
    app.helper.SetLanguage(100);
    doc = std::make_unique<CVepViewer_Doc>(app);
    ASSERT_GT(doc->GetAssembly(), 0) << "no kernel library beside the program";
    CProductgroup* group = app.helper.GetDataContainer()->GetProductgroupList()->FindByPgId(21);
    ASSERT_NE(group, nullptr);
    doc->SelectProductgroupFromList(group, L"F-3050", false);
    ASSERT_NE(doc->GetScene(), 0);
    host.frame.document = doc.get();
    frame = new wxFrame(nullptr, wxID_ANY, "previews", wxDefaultPosition, wxSize(640, 480));
    frame->Show();
  }
  void TearDown() override {
    frame->Destroy();
    // Destroy only queues the frame for deletion; pumping lets it go, with its child windows,
    // while the document and application still exist.
    qn_test::Pump();
    unsetenv("QNLAB_API_LOG");
    unsetenv("QNLAB_API_FAULTS");
    unsetenv("QNLAB_API_PRINT_TO");
  }

  // The call log since the last look, then emptied.
  std::string Calls() {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    // Emptying the log makes the next call return just what was added since, so keep the returned
    // text when checking it more than once.
    std::ofstream(log, std::ios::trunc).close();
    return text.str();
  }

  // The frame is the parent and deletes the preview; tests must not.
  qnPreview3D* Host3D(const wxSize& size = wxSize(400, 300)) {
    auto* host = new qnPreview3D();
    host->Create(frame, wxID_ANY, wxPoint(0, 0), size);
    EXPECT_TRUE(host->CreatePreview(&app.qn));
    return host;
  }
  qnPreview2D* Host2D() {
    auto* host = new qnPreview2D();
    host->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    EXPECT_TRUE(host->CreatePreview(&app.qn));
    return host;
  }
  // The plugin's scripted input: kind 0 orbits a 3D preview by (x, y), kind 1 clicks a 2D preview there.
  static int Simulate(int preview, int kind, int x, int y) {
    const std::string plugin = (fs::path(QN_BINARY_DIR) / "bin" / "libqnApi_preview.so").string();
    // RTLD_NOLOAD finds the plugin only if it is already loaded, otherwise the answer is -1. The
    // handle still counts as a reference, which dlclose gives back.
    void* module = dlopen(plugin.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) return -1;
    auto simulate = reinterpret_cast<int (*)(int, int, int, int)>(dlsym(module, "qnApi_preview_simulate"));
    const int result = simulate ? simulate(preview, kind, x, y) : -1;
    dlclose(module);
    return result;
  }
  // ProcessEvent runs the handlers before it returns, so a test can check their effects straight
  // away.
  static void Menu(wxWindow* host, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(host);
    host->GetEventHandler()->ProcessEvent(event);
  }

  // The order matters: data and log are built from tmp, app from data and host from app.
  // Destruction runs in reverse, so the document goes before the application it was made with.
  qn_test::scoped_tmpdir tmp;
  fs::path data = tmp.path() / "data";
  std::string log = (tmp.path() / "qnapi.log").string();
  qn_test::test_app app{data, nullptr};
  std::unique_ptr<CVepViewer_Doc> doc;
  RecordingHost host{app};
  wxFrame* frame = nullptr;
};

// Plain substring search: "ToggleDocking1" is also found in "ToggleDocking12;", so include the
// semicolon to match a whole number.
inline bool Has(const std::string& calls, const std::string& part) { return calls.find(part) != std::string::npos; }

}  // namespace qn_test
