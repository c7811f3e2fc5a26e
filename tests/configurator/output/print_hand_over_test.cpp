// The print hand-over without windows: suggested names, the list line, the private folder and a
// recording program in the print program's place.
#include "configurator/output/print_hand_over.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/owned_folder.h"
#include "support/recording_program.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PrintHandOver, SuggestedNamesAndCaptions) {
  const std::pair<std::wstring, std::wstring> names[] = {
      {L"A/B C", L"A_B_C"}, {L"a..b", L"a_b"}, {L"F-3050", L"F_3050"}, {L"x=1", L"x=1"}, {L"__a  b", L"_a_b"}};
  for (const auto& [name, safe] : names) EXPECT_EQ(CPrintHandOver::MakeFileNameSafe(name), safe);
  const std::pair<std::wstring, std::wstring> captions[] = {
      {L"Maier & Co", L"Maier  Co"}, {L"A&&B", L"A&B"}, {L"Line\r\nTwo", L"Line  Two"}, {L"", L""}};
  for (const auto& [company, caption] : captions) EXPECT_EQ(CPrintHandOver::CaptionText(company), caption);
}

TEST(PrintHandOver, ListLineRefusesPathsThatBreakIt) {
  EXPECT_EQ(CPrintHandOver::ListLine("/tmp/x/MaszBild.dxf", L"Maier & Co", "05.03.2011"),
            "/tmp/x/MaszBild.dxf;Maier  Co\\n05.03.2011\n");
  for (const char* path : {"/tmp/a;b/MaszBild.dxf", "/tmp/a\nb/MaszBild.dxf", "/tmp/a\rb/x.dxf"})
    EXPECT_EQ(CPrintHandOver::ListLine(path, L"c", "d"), "") << path;
  const std::string today = CPrintHandOver::Today();
  ASSERT_EQ(today.size(), 10u);
  EXPECT_EQ(today[2], '.');
}

TEST(PrintHandOver, TwoPrintsLeaveOneLineAndStartTheProgramWithTheList) {
  qn_test::scoped_tmpdir tmp;
  const fs::path folder = CPrintHandOver::Folder();
  ASSERT_FALSE(folder.empty());
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(CPrintHandOver::Folder(), folder);

  // A recording program in the print program's place: one line per argument.
  const fs::path program = tmp.path() / "vubra";
  const fs::path seen = tmp.path() / "arguments.txt";
  qn_test::WriteRecordingProgram(program, seen);
  const auto writer = [](const fs::path& drawing) {
    std::ofstream(drawing) << "0\nEOF\n";
    return true;
  };
  for (int print = 0; print < 2; ++print) {
    fs::remove(seen);
    ASSERT_TRUE(CPrintHandOver::Print(writer, program.string(), L"Maier & Co"));
    EXPECT_EQ(qn_test::WaitForRecord(seen), "-p\n" + (folder / "DXFFiles.txt").string() + "\n");
  }
  EXPECT_EQ(Read(folder / "DXFFiles.txt"),
            (folder / "MaszBild.dxf").string() + ";Maier  Co\\n" + CPrintHandOver::Today() + "\n");

  // A drawing that could not be written starts nothing.
  fs::remove(seen);
  EXPECT_FALSE(CPrintHandOver::Print([](const fs::path&) { return false; }, program.string(), L"x"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(seen));
}

// The configurator may end right after a print: the folder stays while the print program still reads from it,
// and goes with the program's end otherwise, or at a later start once the print program has ended.
TEST(PrintHandOver, TheFolderGoesWithTheProgramOnceNoPrintProgramReadsFromIt) {
  qn_test::scoped_tmpdir tmp;
  const fs::path slow = tmp.path() / "slow-vubra";
  const fs::path record = tmp.path() / "read.txt";
  std::ofstream(slow) << "#!/bin/sh\nsleep 1\ncat \"$2\" > '" << record.string() << ".part' && mv '" << record.string()
                      << ".part' '" << record.string() << "'\nsleep 1\n";
  fs::permissions(slow, fs::perms::owner_all);
  const auto writer = [](const fs::path& drawing) {
    std::ofstream(drawing) << "0\nEOF\n";
    return true;
  };
  const fs::path folder = CPrintHandOver::Folder();
  ASSERT_TRUE(CPrintHandOver::Print(writer, slow.string(), L"Maier"));
  CPrintHandOver::RemoveFolder();
  EXPECT_EQ(qn_test::WaitForRecord(record),
            (folder / "MaszBild.dxf").string() + ";Maier\\n" + CPrintHandOver::Today() + "\n");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fs::exists(folder) && std::chrono::steady_clock::now() < until) {
    platform::sweep_abandoned_folders();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(fs::exists(folder));

  // Without a print program the program's end removes it at once.
  const fs::path next = CPrintHandOver::Folder();
  ASSERT_FALSE(next.empty());
  EXPECT_NE(next, folder);
  std::ofstream(next / "DXFFiles.txt") << "list";
  CPrintHandOver::RemoveFolder();
  EXPECT_FALSE(fs::exists(next));
}

}  // namespace
