// The main frame's commands on the demo catalogue with the start file of W-1020: update states by command,
// the export file names and the 3D export's file, the hand-over through the socket, and every menu and
// toolbar command run once.
#include <unistd.h>
#include <wx/menu.h>
#include <wx/numdlg.h>
#include <wx/utils.h>

#include "configurator/bom/bom.h"
#include "configurator/catalogue/records/stl_filename_gen_list.h"
#include "configurator/model/document/vep_viewer_doc.h"
#include "configurator/model/kernel_client/qn_api.h"
#include "configurator/model/kernel_client/qn_helper.h"
#include "configurator/services/single_instance_helper.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/shell_ids.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

using namespace shell_ids;

namespace {

struct UpdateState {
  bool enableSet, enabled, checkSet, checked;
};

UpdateState Update(wxWindow* frame, int id) {
  wxUpdateUIEvent event(id);
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
  return {event.GetSetEnabled(), event.GetEnabled(), event.GetSetChecked(), event.GetChecked()};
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
  } shown[] = {{"list shown", ID_ARTICLELIST_STANDARD, 1, 1},
               {"list shown", ID_ARTICLELIST_THUMB, 1, 0},
               {"list shown", ID_TOGGLE_ARTICLE_LIST, -1, 1},
               {"article", ID_PRODUCT_INFO, 1, -1},
               {"no parts", ID_PARTS_EDIT, 0, -1},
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
  } hidden[] = {{"list hidden", ID_ARTICLELIST_STANDARD, 0, 1}, {"list hidden", ID_TOGGLE_ARTICLE_LIST, -1, 0},
                {"list hidden", ID_PRODUCT_INFO, 0, -1},        {"no bill", ID_ADD_TO_BOM, 0, -1},
                {"no sketch", ID_DIMENSIONAL_DRAWING, 0, -1},   {"no layout", ID_SAVE_PDF3D, 0, -1}};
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

// A second copy's line arrives on the socket and is applied on the GUI thread: the quoted start file whose
// path holds blanks is applied, with bomclear the bill is emptied first; without a file the frame is only
// raised.
TEST_F(FrameCommandsTest, HandOverAppliesTheStartFileOfASecondCopy) {
  ASSERT_TRUE(Start({}, true));
  CVepMainFrame* frame = Frame();
  const fs::path folder = tmp_.path() / "start files" / "with blanks";
  fs::create_directories(folder);
  std::string request = ReadText(StartFile());
  const std::string clearing = std::regex_replace(request, std::regex("<starttype value=\"3\"/>"),
                                                  "<starttype value=\"3\"/><bomclear value=\"true\"/>");
  std::ofstream(folder / "open W-1020.xml") << request;
  std::ofstream(folder / "clear and open.xml") << clearing;

  CSingleInstanceHelper second;
  ASSERT_TRUE(second.FindRunningInstance());
  const auto handOver = [&](const std::wstring& line) {
    const int raisedBefore = frame->GetRaiseCount();
    EXPECT_TRUE(second.SendCommandLine(line));
    EXPECT_TRUE(qn_test::pump_until([&] { return frame->GetRaiseCount() > raisedBefore; }));
  };
  handOver(L"");
  EXPECT_EQ(Document()->GetCurrentArticleNumber(), L"");

  handOver(L"-f=\"" + ToWide((folder / "open W-1020.xml").string()) + L"\"");
  EXPECT_EQ(Document()->GetCurrentArticleNumber(), L"W-1020");
  Document()->AddToBom(2);
  ASSERT_FALSE(Document()->GetBom()->GetEntries().empty());

  handOver(L"-f=\"" + ToWide((folder / "clear and open.xml").string()) + L"\"");
  EXPECT_TRUE(Document()->GetBom()->GetEntries().empty());
  EXPECT_EQ(Document()->GetCurrentArticleNumber(), L"W-1020");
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
  EXPECT_EQ(frame->GetLastBomDialog(), 1);  // the demo's simple bill, on its placeholder
  EXPECT_EQ(frame->GetLastArticleInfo(), L"W-1020");
  EXPECT_EQ(frame->GetArticleView()->GetListMode(), 1);
}

}  // namespace
