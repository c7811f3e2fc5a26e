// The options dialog (offered pages, the start page in the main frame's order, titles, the language kept
// before OK, what OK writes; a screenshot per page) and the dimension drawing and data sheet commands
// (title fields, the drawing generator through the stand-in to a PDF opened by a recording "xdg-open",
// the layout file beside it and its replacement asked for, a template outside its folder, a failing clone).
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cstring>

#include "configurator/bom/bom.h"
#include "configurator/catalogue/records/language_entry_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/kernel_client/vep_parameter.h"
#include "configurator/output/ui/dimensional_drawing_dlg.h"
#include "configurator/services/ui/progress_wnd.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/shell/ext_settings_dlg.h"
#include "configurator/shell/preview2d_bar.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/views/vep_article_view.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/run_program.h"
#include "platform/text_codec.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

// The dimension texts of a projected scene, sorted.
std::vector<std::u16string> DimensionTexts(std::intptr_t handle) {
  std::vector<std::u16string> texts;
  auto* scene = reinterpret_cast<qnlab::qnGeomScene*>(handle);
  qnlab::qnGeomProductList* products = scene ? scene->get_product_list() : nullptr;
  for (std::int32_t i = 0; products && i < products->size(); ++i) {
    auto* part = qnlab::geom_cast<qnlab::qnGeomPart>(products->get_product(i));
    if (!part) continue;
    qnlab::qnGeomSceneEntriesList& geometry = part->get_geometry();
    for (std::int32_t k = 0; k < geometry.size(); ++k)
      if (auto* entry = qnlab::geom_cast<qnlab::qnGeomEntry2D>(geometry.get_item(k)))
        for (const qnlab::qnGeomText2D& text : entry->texts)
          if (text.layer == u"DIM") texts.push_back(text.text);
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Counts its saves and keeps nothing on disk.
class CountingSettings : public CVepSettings {
 public:
  bool Save() override {
    ++saves;
    return true;
  }
  int saves = 0;
};

class SettingsDialogTest : public ShellWindowsTest {
 protected:
  std::unique_ptr<CExtSettingsDlg> Dialog(int startPage, bool prices, bool order) {
    Config()->SetDisplayPriceSettings(prices);
    Config()->SetDisplayOrderSettings(order);
    auto dialog = std::make_unique<CExtSettingsDlg>(Frame());
    dialog->SetGUIHelper(Helper());
    dialog->SetStartPage(startPage);
    dialog->SetSettings(&settings_);
    dialog->SetKernelClient(app_->GetQnHelper());
    return dialog;
  }
  std::vector<std::wstring> PageKeys(CExtSettingsDlg& dialog) {
    std::vector<std::wstring> keys;
    for (const auto& page : dialog.GetPages()) keys.push_back(page.key + L":" + std::to_wstring(page.page));
    return keys;
  }
  CountingSettings settings_;
};

TEST_F(SettingsDialogTest, OffersPagesByTheCatalogueAndKeepsOrderAtPageThree) {
  ASSERT_TRUE(Start());
  const struct {
    bool prices, order;
    int start;
    bool offered;
    int current;
  } cases[] = {{false, false, 2, false, 0}, {true, true, 5, false, 0}, {true, true, -1, false, 0},
               {true, false, 2, true, 2},   {false, true, 3, true, 3}, {false, false, 1, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    Config()->SetDisplayPriceSettings(c.prices);
    Config()->SetDisplayOrderSettings(c.order);
    CExtSettingsDlg dialog(Frame());
    dialog.SetGUIHelper(Helper());
    EXPECT_EQ(dialog.SetStartPage(c.start), c.offered);
    EXPECT_EQ(dialog.GetCurrentPage(), c.current);
  }
  // Asked before it knows the GUI helper, the dialog judges pages 2 and 3 not offered.
  CExtSettingsDlg early(Frame());
  EXPECT_FALSE(early.SetStartPage(3));
  EXPECT_EQ(early.GetCurrentPage(), 0);

  auto dialog = Dialog(3, false, true);
  ASSERT_TRUE(dialog->BuildDialog());
  EXPECT_EQ(PageKeys(*dialog), (std::vector<std::wstring>{L"ROOT:-1", L"COMMON:0", L"CAD:1", L"ORDER:3"}));
  EXPECT_EQ(dialog->GetTaskPanel()->GetItemCount(), 3);
  EXPECT_EQ(dialog->FindItem(L"Prices"), nullptr);
  EXPECT_NE(dialog->FindItem(L"customername"), nullptr);  // keys without regard to case
}

// The frame gives the dialog its helper before the start page, so the extended bill's page 3 opens.
TEST_F(SettingsDialogTest, TheFrameOpensTheOrderPageWhenItIsOffered) {
  ASSERT_TRUE(Start());
  Config()->SetDisplayOrderSettings(true);
  int opened = -1;
  dialogs_.answer = [&](wxDialog* shown) {
    if (auto* settings = dynamic_cast<CExtSettingsDlg*>(shown)) opened = settings->GetCurrentPage();
    return wxID_CANCEL;
  };
  Frame()->OnOptions(3);
  EXPECT_EQ(opened, 3);
}

TEST_F(SettingsDialogTest, OkWritesEveryItemOnceAndCancelKeepsTheChosenLanguage) {
  ASSERT_TRUE(Start());
  settings_.SetCustomerTitle(L"Dr.");
  settings_.SetLanguage(100);
  settings_.SetCompanyName(L"Acme");
  auto dialog = Dialog(0, true, true);
  ASSERT_TRUE(dialog->BuildDialog());
  // A stored title that is neither translated title shows the male one.
  CExtSettingsDlg::SettingsItem* title = dialog->FindItem(L"CustomerTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->item->GetValueAsString(), Helper()->GetText(L"Text_CustomerMale"));

  // Another language is kept at once, before OK; Cancel saves nothing.
  CExtSettingsDlg::SettingsItem* language = dialog->FindItem(L"Language");
  ASSERT_NE(language, nullptr);
  CLanguageEntryList* languages = Helper()->GetDataContainer()->GetLanguageEntryList();
  ASSERT_GE(languages->GetCount(), 2);
  const int other = languages->GetIdAt(1) == 100 ? languages->GetIdAt(0) : languages->GetIdAt(1);
  language->item->SetChoiceSelection(language->item->GetChoices().Index(languages->GetNameById(other)));
  dialog->OnGridValueChanged(language->item);
  EXPECT_EQ(settings_.GetLanguage(), other);
  EXPECT_EQ(settings_.saves, 0);

  dialog->OnOK();
  EXPECT_EQ(settings_.saves, 1);
  EXPECT_EQ(settings_.GetCustomerTitle(), Helper()->GetText(L"Text_CustomerMale"));
  EXPECT_EQ(settings_.GetCompanyName(), L"Acme");
  EXPECT_EQ(settings_.GetBgColor2D(), L"255;255;255");  // white when nothing was stored
  EXPECT_FALSE(settings_.GetFormat3D().empty());        // the first format when none was stored
}

TEST_F(SettingsDialogTest, EveryPageShows) {
  ASSERT_TRUE(Start());
  auto dialog = Dialog(0, true, true);
  ASSERT_TRUE(dialog->BuildDialog());
  dialog->Show();
  for (const auto& [id, name] : {std::pair{127, "common"}, {232, "cad"}, {233, "prices"}, {32769, "order"}}) {
    dialog->ClickPage(id);
    qn_test::pump_a_little(100);
    for (const auto& page : dialog->GetPages())
      if (page.category) {
        EXPECT_EQ(page.category->IsVisible(), page.page == dialog->GetCurrentPage()) << name;
      }
    qn_test::save_shot(dialog.get(), "shell", std::string("options_") + name + ".png");
  }
  dialog->Hide();
}

class DrawingCommandsTest : public ShellWindowsTest {
 protected:
  void SetUp() override {
    ShellWindowsTest::SetUp();
    // The drawing generator and its templates lie below the data folder, as they do beside the program.
    fs::create_directories(data_ / "kernel" / "TarvikMini");
    fs::copy(kBin / "templates", data_ / "templates", fs::copy_options::recursive);
    // The generator is started from there by a script that runs the built one (its libraries lie beside it).
    const fs::path generator = data_ / "kernel" / "TarvikMini" / "TarvikMini";
    // It notes the layout file it is given.
    generatorArgs_ = tmp_.path() / "generator-args.txt";
    std::ofstream(generator) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << generatorArgs_.string() << "'\nexec '"
                             << (kBin / "kernel" / "TarvikMini" / "TarvikMini").string() << "' \"$@\"\n";
    chmod(generator.c_str(), 0755);
    // A recording "xdg-open" first on the path.
    const fs::path tools = tmp_.path() / "tools";
    fs::create_directories(tools);
    record_ = tmp_.path() / "opened.txt";
    std::ofstream(tools / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record_.string() << "'\n";
    chmod((tools / "xdg-open").c_str(), 0755);
    path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (tools.string() + ":" + path_).c_str(), 1);
    // The message boxes, by their text; the information before a drawing and a replacement question are
    // answered by `replace`.
    dialogs_.answer = [this](wxDialog* shown) {
      auto* box = dynamic_cast<wxMessageDialog*>(shown);
      if (!box) return int(wxID_OK);
      messages_.push_back(box->GetMessage().ToStdWstring());
      return (box->GetMessageDialogStyle() & wxYES_NO) ? (replace_ ? int(wxID_YES) : int(wxID_NO)) : int(wxID_OK);
    };
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    ShellWindowsTest::TearDown();
  }
  bool StartOnArticle() {
    return Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())});
  }
  // The chooser answers the file `target` names when asked, and notes the name it was offered.
  void ChooseFileNotingProposal(const fs::path& target, std::wstring& proposed) {
    Frame()->SetFileChooser([&target, &proposed](const std::wstring& defaultName, std::wstring& chosen) {
      proposed = defaultName;
      chosen = ToWide(target.string());
      return true;
    });
  }
  void ChooseFile(const fs::path& path) {
    Frame()->SetFileChooser([path](const std::wstring&, std::wstring& chosen) {
      chosen = ToWide(path.string());
      return true;
    });
  }
  CVepViewer_Doc* Document() { return Frame()->GetActiveDocument(); }
  // The message boxes shown that start with the text.
  std::vector<std::wstring> Messages(const std::wstring& start) const {
    std::vector<std::wstring> found;
    for (const auto& text : messages_)
      if (text.rfind(start, 0) == 0) found.push_back(text);
    return found;
  }
  fs::path record_, generatorArgs_;
  std::string path_;
  std::vector<std::wstring> messages_;
  bool replace_ = false;
};

TEST_F(DrawingCommandsTest, TitleFieldsNameTheArticleOrElseItsGroup) {
  ASSERT_TRUE(StartOnArticle());
  CVepParameterList fields;
  Frame()->FillTitleFields(fields);
  ASSERT_EQ(fields.GetCount(), 18);
  const auto value = [&](int index) { return fields.GetAt(index)->GetValue(); };
  EXPECT_EQ(fields.GetAt(0)->GetName(), L"DRAWING");
  EXPECT_EQ(value(0), L"W-1020");
  EXPECT_EQ(fields.GetAt(13)->GetName(), L"PARTNO");
  EXPECT_EQ(value(13), L"W-1020");
  EXPECT_EQ(fields.GetAt(17)->GetName(), L"NAME_VER");
}

// Through the drawing generator: a name typed without extension in a folder with a dot gets ".pdf", the
// generator reads its layout file beside it (the same name with ".xml", gone after the run), and the PDF goes
// to the desktop's opener. A file of the layout's name is replaced only when the user says Yes.
TEST_F(DrawingCommandsTest, GeneratorMakesAPdfThatIsOpened) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetDimensionalDrawingMode(1);
  Config()->SetDimensionalDrawingFileName(L"dimension_drawing_a3.xml");
  const fs::path folder = tmp_.path() / "out.v2";
  fs::create_directories(folder);
  ChooseFile(folder / "drawing");
  const std::wstring question = L"File '" + ToWide((folder / "drawing.xml").string()) + L"'";

  Frame()->OnDimensionalDrawing();
  EXPECT_TRUE(Messages(L"Error").empty());
  EXPECT_TRUE(Messages(question).empty()) << "nothing to replace, nothing asked";
  EXPECT_TRUE(fs::exists(folder / "drawing.pdf"));
  EXPECT_FALSE(fs::exists(folder / "drawing.xml"));
  EXPECT_EQ(ReadText(generatorArgs_), (folder / "drawing.xml").string() + "\n");
  EXPECT_EQ(ReadText(record_), (folder / "drawing.pdf").string() + "\n");

  // No keeps the user's file and ends as a cancel: nothing runs, nothing opens.
  fs::remove(folder / "drawing.pdf");
  std::ofstream(folder / "drawing.xml") << "mine";
  Frame()->OnDimensionalDrawing();
  EXPECT_EQ(Messages(question).size(), 1u);
  EXPECT_EQ(ReadText(folder / "drawing.xml"), "mine");
  EXPECT_FALSE(fs::exists(folder / "drawing.pdf"));
  EXPECT_EQ(ReadText(generatorArgs_), (folder / "drawing.xml").string() + "\n");

  // Yes lets the run replace it.
  replace_ = true;
  Frame()->OnDimensionalDrawing();
  EXPECT_EQ(Messages(question).size(), 2u);
  EXPECT_TRUE(fs::exists(folder / "drawing.pdf"));
  EXPECT_FALSE(fs::exists(folder / "drawing.xml"));
  EXPECT_TRUE(Messages(L"Error").empty());
}

// An opener that cannot be started: the message carries the system's error code (ENOENT), not the
// opener's result (31).
TEST_F(DrawingCommandsTest, AFailedOpenerReportsTheSystemErrorCode) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetDimensionalDrawingMode(1);
  Config()->SetDimensionalDrawingFileName(L"dimension_drawing_a3.xml");
  ChooseFile(tmp_.path() / "drawing.pdf");
  const fs::path empty = tmp_.path() / "no tools";
  fs::create_directories(empty);
  setenv("PATH", empty.c_str(), 1);
  Frame()->OnDimensionalDrawing();
  setenv("PATH", path_.c_str(), 1);
  EXPECT_TRUE(fs::exists(tmp_.path() / "drawing.pdf"));
  EXPECT_EQ(Messages(L"Error creating PDF file"),
            std::vector<std::wstring>{L"Error creating PDF file: " + std::to_wstring(ENOENT)});
}

// The data sheet: offered for the bill first, the article's name proposed, written by the library's "PDF 3D"
// export with ".pdf" added to a name typed without one, and handed to the desktop's opener. A file that
// cannot be written is said with its path and the system's reason, and nothing is opened.
TEST_F(DrawingCommandsTest, DataSheetIsWrittenAndOpened) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetBomEnabled(true);
  const size_t entries = Document()->GetBom()->GetEntries().size();
  std::wstring proposed;
  fs::path target = tmp_.path() / "sheet";
  ChooseFileNotingProposal(target, proposed);
  Frame()->OnSavePdf3D();
  // The name the CAD exports of the article get.
  EXPECT_EQ(proposed, Frame()->GenerateExportFileName(L"PDF 3D") + L".pdf");
  EXPECT_EQ(proposed.substr(0, 6), L"W_1020");
  EXPECT_EQ(Document()->GetBom()->GetEntries().size(), entries + 1);
  EXPECT_EQ(ReadText(tmp_.path() / "sheet.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(ReadText(record_), (tmp_.path() / "sheet.pdf").string() + "\n");
  EXPECT_TRUE(Messages(L"The data sheet").empty());

  target = tmp_.path() / "no such folder" / "sheet.pdf";
  Frame()->OnSavePdf3D();
  EXPECT_EQ(Messages(L"The data sheet"),
            std::vector<std::wstring>{L"The data sheet " + target.wstring() + L" could not be written: " +
                                      ToWide(std::strerror(ENOENT))});
  EXPECT_EQ(ReadText(record_), (tmp_.path() / "sheet.pdf").string() + "\n");
}

// The data sheet's save dialog offers its file type by the type's name; the article's name is the proposed
// file name, in the name field.
TEST_F(DrawingCommandsTest, TheDataSheetDialogNamesTheFileType) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetBomEnabled(false);
  wxString wildcard;
  wxString proposed;
  const auto boxes = dialogs_.answer;
  dialogs_.answer = [&](wxDialog* shown) {
    auto* save = dynamic_cast<wxFileDialog*>(shown);
    if (!save) return boxes(shown);
    wildcard = save->GetWildcard();
    proposed = save->GetFilename();
    return int(wxID_CANCEL);
  };
  Frame()->OnSavePdf3D();
  dialogs_.answer = boxes;
  EXPECT_EQ(wildcard, "PDF files (*.pdf)|*.pdf");
  EXPECT_EQ(proposed, Frame()->GenerateExportFileName(L"PDF 3D") + L".pdf");
}

// A written sheet that no program shows is said once, in a box and on standard error, with where it lies and
// why; the opener's own lines (one per program it looked for) stay off the terminal.
TEST_F(DrawingCommandsTest, ASheetNoProgramShowsIsSaidWithWhereItLiesAndWhy) {
  ASSERT_TRUE(StartOnArticle());
  const fs::path tools = tmp_.path() / "tools";
  std::ofstream(tools / "xdg-open", std::ios::trunc)
      << "#!/bin/sh\nfor p in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do echo \"xdg-open: browser$p: not found\" >&2; "
         "done\necho \"no method available for opening '$1'\" >&2\nexit 3\n";
  const fs::path target = tmp_.path() / "sheet.pdf";
  ChooseFile(target);
  testing::internal::CaptureStderr();
  Frame()->OnSavePdf3D();
  const std::string error = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(fs::exists(target));
  const std::wstring said =
      target.wstring() + L" was written, but cannot be opened: xdg-open found no program to open it";
  EXPECT_EQ(Messages(target.wstring()), std::vector<std::wstring>{said});
  EXPECT_EQ(error, ToNarrow(Helper()->GetApplicationTitle() + L": " + said) + "\n");
}

// The flange's data sheet lists its questions by their captions with the answers as the configuration
// view shows them (no variable names, no markers), gives the weight the bill gives one piece, and the status
// bar says where it was written.
TEST_F(DrawingCommandsTest, DataSheetSaysWhatTheUserSees) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetBomEnabled(true);
  Frame()->SelectProductgroup(21, 1);
  Frame()->GetArticleView()->SelectArticleByNumber(L"F-3080");
  ASSERT_EQ(Document()->GetCurrentArticleNumber(), L"F-3080");
  std::wstring proposed;
  const fs::path target = tmp_.path() / "flange.pdf";
  ChooseFileNotingProposal(target, proposed);
  Frame()->OnSavePdf3D();
  EXPECT_EQ(proposed, Frame()->GenerateExportFileName(L"PDF 3D") + L".pdf");
  EXPECT_EQ(proposed.substr(0, 6), L"F_3080");
  ASSERT_TRUE(fs::exists(target));
  EXPECT_NE(Frame()->GetStatusBar()->GetStatusText(0).find(target.string()), wxString::npos)
      << Frame()->GetStatusBar()->GetStatusText(0);

  const fs::path text = tmp_.path() / "flange.txt";
  ASSERT_EQ(platform::run_program("pdftotext", {"-layout", target.string(), text.string()}, std::chrono::seconds(60))
                .exit_code,
            0);
  const std::string sheet = ReadText(text);
  // Every question the configuration view shows, with its answer, is on the sheet.
  qnQuestAnswItem question;
  int shown = 0;
  for (int index = 0; Document()->GetQuestion(index, question); ++index) {
    const std::string caption = platform::utf16_to_utf8(question.get_question_text(true).c_str());
    const std::string answer = platform::utf16_to_utf8(question.get_answer_text(true).c_str());
    if (caption == "Nominal size" || caption == "Pressure rating" || caption == "Face") {
      ++shown;
      EXPECT_NE(sheet.find(caption), std::string::npos) << caption << " in " << sheet;
      EXPECT_NE(sheet.find(answer), std::string::npos) << answer << " in " << sheet;
    }
  }
  EXPECT_EQ(shown, 3);
  for (const char* name : {"table.", "==", "DrawingMode", "InternalParameters"})
    EXPECT_EQ(sheet.find(name), std::string::npos) << name << " in " << sheet;
  // One weight: the bill's for one piece.
  const CBOMEntry& entry = Document()->GetBom()->GetEntries().back();
  const std::string weight = ToNarrow(CVepStringUtil::FormatDoubleDigits(
      entry.GetWeight(1, true, false) / std::max(1, entry.GetEffectiveQuantity(1, true)), 3, L""));
  EXPECT_EQ(weight, "4.35");
  EXPECT_NE(sheet.find(weight), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("4.516"), std::string::npos) << sheet;
  // Titled with the article, not its model; the attributes under the catalogue's captions with their units.
  EXPECT_EQ(sheet.find("F-3080 Weld-neck flange"), sheet.find_first_not_of(" \n\f")) << sheet;
  for (const char* caption : {"Article number", "Description", "Weight [kg]", "Quantity"})
    EXPECT_NE(sheet.find(caption), std::string::npos) << caption << " in " << sheet;
  for (const char* name : {"ORDERNO", "DESCRIPTION", "WEIGHT", "QUANTITY"})
    EXPECT_EQ(sheet.find(name), std::string::npos) << name << " in " << sheet;
}

// Help hands the catalogue's help document of the master language to the desktop's opener.
TEST_F(DrawingCommandsTest, HelpOpensTheCataloguesDocument) {
  ASSERT_TRUE(StartOnArticle());
  const std::wstring name = L"FrameHelp" + std::to_wstring(getpid()) + L".pdf";
  const fs::path document =
      kBin / "Help" / std::to_string(Helper()->GetDataContainer()->GetMasterLanguage()) / ToNarrow(name);
  fs::create_directories(document.parent_path());
  std::ofstream(document) << "help";
  Config()->SetHelpFile(name);
  const auto help = [&] {
    wxCommandEvent event(wxEVT_MENU, shell_ids::ID_HELP);
    app_->ProcessEvent(event);
  };
  Config()->SetDisplayHelp(false);
  help();
  EXPECT_FALSE(fs::exists(record_));
  Config()->SetDisplayHelp(true);
  help();
  const std::string opened = ReadText(record_);
  fs::remove(document);
  EXPECT_EQ(opened, document.string() + "\n");
}

// The dimension drawing of the stepped shaft, from the 3D pane's command and from the 2D pane's button: each
// dimensions what its view shows, the whole length and both steps with their diameters and lengths.
TEST_F(DrawingCommandsTest, BothDimensionDrawingsDimensionEveryStep) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetDimensionalDrawingMode(0);
  Frame()->SelectProductgroup(12, 1);
  Frame()->GetArticleView()->SelectArticleByNumber(L"W-2030");
  ASSERT_EQ(Document()->GetCurrentArticleNumber(), L"W-2030");
  CPreview2DBar* pane = Frame()->GetPreview2DBar();
  ASSERT_NE(pane, nullptr);
  std::vector<std::vector<std::u16string>> drawn;
  const auto boxes = dialogs_.answer;
  dialogs_.answer = [&](wxDialog* shown) {
    auto* drawing = dynamic_cast<CDimensionalDrawingDlg*>(shown);
    if (!drawing) return boxes(shown);
    drawn.push_back(DimensionTexts(drawing->GetProjectedScene()));
    return int(wxID_OK);
  };
  Frame()->OnDimensionalDrawing();
  pane->OnCommand(CPreview2DBar::IdMaximised);
  dialogs_.answer = boxes;
  const std::vector<std::u16string> measures{u"200", u"200", u"400", u"\u230025", u"\u230030"};
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], measures) << "the 3D pane's command";
  EXPECT_EQ(drawn[1], measures) << "the 2D pane's button";
}

// A template that climbs out of its folder is refused after the information and before anything is asked.
TEST_F(DrawingCommandsTest, ATemplateOutsideItsFolderIsRefused) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetDimensionalDrawingMode(1);
  bool asked = false;
  Frame()->SetFileChooser([&](const std::wstring&, std::wstring&) { return asked = true; });
  for (const wchar_t* outside : {L"../XML/Vep_XML_allgemein.xml", L"/etc/passwd", L"sub/../../x.xml", L"..\\x.xml"}) {
    Config()->SetDimensionalDrawingFileName(outside);
    Frame()->OnDimensionalDrawing();
    EXPECT_FALSE(asked) << ToNarrow(outside);
  }
  EXPECT_FALSE(fs::exists(record_));
}

// Mode 0 when the library cannot clone the assembly: the progress window goes and no dialog opens.
TEST_F(DrawingCommandsTest, AFailingCloneEndsTheInteractiveWay) {
  ASSERT_TRUE(StartOnArticle());
  Config()->SetDimensionalDrawingMode(0);
  dialogs_.seen.clear();
  setenv("QNLAB_API_FAULTS", "call:qnApiAssembly_Clone", 1);
  Frame()->OnDimensionalDrawing();
  unsetenv("QNLAB_API_FAULTS");
  EXPECT_EQ(dialogs_.seen.size(), 1u);  // the information only
  qn_test::pump_a_little(50);
  for (wxWindow* window : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<CProgressWnd*>(window), nullptr);
}

}  // namespace
