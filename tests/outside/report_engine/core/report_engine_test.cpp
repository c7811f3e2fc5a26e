// The report engine's inside: reading projects, the pagination contract, the PDF and the workbook.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "outside/report_engine/core/report_job.h"
#include "outside/report_engine/core/report_project.h"
#include "outside/report_engine/core/report_render.h"
#include "outside/report_engine/ll_api.h"
#include "qn_test_paths.h"
#include "support/font_caches.h"
#include "support/scoped_tmpdir.h"

using report_engine::ReportJob;

namespace {

const std::wstring kThreeRows = std::wstring(L"" QN_TEST_DATA_DIR) + L"/bom/report/three_rows.xml";

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

TEST_F(ReportOutput, WorkbookHoldsTheLabelRowAndEveryRowAsStrings) {
  std::string error;
  const std::filesystem::path file = tmp_.path() / "out.xls";
  ASSERT_TRUE(report_engine::WriteWorkbook(job_.GetLayout(), file, error)) << error;
  EXPECT_EQ(Read(file).rfind("PK", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "out.xls.part.xlsx"));
  std::string sheet;
  if (FILE* pipe = popen(("unzip -p '" + file.string() + "' xl/worksheets/sheet1.xml").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) sheet.append(buffer, n);
    pclose(pipe);
  }
  EXPECT_NE(sheet.find("<row r=\"5\""), std::string::npos);  // the label row and four rows
  EXPECT_EQ(sheet.find("<row r=\"6\""), std::string::npos);
  EXPECT_EQ(sheet.find("<f>"), std::string::npos);  // "=HYPERLINK" stays a text
}

TEST_F(ReportOutput, PreviewLayoutFileRoundTripsAndRefusesDamage) {
  const std::string bytes = report_engine::SaveLayout(job_.GetLayout());
  report_engine::Layout back;
  ASSERT_TRUE(report_engine::LoadLayout(bytes, back));
  ASSERT_EQ(back.pages.size(), 2u);
  EXPECT_EQ(back.pages[0].rows[2].fields.at(L"BOM.BOMPOS"), L"=HYPERLINK(\"x\")");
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
