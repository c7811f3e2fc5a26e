// Printing and exporting the bill through our report engine, read back from the engine's call log.
#include "configurator/bom/ll_exporter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "bom_test_support.h"
#include "configurator/bom/bom_io_util.h"
#include "configurator/bom/ll_engine.h"
#include "configurator/catalogue/container/gui_config.h"
#include "platform/text_codec.h"
#include "qn_test_paths.h"
#include "report_log.h"
#include "support/font_caches.h"
#include "support/message_recorder.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"

using bom_test::Definitions;
using bom_test::Entry;
using bom_test::LoggedCall;
using bom_test::ReadCallLog;

namespace {

const std::string kReports = std::string(QN_TEST_DATA_DIR) + "/bom/report/";

bool WaitForFile(const std::filesystem::path& path) {
  for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) usleep(10000);
  return std::filesystem::exists(path);
}

// The text a reader of the PDF sees, each line's blanks made one.
std::string PdfText(const std::filesystem::path& pdf) {
  std::string out;
  if (FILE* pipe = popen(("pdftotext '" + pdf.string() + "' -").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::string Unzipped(const std::filesystem::path& archive, const std::string& member) {
  std::string out;
  if (FILE* pipe = popen(("unzip -p '" + archive.string() + "' " + member).c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class ReportExport : public testing::Test {
 protected:
  void SetUp() override {
    CLLEngine::SetLibraryPath(std::string(QN_BINARY_DIR) + "/bin/LL/libCULL12.so");
    setenv("QNLAB_REPORT_LOG", log_.c_str(), 1);
    setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
    setenv("QNLAB_REPORT_EXPORT_PATH", tmp_.path().c_str(), 1);
    unsetenv("QNLAB_REPORT_CANCEL_AT");
    // A recording xdg-open, so that a shown result opens nothing.
    const std::filesystem::path bin = tmp_.path() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$@\" >> \"" << (tmp_.path() / "opened").string() << "\"\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);

    catalogue_.Text(L"Text_Position", L"Pos.");
    // Also the bill's export names: "text_stueckliste" is looked up without regard to case.
    catalogue_.Text(L"Text_Stueckliste", L"Bill");
    catalogue_.Text(L"Text_LLPrintingOn", L"Printing on %s (%s) %s %d");
    catalogue_.Text(L"Text_LLPrintError", L"Cannot print");
    catalogue_.Text(L"Text_OnDemand", L"ask us");
    io_.SetDataContainer(&catalogue_.container);
    io_.SetBOM(&bom_);
    bom_.AddEntry(Entry(L"A-1", 2));
    CBOMEntry second = Entry(L"B-2", 3);
    second.length = L"-1";
    second.width = L"300";
    second.AddChild(Entry(L"C-3", 2), false);
    second.AddChild(Entry(L"D-4", 1), false);
    bom_.AddEntry(second);
  }
  void TearDown() override { CLLEngine::SetLibraryPath({}); }

  // A project of the test data by name, or any project by its absolute path.
  bool Run(const std::string& project, const std::string& kind) {
    const std::string path = project.front() == '/' ? project : kReports + project;
    return io_.SaveWithOptions("listlabel", std::filesystem::path(path).wstring(), kind, 0);
  }
  std::vector<LoggedCall> Calls() const { return ReadCallLog(log_); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const LoggedCall& call : Calls()) n += call.name == name;
    return n;
  }

  qn_test::scoped_tmpdir tmp_;
  qn_test::scoped_env env_{"QNLAB_REPORT_LOG",       "QNLAB_REPORT_NO_DIALOGS", "QNLAB_REPORT_EXPORT_PATH",
                           "QNLAB_REPORT_CANCEL_AT", "QNLAB_REPORT_PRINT_TO",   "PATH"};
  std::filesystem::path log_ = tmp_.path() / "calls.log";
  bom_test::CountingGuids guids_;
  bom_test::Catalogue catalogue_;
  CBOM bom_;
  CExtBOMIOUtil io_;
};

TEST_F(ReportExport, PdfRunsTheCallsInOrderWithNestedPositionsAndMultipliedQuantities) {
  ASSERT_TRUE(Run("three_rows.xml", "PDF"));
  const std::vector<std::string> skip = {"LlDefineVariableW",      "LlDefineFieldExtW",     "LlDefineFieldW",
                                         "LlPrintIsVariableUsedW", "LlPrintIsFieldUsedW",   "LlPrintSetBoxTextW",
                                         "LlPrintFields",          "LlPrintGetCurrentPage", "LlPrint"};
  const std::vector<std::string> expected = {"LlJobOpen",
                                             "LlSetOptionStringW",
                                             "LlSetOption",
                                             "LlSetOption",
                                             "LlDefineVariableStart",
                                             "LlDefineVariableExtW",
                                             "LlDefineFieldStart",
                                             "LlPrintWithBoxStartW",
                                             "LlPrintSetOption",
                                             "LlPrintSetOption",
                                             "LlPrintSetOption",
                                             "LlXSetParameterW",
                                             "LlXSetParameterW",
                                             "LlXSetParameterW",
                                             "LlXSetParameterW",
                                             "LlPrintSetOptionStringW",
                                             "LlPrintGetOptionStringW",
                                             "LlDefineVariableExtW",
                                             "LlPrintGetPrinterInfoW",
                                             "LlPrintFieldsEnd",
                                             "LlXGetParameterW",
                                             "LlXGetParameterW",
                                             "LlPrintEnd",
                                             "LlPrintEnd",
                                             "LlJobClose"};
  const auto calls = Calls();
  EXPECT_EQ(bom_test::CallNames(calls, skip), expected);
  // Rows 1, 2, 2.1, 2.2 (row 2.2 is the fourth row, so it is handed again on page 2).
  EXPECT_EQ(Definitions(calls, "LlDefineFieldW", "BOM.BOMPOS"),
            (std::vector<std::string>{"1", "2", "2.1", "2.2", "2.2"}));
  EXPECT_EQ(Definitions(calls, "LlDefineFieldW", "BOM.BOMQuantity"),
            (std::vector<std::string>{"2", "3", "6", "3", "3"}));
  EXPECT_EQ(Definitions(calls, "LlDefineFieldW", "BOM.BOMLength")[1], " x 300");
  // The page break: -998, then LlPrint opens page 2, and the row is placed there.
  std::vector<std::string> around;
  for (const LoggedCall& call : calls)
    if (call.name == "LlPrintFields" || call.name == "LlPrint")
      around.push_back(call.name + "=" + std::to_string(call.result));
  EXPECT_EQ(around, (std::vector<std::string>{"LlPrint=0", "LlPrintFields=0", "LlPrintFields=0", "LlPrintFields=0",
                                              "LlPrintFields=-998", "LlPrint=0", "LlPrintFields=0"}));
  // Printing-on goes through the safe filler: two texts, the rest stays as written.
  const auto box =
      std::find_if(calls.rbegin(), calls.rend(), [](const LoggedCall& c) { return c.name == "LlPrintSetBoxTextW"; });
  ASSERT_NE(box, calls.rend());
  EXPECT_EQ(box->args[1], "Printing on PDF (Bill.pdf) %s %d");
  const std::string pdf = bom_test::ReadBytes(tmp_.path() / "Bill.pdf");
  ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
  // Shown result: the recording xdg-open received the file.
  EXPECT_TRUE(WaitForFile(tmp_.path() / "opened"));
}

TEST_F(ReportExport, AVariableTheProjectDoesNotUseKeepsItsDefaultOnly) {
  bom_.SetResponsibleFax(L"+49 1");
  ASSERT_TRUE(Run("three_rows.xml", "PDF"));
  EXPECT_EQ(Definitions(Calls(), "LlDefineVariableW", "CustomerFax"), std::vector<std::string>{"CustomerFax"});
  std::filesystem::remove(log_);
  ASSERT_TRUE(Run("with_header.xml", "PDF"));
  EXPECT_EQ(Definitions(Calls(), "LlDefineVariableW", "CustomerFax"),
            (std::vector<std::string>{"CustomerFax", "+49 1"}));
}

TEST_F(ReportExport, RowTextsFollowTheEdgeRules) {
  bom_.GetEntries()[0].length = L"1000";
  bom_.GetEntries()[0].width = L"0.000";
  ASSERT_TRUE(Run("three_rows.xml", "PDF"));
  const auto calls = Calls();
  const auto lengths = Definitions(calls, "LlDefineFieldW", "BOM.BOMLength");
  ASSERT_GE(lengths.size(), 2u);
  EXPECT_EQ(lengths[0], "1000");
  EXPECT_EQ(lengths[1], " x 300");
  // No price and no base price: the on-demand text; no definition of an unused field.
  EXPECT_EQ(Definitions(calls, "LlDefineFieldW", "BOM.BOMPrice")[0], "ask us");
  EXPECT_TRUE(Definitions(calls, "LlDefineFieldW", "BOM.BOMArtNr").empty());
}

TEST_F(ReportExport, ExportFolderIsOfferedAgainAfterTheUserChoseIt) {
  const std::filesystem::path chosen = tmp_.path() / "chosen";
  std::filesystem::create_directories(chosen);
  setenv("QNLAB_REPORT_EXPORT_PATH", chosen.c_str(), 1);
  ASSERT_TRUE(Run("three_rows.xml", "XLS"));
  auto keys = [](const std::vector<LoggedCall>& calls) {
    std::vector<std::string> out;
    for (const LoggedCall& call : calls)
      if (call.name == "LlXSetParameterW") out.push_back(call.args[2] + " " + call.args[3]);
    return out;
  };
  EXPECT_EQ(keys(Calls()), (std::vector<std::string>{"PDF Export.File", "PDF Export.ShowResult", "XLS Export.File",
                                                     "XLS Export.ShowResult"}));
  EXPECT_EQ(io_.GetExporter().GetExportPath(), chosen.wstring());
  // The workbook: an xlsx under the given name, every text a string cell.
  const std::string strings = Unzipped(chosen / "Bill.xls", "xl/sharedStrings.xml");
  EXPECT_NE(strings.find("2.1"), std::string::npos);
  EXPECT_EQ(Unzipped(chosen / "Bill.xls", "xl/worksheets/sheet1.xml").find("<f>"), std::string::npos);

  std::filesystem::remove(log_);
  unsetenv("QNLAB_REPORT_EXPORT_PATH");
  ASSERT_TRUE(Run("three_rows.xml", "PDF"));
  const auto calls = Calls();
  EXPECT_EQ(keys(calls),
            (std::vector<std::string>{"PDF Export.File", "PDF Export.Path", "XLS Export.Path", "PDF Export.ShowResult",
                                      "XLS Export.File", "XLS Export.ShowResult"}));
  EXPECT_TRUE(std::filesystem::exists(chosen / "Bill.pdf"));
}

TEST_F(ReportExport, CancelEndsTheJobAtEveryStage) {
  const struct {
    const char* kind;
    const char* dialogs;
    const char* cancelAt;
    bool result;
    bool rows;
  } cases[] = {
      {"PRINT", "cancel", "", false, false},  // options dialog
      {"", "cancel", "", false, false},       // options dialog of the user's choice
      {"PDF", "cancel", "", false, false},    // export dialog, before the first page
      {"PDF", "ok", "1", false, false},       // progress box before the rows
      {"PDF", "ok", "4", true, true},         // progress box during the rows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.dialogs + " " + c.cancelAt);
    std::filesystem::remove(log_);
    setenv("QNLAB_REPORT_NO_DIALOGS", c.dialogs, 1);
    setenv("QNLAB_REPORT_CANCEL_AT", c.cancelAt, 1);
    qn_test::message_recorder messages;
    EXPECT_EQ(Run("three_rows.xml", c.kind), c.result);
    EXPECT_TRUE(messages.texts().empty());
    const int placed = Count("LlPrintFields");
    EXPECT_EQ(placed > 0, c.rows);
    EXPECT_LT(placed, 4);
    EXPECT_EQ(Calls().back().name, "LlJobClose");
    EXPECT_EQ(Count("LlPrintFieldsEnd"), 0);
  }
}

TEST_F(ReportExport, AnUnreadableProjectShowsThePrintErrorUnderTheCaption) {
  qn_test::message_recorder messages;
  EXPECT_FALSE(Run("missing.xml", "PDF"));
  ASSERT_EQ(messages.texts(), std::vector<std::wstring>{L"Cannot print"});
  EXPECT_EQ(messages.captions()[0], catalogue_.container.GetApplicationTitle());
  EXPECT_EQ(Calls().back().name, "LlJobClose");
}

TEST_F(ReportExport, WithoutTheEngineOrABillNothingPrints) {
  CLLEngine::SetLibraryPath(tmp_.path() / "none.so");
  {
    // A missing engine is said, naming the engine and its file, in the box and on standard error.
    qn_test::message_recorder messages;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Run("three_rows.xml", "PDF"));
    const std::string error = testing::internal::GetCapturedStderr();
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find(L"The report engine is missing"), std::wstring::npos);
    EXPECT_NE(messages.texts()[0].find((tmp_.path() / "none.so").wstring()), std::wstring::npos);
    EXPECT_NE(error.find("The report engine is missing or cannot be used: " + (tmp_.path() / "none.so").string()),
              std::string::npos)
        << error;
  }
  CLLExporterVep exporter;
  EXPECT_EQ(exporter.Print(L"x", nullptr, &catalogue_.container, L"PDF", 0), 0);
  EXPECT_EQ(exporter.Print(L"x", &bom_, nullptr, L"PDF", 0), 0);
  EXPECT_FALSE(std::filesystem::exists(log_));
}

TEST_F(ReportExport, EmptyBillPrintsTheVariablesAndNoRow) {
  bom_.Clear();
  ASSERT_TRUE(Run("with_header.xml", "PDF"));
  const auto calls = Calls();
  EXPECT_EQ(Count("LlPrintFields"), 0);
  const auto box =
      std::find_if(calls.begin(), calls.end(), [](const LoggedCall& c) { return c.name == "LlPrintSetBoxTextW"; });
  ASSERT_NE(box, calls.end());
  EXPECT_EQ(box->args[2], "100");
}

TEST_F(ReportExport, ExportNamesComeFromTheBillsTitle) {
  bom_test::Catalogue titled;
  titled.Text(L"Text_Stueckliste", L"St\u00fcck liste/..");
  io_.SetDataContainer(&titled.container);
  ASSERT_TRUE(Run("three_rows.xml", "PDF"));
  EXPECT_EQ(io_.GetExporter().GetPdfFileName(), L"St_ck_liste_.pdf");
  EXPECT_EQ(io_.GetExporter().GetExcelFileName(), L"St_ck_liste_.xls");
  EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "St_ck_liste_.pdf"));
}

TEST_F(ReportExport, PreviewFilesAreDeletedAfterThePreview) {
  // No windows run here, so the preview cannot be shown: that is a failure, and its files still go.
  EXPECT_FALSE(Run("three_rows.xml", "PRINTPREVIEW"));
  const auto names = bom_test::CallNames(Calls(), {});
  const auto display = std::find(names.begin(), names.end(), "LlPreviewDisplayW");
  ASSERT_NE(display, names.end());
  EXPECT_EQ(*(display + 1), "LlPreviewDeleteFilesW");
  EXPECT_EQ(Count("LlPrintOptionsDialogW"), 0);
}

TEST_F(ReportExport, PrintWritesPagesThroughTheOptionsDialog) {
  const std::filesystem::path pages = tmp_.path() / "pages";
  std::filesystem::create_directories(pages);
  setenv("QNLAB_REPORT_PRINT_TO", pages.c_str(), 1);
  ASSERT_TRUE(Run("three_rows.xml", "PRINT"));
  EXPECT_EQ(Count("LlPrintOptionsDialogW"), 1);
  EXPECT_TRUE(std::filesystem::exists(pages / "page-1.png"));
  EXPECT_TRUE(std::filesystem::exists(pages / "page-2.png"));
  EXPECT_FALSE(std::filesystem::exists(pages / "page-3.png"));
}

TEST_F(ReportExport, TheShippedBillHeadsEveryColumnAndPrintsOnlyOrderDataWithValues) {
  for (const auto& [key, text] : std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>{
           {L"Text_Artikelnummer", L"Article number"},
           {L"Text_Bezeichnung", L"Name"},
           {L"Text_Masse", L"Dimensions"},
           {L"Text_Piece", L"Piece"},
           {L"Text_Datum", L"Date"},
           {L"Text_CustomerID", L"Customer number"},
           {L"Text_CustomerFax", L"Fax"},
           {L"Text_CustomerRemark", L"Remark"},
           {L"Text_CustomerAddressInput", L"Please enter the address"},
           {L"Text_BOMTypeOrder", L"Order"}})
    catalogue_.Text(key, text);
  CGUIConfig* config = catalogue_.container.GetGUIConfig();
  config->SetDefaultLength(L"mm");
  config->SetDefaultWeight(L"kg");
  config->SetCurrency(L"EUR");
  io_.SetWithPrices(true);
  bom_.SetCustomerNumber(L"4711");
  bom_.SetCustomerAddress(L"Main Street 5\r\n12345 Town");
  ASSERT_TRUE(Run(std::string(QN_SOURCE_DIR) + "/Templates/bom_project.xml", "PDF"));
  const std::string text = PdfText(tmp_.path() / "Bill.pdf");
  char today[16] = {};
  const std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
  // Every column headed, the header's values with their labels, the version the about box shows.
  for (const std::string& shown : std::vector<std::string>{
           "Pos.", "Article number", "Name", "Dimensions", "Piece", "mm", "kg", "EUR", "Customer number: 4711",
           "Main Street 5, 12345 Town", "Date " + std::string(today), "Version 2.8.19.9", "A-1", "2.1"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  // Labels of order data left empty stand nowhere, nor do the variables' own names.
  for (const char* absent : {"Fax", "Remark", "Please enter the address", "AppVersion", "CustomerFax"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
}

TEST_F(ReportExport, AWrittenFileThatCannotBeOpenedIsSaidWithWhereItIs) {
  // No xdg-open at all, and one that finds no program for the file and tells of each it looked for: its
  // own lines stay off the terminal.
  const std::filesystem::path empty = tmp_.path() / "empty";
  const std::filesystem::path refusing = tmp_.path() / "refusing";
  std::filesystem::create_directories(empty);
  std::filesystem::create_directories(refusing);
  std::ofstream(refusing / "xdg-open") << "#!/bin/sh\necho 'xdg-open: lynx: not found' >&2\nexit 4\n";
  std::filesystem::permissions(refusing / "xdg-open", std::filesystem::perms::owner_all);
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {empty, "xdg-open cannot be started"}, {refusing, "the program xdg-open chose could not open it"}};
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(reason);
    setenv("PATH", path.c_str(), 1);
    qn_test::message_recorder messages;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Run("three_rows.xml", "PDF"));
    const std::string error = testing::internal::GetCapturedStderr();
    const std::string file = (tmp_.path() / "Bill.pdf").string();
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(messages.texts().size(), 1u);
    const std::string said = platform::wide_to_utf8(messages.texts()[0]);
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_NE(error.find(file + " was written, but cannot be opened: " + reason), std::string::npos) << error;
    EXPECT_EQ(error.find("not found"), std::string::npos) << error;
  }
}

TEST_F(ReportExport, AnExportWithoutAFolderGoesHomeAndTheFolderIsOfferedNextTime) {
  qn_test::scoped_env home{"HOME"};
  const std::filesystem::path folder = tmp_.path() / "home";
  std::filesystem::create_directories(folder);
  setenv("HOME", folder.c_str(), 1);
  unsetenv("QNLAB_REPORT_EXPORT_PATH");
  ASSERT_TRUE(Run("three_rows.xml", "PDF"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Bill.pdf"));
  EXPECT_EQ(io_.GetExporter().GetExportPath(), folder.wstring());
}

TEST(ReportLanguage, ProgramLanguagesMapToEngineLanguages) {
  const std::pair<int, int> cases[] = {{50, -1},  {106, 0}, {107, 0}, {108, 0}, {109, 18},
                                       {112, 18}, {105, 1}, {113, 1}, {100, 1}, {0, 1}};
  for (const auto& [program, engine] : cases)
    EXPECT_EQ(CListLabelExporterBase::MapLanguage(program), engine) << program;
}

}  // namespace
