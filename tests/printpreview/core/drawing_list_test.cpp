// The drawing list: which lines are kept, how captions split and summarise, which files are refused as
// lists, the ".tmp" rule, and which listed drawings Delete may remove.
#include "printpreview/core/drawing_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/temp_folder.h"
#include "support/scoped_env.h"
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

// A ".tmp" list is the configurator's hand-over, removed once read; a file of that name elsewhere, or one
// that names no drawing, is the user's and stays.
TEST(DrawingList, DeletesOnlyATmpListInTheTemporaryFolderThatNamesADrawing) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path documents = tmp.path() / "documents";
  std::filesystem::create_directories(documents);
  // The system's temporary folder is a folder beside the documents.
  qn_test::scoped_env env{"TMPDIR"};
  setenv("TMPDIR", (tmp.path() / "temporary").c_str(), 1);
  const std::filesystem::path temporary = platform::system_temp_folder();
  std::filesystem::create_directories(temporary / "hand-over");
  const struct {
    std::filesystem::path list;
    const char* text;
    bool kept;
  } cases[] = {
      {temporary / "hand.TMP", "/tmp/one.dxf;A\n", false},
      {temporary / "hand-over" / "hand.tmp", "/tmp/one.dxf;A\n", false},
      {temporary / "hand.txt", "/tmp/one.dxf;A\n", true},
      {temporary / "notes.tmp", "Quarterly figures\n", true},
      {temporary / "empty.tmp", "", true},
      {documents / "report.TMP", "/tmp/one.dxf;A\n", true},
      {documents / "report.tmp", "Quarterly figures\n", true},
  };
  for (const auto& c : cases) {
    write(c.list, c.text);
    CDrawingList drawings;
    ASSERT_TRUE(drawings.Open(c.list, false)) << c.list;
    EXPECT_EQ(std::filesystem::exists(c.list), c.kept) << c.list;
  }
}

// The list is read as drawings are: whatever is no regular file is refused at once, without waiting on a
// FIFO or reading a device to its (missing) end, and so is a file far too large for a list.
TEST(DrawingList, RefusesWhatIsNoRegularFileOrTooLargeForAList) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path folder = tmp.path() / "folder.txt";
  std::filesystem::create_directories(folder);
  const std::filesystem::path fifo = tmp.path() / "fifo.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path zero = tmp.path() / "zero.txt";
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::filesystem::path large = tmp.path() / "large.txt";
  std::string lines;
  while (lines.size() <= kMaxListBytes) lines += "/tmp/drawing.dxf;A caption\n";
  write(large, lines);
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {tmp.path() / "missing.txt", "it does not exist"},
      {folder, "it is not a regular file"},
      {fifo, "it is not a regular file"},
      {zero, "it is not a regular file"},
      {large, "it is larger than 1 MB, far more than any list of drawing paths"},
  };
  for (const auto& [list, problem] : cases) {
    CDrawingList drawings;
    EXPECT_FALSE(drawings.Open(list, false)) << list;
    EXPECT_EQ(drawings.Count(), 0u) << list;
    EXPECT_EQ(drawings.OpenProblem(), problem) << list;
  }
  CDrawingList drawings;
  write(large, "/tmp/drawing.dxf;A caption\n");
  EXPECT_TRUE(drawings.Open(large, false));
  EXPECT_EQ(drawings.OpenProblem(), "");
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
