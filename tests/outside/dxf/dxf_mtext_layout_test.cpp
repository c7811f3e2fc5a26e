// MTEXT contents: the plain text left after the inline codes, the formats the codes set, stacked
// fractions, and wrapping at the reference width.
#include "outside/dxf/dxf_mtext_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_codec.h"

namespace qndxf {
namespace {

std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) platform::append_utf8(out, static_cast<unsigned>(c));
  return out;
}

// One unit of width per character, so that widths count characters.
double per_character(const dxf_mtext_format& format, std::u32string_view text) {
  return static_cast<double>(text.size()) * format.width_factor;
}

// The lines as plain text; a stack shows as "upper|lower".
std::vector<std::string> plain(const std::vector<dxf_mtext_line>& lines) {
  std::vector<std::string> out;
  for (const dxf_mtext_line& line : lines) {
    std::string text;
    for (const dxf_mtext_item& item : line.items)
      text += item.stacked ? utf8(item.text) + "|" + utf8(item.lower) : utf8(item.text);
    out.push_back(text);
  }
  return out;
}

TEST(DxfMtextLayout, LeavesThePlainTextAfterTheCodes) {
  struct plain_case {
    const char* mtext;
    std::vector<std::string> lines;
  } cases[] = {
      {"First\\Psecond", {"First", "second"}},
      {"{\\fArial|b1|i0|c0|p34;Bold} {\\H2.5x;big} \\W0.8;narrow", {"Bold big narrow"}},
      {"\\C1;red\\C256; \\Q15;slant \\T1.5;wide \\A1;mid", {"red slant wide mid"}},
      {"\\LUnder\\l \\OOver\\o \\Kstrike\\k", {"Under Over strike"}},
      {"%%c25 %%d %%p0.1 \\U+00C4", {"\u230025 \u00b0 \u00b10.1 \u00c4"}},
      {"a\\~b \\\\ \\{x\\}", {"a b \\ {x}"}},
      {"1\\S1/2; and \\S+0.1^-0.2; and \\S3#4;", {"11|2 and +0.1|-0.2 and 3|4"}},
      {"{unclosed \\H", {"unclosed "}},
      {"tab^Iand^Jbreak", {"tab and", "break"}},
      {"\\P\\P", {"", "", ""}},
  };
  for (const plain_case& c : cases) EXPECT_EQ(plain(layout_mtext(c.mtext, 2, 0, per_character)), c.lines) << c.mtext;
}

// The items of the lines, each as its text; lines apart by "/".
std::vector<std::string> items(const std::vector<dxf_mtext_line>& lines) {
  std::vector<std::string> out;
  for (const dxf_mtext_line& line : lines) {
    if (!out.empty()) out.push_back("/");
    for (const dxf_mtext_item& item : line.items) out.push_back(utf8(item.text));
  }
  return out;
}

// Runs of one format split at blanks; a run goes on after a group that changed nothing, and the bound
// on the items cuts the text after the item that reaches it.
TEST(DxfMtextLayout, SplitsRunsAtBlanksAndFormatsAndStopsAtTheItemBound) {
  struct item_case {
    const char* mtext;
    std::size_t max_items;
    std::vector<std::string> items;
  } cases[] = {
      {"ab  cd", 100, {"ab", "  ", "cd"}},
      {"a{\\L}b c", 100, {"ab", " ", "c"}},
      {"a{\\Lb}c", 100, {"a", "b", "c"}},
      {"x\\~y^Iz", 100, {"x y", " ", "z"}},
      {"one two three", 3, {"one", " ", "two"}},
      {"ab cd", 2, {"ab", " "}},
      {"abc", 0, {}},
      {"ab\\Pcd ef", 3, {"ab", "/", "cd"}},
  };
  for (const item_case& c : cases)
    EXPECT_EQ(items(layout_mtext(c.mtext, 2, 0, per_character, c.max_items)), c.items) << c.mtext << " " << c.max_items;
}

TEST(DxfMtextLayout, CodesSetTheFormatOfTheirGroupOnly) {
  const auto lines = layout_mtext("a{\\H3x;\\W2;\\Q10;\\T1.5;\\C1;\\L\\fArial;b}c\\H4;d", 2, 0, per_character);
  ASSERT_EQ(lines.size(), 1u);
  const auto& items = lines[0].items;
  ASSERT_EQ(items.size(), 4u);
  const dxf_mtext_format& b = items[1].format;
  EXPECT_DOUBLE_EQ(b.height, 6);  // three times the entity's 2
  EXPECT_DOUBLE_EQ(b.width_factor, 2);
  EXPECT_DOUBLE_EQ(b.oblique, 10);
  EXPECT_DOUBLE_EQ(b.tracking, 1.5);
  EXPECT_EQ(b.color, 1);
  EXPECT_TRUE(b.underline);
  EXPECT_EQ(b.font, "Arial");
  // After the group, the format before it again.
  EXPECT_EQ(items[2].format.height, 2);
  EXPECT_EQ(items[2].format.color, -1);
  EXPECT_FALSE(items[2].format.underline);
  EXPECT_DOUBLE_EQ(items[3].format.height, 4);  // an absolute height
  EXPECT_DOUBLE_EQ(lines[0].height, 6);
  EXPECT_DOUBLE_EQ(items[1].width, 2);  // one character at width factor 2
  EXPECT_DOUBLE_EQ(items[2].x, 3);
  EXPECT_TRUE(items[3].stacked == false);
  const auto stacked = layout_mtext("\\S12/3;", 2, 0, per_character);
  ASSERT_EQ(stacked[0].items.size(), 1u);
  EXPECT_EQ(stacked[0].items[0].stack_kind, U'/');
  EXPECT_DOUBLE_EQ(stacked[0].items[0].width, 2);  // the wider part
}

TEST(DxfMtextLayout, WrapsWordsAtTheReferenceWidth) {
  struct wrap_case {
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {0, {"one two three four"}},
      {9, {"one two", "three", "four"}},
      {3, {"one", "two", "three", "four"}},  // a word longer than the width stays whole
      {100, {"one two three four"}},
  };
  for (const wrap_case& c : cases)
    EXPECT_EQ(plain(layout_mtext("one two three four", 2, c.width, per_character)), c.lines) << c.width;
}

}  // namespace
}  // namespace qndxf
