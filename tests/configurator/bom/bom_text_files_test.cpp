// The two written-only files: the fixed-column order file and the tab-separated text list.
#include <gtest/gtest.h>

#include "bom_test_support.h"
#include "configurator/bom/bom.h"
#include "configurator/bom/bom_ascii_exporter.h"
#include "configurator/bom/pclink_export.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

using bom_test::Entry;
using bom_test::ReadBytes;

namespace {

// Wednesday, 10 March 2027, noon UTC: week 10 in every time zone.
constexpr std::time_t kFixedTime = 1804680000;

CBOMEntry Orderable(const wchar_t* number, int quantity) {
  CBOMEntry entry = Entry(number, quantity);
  entry.useAdditionalPriceReal = true;
  return entry;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(OrderFile, GoldenBytesWithAFixedClock) {
  qn_test::scoped_tmpdir tmp;
  CBOM bom;
  CBOMEntry top = Orderable(L"123.45.678", 2);
  CBOMEntry middle = Entry(L"skipped", 3);  // not orderable, but its quantity still multiplies
  middle.AddChild(Orderable(L"B-1", 4), false);
  top.AddChild(middle, false);
  bom.AddEntry(top);
  bom.AddEntry(Orderable(L"N", -5));
  CPCLinkExport writer;
  writer.SetClock([] { return kFixedTime; });
  const std::string path = (tmp.path() / "order.dat").string();
  ASSERT_TRUE(writer.Export(&bom, path));
  EXPECT_EQ(ReadBytes(path), ReadBytes(std::string(QN_TEST_DATA_DIR) + "/bom/order.dat"));
}

TEST(OrderFile, QuantityFieldsAndRecordLengths) {
  CPCLinkExport writer;
  writer.SetClock([] { return kFixedTime; });
  const struct {
    int top;
    int child;
    const char* field;
  } cases[] = {{5, 1, "00000000500"},
               {0, 1, "00000000000"},
               {1, -5, "0000000-500"},
               {1000, 1000000, "100000000000"},
               {2, 3, "00000000600"}};
  for (const auto& c : cases) {
    CBOM bom;
    CBOMEntry top = Entry(L"T", c.top);
    top.AddChild(Orderable(L"12.345.678", c.child), false);
    bom.AddEntry(top);
    std::string text;
    ASSERT_TRUE(writer.Format(&bom, text));
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], std::string("1000") + "12345678" + c.field + "102027" + std::string(50, ' ')) << c.field;
    EXPECT_EQ(lines[0].size(), 79u);
    EXPECT_EQ(lines[3], "9900" + std::string(75, ' '));
  }
  CBOM none;
  std::string text;
  EXPECT_FALSE(writer.Format(&none, text));
  none.AddEntry(Entry(L"T", 1));
  ASSERT_TRUE(writer.Format(&none, text));
  EXPECT_EQ(Lines(text).size(), 3u) << "no orderable entry: header and trailers only";
  EXPECT_FALSE(writer.Export(nullptr, "x"));
}

class TextList : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [key, text] : std::vector<std::pair<std::wstring, std::wstring>>{{L"Text_Position", L"Pos"},
                                                                                      {L"Text_Artikelnummer", L"Art%d"},
                                                                                      {L"Text_Bezeichnung", L"Name"},
                                                                                      {L"Text_Masse", L"Size"},
                                                                                      {L"Text_Menge", L"Qty"},
                                                                                      {L"Text_MachInf", L"Machining"}})
      catalogue.Text(key, text);
    catalogue.container.SetDefaultLength(L"mm");
    catalogue.container.SetDefaultWeight(L"kg");
    catalogue.container.SetCurrency(L"EUR");
    catalogue.Article(L"A", {{3, L"Angle 100%"}, {8, L"40x40"}});
    writer.SetOnDemandText(L"on demand");
  }
  std::vector<std::string> Write(const std::vector<CBOMEntry>& entries) {
    std::string text;
    EXPECT_TRUE(writer.Format(entries, &catalogue.container, text));
    return Lines(text);
  }

  bom_test::Catalogue catalogue;
  CBOMAsciiExporter writer;
};

TEST_F(TextList, ColumnsPositionsAndQuantities) {
  CBOMEntry top = Entry(L"A", 2);
  top.length = L"1200";
  top.width = L"30";
  top.machInf = L"drill";
  top.articleData.SetBasePrice(L"0.0");
  CBOMEntry helper = Entry(L"_helper", 1);
  helper.AddChild(Entry(L"H", 1), false);
  CBOMEntry priced = Entry(L"C", 3);
  priced.articleData.SetBasePrice(L"5");
  top.AddChild(priced, false);
  top.AddChild(helper, false);
  top.AddChild(Entry(L"D", 1), false);
  const std::vector<std::string> lines = Write({top, Entry(L"B", 1)});
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Pos\tArt%d\tName\tSize\tQty\tmm\tkg\tEUR\tEUR\tMachining");
  EXPECT_EQ(lines[1], "1\tA\tAngle 100%\t40x40\t2\t1200 x 30\t\ton demand\t\tdrill");
  EXPECT_EQ(lines[2], "1.1\tC\t\t\t6\t\t\t0.00\t\t") << "a price of 0 with a base price shows as 0.00";
  EXPECT_EQ(lines[3], "1.2.1\tH\t\t\t2\t\t\ton demand\t\t") << "a helper entry has no line, its children do";
  EXPECT_EQ(lines[4], "1.2\tD\t\t\t2\t\t\ton demand\t\t");
  EXPECT_EQ(lines[5].substr(0, 4), "2\tB\t");
}

TEST_F(TextList, WithoutPricesAndFileBytes) {
  qn_test::scoped_tmpdir tmp;
  writer.SetWithPrices(false);
  const std::string path = (tmp.path() / "list.txt").string();
  ASSERT_EQ(writer.Export(path, {}, &catalogue.container), 1);
  EXPECT_EQ(ReadBytes(path), "Pos\tArt%d\tName\tSize\tQty\tmm\tkg\tMachining\r\n");
  writer.SetWithPrices(true);
  catalogue.container.SetHasPrices(false);
  EXPECT_EQ(Write({Entry(L"A", 1)}).at(1), "1\tA\tAngle 100%\t40x40\t1\t\t\t") << "no price columns";
  EXPECT_EQ(writer.Export(path, {}, nullptr), -2);
  EXPECT_EQ(writer.Export((tmp.path() / "no" / "list.txt").string(), {}, &catalogue.container), -1);
}

}  // namespace
