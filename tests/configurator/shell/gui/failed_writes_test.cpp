// Every file the user asks the configurator to write, aimed at a place that cannot hold it: each failure names
// the file and the system's reason, in a message box and on standard error. The place lies below a regular
// file, so the write fails for root as well (ENOTDIR), where a closed folder would not stop root; or on a full
// disk (a small tmpfs, which only root can mount).
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "configurator/bom/bom.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/output/ui/dimensional_drawing_dlg.h"
#include "configurator/services/vep_settings.h"
#include "configurator/views/output2d.h"
#include "support/full_disk.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

// The full disk's tmpfs is mounted in a mount namespace of this program's own, entered before any thread.
[[maybe_unused]] const bool kOwnMounts = qn_test::own_mount_namespace();

struct WritePath {
  const char* name;
  // The file the user chooses, in the folder of the test.
  const char* file;
  // What is said: "<what> <file> could not be written: <reason>".
  const char* said;
  std::function<void()> run;
};

class FailedWritesTest : public ShellWindowsTest {
 protected:
  void SetUp() override {
    ShellWindowsTest::SetUp();
    // The library's save dialog is answered here like every other.
    unsetenv("QNLAB_API_NO_DIALOGS");
    std::ofstream(tmp_.path() / "afile") << "a file, no folder";
    dialogs_.answer = [this](wxDialog* shown) { return Answer(shown); };
  }
  void TearDown() override {
    unsetenv("QNLAB_REPORT_EXPORT_PATH");
    ShellWindowsTest::TearDown();
  }
  // Save dialogs take `chosen_`; message boxes are kept and closed (Cancel where they offer it, so that a
  // Retry loop ends; Yes to a question); other dialogs go to `inside_` first.
  int Answer(wxDialog* shown) {
    if (auto* save = dynamic_cast<wxFileDialog*>(shown)) {
      save->SetPath(wxString::FromUTF8(chosen_.string()));
      return int(wxID_OK);
    }
    if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) {
      // The information before a dimension drawing is agreed to.
      if (box->GetMessage() == wxString(Text(L"Text_MaszBildInfo"))) return int(wxID_OK);
      messages_.push_back(box->GetMessage().utf8_string());
      const long style = box->GetMessageDialogStyle();
      return (style & wxYES_NO) ? int(wxID_YES) : (style & wxCANCEL) ? int(wxID_CANCEL) : int(wxID_OK);
    }
    if (inside_) return inside_(shown);
    return int(wxID_OK);
  }
  bool StartOnArticle() {
    return Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())});
  }
  // The drawing generator and its templates lie below the data folder, as they do beside the program.
  void InstallDrawingGenerator() {
    fs::create_directories(data_ / "kernel" / "TarvikMini");
    fs::copy(kBin / "templates", data_ / "templates", fs::copy_options::recursive);
    const fs::path generator = data_ / "kernel" / "TarvikMini" / "TarvikMini";
    std::ofstream(generator) << "#!/bin/sh\nexec '" << (kBin / "kernel" / "TarvikMini" / "TarvikMini").string()
                             << "' \"$@\"\n";
    fs::permissions(generator, fs::perms::owner_all);
  }
  // The dimension drawing through the drawing generator into the chosen file.
  void DrawThroughTheGenerator() {
    Config()->SetDimensionalDrawingMode(1);
    Config()->SetDimensionalDrawingFileName(L"dimension_drawing_a3.xml");
    Frame()->SetFileChooser([this](const std::wstring&, std::wstring& chosen) {
      chosen = ToWide(chosen_.string());
      return true;
    });
    Frame()->OnDimensionalDrawing();
    Frame()->SetFileChooser(nullptr);
  }
  // The data sheet into the chosen file.
  void WriteDataSheet() {
    Frame()->SetFileChooser([this](const std::wstring&, std::wstring& chosen) {
      chosen = ToWide(chosen_.string());
      return true;
    });
    Frame()->OnSavePdf3D();
    Frame()->SetFileChooser(nullptr);
  }
  CVepViewer_Doc* Document() { return Frame()->GetActiveDocument(); }

  fs::path chosen_;
  std::vector<std::string> messages_;
  // Runs each write into its file in `folder`: one message says "<what> <file> could not be written: <reason>",
  // and so does standard error. Every row is looked at, so that each silent writer shows.
  void ExpectEachToSayWhy(const std::vector<WritePath>& paths, const fs::path& folder, int error) {
    for (const WritePath& path : paths) {
      SCOPED_TRACE(path.name);
      messages_.clear();
      chosen_ = folder / path.file;
      testing::internal::CaptureStderr();
      path.run();
      const std::string errors = testing::internal::GetCapturedStderr();
      const std::string expected =
          std::string(path.said) + " " + chosen_.string() + " could not be written: " + std::strerror(error);
      EXPECT_EQ(messages_.size(), 1u) << errors;
      const std::string shown = messages_.empty() ? std::string() : messages_.back();
      EXPECT_NE(shown.find(expected), std::string::npos) << shown;
      EXPECT_NE(errors.find(expected), std::string::npos) << errors;
    }
  }
  std::function<int(wxDialog*)> inside_;
};

TEST_F(FailedWritesTest, EveryWriteThatFailsSaysWhichFileAndWhy) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetBomEnabled(false);  // no quantity asked before an export
  Helper()->GetSettings()->SetFormat3D(L"STL");
  Helper()->GetSettings()->SetFormat2D(L"Dxf");
  const fs::path below = tmp_.path() / "afile";
  const std::vector<WritePath> paths = {
      {"configuration, save as", "shaft.vco", "The configuration", [this] { Document()->SaveConfiguration(); }},
      {"bill, save as", "bill.xml", "The bill", [this] { Document()->SaveListAs(); }},
      {"bill, as text file", "bill.txt", "The bill", [this] { Document()->OnExportBomAsText(); }},
      {"bill, order file", "order.dat", "The order file", [this] { Document()->OnExportVaroletBom(); }},
      {"data sheet", "sheet.pdf", "The data sheet", [this] { WriteDataSheet(); }},
      {"CAD 3D export", "shaft.stl", "The STL file", [this] { Frame()->ExportCAD(); }},
      {"2D output dialog", "front.dxf", "The Dxf file",
       [this] {
         inside_ = [](wxDialog* shown) {
           if (auto* output = dynamic_cast<Output2D*>(shown)) {
             output->OnProject();
             output->OnExport2D();
           }
           return int(wxID_OK);
         };
         Frame()->ExportCAD2D();
         inside_ = nullptr;
       }},
      {"dimension drawing, 2D output", "drawing.dxf", "The Dxf file",
       [this] {
         Config()->SetDimensionalDrawingMode(0);
         inside_ = [](wxDialog* shown) {
           if (auto* drawing = dynamic_cast<CDimensionalDrawingDlg*>(shown)) drawing->OnExport2D();
           return int(wxID_OK);
         };
         Frame()->OnDimensionalDrawing();
         inside_ = nullptr;
       }},
      {"dimension drawing, drawing generator", "drawing.pdf", "The dimension drawing",
       [this] { DrawThroughTheGenerator(); }},
  };
  InstallDrawingGenerator();
  // The order file is made of the bill's entries.
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(L"W-1020");
  entry.quantity = 1;
  Document()->GetBom()->GetEntries().push_back(entry);
  Config()->SetPreview2DMode(0);  // the 2D export goes through its dialog
  // The library's option store lives as long as the process: each export asks for its file here, whatever
  // tests before left in it.
  for (const wchar_t* format : {L"STL", L"Dxf"})
    app_->GetQnHelper()->GetApi()->qnApiExports_SetValue(format, L"TARGETFILE_ASK", L"true");
  ExpectEachToSayWhy(paths, below, ENOTDIR);
}

// The bill's PDF through the report engine's export dialog: a folder that is no folder is said with its
// reason, and so is a file that cannot take the PDF's place (a folder of that name, which the user agreed to
// replace).
TEST_F(FailedWritesTest, TheBillsPdfSaysWhichFileAndWhy) {
  ASSERT_TRUE(StartOnArticle());
  const fs::path below = tmp_.path() / "afile";
  setenv("QNLAB_REPORT_EXPORT_PATH", below.c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Document()->PrintBom(L"PDF"));
  std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_EQ(messages_.size(), 1u) << errors;
  std::string expected = below.string() + " cannot be written to: " + std::strerror(ENOTDIR);
  EXPECT_NE(messages_[0].find(expected), std::string::npos) << messages_[0];
  EXPECT_NE(errors.find(expected), std::string::npos) << errors;

  messages_.clear();
  const fs::path folder = tmp_.path() / "out";
  fs::create_directories(folder / "Bill_of_materials.pdf" / "inside");
  setenv("QNLAB_REPORT_EXPORT_PATH", folder.c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Document()->PrintBom(L"PDF"));
  errors = testing::internal::GetCapturedStderr();
  ASSERT_EQ(messages_.size(), 2u) << errors;  // whether to replace it, then the failure
  expected =
      "The PDF file " + (folder / "Bill_of_materials.pdf").string() + " could not be written: " + std::strerror(EISDIR);
  EXPECT_NE(messages_[1].find(expected), std::string::npos) << messages_[1];
  EXPECT_NE(errors.find(expected), std::string::npos) << errors;
}

// On a full disk every write fails with the system's reason, "No space left on device", the report engine's
// bill files and the drawing generator's drawing as well; and the user's old data sheet is still there, whole.
TEST_F(FailedWritesTest, OnAFullDiskEachWriteSaysThereIsNoSpaceLeft) {
  const fs::path full = tmp_.path() / "full";
  const qn_test::full_disk disk(full, 64);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  ASSERT_TRUE(StartOnArticle());
  Config()->SetBomEnabled(false);  // no quantity asked before the data sheet
  InstallDrawingGenerator();
  const std::string oldSheet = "%PDF-1.5 the old sheet\n" + std::string(8000, '%');
  std::ofstream(full / "sheet.pdf", std::ios::binary) << oldSheet;
  disk.fill();
  setenv("QNLAB_REPORT_EXPORT_PATH", full.c_str(), 1);
  const std::vector<WritePath> paths = {
      {"bill, PDF", "Bill_of_materials.pdf", "The PDF file", [this] { Document()->PrintBom(L"PDF"); }},
      {"bill, workbook", "Bill_of_materials.xlsx", "The Excel file", [this] { Document()->PrintBom(L"XLS"); }},
      {"dimension drawing, drawing generator", "drawing.pdf", "The dimension drawing",
       [this] { DrawThroughTheGenerator(); }},
      {"data sheet", "sheet.pdf", "The data sheet", [this] { WriteDataSheet(); }},
  };
  ExpectEachToSayWhy(paths, full, ENOSPC);
  // Nothing half-written is left, and nothing of the user's is gone.
  std::set<std::string> left;
  for (const auto& item : fs::directory_iterator(full)) left.insert(item.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"filler", "sheet.pdf"}));
  std::ifstream sheet(full / "sheet.pdf", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sheet), std::istreambuf_iterator<char>()), oldSheet);
}

}  // namespace
