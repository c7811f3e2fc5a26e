// The dimension-drawing dialog in a real window over the demo flange and our kernel library: the front
// projection it asks for, the export's options-first rule and the print hand-over to a recording program.
#include "configurator/output/ui/dimensional_drawing_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "configurator/output/print_hand_over.h"
#include "configurator/services/vep_settings.h"
#include "platform/text_codec.h"
#include "support/private_cupsd.h"
#include "support/recording_program.h"
#include "support/scoped_env.h"
#include "tests/configurator/views/preview_fixture.h"

namespace {

using namespace qn_test;

const testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new WxEnvironment);

class DimensionalDrawing : public Previews {
 protected:
  std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  CDimensionalDrawingDlg* Open() {
    auto* dialog = new CDimensionalDrawingDlg(frame, &host);
    dialog->SetGuiHelper(&app.helper);
    dialog->SetModel(doc->GetScene(), doc->GetAssembly());
    dialog->PrepareDialog();
    dialog->Show();
    Pump();
    return dialog;
  }
};

TEST_F(DimensionalDrawing, ShowsTheFrontViewAndExportsAfterTheOptions) {
  CDimensionalDrawingDlg* dialog = Open();
  const std::string calls = Calls();
  EXPECT_TRUE(Has(calls, "qnApiAssembly_GetScene_PHL_StandardView(" + std::to_string(doc->GetAssembly()) + ", 2, 0)"))
      << calls;
  EXPECT_GT(dialog->GetProjectedScene(), 0);
  SaveShot(dialog, "dimensional_drawing.png");

  // No format set: the options come first, then the export with what Format2D holds.
  app.helper.GetSettings()->SetFormat2D(L"");
  app.helper.GetSettings()->SetFormat3D(L"");
  dialog->OnExport2D();
  EXPECT_TRUE(Has(host.frame.calls, "OnOptions0;")) << host.frame.calls;
  EXPECT_TRUE(Has(Calls(), "qnApiExports_DoExport2"));
  dialog->Destroy();
}

TEST_F(DimensionalDrawing, PrintsThroughTheProgramUnlessTheDrawingFails) {
  qn_test::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.Running()) << cupsd.Log();
  qn_test::scoped_env cups{"CUPS_SERVER"};
  setenv("CUPS_SERVER", cupsd.Socket().c_str(), 1);
  const fs::path program = tmp.path() / "vubra";
  const fs::path seen = tmp.path() / "arguments.txt";
  qn_test::WriteRecordingProgram(program, seen);
  host.printProgram = program.string();
  CDimensionalDrawingDlg* dialog = Open();

  setenv("QNLAB_API_FAULTS", "fail:Dxf", 1);
  dialog->OnPrint();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(seen));

  unsetenv("QNLAB_API_FAULTS");
  dialog->OnPrint();
  const fs::path list = CPrintHandOver::Folder() / "DXFFiles.txt";
  EXPECT_EQ(qn_test::WaitForRecord(seen), "-p\n" + list.string() + "\n");
  EXPECT_TRUE(fs::exists(CPrintHandOver::Folder() / "MaszBild.dxf"));
  const std::string line = Read(list);
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  dialog->Destroy();
}

// Without a print server the print program would fail where nobody sees it: the dialog says why and
// hands nothing on.
TEST_F(DimensionalDrawing, WithoutAPrintServerThePrintSaysWhy) {
  qn_test::scoped_env cups{"CUPS_SERVER"};
  setenv("CUPS_SERVER", "127.0.0.1:9", 1);  // nothing answers there
  host.printProgram = (tmp.path() / "no-such-program").string();
  const fs::path list = CPrintHandOver::Folder() / "DXFFiles.txt";
  fs::remove(list);
  CDimensionalDrawingDlg* dialog = Open();
  ScopedMessages messages;
  testing::internal::CaptureStderr();
  dialog->OnPrint();
  const std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_EQ(messages.texts().size(), 1u);
  const std::string text = platform::wide_to_utf8(messages.texts()[0]);
  EXPECT_EQ(text.rfind("Printing failed.\nNo print server answers at 127.0.0.1", 0), 0u) << text;
  // Said on standard error as well, where a log reader finds it: one line for the one failure.
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  EXPECT_NE(errors.find(line + "\n"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(list)) << "nothing was handed to the print program";
  dialog->Destroy();
}

}  // namespace
