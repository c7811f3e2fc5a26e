// The CAD exports tell the user where their file went: the kernel library's save dialog (answered here)
// proposes the generated name, the file is written where the user chose with the user's usual mode, and the
// status bar names it; a failed write is told in the status bar and a message box; a cancelled dialog is no
// failure.
#include <sys/stat.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/vep_settings.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

class ExportTargetTest : public ShellWindowsTest {
 protected:
  void SetUp() override {
    ShellWindowsTest::SetUp();
    // The fixture switches the library's dialogs off; these tests answer the save dialog themselves.
    unsetenv("QNLAB_API_NO_DIALOGS");
    previousMask_ = umask(022);
  }
  void TearDown() override {
    umask(previousMask_);
    unsetenv("QNLAB_API_FAULTS");
    ShellWindowsTest::TearDown();
  }
  bool StartOnArticle() {
    return Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())});
  }
  // The save dialog takes `chosen` (empty: Cancel); message boxes are kept.
  void AnswerSaveDialog(const fs::path& chosen) {
    dialogs_.answer = [this, chosen](wxDialog* dialog) {
      if (auto* save = dynamic_cast<wxFileDialog*>(dialog)) {
        proposed_ = (fs::path(save->GetDirectory().utf8_string()) / save->GetFilename().utf8_string()).string();
        if (chosen.empty()) return int(wxID_CANCEL);
        save->SetPath(wxString::FromUTF8(chosen.string()));
        return int(wxID_OK);
      }
      if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) messages_.push_back(message->GetMessage());
      return int(wxID_OK);
    };
  }
  std::string Status() { return Frame()->GetStatusBar()->GetStatusText(0).utf8_string(); }

  mode_t previousMask_ = 0;
  std::string proposed_;
  std::vector<wxString> messages_;
};

TEST_F(ExportTargetTest, TheSaveDialogPlacesTheFileAndTheStatusBarNamesIt) {
  const fs::path start = fs::current_path();
  ASSERT_TRUE(StartOnArticle());
  Helper()->GetSettings()->SetFormat3D(L"STL");
  Config()->SetBomEnabled(false);  // no quantity asked
  const fs::path folder = tmp_.path() / "my parts";
  fs::create_directories(folder);

  AnswerSaveDialog(folder / "shaft");
  Frame()->ExportCAD();
  EXPECT_EQ(proposed_, (start / "W_1020.stl").string()) << "the generated name in the start folder, the first time";
  const fs::path written = folder / "shaft.stl";
  ASSERT_TRUE(fs::exists(written)) << "the format's extension is added; " << Status();
  struct stat info {};
  ASSERT_EQ(stat(written.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "the user's umask, not a private file";
  EXPECT_EQ(Status(), "Saved as " + written.string());
  qn_test::save_shot(Frame(), "shell", "export_saved_status.png");
  EXPECT_FALSE(fs::exists(start / "W_1020.stl")) << "nothing lands in the start folder";
  EXPECT_TRUE(messages_.empty());

  // The next export proposes the folder the user saved to last; Cancel writes nothing and is no failure.
  AnswerSaveDialog({});
  Frame()->ExportCAD();
  EXPECT_EQ(proposed_, (folder / "W_1020.stl").string());
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(messages_.empty());

  // A write that fails is told, in the status bar and in a message box.
  setenv("QNLAB_API_FAULTS", "fail:STL", 1);
  AnswerSaveDialog(folder / "again.stl");
  Frame()->ExportCAD();
  EXPECT_FALSE(fs::exists(folder / "again.stl"));
  const std::string failure = "The STL file " + (folder / "again.stl").string() + " could not be written.";
  EXPECT_EQ(Status(), failure);
  qn_test::save_shot(Frame(), "shell", "export_failed_status.png");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].utf8_string(), failure);

  // A folder saved to last that is gone meanwhile is not proposed: the start folder is, as the first time.
  unsetenv("QNLAB_API_FAULTS");
  fs::remove_all(folder);
  AnswerSaveDialog({});
  Frame()->ExportCAD();
  EXPECT_EQ(proposed_, (start / "W_1020.stl").string());
}

// The 2D pane's export: when the library makes no view of the configuration (geometry no drawing can hold;
// here its projections fail by injection) the export has failed and the user is told so, where the command
// did nothing at all.
TEST_F(ExportTargetTest, ATwoDExportWithoutAViewIsToldAsFailed) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetPreview2DMode(1);
  Frame()->ResetLayout();
  ASSERT_NE(Frame()->GetPreview2DBar(), nullptr);
  Helper()->GetSettings()->SetFormat2D(L"Dxf");
  Config()->SetBomEnabled(false);
  setenv("QNLAB_API_FAULTS",
         "call:qnApiAssembly_GetScene_PHL_StandardView2,qnApiAssembly_GetScene_PHL_NonStandardView2", 1);
  Frame()->RefreshPreviews();
  ASSERT_EQ(Frame()->GetPreview2DBar()->GetScene(), 0);
  AnswerSaveDialog(tmp_.path() / "front.dxf");
  Frame()->ExportCAD2D();
  EXPECT_FALSE(fs::exists(tmp_.path() / "front.dxf"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].utf8_string().find("could not be written."), std::string::npos) << messages_[0];
  EXPECT_EQ(Status(), messages_[0].utf8_string());
}

}  // namespace
