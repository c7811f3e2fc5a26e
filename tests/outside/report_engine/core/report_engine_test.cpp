// The report engine's inside: reading projects, the pagination contract, the PDF and the workbook.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>

#include "outside/report_engine/core/report_job.h"
#include "outside/report_engine/core/report_project.h"
#include "outside/report_engine/core/report_render.h"
#include "outside/report_engine/core/report_text.h"
#include "outside/report_engine/ll_api.h"
#include "platform/text_codec.h"
#include "qn_test_paths.h"
#include "support/font_caches.h"
#include "support/pdf_words.h"
#include "support/scoped_tmpdir.h"
#include "support/xlsx_cells.h"

using report_engine::ReportJob;

namespace {

const std::wstring kThreeRows = std::wstring(L"" QN_TEST_DATA_DIR) + L"/bom/report/three_rows.xml";

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text a reader of the PDF sees, of every page or of one.
std::string PdfText(const std::filesystem::path& pdf, int page = 0) {
  std::string out;
  const std::string pages = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  if (FILE* pipe = popen(("pdftotext -layout" + pages + " '" + pdf.string() + "' -").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

report_engine::ReportProject Project(const std::string& xml) {
  report_engine::ReportProject project;
  std::string error;
  EXPECT_TRUE(report_engine::ReadProjectMemory(xml.data(), xml.size(), project, error)) << error;
  return project;
}

TEST(ReportProject, UsedNamesAreTheLinesVariablesAndTheColumnsFieldsLabelsAndConditions) {
  const std::string xml =
      "<reportProject><header><line>{BOMTitle} {Page}</line><line>{A}{B} {unclosed</line></header>"
      "<table><column field='F' label='F_Label' when='HasPrices'/></table></reportProject>";
  report_engine::ReportProject project;
  std::string error;
  ASSERT_TRUE(report_engine::ReadProjectMemory(xml.data(), xml.size(), project, error)) << error;
  EXPECT_EQ(project.used, (std::set<std::wstring>{L"A", L"B", L"BOMTitle", L"F", L"F_Label", L"HasPrices"}));
}

TEST(ReportProject, MalformedOrUnsafeProjectsAreRefusedWithAReason) {
  const char* cases[] = {
      "",
      "<reportProject>",
      "<other/>",
      "<!DOCTYPE r [<!ENTITY a 'x'>]><reportProject><header><line>&a;</line></header></reportProject>",
      "<!DOCTYPE r SYSTEM 'file:///etc/passwd'><reportProject/>",
      "<reportProject><page width='nan'/></reportProject>",
      "<reportProject><page width='100' left='50' right='50'/></reportProject>",
      "<reportProject><table rowHeight='0'/></reportProject>",
  };
  for (const char* xml : cases) {
    report_engine::ReportProject project;
    std::string error;
    EXPECT_FALSE(report_engine::ReadProjectMemory(xml, std::strlen(xml), project, error)) << xml;
    EXPECT_FALSE(error.empty()) << xml;
  }
}

TEST(ReportHeader, AnItemShowsItsLabelOnlyWithAValueAndALineWithNothingTakesNoRoom) {
  report_engine::Layout layout;
  layout.project = Project(
      "<reportProject><header>"
      "<line separator=' | '>\n  <item label='{IdLabel}: '>{Id}</item>\n"
      "  <item label='{NameLabel}: '>{Title} {First} {Last}</item>\n</line>"
      "<line>{Comment}</line></header><table/></reportProject>");
  for (const wchar_t* name : {L"IdLabel", L"Id", L"NameLabel", L"Title", L"First", L"Last", L"Comment"})
    EXPECT_TRUE(layout.project.used.count(name)) << name;
  const std::vector<report_engine::ReportLine>& lines = layout.project.header;
  ASSERT_EQ(lines.size(), 2u);
  const struct {
    std::map<std::wstring, std::wstring> values;
    std::wstring first, second;
  } cases[] = {
      {{}, L"", L""},
      {{{L"Id", L"4711"}}, L"Customer number: 4711", L""},
      {{{L"Last", L"Lee"}, {L"Comment", L" \n "}}, L"Name: Lee", L""},
      {{{L"Id", L"4711"}, {L"First", L"Ann"}, {L"Last", L"Lee"}}, L"Customer number: 4711 | Name: Ann Lee", L""},
      {{{L"Comment", L"Urgent\nCall first"}}, L"", L"Urgent, Call first"},
  };
  std::vector<double> heights;
  for (const auto& c : cases) {
    layout.variables = {{L"IdLabel", L"Customer number"}, {L"NameLabel", L"Name"}};
    layout.variables.insert(c.values.begin(), c.values.end());
    EXPECT_EQ(ReportJob::LineText(layout, lines[0], 1), c.first);
    EXPECT_EQ(ReportJob::LineText(layout, lines[1], 1), c.second);
    heights.push_back(ReportJob::LinesHeight(layout, lines, 1));
  }
  // Nothing to show takes no room; one line the same room whichever it is.
  EXPECT_EQ(heights[0], 0.0);
  EXPECT_GT(heights[1], 0.0);
  EXPECT_DOUBLE_EQ(heights[1], heights[4]);
  layout.variables[L"Id"] = L"1";
  layout.variables[L"Comment"] = L"x";
  EXPECT_GT(ReportJob::LinesHeight(layout, lines, 1), heights[1]);
}

TEST(ReportHeader, AVariableInALabelShowsOnlyWithTheItemsValueAndLeavesNoDoubleBlankWhenEmpty) {
  report_engine::Layout layout;
  layout.project = Project(
      "<reportProject><header><line><item label='{NameLabel}: {Title} '>{First} {Last}</item></line></header>"
      "<table/></reportProject>");
  const struct {
    std::map<std::wstring, std::wstring> values;
    std::wstring shown;
  } cases[] = {
      {{{L"Title", L"Mr"}}, L""},
      {{{L"Title", L"Mr"}, {L"Last", L"Lee"}}, L"Name: Mr Lee"},
      {{{L"First", L"Ann"}, {L"Last", L"Lee"}}, L"Name: Ann Lee"},
  };
  for (const auto& c : cases) {
    layout.variables = {{L"NameLabel", L"Name"}};
    layout.variables.insert(c.values.begin(), c.values.end());
    EXPECT_EQ(ReportJob::LineText(layout, layout.project.header[0], 1), c.shown);
  }
}

TEST(ReportHeader, DateIsTheDayOfThePrintInTheJobsLanguageUnlessTheCallerDefinesIt) {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  const std::pair<int, const char*> cases[] = {{0, "%d.%m.%Y"}, {18, "%d/%m/%Y"}, {1, "%Y-%m-%d"}, {-1, "%Y-%m-%d"}};
  for (const auto& [language, format] : cases) {
    char expected[32] = {};
    std::strftime(expected, sizeof expected, format, &day);
    ReportJob job(language);
    std::string error;
    ASSERT_TRUE(job.Start(kThreeRows, error)) << error;
    EXPECT_EQ(ReportJob::Value(job.GetLayout(), L"Date", 1), std::wstring(expected, expected + std::strlen(expected)))
        << language;
  }
  ReportJob job(0);
  job.DefineVariable(L"Date", L"1 April");
  std::string error;
  ASSERT_TRUE(job.Start(kThreeRows, error)) << error;
  EXPECT_EQ(ReportJob::Value(job.GetLayout(), L"Date", 1), L"1 April");
}

// A job on a small page whose header carries a remark of so many words, with its rows placed as the
// exporter places them: a row refused by a full page is handed again on the next.
struct RemarkJob {
  static constexpr double kWidth = 100, kHeight = 80, kMargin = 10;  // millimetres
  qn_test::scoped_tmpdir tmp;
  ReportJob job{1};
  std::wstring remark;

  // `lines` more lines of the header, one below the other, after the remark.
  RemarkJob(int words, int rows, int lines = 0) {
    std::string more;
    for (int line = 1; line <= lines; ++line) more += "<line size='9'>Line " + std::to_string(line) + "</line>";
    std::ofstream(tmp.path() / "p.xml")
        << "<reportProject><page width='100' height='80' top='10' bottom='10' left='10' right='10'/>"
           "<header><line size='12' bold='true'>Order</line>"
           "<line size='9'><item label='Remark: '>{Remark}</item><item label='No: '>{Number}</item></line>"
        << more
        << "</header>"
           "<footer><line size='8' align='right'>Page {Page}</line></footer>"
           "<table rowHeight='6' textSize='8'><column field='P' label='P_Label' width='30'/></table></reportProject>";
    std::string error;
    EXPECT_TRUE(job.Start((tmp.path() / "p.xml").wstring(), error)) << error;
    for (int word = 1; word <= words; ++word) remark += (word > 1 ? L" w" : L"w") + std::to_wstring(word);
    job.DefineVariable(L"Remark", remark);
    job.DefineVariable(L"Number", L"K-77");
    job.OpenPage();
    job.DefineField(L"P_Label", L"Article");
    for (int row = 1; row <= rows; ++row) {
      job.DefineField(L"P", L"R" + std::to_wstring(row));
      if (job.PlaceRow() == LL_WRN_REPEAT_DATA) {
        job.OpenPage();
        EXPECT_EQ(job.PlaceRow(), 0);
      }
    }
    if (job.EndTable() == LL_WRN_REPEAT_DATA) {
      EXPECT_EQ(job.EndTable(), 0);
    }
  }
};

// The order's remark and the header's other lines break at blanks within the margins, as cells do, and
// push the table down; a header taller than the room left for the table goes on over pages of its own,
// numbered with the others, and the table follows below its end: no word is cut off or printed over.
TEST(ReportHeader, HeaderLinesWrapWithinThePageAndTheTableFollowsBelowTheirEnd) {
  const double mm = 72 / 25.4;
  const struct {
    int words;
    int pages;                              // printed
  } cases[] = {{3, 1}, {45, 2}, {400, 5}};  // 45: the third row on page 2; 400: four pages of header
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.words) + " words");
    RemarkJob run(c.words, 3);
    const report_engine::Layout& layout = run.job.GetLayout();
    std::string error;
    ASSERT_TRUE(report_engine::WritePdf(layout, run.tmp.path() / "out.pdf", error)) << error;
    const qn_test::PdfWords pdf = qn_test::ReadPdfWords(run.tmp.path() / "out.pdf");
    ASSERT_FALSE(pdf.words.empty());
    EXPECT_EQ(pdf.words.back().page, c.pages);
    // Every word of the remark in its order, then the item after it.
    std::size_t at = pdf.Find("Remark:");
    ASSERT_LT(at, pdf.words.size());
    for (int word = 1; word <= c.words; ++word) {
      at = pdf.Find("w" + std::to_string(word), at);
      ASSERT_LT(at, pdf.words.size()) << "w" << word << " is missing";
    }
    const qn_test::PdfWord last = pdf.words[at];
    ASSERT_LT(pdf.Find("K-77", at), pdf.words.size());
    // Each word within the page's margins.
    for (const qn_test::PdfWord& word : pdf.words) {
      EXPECT_GE(word.left, RemarkJob::kMargin * mm - 0.5) << word.text;
      EXPECT_LE(word.right, (RemarkJob::kWidth - RemarkJob::kMargin) * mm + 0.5) << word.text;
      EXPECT_LE(word.bottom, (RemarkJob::kHeight - RemarkJob::kMargin) * mm + 0.5) << word.text;
    }
    // The heading and the rows below the header's end, the rows whole above the footer.
    const qn_test::PdfWord heading = pdf.words[pdf.Find("Article")];
    EXPECT_TRUE(heading.page > last.page || heading.top >= last.bottom) << heading.page << " " << heading.top;
    for (const char* row : {"R1", "R2", "R3"}) {
      const std::size_t found = pdf.Find(row);
      ASSERT_LT(found, pdf.words.size()) << row;
      EXPECT_TRUE(pdf.words[found].page > heading.page || pdf.words[found].top >= heading.bottom) << row;
    }
    // Page numbers count every printed page.
    for (int page = 1; page <= c.pages; ++page) {
      std::size_t on = pdf.Find("Page");
      while (on < pdf.words.size() && !(pdf.words[on].text == "Page" && pdf.words[on].page == page))
        on = pdf.Find("Page", on + 1);
      ASSERT_LT(on + 1, pdf.words.size()) << page;
      EXPECT_EQ(pdf.words[on + 1].text, std::to_string(page));
    }
  }
}

// However long the header, the table's heading and its first row fit whole below it on the page where
// the table starts: a row is never clipped for want of room the header took.
TEST(ReportHeader, TheFirstRowIsNeverSqueezedBelowAHeaderThatLeftNoRoom) {
  for (const int words : {0, 15, 40, 120, 260})
    for (int lines = 0; lines <= 14; ++lines) {
      SCOPED_TRACE(std::to_string(words) + " words, " + std::to_string(lines) + " lines");
      RemarkJob run(words, 1, lines);
      const report_engine::Layout& layout = run.job.GetLayout();
      int page = 1;
      while (page <= static_cast<int>(layout.pages.size()) && layout.pages[page - 1].rows.empty()) ++page;
      ASSERT_LE(page, static_cast<int>(layout.pages.size()));
      EXPECT_LE(layout.pages[page - 1].rows[0].height, ReportJob::BodyHeight(layout, page) + 1e-9);
    }
}

TEST(ReportTable, HeadingsComeFromLabelsDefinedAsFieldsAndReachThePdf) {
  // The caller defines the column labels among the fields, once, before the rows.
  ReportJob job(1);
  std::string error;
  ASSERT_TRUE(job.Start(kThreeRows, error)) << error;
  job.DefineVariable(L"HasPrices", L"true");
  job.DefineField(L"BOM.BOMPOS_Label", L"Position");
  job.DefineField(L"BOM.BOMPrice_Label", L"EUR");
  job.OpenPage();
  job.DefineField(L"BOM.BOMPOS", L"1");
  job.DefineField(L"BOM.BOMPrice", L"12.50");
  ASSERT_EQ(job.PlaceRow(), 0);
  const report_engine::Layout& layout = job.GetLayout();
  EXPECT_EQ(ReportJob::LabelText(layout, layout.project.columns[0]), L"Position");
  EXPECT_EQ(ReportJob::LabelText(layout, layout.project.columns[1]), L"");
  qn_test::scoped_tmpdir tmp;
  ASSERT_TRUE(report_engine::WritePdf(layout, tmp.path() / "out.pdf", error)) << error;
  const std::string text = PdfText(tmp.path() / "out.pdf");
  EXPECT_NE(text.find("Position"), std::string::npos) << text;
  EXPECT_NE(text.find("EUR"), std::string::npos) << text;
  // The preview's layout file keeps them.
  report_engine::Layout back;
  ASSERT_TRUE(report_engine::LoadLayout(report_engine::SaveLayout(layout), back));
  EXPECT_EQ(back.labels, layout.labels);
}

TEST(ReportTable, ARowIsAsHighAsItsTextAndItsPicture) {
  qn_test::scoped_tmpdir tmp;
  std::ofstream(tmp.path() / "p.xml")
      << "<reportProject><table rowHeight='3' textSize='12'>"
         "<column field='T' width='20'/><column field='P' width='20' pictureHeight='12'/></table></reportProject>";
  ReportJob job(1);
  std::string error;
  ASSERT_TRUE(job.Start((tmp.path() / "p.xml").wstring(), error)) << error;
  job.OpenPage();
  job.DefineField(L"T", L"8.7");
  ASSERT_EQ(job.PlaceRow(), 0);
  job.DefineField(L"P", L"/some/picture.png");
  ASSERT_EQ(job.PlaceRow(), 0);
  // 12 points of text with its line spacing and the cells' padding above and below; the picture and 1 mm.
  const double text = 12 * 25.4 / 72 * 1.35 + 2;
  const auto& rows = job.GetLayout().pages[0].rows;
  EXPECT_NEAR(rows[0].height, text, 1e-9);
  EXPECT_NEAR(rows[1].height, 13.0, 1e-9);
  EXPECT_NEAR(ReportJob::HeadingHeight(job.GetLayout()), text, 1e-9);
}

TEST(ReportTable, LongTextsWrapWithinTheirColumnAndTheRowGrowsToHoldThem) {
  qn_test::scoped_tmpdir tmp;
  std::ofstream(tmp.path() / "p.xml")
      << "<reportProject><table rowHeight='3' textSize='8'>"
         "<column field='D' label='D_Label' width='22'/><column field='N' label='N_Label' width='15' align='right'/>"
         "</table></reportProject>";
  ReportJob job(1);
  std::string error;
  ASSERT_TRUE(job.Start((tmp.path() / "p.xml").wstring(), error)) << error;
  job.DefineField(L"D_Label", L"Dimensions");
  job.DefineField(L"N_Label", L"Cutting price EUR");
  job.OpenPage();
  const report_engine::Layout& layout = job.GetLayout();
  const struct {
    const wchar_t* text;
    bool wraps;
    const wchar_t* joiner;  // what the lines were broken at
  } cases[] = {
      {L"8.7", false, L" "},
      {L"Collar \u00d830 mm, bore 12 mm, keyway 4 mm", true, L" "},
      {L"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", true, L""},  // one word wider than the column
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::wide_to_utf8(c.text));
    job.DefineField(L"D", c.text);
    ASSERT_EQ(job.PlaceRow(), 0);
    const double width = ReportJob::TextWidths(layout, ReportJob::VisibleColumns(layout))[0];
    const std::vector<std::string> lines = report_engine::WrapText(c.text, width, 8, false);
    EXPECT_EQ(lines.size() > 1, c.wraps);
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : platform::wide_to_utf8(c.joiner)) + line;
    EXPECT_EQ(joined, platform::wide_to_utf8(c.text));
    EXPECT_NEAR(layout.pages[0].rows.back().height, ReportJob::TextHeight(layout.project, lines.size()), 1e-9);
  }
  // The long label takes more than one line, and the label row grows with it.
  const std::vector<std::string> label = report_engine::WrapText(
      L"Cutting price EUR", ReportJob::TextWidths(layout, ReportJob::VisibleColumns(layout))[1], 8, true);
  EXPECT_GT(label.size(), 1u);
  EXPECT_NEAR(ReportJob::HeadingHeight(layout), ReportJob::TextHeight(layout.project, label.size()), 1e-9);
  // The PDF shows every word, the lines of a cell one below the other.
  ASSERT_TRUE(report_engine::WritePdf(layout, tmp.path() / "out.pdf", error)) << error;
  const std::string text = PdfText(tmp.path() / "out.pdf");
  const std::size_t collar = text.find("Collar");
  const std::size_t keyway = text.find("keyway");
  ASSERT_NE(collar, std::string::npos) << text;
  ASSERT_NE(keyway, std::string::npos) << text;
  EXPECT_NE(text.find('\n', collar), text.find('\n', keyway)) << text;
  for (const char* word : {"Cutting", "price", "EUR"}) EXPECT_NE(text.find(word), std::string::npos) << text;
}

TEST(ReportTable, TheSummaryStandsUnderTheLastRowOnceTheTableHasEnded) {
  // 40 mm of body less a label row of 9 leave 31: three rows of 9 leave room for the table's end, not for
  // it and the summary.
  qn_test::scoped_tmpdir tmp;
  std::ofstream(tmp.path() / "p.xml")
      << "<reportProject><page width='100' height='60' top='10' bottom='10' left='5' right='5'/>"
         "<summary><line size='10'>Total {Weight}</line></summary>"
         "<table rowHeight='9'><column field='P' width='20'/></table></reportProject>";
  const struct {
    int rows;
    bool ended;
    int summaryPage;  // 0: none
  } cases[] = {{2, true, 1}, {3, true, 2}, {2, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + (c.ended ? " ended" : " cut short"));
    ReportJob job(1);
    std::string error;
    ASSERT_TRUE(job.Start((tmp.path() / "p.xml").wstring(), error)) << error;
    job.DefineVariable(L"Weight", L"12.500 kg");
    job.OpenPage();
    for (int row = 0; row < c.rows; ++row) {
      job.DefineField(L"P", std::to_wstring(row + 1));
      ASSERT_EQ(job.PlaceRow(), 0);
    }
    if (c.ended && job.EndTable() == LL_WRN_REPEAT_DATA) {
      EXPECT_EQ(job.EndTable(), 0);
    }
    const report_engine::Layout& layout = job.GetLayout();
    EXPECT_EQ(job.CurrentPage(), std::max(c.summaryPage, 1));
    ASSERT_TRUE(report_engine::WritePdf(layout, tmp.path() / "out.pdf", error)) << error;
    for (int page = 1; page <= job.CurrentPage(); ++page)
      EXPECT_EQ(PdfText(tmp.path() / "out.pdf", page).find("Total 12.500 kg") != std::string::npos,
                page == c.summaryPage)
          << page;
    // The preview's layout file keeps whether the table ended.
    report_engine::Layout back;
    ASSERT_TRUE(report_engine::LoadLayout(report_engine::SaveLayout(layout), back));
    EXPECT_EQ(back.tableEnded, c.ended);
  }
}

TEST(ReportJobPages, RowsFillPagesAndAFullPageRefusesTheRowUntilTheNextPage) {
  ReportJob job(1);
  std::string error;
  ASSERT_TRUE(job.Start(kThreeRows, error)) << error;
  EXPECT_TRUE(job.IsUsed(L"BOM.BOMPOS"));
  EXPECT_FALSE(job.IsUsed(L"CustomerFax"));
  EXPECT_EQ(job.OpenPage(), 1);
  std::vector<int> answers;
  for (int row = 0; row < 4; ++row) {
    job.DefineField(L"BOM.BOMPOS", std::to_wstring(row + 1));
    answers.push_back(job.PlaceRow());
  }
  EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, LL_WRN_REPEAT_DATA}));
  EXPECT_EQ(job.CurrentPage(), 1);
  EXPECT_EQ(job.OpenPage(), 2);
  EXPECT_EQ(job.PlaceRow(), 0);
  EXPECT_EQ(job.GetLayout().pages[1].rows[0].fields.at(L"BOM.BOMPOS"), L"4");
  // Three rows on page 2: the table's end has no room and moves to page 3, once.
  EXPECT_EQ(job.PlaceRow(), 0);
  EXPECT_EQ(job.PlaceRow(), 0);
  EXPECT_EQ(job.EndTable(), LL_WRN_REPEAT_DATA);
  EXPECT_EQ(job.EndTable(), 0);
  EXPECT_EQ(job.CurrentPage(), 3);
}

TEST(ReportJobPages, AnEmptyPageTakesARowTooHighForIt) {
  const std::string xml =
      "<reportProject><page width='100' height='60' top='10' bottom='10'/><table rowHeight='10'>"
      "<column field='P' width='20' pictureHeight='100'/></table></reportProject>";
  qn_test::scoped_tmpdir tmp;
  std::ofstream(tmp.path() / "p.xml") << xml;
  ReportJob job(1);
  std::string error;
  ASSERT_TRUE(job.Start((tmp.path() / "p.xml").wstring(), error)) << error;
  job.OpenPage();
  job.DefineField(L"P", L"/nowhere.png");
  EXPECT_EQ(job.PlaceRow(), 0);
  EXPECT_EQ(job.PlaceRow(), LL_WRN_REPEAT_DATA);
}

class ReportOutput : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(job_.Start(kThreeRows, error)) << error;
    job_.DefineVariable(L"BOM.BOMPOS_Label", L"Pos");
    job_.DefineVariable(L"HasPrices", L"true");
    job_.OpenPage();
    for (const wchar_t* position : {L"1", L"2", L"=HYPERLINK(\"x\")", L"4"}) {
      job_.DefineField(L"BOM.BOMPOS", position);
      job_.DefineField(L"BOM.BOMPrice", L"12.50");
      if (job_.PlaceRow() == LL_WRN_REPEAT_DATA) {
        job_.OpenPage();
        job_.PlaceRow();
      }
    }
  }
  qn_test::scoped_tmpdir tmp_;
  ReportJob job_{1};
};

TEST_F(ReportOutput, PdfHasOnePagePerLayoutPage) {
  std::string error;
  ASSERT_TRUE(report_engine::WritePdf(job_.GetLayout(), tmp_.path() / "out.pdf", error)) << error;
  const std::string pdf = Read(tmp_.path() / "out.pdf");
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
  EXPECT_FALSE(report_engine::WritePdf(job_.GetLayout(), tmp_.path() / "missing" / "out.pdf", error));
}

TEST_F(ReportOutput, WorkbookIsAnXlsxUnderItsNameAndANameOfTheOldFormatIsRefused) {
  const struct {
    const char* name;
    bool written;
  } cases[] = {{"out.xlsx", true}, {"out", true}, {"out.xls", false}, {"OUT.XLS", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::filesystem::path file = tmp_.path() / c.name;
    EXPECT_EQ(report_engine::WriteWorkbook(job_.GetLayout(), file, error), c.written);
    EXPECT_EQ(std::filesystem::exists(file), c.written);
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / (std::string(c.name) + ".part.xlsx")));
    if (!c.written) {
      EXPECT_EQ(error,
                std::string(c.name) + " asks for the old Excel format (.xls), which is not written: name it .xlsx");
      continue;
    }
    EXPECT_EQ(Read(file).rfind("PK", 0), 0u);
    const auto cells = qn_test::xlsx_cells(file);
    EXPECT_EQ(cells.at("A1").text, "Pos");
    EXPECT_EQ(cells.at("A5").text, "4");  // the label row and four rows
    EXPECT_EQ(cells.count("A6"), 0u);
    EXPECT_FALSE(cells.at("A4").formula);  // "=HYPERLINK" stays a text
    EXPECT_EQ(cells.at("A4").text, "=HYPERLINK(\"x\")");
    // Not a number column: a price there stays the text it is.
    EXPECT_FALSE(cells.at("D2").number);
  }
}

// One row of texts in a number column and in a text column, each written as the workbook's cell.
TEST(ReportWorkbook, NumberColumnsHoldNumbersShownWithTheBillsDecimalsAndEveryOtherTextStaysAString) {
  report_engine::Layout layout;
  layout.project = Project(
      "<reportProject><table><column field='N' label='N' number='true'/><column field='T' label='T'/>"
      "</table></reportProject>");
  const struct {
    const wchar_t* text;
    bool number;
    const char* stored;
    const char* format;
  } cases[] = {
      {L"3", true, "3", "0"},                   // a quantity
      {L"12.50", true, "12.5", "0.00"},         // a price
      {L"-0.75", true, "-0.75", "0.00"},        // a discount
      {L"3.211", true, "3.211", "0.000"},       // a weight
      {L"1.23e+03", true, "1230", "0.00E+00"},  // a weight of three digits above 1000 kg
      {L"ask us", false, "ask us", ""},         // a price on demand
      {L"650 x 300", false, "650 x 300", ""},   // length and width
      {L" x 300", false, " x 300", ""},         // only a width
      {L"1,5", false, "1,5", ""},               // never the user's decimal comma
      {L"+5", false, "+5", ""},                 // not a form the bill writes
      {L"0x1A", false, "0x1A", ""},             // nor is a hexadecimal one
      {L"1e999", false, "1e999", ""},           // beyond a double
  };
  report_engine::Page page;
  for (const auto& c : cases) page.rows.push_back({{{L"N", c.text}, {L"T", c.text}}, 6.0});
  layout.pages.push_back(page);
  qn_test::scoped_tmpdir tmp;
  std::string error;
  ASSERT_TRUE(report_engine::WriteWorkbook(layout, tmp.path() / "n.xlsx", error)) << error;
  const auto cells = qn_test::xlsx_cells(tmp.path() / "n.xlsx");
  int row = 2;
  for (const auto& c : cases) {
    const std::string at = std::to_string(row++);
    SCOPED_TRACE(at);
    ASSERT_EQ(cells.count("A" + at), 1u);
    const qn_test::xlsx_cell& number = cells.at("A" + at);
    EXPECT_EQ(number.number, c.number);
    EXPECT_EQ(number.text, c.stored);
    if (c.number) {
      EXPECT_EQ(number.format, c.format);
    }
    // The same text in a text column: a string as written.
    EXPECT_FALSE(cells.at("B" + at).number);
    EXPECT_EQ(cells.at("B" + at).text, platform::wide_to_utf8(c.text));
  }
}

TEST_F(ReportOutput, PreviewLayoutFileRoundTripsAndRefusesDamage) {
  const std::string bytes = report_engine::SaveLayout(job_.GetLayout());
  report_engine::Layout back;
  ASSERT_TRUE(report_engine::LoadLayout(bytes, back));
  ASSERT_EQ(back.pages.size(), 2u);
  EXPECT_EQ(back.pages[1].rows[0].fields.at(L"BOM.BOMPOS"), L"=HYPERLINK(\"x\")");  // two lines: on page 2
  EXPECT_EQ(back.variables.at(L"BOM.BOMPOS_Label"), L"Pos");
  for (std::size_t cut : {std::size_t{0}, bytes.size() / 2, bytes.size() - 3})
    EXPECT_FALSE(report_engine::LoadLayout(bytes.substr(0, cut), back)) << cut;
}

TEST_F(ReportOutput, PicturesAreDrawnOnlyFromRegularFilesWithinTheSizeRule) {
  // A PNG header that announces 10,000 x 10,000 pixels, a FIFO and a folder: none is read, nothing hangs.
  const std::filesystem::path big = tmp_.path() / "big.png";
  const unsigned char header[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                  'R',  0,   0,   0x27, 0x10, 0,    0,    0x27, 0x10, 8, 2, 0,  0,   0};
  std::ofstream(big, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
  const std::filesystem::path fifo = tmp_.path() / "fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  report_engine::Layout layout = job_.GetLayout();
  report_engine::ReportColumn picture;
  picture.field = L"BOM.BOMPreview";
  picture.pictureHeight = 10;
  layout.project.columns.push_back(picture);
  layout.pages[0].rows[0].fields[L"BOM.BOMPreview"] = big.wstring();
  layout.pages[0].rows[1].fields[L"BOM.BOMPreview"] = fifo.wstring();
  layout.pages[1].rows[0].fields[L"BOM.BOMPreview"] = tmp_.path().wstring();
  std::string error;
  EXPECT_TRUE(report_engine::WritePagePictures(layout, tmp_.path(), 30, error)) << error;
  EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "page-2.png"));
}

}  // namespace

TEST(ReportWorkbook, APictureSitsInsideItsRowsCellAndAFileThatIsNoPictureLeavesTheCellEmpty) {
  qn_test::scoped_tmpdir tmp;
  // A picture wider than its cell, which must shrink into it.
  const std::filesystem::path png = tmp.path() / "part.png";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200);
  ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  std::ofstream(tmp.path() / "text.png") << "not a picture";
  report_engine::Layout layout;
  layout.project = Project(
      "<reportProject><table><column field='POS' label='POS'/>"
      "<column field='P' label='' width='12' pictureHeight='12'/></table></reportProject>");
  report_engine::Page page;
  const std::filesystem::path files[] = {png, tmp.path() / "missing.png", tmp.path(), tmp.path() / "text.png", png};
  int position = 1;
  for (const std::filesystem::path& file : files)
    page.rows.push_back({{{L"POS", std::to_wstring(position++)}, {L"P", file.wstring()}}, 12.0});
  layout.pages.push_back(page);
  std::string error;
  ASSERT_TRUE(report_engine::WriteWorkbook(layout, tmp.path() / "p.xlsx", error)) << error;
  // Rows 2 and 6 (zero-based 1 and 5) hold the picture, each inside its own cell of column B.
  EXPECT_EQ(qn_test::xlsx_picture_cells(tmp.path() / "p.xlsx"), (std::vector<std::string>{"1,1 1,1", "1,5 1,5"}));
  EXPECT_EQ(qn_test::unzipped(tmp.path() / "p.xlsx", "xl/media/image1.png").substr(1, 3), "PNG");
  // No cell holds a file's name, which would mean nothing once the file is gone.
  const auto cells = qn_test::xlsx_cells(tmp.path() / "p.xlsx");
  for (int row = 2; row <= 6; ++row) EXPECT_EQ(cells.count("B" + std::to_string(row)), 0u) << row;
}
