// The drawing list: which lines are kept, how captions split and summarise, the ".tmp" rule, and which
// listed drawings Delete may remove.
#include "printpreview/core/drawing_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/temp_folder.h"
#include "support/scoped_tmpdir.h"

namespace vubra {
namespace {

void write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(DrawingList, KeepsOnlyLinesWithAPathAndACaption) {
  struct line_case {
    std::string line;
    bool kept;
    std::string path;
    std::wstring caption;
  } cases[] = {
      {"/tmp/a.dxf;Caption", true, "/tmp/a.dxf", L"Caption"},
      {"12345678;x", true, "12345678", L"x"},
      {"a.dx;Caption", false, "", L""},  // a path of 4 characters
      {"/tmp/a.dxf;", false, "", L""},   // nothing after the separator
      {";/tmp/a.dxf", false, "", L""},   // no path
      {"/tmp/a.dxf", false, "", L""},    // no separator
      {"/tmp/a.dxf;A;B", true, "/tmp/a.dxf", L"A;B"},
      {"/t\xc3\xa4\xc3\xb6;x", false, "", L""},                            // 4 characters in 6 bytes
      {"/t\xe4\xf6x;Gr\xfc\xdf", true, "/t\xe4\xf6x", L"Gr\u00fc\u00df"},  // not UTF-8: byte by byte
      {"/tmp/\xc3\xa4.dxf;Ma\xc3\x9f", true, "/tmp/\xc3\xa4.dxf", L"Ma\u00df"},
  };
  for (const line_case& c : cases) {
    std::string path;
    std::wstring caption;
    EXPECT_EQ(ParseListLine(c.line, path, caption), c.kept) << c.line;
    if (c.kept) {
      EXPECT_EQ(path, c.path) << c.line;
      EXPECT_EQ(caption, c.caption) << c.line;
    }
  }
}

TEST(DrawingList, SplitsAtEverySeparator) {
  const std::pair<std::wstring, std::vector<std::wstring>> cases[] = {
      {L"First\\nSecond", {L"First", L"Second"}},
      {L"One", {L"One"}},
      {L"", {}},
      {L"a\\n\\nb", {L"a", L"", L"b"}},
      {L"a\\n", {L"a"}},
      {L"\\na", {L"", L"a"}},
      {L"a\\Nb", {L"a\\Nb"}},  // the separator compares exactly
  };
  for (const auto& [text, items] : cases) EXPECT_EQ(SplitString(text, L"\\n"), items) << text;
}

TEST(DrawingList, SummarisesCaptionsAndCutsLongEntries) {
  EXPECT_EQ(SummaryEntry(L"First\\nSecond"), L"- First, Second");
  // 70 characters whose last blank within the first 60 stands at position 55.
  const std::wstring caption = std::wstring(53, L'a') + L" " + std::wstring(15, L'b');
  EXPECT_EQ(SummaryEntry(caption), L"- " + std::wstring(53, L'a') + L" ...");
  // Without a blank in the caption the last blank is the one after "-".
  EXPECT_EQ(SummaryEntry(std::wstring(70, L'x')), L"- ...");
  // Exactly 60 characters stay whole.
  EXPECT_EQ(SummaryEntry(std::wstring(58, L'x')), L"- " + std::wstring(58, L'x'));
  EXPECT_EQ(BuildSummary({L"A\\nB", L"C"}), L"- A, B\n- C");
  EXPECT_EQ(BuildSummary({}), L"");
}

TEST(DrawingList, ReadsLinesInPiecesAndDropsCarriageReturns) {
  qn_test::scoped_tmpdir tmp;
  const auto list = tmp.path() / "list.txt";
  const std::string long_caption(600, 'c');
  write(list, "/tmp/one.dxf;A\\nB\r\n" + ("/tmp/two.dxf;" + long_caption) + "\n/tmp/last.dxf;no line feed");
  CDrawingList drawings;
  ASSERT_TRUE(drawings.Open(list, false));
  // The long line gives a first piece of 510 bytes and a rest without a separator, which is skipped.
  ASSERT_EQ(drawings.Count(), 3u);
  EXPECT_EQ(drawings.Captions()[0], L"A\\nB");
  EXPECT_EQ(drawings.Captions()[1], std::wstring(510 - 13, L'c'));
  EXPECT_EQ(drawings.Paths()[2], "/tmp/last.dxf");
  EXPECT_EQ(drawings.Captions()[2], L"no line feed");
  EXPECT_TRUE(std::filesystem::exists(list));
  EXPECT_FALSE(drawings.Open(tmp.path() / "missing.txt", false));
  EXPECT_EQ(drawings.Count(), 0u);
}

TEST(DrawingList, DeletesATmpListAfterReading) {
  qn_test::scoped_tmpdir tmp;
  for (const char* name : {"hand.TMP", "hand.tmp", "hand.txt"}) {
    const auto list = tmp.path() / name;
    write(list, "/tmp/one.dxf;A\n");
    CDrawingList drawings;
    ASSERT_TRUE(drawings.Open(list, false));
    EXPECT_EQ(drawings.Count(), 1u);
    EXPECT_EQ(std::filesystem::exists(list), std::string(name) == "hand.txt") << name;
  }
}

TEST(DrawingList, DeleteRemovesOnlyDrawingsInThePrivateFolder) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path private_folder = platform::user_temp_folder();
  ASSERT_FALSE(private_folder.empty());
  const auto inside = private_folder / "drawing.dxf";
  const auto outside = tmp.path() / "mine.dxf";
  const auto target = tmp.path() / "target.dxf";
  const auto link = private_folder / "link.dxf";
  write(inside, "x");
  write(outside, "x");
  write(target, "x");
  std::filesystem::create_symlink(target, link);
  const auto list = tmp.path() / "list.txt";
  write(list, inside.string() + ";A\n" + outside.string() + ";B\n" + link.string() + ";C\n");
  CDrawingList drawings;
  ASSERT_TRUE(drawings.Open(list, true));
  ASSERT_EQ(drawings.Count(), 3u);
  drawings.DeleteContents(true);
  EXPECT_EQ(drawings.Count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(inside));
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::exists(target));  // a link's target stays
}

}  // namespace
}  // namespace vubra
