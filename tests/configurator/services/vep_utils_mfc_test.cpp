#include "configurator/services/vep_utils_mfc.h"

#include <regex>

#include "platform/program_path.h"
#include "support/message_recorder.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(VepUtilsMFC, ModuleRelativePathsClimbAndJoin) {
  const CVepUtilsMFC utils;
  const fs::path program = platform::program_folder();
  const struct {
    std::wstring relative;
    std::wstring sub;
    fs::path expected;
  } cases[] = {
      {L"Help\\de\\doc.pdf", L"", program / "Help/de/doc.pdf"},
      {L"\\Help\\de\\doc.pdf", L"", program / "Help/de/doc.pdf"},
      {L"x.txt", L"Templates\\", program / "Templates/x.txt"},
      {L"..\\..\\x.txt", L"", program.parent_path().parent_path() / "x.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(utils.GetModuleRelativePath(c.relative, c.sub), c.expected.wstring()) << c.relative;

  std::wstring toRoot;
  for (auto p = program; p != p.root_path(); p = p.parent_path()) toRoot += L"..\\";
  EXPECT_EQ(utils.GetModuleRelativePath(toRoot + L"x.txt"), L"");   // climbing to the root
  const std::wstring deep = std::wstring(5000, L'a') + L"\\b.txt";  // no length limit
  EXPECT_EQ(utils.GetModuleRelativePath(deep), (program / (std::string(5000, 'a') + "/b.txt")).wstring());
}

TEST(VepUtilsMFC, SafeNamesWmfTestsAndGuids) {
  const CVepUtilsMFC utils;
  EXPECT_EQ(utils.MakeSafeName(L"M12 x 40/DIN", false), L"M12_x_40_DIN");
  EXPECT_EQ(utils.MakeSafeName(L"a  b", true), L"a_b");
  EXPECT_TRUE(utils.IsWmfFile(L"logo.WMF"));
  EXPECT_FALSE(utils.IsWmfFile(L"logo.wmf.png"));
  EXPECT_EQ(utils.ToStdWString(std::wstring(L"ab\0cd", 5)), L"ab");

  std::wstring first, second;
  ASSERT_TRUE(utils.CreateGuidString(first));
  ASSERT_TRUE(utils.CreateGuidString(second));
  EXPECT_TRUE(std::regex_match(std::string(first.begin(), first.end()),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
  EXPECT_NE(first, second);
  EXPECT_EQ(utils.GetTempPath().back(), L'/');
}

// Each character is judged by its low byte: a character beyond Latin-1 whose low byte is an ASCII letter,
// digit or "=" becomes that character, one whose low byte is 128 or more becomes "_". Wide characters are
// whole code points, so a character beyond U+FFFF is judged once.
TEST(VepUtilsMFC, SafeNamesJudgeEachCharacterByItsLowByte) {
  const struct {
    const wchar_t* text;
    bool collapse;
    const wchar_t* safe;
  } cases[] = {
      {L"M12 x 40/DIN", false, L"M12_x_40_DIN"},
      {L"a=b c", false, L"a=b_c"},
      {L"a  b", false, L"a__b"},
      {L"a  b", true, L"a_b"},
      {L"Gr\u00F6\u00DFe \u0141", false, L"Gr__e_A"},  // o and sharp s are 0xF6 and 0xDF; L-stroke is 0x141
      {L"\u4E2D\u5B57\u0130", false, L"_W0"},          // 0x4E2D, 0x5B57 and 0x130: "-", "W" and "0"
      {L"\u00E4\u00F6\u00FC\u00B0x", true, L"_x"},     // a run of characters of 128 and more collapses
      {L"\U0001F529\U0001F541", false, L"_A"},         // 0x1F529 ends in ")", 0x1F541 in "A"
      {L"", true, L""},
  };
  const CVepUtilsMFC utils;
  for (const auto& c : cases) EXPECT_EQ(utils.MakeSafeName(c.text, c.collapse), c.safe) << c.text;
}

TEST(VepUtilsMFC, ShellFoldersFollowXdg) {
  TestFolder folder;
  const std::string home = (folder.path() / "home").string();
  fs::create_directories(folder.path() / "home" / "Documents");
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DOCUMENTS_DIR");
  const CVepUtilsMFC utils;
  EXPECT_EQ(utils.GetAppDataFolder(), fs::path(home + "/.config").wstring());
  EXPECT_EQ(utils.GetMyDocumentsFolder(), fs::path(home + "/Documents").wstring());
  setenv("XDG_CONFIG_HOME", (folder.path() / "cfg/").c_str(), 1);
  EXPECT_EQ(utils.GetAppDataFolder(), (folder.path() / "cfg").wstring());
  setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as relative values are
  EXPECT_EQ(utils.GetAppDataFolder(), fs::path(home + "/.config").wstring());
}

TEST(VepUtilsMFC, MailtoLinksArePercentEncoded) {
  EXPECT_EQ(CVepUtilsMFC::MailtoLink(L"a@b.de", L"", L""), L"mailto:a@b.de");
  EXPECT_EQ(CVepUtilsMFC::MailtoLink(L"a@b.de,c@d.de", L"Order 12 & more", L"Say \"hi\"\n\u00E4"),
            L"mailto:a@b.de,c@d.de?subject=Order%2012%20%26%20more&body=Say%20%22hi%22%0A%C3%A4");
  EXPECT_EQ(CVepUtilsMFC::MailtoLink(L"a@b.de?cc=x@y", L"", L"b"), L"mailto:a@b.de%3Fcc%3Dx@y?body=b");
}

TEST(VepUtilsMFC, SendMailWithoutMailProgramSaysMissingMapi) {
  TestFolder folder;
  setenv("PATH", (folder.path() / "empty").c_str(), 1);
  qn_test::message_recorder shown;
  CVepUtilsMFC().SendMail(L"a@b.de", L"s", L"b", L"", true, false);
  EXPECT_EQ(shown.texts(), std::vector<std::wstring>{L"Missing MAPI"});
}

}  // namespace
