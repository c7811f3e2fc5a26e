#include "configurator/services/help_util.h"

#include <unistd.h>

#include "platform/message_box.h"
#include "platform/program_path.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

// Help documents below the test program's own "Help" folder, named per test so parallel tests do not meet.
class HelpUtil : public testing::Test {
 protected:
  void SetUp() override { help_ = platform::program_folder() / "Help"; }
  void TearDown() override {
    for (const auto& file : made_) fs::remove(file);
  }
  fs::path Make(const fs::path& relative, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    const fs::path file = help_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "doc";
    fs::permissions(file, perms);
    made_.push_back(file);
    return file;
  }
  fs::path help_;
  std::vector<fs::path> made_;
};

TEST_F(HelpUtil, TriesLanguageFallbackAndPrefixedNamesInOrder) {
  CHelpUtil help;
  help.SetHelpFile(L"OrderA.pdf");
  help.SetLanguage(7);
  help.SetFallbackLanguage(1);
  EXPECT_EQ(help.GetHelpFilePath(), L"");
  const auto last = Make("Help_1OrderA.pdf");
  EXPECT_EQ(help.GetHelpFilePath(), last.wstring());
  const auto third = Make("Help_7OrderA.pdf");
  EXPECT_EQ(help.GetHelpFilePath(), third.wstring());
  const auto second = Make("1/OrderA.pdf");
  EXPECT_EQ(help.GetHelpFilePath(), second.wstring());
  const auto first = Make("7/OrderA.pdf");
  EXPECT_EQ(help.GetHelpFilePath(), first.wstring());
}

TEST_F(HelpUtil, OnlyPlainDocumentsInsideTheHelpFolder) {
  CHelpUtil help;
  help.SetLanguage(7);
  help.SetHelpFile(L"../../secret.pdf");
  EXPECT_EQ(help.GetHelpFilePath(), L"");

  Make("7/RunMe.pdf", fs::perms::owner_all);
  help.SetHelpFile(L"RunMe.pdf");
  EXPECT_EQ(help.GetHelpFilePath(), L"");

  TestFolder outside;
  std::ofstream(outside.path() / "x.pdf") << "x";
  fs::create_directories(help_ / "7");
  const fs::path link = help_ / "7" / "LinkOut.pdf";
  fs::create_symlink(outside.path() / "x.pdf", link);
  made_.push_back(link);
  help.SetHelpFile(L"LinkOut.pdf");
  EXPECT_EQ(help.GetHelpFilePath(), L"");
}

TEST_F(HelpUtil, KindsAndOpening) {
  const std::pair<const wchar_t*, int> kinds[] = {{L"a.CHM", 0}, {L"a.pdf", 1}, {L"a.Html", 2}, {L"a.htm", 2},
                                                  {L"a.txt", 3}, {L"a", 4},     {L"", 4},       {L"a.", 4}};
  for (const auto& [name, kind] : kinds) {
    CHelpUtil help;
    help.SetHelpFile(name);
    EXPECT_EQ(help.GetHelpType(), kind) << name;
  }

  TestFolder folder;
  folder.FakeProgram("xdg-open");
  const auto document = Make("7/OpenB.txt");
  CHelpUtil help;
  help.SetLanguage(7);
  help.SetHelpFile(L"OpenB.txt");
  EXPECT_TRUE(help.ShowHelp());
  EXPECT_EQ(folder.Arguments("xdg-open"), document.string() + "|");
  help.SetHelpFile(L"Missing.pdf");
  EXPECT_FALSE(help.ShowHelp());
}

// A help document that no program shows is said with where it lies and why, in the box and on standard
// error, not dropped without a word.
TEST_F(HelpUtil, AHelpDocumentNoProgramShowsIsSaidWithWhy) {
  struct Recorded : platform::message_box {
    void show(const std::wstring& caption, const std::wstring& text) override {
      shown.push_back(caption + L": " + text);
    }
    std::vector<std::wstring> shown;
  };
  const auto box = std::make_shared<Recorded>();
  const auto previous = platform::install_message_box(box);
  const auto document = Make("7/NoViewer.pdf");
  struct Case {
    int exitCode;
    const wchar_t* reason;
  };
  for (const Case& c : {Case{3, L"xdg-open found no program to open it"}, Case{0, nullptr}}) {
    TestFolder folder;
    folder.FakeProgram("xdg-open", c.exitCode);
    box->shown.clear();
    CHelpUtil help;
    help.SetLanguage(7);
    help.SetHelpFile(L"NoViewer.pdf");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(help.ShowHelp());
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.reason == nullptr) {
      EXPECT_TRUE(box->shown.empty()) << c.exitCode;
      EXPECT_EQ(err, "") << c.exitCode;
      continue;
    }
    ASSERT_EQ(box->shown.size(), 1u) << c.exitCode;
    EXPECT_NE(box->shown[0].find(document.wstring()), std::wstring::npos);
    EXPECT_NE(box->shown[0].find(c.reason), std::wstring::npos);
    EXPECT_NE(err.find("NoViewer.pdf"), std::string::npos) << err;
  }
  platform::install_message_box(previous);
}

}  // namespace
