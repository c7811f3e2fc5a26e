// Printing and exporting the bill through our report engine, read back from the engine's call log.
#include "configurator/bom/ll_exporter.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
#include "support/pdf_words.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "support/xlsx_cells.h"

using bom_test::Definitions;
using bom_test::Entry;
using bom_test::LoggedCall;
using bom_test::ReadCallLog;

namespace {

const std::string kReports = std::string(QN_TEST_DATA_DIR) + "/bom/report/";

// The one line a failure shown in a box leaves on standard error.
std::string StandardErrorLine(const std::wstring& caption, const std::string& text) {
  return (caption.empty() ? std::string() : platform::wide_to_utf8(caption) + ": ") + text + "\n";
}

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
  // The workbook: an xlsx named so, every text of this project (which has no number column) a string cell.
  const std::string strings = Unzipped(chosen / "Bill.xlsx", "xl/sharedStrings.xml");
  EXPECT_NE(strings.find("2.1"), std::string::npos);
  EXPECT_EQ(Unzipped(chosen / "Bill.xlsx", "xl/worksheets/sheet1.xml").find("<f>"), std::string::npos);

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
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Run("missing.xml", "PDF"));
  const std::string error = testing::internal::GetCapturedStderr();
  // The print error, then the engine's reason naming the project; on standard error that is the one line.
  ASSERT_EQ(messages.texts().size(), 1u);
  const std::string said = platform::wide_to_utf8(messages.texts()[0]);
  EXPECT_EQ(said.rfind("Cannot print\n" + kReports + "missing.xml: ", 0), 0u) << said;
  EXPECT_EQ(messages.captions()[0], catalogue_.container.GetApplicationTitle());
  EXPECT_EQ(error, StandardErrorLine(messages.captions()[0], "Cannot print " + said.substr(13)));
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
  EXPECT_EQ(io_.GetExporter().GetExcelFileName(), L"St_ck_liste_.xlsx");
  EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "St_ck_liste_.pdf"));
  // Without a title the workbook keeps the default name, with the extension of what it is.
  bom_test::Catalogue untitled;
  CExtBOMIOUtil fresh;
  fresh.SetDataContainer(&untitled.container);
  fresh.SetBOM(&bom_);
  ASSERT_TRUE(
      fresh.SaveWithOptions("listlabel", std::filesystem::path(kReports + "three_rows.xml").wstring(), "XLS", 0));
  EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "BOM.xlsx"));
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

TEST_F(ReportExport, TheShippedBillsWorkbookHoldsNumbersToSumAndTheRowsPicture) {
  CBOMEntry& first = bom_.GetEntries()[0];
  first.articleData.SetCalculationScheme(L"2");
  first.articleData.SetBaseWeight(L"1.5");
  first.articleData.SetBasePrice(L"4.25");
  first.useAdditionalPriceReal = true;
  const std::filesystem::path picture = tmp_.path() / "A-1.png";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 128, 128);
  ASSERT_EQ(cairo_surface_write_to_png(surface, picture.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  first.SetPreviewFile(picture.wstring());
  io_.SetWithPrices(true);
  ASSERT_TRUE(Run(std::string(QN_SOURCE_DIR) + "/Templates/bom_project.xml", "XLS"));
  const std::filesystem::path workbook = tmp_.path() / "Bill.xlsx";
  const auto cells = qn_test::xlsx_cells(workbook);
  // Columns: position, picture, article number, name, dimensions, quantity, length, weight, price.
  const struct {
    const char* cell;
    bool number;
    const char* text;
    const char* format;
  } cases[] = {
      {"A2", false, "1", ""},      {"C2", false, "A-1", ""}, {"F2", true, "2", "0"},      {"H2", true, "3", "0"},
      {"I2", true, "8.5", "0.00"}, {"F3", true, "3", "0"},   {"G3", false, " x 300", ""}, {"I3", false, "ask us", ""},
      {"A4", false, "2.1", ""},    {"F4", true, "6", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    ASSERT_EQ(cells.count(c.cell), 1u);
    EXPECT_EQ(cells.at(c.cell).number, c.number);
    EXPECT_EQ(cells.at(c.cell).text, c.text);
    if (c.number) {
      EXPECT_EQ(cells.at(c.cell).format, c.format);
    }
  }
  // The first row's picture lies in its own cell, and no cell names the picture's file.
  EXPECT_EQ(qn_test::xlsx_picture_cells(workbook), std::vector<std::string>{"1,1 1,1"});
  EXPECT_EQ(cells.count("B2"), 0u);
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
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << "one line for the one failure:\n" << error;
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

TEST_F(ReportExport, LengthAndPriceColumnsAreHeadedByWhatTheyHoldWithTheirUnit) {
  const struct {
    bool catalogueTexts;
    bool units;
    const char* length;
    const char* price;
    const char* cuttingPrice;
  } cases[] = {
      {true, true, "L\u00e4nge mm", "Preis EUR", "Zuschnittspreis EUR"},
      {false, true, "Length mm", "Price EUR", "Cutting price EUR"},
      {false, false, "Length", "Price", "Cutting price"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    bom_test::Catalogue catalogue;
    if (c.catalogueTexts)
      for (const auto& [key, text] : std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>{
               {L"Text_Laenge", L"L\u00e4nge"},
               {L"Text_Preis", L"Preis"},
               {L"Text_Zuschnittspreis", L"Zuschnittspreis"}})
        catalogue.Text(key, text);
    if (c.units) {
      catalogue.container.GetGUIConfig()->SetDefaultLength(L"mm");
      catalogue.container.GetGUIConfig()->SetDefaultWeight(L"kg");
      catalogue.container.GetGUIConfig()->SetCurrency(L"EUR");
    }
    io_.SetDataContainer(&catalogue.container);
    std::filesystem::remove(log_);
    ASSERT_TRUE(Run("three_rows.xml", "PDF"));
    const auto calls = Calls();
    EXPECT_EQ(Definitions(calls, "LlDefineFieldExtW", "BOM.BOMLength_Label"), std::vector<std::string>{c.length});
    EXPECT_EQ(Definitions(calls, "LlDefineFieldExtW", "BOM.BOMPrice_Label"), std::vector<std::string>{c.price});
    EXPECT_EQ(Definitions(calls, "LlDefineFieldExtW", "BOM.BOMAdditionalPrice_Label"),
              std::vector<std::string>{c.cuttingPrice});
    // The weight's unit alone says what the column holds.
    EXPECT_EQ(Definitions(calls, "LlDefineFieldExtW", "BOM.BOMWeight_Label"),
              std::vector<std::string>{c.units ? "kg" : ""});
  }
}

TEST_F(ReportExport, TheShippedBillPrintsTheDialogsTotalsUnderTheTable) {
  catalogue_.Text(L"Text_TotalWeight", L"Total weight");
  catalogue_.Text(L"Text_TotalPrice", L"Total price");
  CGUIConfig* config = catalogue_.container.GetGUIConfig();
  config->SetDefaultWeight(L"kg");
  config->SetCurrency(L"EUR");
  // Two pieces of 2.5 kg at 10.00 and three of 1.25 kg at 4.00 each (by the metre, a metre long).
  bom_.Clear();
  for (const auto& [number, quantity, weight, price] :
       {std::tuple{L"A-1", 2, L"2.5", L"10"}, std::tuple{L"B-2", 3, L"1.25", L"4"}}) {
    CBOMEntry entry = Entry(number, quantity);
    entry.articleData.SetCalculationScheme(L"1");
    entry.length = L"1000";
    entry.articleData.SetBaseWeight(weight);
    entry.articleData.SetBasePrice(price);
    entry.useAdditionalPriceReal = true;
    bom_.AddEntry(entry);
  }
  const struct {
    bool withPrices;
    bool priceShown;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withPrices);
    io_.SetWithPrices(c.withPrices);
    ASSERT_TRUE(Run(std::string(QN_SOURCE_DIR) + "/Templates/bom_project.xml", "PDF"));
    const std::string text = PdfText(tmp_.path() / "Bill.pdf");
    EXPECT_NE(text.find("Total weight: 8.750 kg"), std::string::npos) << text;
    EXPECT_EQ(text.find("Total price: 32.00 EUR") != std::string::npos, c.priceShown) << text;
    EXPECT_EQ(text.find("Total price") != std::string::npos, c.priceShown) << text;
  }
}

TEST_F(ReportExport, TheShippedBillPrintsANameLineOnlyWithAName) {
  catalogue_.Text(L"Text_CustomerName", L"Name");
  const struct {
    const wchar_t* title;
    const wchar_t* first;
    const wchar_t* name;
    const char* shown;  // null: no name line
  } cases[] = {
      {L"Mr", L"", L"", nullptr},
      {L"Mr", L"John", L"Smith", "Name: Mr John Smith"},
      {L"", L"", L"Smith", "Name: Smith"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::wide_to_utf8(std::wstring(c.title) + L"|" + c.first + L"|" + c.name));
    bom_.SetResponsibleTitle(c.title);
    bom_.SetResponsibleFirstname(c.first);
    bom_.SetResponsibleName(c.name);
    ASSERT_TRUE(Run(std::string(QN_SOURCE_DIR) + "/Templates/bom_project.xml", "PDF"));
    const std::string text = PdfText(tmp_.path() / "Bill.pdf");
    if (c.shown == nullptr)
      EXPECT_EQ(text.find("Name:"), std::string::npos) << text;
    else
      EXPECT_NE(text.find(c.shown), std::string::npos) << text;
  }
}

// The order's remark comes out whole on the bill's paper, broken into lines within the page's margins,
// and the table follows below it; a remark longer than a page goes on over the next ones.
TEST_F(ReportExport, TheShippedBillPrintsTheWholeRemarkWithinThePageAboveTheTable) {
  catalogue_.Text(L"Text_CustomerRemark", L"Remark");
  const std::wstring remark =
      L"Please deliver in two lots, the first by the end of March, the second four weeks later. All shafts cut "
      L"to length with chamfered ends, keyways as drawn, oiled against corrosion and packed in crates of at most "
      L"50 kg each, labelled with our order number and position";
  ASSERT_EQ(remark.size(), 263u);
  std::wstring longRemark;
  for (int copy = 0; copy < 30; ++copy) longRemark += remark + L" ";
  const double mm = 72 / 25.4;
  for (const std::wstring* text : std::initializer_list<const std::wstring*>{&remark, &longRemark}) {
    SCOPED_TRACE(text->size());
    bom_.SetRemark(*text);
    ASSERT_TRUE(Run(std::string(QN_SOURCE_DIR) + "/Templates/bom_project.xml", "PDF"));
    const qn_test::PdfWords pdf = qn_test::ReadPdfWords(tmp_.path() / "Bill.pdf");
    std::size_t at = pdf.Find("Remark:");
    ASSERT_LT(at, pdf.words.size());
    std::size_t start = 0;
    while (start < text->size()) {
      std::size_t end = text->find(L' ', start);
      if (end == std::wstring::npos) end = text->size();
      const std::string word = platform::wide_to_utf8(text->substr(start, end - start));
      start = end + 1;
      if (word.empty()) continue;
      at = pdf.Find(word, at + 1);
      ASSERT_LT(at, pdf.words.size()) << word << " is missing";
      EXPECT_GE(pdf.words[at].left, 12 * mm - 0.5) << word;
      EXPECT_LE(pdf.words[at].right, (210 - 12) * mm + 0.5) << word;
      EXPECT_LE(pdf.words[at].bottom, (297 - 12) * mm + 0.5) << word;
    }
    // The table's heading and its rows below the remark's last word.
    const qn_test::PdfWord& last = pdf.words[at];
    const std::size_t heading = pdf.Find("Pos.");
    ASSERT_LT(heading, pdf.words.size());
    EXPECT_TRUE(pdf.words[heading].page > last.page || pdf.words[heading].top >= last.bottom);
    for (const char* row : {"A-1", "B-2", "C-3", "D-4"}) EXPECT_GT(pdf.Find(row), heading) << row;
  }
}

TEST_F(ReportExport, AnExportIntoAFolderThatCannotTakeItSaysWhyAndTheFolderIsNotOfferedAgain) {
  const std::filesystem::path good = tmp_.path() / "good";
  std::filesystem::create_directories(good);
  std::ofstream(tmp_.path() / "plain") << "a file";
  setenv("QNLAB_REPORT_EXPORT_PATH", good.c_str(), 1);
  ASSERT_TRUE(Run("three_rows.xml", "PDF"));
  ASSERT_EQ(io_.GetExporter().GetExportPath(), good.wstring());
  const struct {
    const char* kind;
    std::filesystem::path folder;
    const char* file;
    const char* reason;
  } cases[] = {
      {"PDF", tmp_.path() / "missing", "Export failed: the PDF file %s/Bill.pdf could not be written.",
       "No such file or directory"},
      {"XLS", tmp_.path() / "plain", "Export failed: the Excel file %s/Bill.xlsx could not be written.",
       "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.string());
    setenv("QNLAB_REPORT_EXPORT_PATH", c.folder.c_str(), 1);
    qn_test::message_recorder messages;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Run("three_rows.xml", c.kind));
    const std::string error = testing::internal::GetCapturedStderr();
    ASSERT_EQ(messages.texts().size(), 1u);
    const std::string said = platform::wide_to_utf8(messages.texts()[0]);
    char file[512];
    std::snprintf(file, sizeof file, c.file, c.folder.c_str());
    EXPECT_EQ(said, std::string(file) + "\nThe folder " + c.folder.string() + " cannot be written to: " + c.reason);
    // Standard error carries the failure once, as one line with the file and the reason.
    EXPECT_EQ(error, StandardErrorLine(messages.captions()[0], std::string(file) + " The folder " + c.folder.string() +
                                                                   " cannot be written to: " + c.reason));
    EXPECT_EQ(io_.GetExporter().GetExportPath(), good.wstring());
  }
}

TEST(ReportLanguage, ProgramLanguagesMapToEngineLanguages) {
  const std::pair<int, int> cases[] = {{50, -1},  {106, 0}, {107, 0}, {108, 0}, {109, 18},
                                       {112, 18}, {105, 1}, {113, 1}, {100, 1}, {0, 1}};
  for (const auto& [program, engine] : cases)
    EXPECT_EQ(CListLabelExporterBase::MapLanguage(program), engine) << program;
}

}  // namespace
