// The display rows of the bill dialogs and the HTML order's template filter and document.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "bom_test_support.h"
#include "configurator/bom/bom_display_util.h"
#include "configurator/bom/bom_filter.h"
#include "configurator/bom/bom_order.h"
#include "configurator/services/vep_settings.h"
#include "platform/text_codec.h"
#include "support/scoped_tmpdir.h"

using bom_test::Entry;

namespace {

struct Row {
  int top;
  std::wstring position;
  int quantity;
  std::wstring dimensions, weight, price, additional;
};

class RecordingRows : public CBOMDisplayUtil {
 public:
  void Clear() override { ++clears; }
  void EndFill() override { ++ends; }
  void AddRow(int top, const CBOMEntry*, std::wstring position, std::wstring, int quantity, std::wstring dimensions,
              std::wstring weight, std::wstring price, std::wstring additional) override {
    rows.push_back({top, position, quantity, dimensions, weight, price, additional});
  }
  std::vector<std::wstring> Positions() const {
    std::vector<std::wstring> out;
    for (const Row& row : rows) out.push_back(row.position);
    return out;
  }
  std::vector<Row> rows;
  int clears = 0;
  int ends = 0;
};

std::vector<CBOMEntry> ThreeWithAChildOfTwo() {
  CBOMEntry parent = Entry(L"P", 3);
  parent.AddChild(Entry(L"C", 2), false);
  return {parent};
}

TEST(BomDisplayRows, OrderListMultipliesChildrenAndPartsListRepeatsThemPerPiece) {
  const std::vector<CBOMEntry> entries = ThreeWithAChildOfTwo();
  RecordingRows order;
  double weight = 1.0, price = 2.0;
  order.FillOrderList(&entries, L"", -1, 1, &weight, &price, true);
  EXPECT_EQ(order.Positions(), (std::vector<std::wstring>{L"1", L"1.1"}));
  EXPECT_EQ(order.rows[1].quantity, 6);
  EXPECT_EQ(order.rows[1].top, 0);
  EXPECT_EQ(order.clears, 1);
  EXPECT_EQ(order.ends, 2);  // nested fills end too

  RecordingRows parts;
  parts.FillPartsList(&entries, L"", -1, 1, &weight, &price, true);
  EXPECT_EQ(parts.Positions(),
            (std::vector<std::wstring>{L"1", L"1.1", L"1.2", L"2", L"2.1", L"2.2", L"3", L"3.1", L"3.2"}));
  for (const Row& row : parts.rows) EXPECT_EQ(row.quantity, 1);
  EXPECT_EQ(weight, 1.0);  // sums are added to, never reset; these entries weigh nothing
  EXPECT_EQ(price, 2.0);
}

TEST(BomDisplayRows, EmptyListsAndQuantitiesBelowOne) {
  RecordingRows rows;
  double weight = 0, price = 0;
  const std::vector<CBOMEntry> none;
  rows.FillOrderList(&none, L"", -1, 1, &weight, &price, true);
  EXPECT_EQ(rows.clears, 1);
  EXPECT_EQ(rows.ends, 1);
  EXPECT_TRUE(rows.rows.empty());
  std::vector<CBOMEntry> zero = ThreeWithAChildOfTwo();
  zero[0].quantity = 0;
  rows.FillOrderList(&zero, L"", -1, 1, &weight, &price, true);
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0].quantity, 0);
  rows.rows.clear();
  rows.FillPartsList(&zero, L"", -1, 1, &weight, &price, true);
  EXPECT_TRUE(rows.rows.empty());
}

TEST(BomDisplayRows, TextsOfDimensionsAndPrices) {
  RecordingRows rows;
  rows.SetOnDemandText(L"ask");
  CBOMEntry a = Entry(L"A", 1);
  a.length = L"-1";
  a.width = L"500";
  CBOMEntry b = Entry(L"B", 1);
  b.length = L"1200";
  b.width = L"0.000";
  b.articleData.SetBasePrice(L"12.5");
  const std::vector<CBOMEntry> entries = {a, b};
  double weight = 0, price = 0;
  rows.FillOrderList(&entries, L"", -1, 1, &weight, &price, true);
  EXPECT_EQ(rows.rows[0].dimensions, L" x 500");
  EXPECT_EQ(rows.rows[1].dimensions, L"1200");
  EXPECT_EQ(rows.rows[0].price, L"ask");
  EXPECT_EQ(rows.rows[1].price, L"0.00");
  EXPECT_EQ(rows.rows[0].additional, L"");
  EXPECT_EQ(price, 0.0);
}

TEST(BomTemplateFilter, PlaceholdersAreReplacedEverywhereOnceInKeyOrder) {
  const struct {
    const char* content;
    std::vector<std::pair<std::string, std::string>> pairs;
    const char* expected;
  } cases[] = {
      {"no placeholders", {{"<%a%>", "x"}}, "no placeholders"},
      {"<%a%>-<%a%>-<%a%>", {{"<%a%>", "x"}}, "x-x-x"},
      {"<%a%>", {{"<%a%>", "first"}, {"<%a%>", "second"}}, "first"},
      // "<%a%>" sorts before "<%b%>": b's value holding "<%a%>" stays as written.
      {"<%b%>", {{"<%b%>", "<%a%>"}, {"<%a%>", "x"}}, "<%a%>"},
      {"<%a%>", {{"<%b%>", "x"}, {"<%a%>", "<%b%>"}}, "x"},
      // A value that holds its own key ends.
      {"<%a%><%a%>", {{"<%a%>", "[<%a%>]"}}, "[<%a%>][<%a%>]"},
  };
  for (const auto& c : cases) {
    CBOMHTMLFilter filter;
    filter.SetContent(c.content);
    for (const auto& [key, value] : c.pairs) filter.AddReplacement(key, value);
    filter.ApplyAll();
    EXPECT_EQ(filter.GetContent(), c.expected) << c.content;
  }
}

TEST(BomOrder, ShownQuestionsSkipInternalOnesAndThoseHiddenByEqualsAnswers) {
  const std::vector<CBOMOrderQuestion> questions = {
      {L"D", L"25"},     {L"InternalParameters", L""}, {L"L", L"500"}, {L"Hide", L"=="},
      {L"Hidden", L"x"}, {L"Broken", L"", false},      {L"M", L"<b>&"}};
  const auto shown = ShownOrderQuestions(questions, 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, L"L");
  EXPECT_EQ(shown[1].first, L"M");
  EXPECT_EQ(ShownOrderQuestions(questions, 0).size(), 4u);
  EXPECT_EQ(OrderAnswersHtml(shown, true),
            L"<table><tr><td>&nbsp;</td><td>&nbsp;</td></tr><tr><td>L:&nbsp;</td><td>500</td></tr>"
            L"<tr><td>M:&nbsp;</td><td>&lt;b&gt;&amp;</td></tr></table>");
  EXPECT_EQ(OrderAnswersHtml({}, false), L"");
}

TEST(BomOrder, DocumentIsFilledInTheWorkingCopyWithEscapedValues) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path program = tmp.path() / "Templates";
  std::filesystem::create_directories(program / "Order");
  std::ofstream(program / "Order" / "Bestellung.html")
      << "<h1><% = BOMTitle %></h1><% = CustomerCompany %>|<% = Currency %>|<% = BOM %>|<% = CustomerDiscount %>";
  const std::filesystem::path copy = tmp.path() / "Documents" / "Templates";
  std::filesystem::create_directories(copy);
  std::ofstream(copy / "mine.txt") << "kept";
  CVepSettings settings;
  settings.SetCompanyName(L"A & B <GmbH>");
  CBOMOrderTexts texts;
  texts.title = L"Order \"now\"";
  texts.answersHtml = L"<table></table>";
  const CBOMOrderPage page = WriteOrderDocument(program, copy, OrderReplacements(settings, texts));
  ASSERT_TRUE(page.written);
  ASSERT_EQ(page.path, copy / "Order" / "Bestellung.html");
  EXPECT_EQ(bom_test::ReadBytes(page.path),
            "<h1>Order &quot;now&quot;</h1>A &amp; B &lt;GmbH&gt;||<table></table>|0.00");
  EXPECT_TRUE(std::filesystem::exists(copy / "mine.txt"));
  // The program's template is untouched; a second press fills it afresh.
  EXPECT_NE(bom_test::ReadBytes(program / "Order" / "Bestellung.html").find("<% = BOMTitle %>"), std::string::npos);
  // No template, or a working copy that cannot be written: not written, so nothing unfilled goes out, and the
  // reason is there to be said.
  std::ofstream(tmp.path() / "afile") << "a file, no folder";
  const struct {
    const char* name;
    std::filesystem::path program, copy;
    int error;
    const wchar_t* reason;
  } failures[] = {
      {"no template folder", tmp.path() / "none", copy, 0, L"The order page cannot be made: its template "},
      {"working copy below a file", program, tmp.path() / "afile" / "Templates", ENOTDIR, L""},
      {"no folder for the working copy", program, {}, 0, L"The order page is not written: no documents folder"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    const CBOMOrderPage refused = WriteOrderDocument(failure.program, failure.copy, {});
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.error, failure.error);
    EXPECT_EQ(refused.reason.rfind(failure.reason, 0), 0u) << platform::wide_to_utf8(refused.reason);
  }
}

// The program's templates and the user's working copy may lie in folders whose names have letters beyond
// ASCII: the page is copied and filled there all the same.
TEST(BomOrder, DocumentIsFilledInFoldersNamedBeyondAscii) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path plain = tmp.path() / "Templates";
  const std::filesystem::path program = tmp.path() / "Programme f\u00fcr M\u00f6bel" / "Templates";
  const std::filesystem::path copy = tmp.path() / "Benutzer mit \u00dcmlauten und Leerzeichen" / "Dokumente";
  for (const auto& folder : {plain, program}) {
    std::filesystem::create_directories(folder / "Order");
    std::ofstream(folder / "Order" / "Bestellung.html") << "<h1><% = BOMTitle %></h1>";
  }
  const struct {
    const char* name;
    std::filesystem::path program, copy;
  } cases[] = {
      {"templates", program, tmp.path() / "Documents"},
      {"working copy", plain, copy},
      {"both", program, copy / "zweite"},
  };
  CVepSettings settings;
  CBOMOrderTexts texts;
  texts.title = L"St\u00fcckliste";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CBOMOrderPage page = WriteOrderDocument(c.program, c.copy, OrderReplacements(settings, texts));
    ASSERT_TRUE(page.written) << platform::wide_to_utf8(page.reason);
    EXPECT_EQ(page.path, c.copy / "Order" / "Bestellung.html");
    EXPECT_EQ(bom_test::ReadBytes(page.path), "<h1>St\u00fcckliste</h1>");
  }
}

// The page says its language as a language tag, whatever number the program gives the language.
TEST(BomOrder, LanguageTagOfTheProgramsLanguageNumbers) {
  const std::pair<int, const char*> cases[] = {{100, "en"}, {101, "en-GB"}, {106, "de"}, {107, "de-CH"},
                                               {109, "fr"}, {126, "zh-HK"}, {50, "en"},  {0, "en"}};
  for (const auto& [number, tag] : cases) EXPECT_EQ(OrderLanguageTag(number), tag) << number;
  CVepSettings settings;
  settings.SetLanguage(106);
  bool found = false;
  for (const auto& [key, value] : OrderReplacements(settings, {}))
    if (key == "<% = LanguageTag %>") found = value == "de";
  EXPECT_TRUE(found);
}

}  // namespace
