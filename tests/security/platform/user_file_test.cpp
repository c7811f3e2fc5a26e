// Every file the two programs keep below the user's folders (the configurator's profile and user settings,
// the print program's profile, desktop entry and icon), written and read back through the programs' own
// code, in one hostile layout at a time: a folder on the way that is a link, the file itself a link, no
// HOME and no XDG variables, relative XDG values, a disk that fails every flush of a file written in place.
#include "platform/user_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "configurator/services/settings_document.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/application_profile.h"
#include "platform/program_path.h"
#include "platform/text_conversion.h"
#include "printpreview/core/shell_file_types.h"
#include "printpreview/vubra_app.h"
#include "support/kept_copy.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "support/writer_hooks.h"

namespace {

namespace fs = std::filesystem;
using platform::user_folder;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a program reads back from its file, or "" when it reads nothing.
const std::string kWritten = "written";
const std::string kPlanted = "planted";

std::string SettingsPath() { return ToNarrow(CVepSettingsXTP::GetDefaultFileName()); }

struct Writer {
  const char* name;
  user_folder kind;
  fs::path relative;                  // the file below the user's folder
  std::string said;                   // how the program's line about this file begins
  std::string planted;                // a file that, if the program read it, would give kPlanted
  std::function<bool()> write;        // writes kWritten
  std::function<std::string()> read;  // null: the program never reads the file back
};

std::vector<Writer> Writers() {
  const fs::path settings = fs::path("Quantrel") / platform::program_path().filename().replace_extension(".xml");
  return {
      {"the configurator's profile", user_folder::config, "Quantrel/ORU_CAD.ini", "ORU_CAD: The profile ",
       "[Marker]\nText=" + kPlanted + "\n",
       [] {
         CApplicationProfile profile("Quantrel/ORU_CAD.ini");
         profile.Write("/Marker/Text", wxString(kWritten));
         return profile.Flush();
       },
       [] { return CApplicationProfile("Quantrel/ORU_CAD.ini").Read("/Marker/Text", wxString()).utf8_string(); }},
      {"the configurator's user settings", user_folder::config, settings, "ORU_CAD: The user settings ",
       "<Settings><UserSettings><Marker type=\"string\" value=\"" + kPlanted + "\"/></UserSettings></Settings>",
       [] {
         CSettingsDocument document;
         document.SetString(L"UserSettings", L"Marker", ToWide(kWritten));
         return document.SaveToFile(SettingsPath());
       },
       [] {
         CSettingsDocument document;
         document.LoadFromFile(SettingsPath());
         return ToNarrow(document.GetValue(L"UserSettings", L"Marker").value_or(L""));
       }},
      {"the print program's profile", user_folder::config, "Quantrel/Vubra32.ini", "Vubra32: The profile ",
       "[Marker]\nText=" + kPlanted + "\n",
       [] {
         const std::unique_ptr<wxFileConfig> profile = CVubraApp::ReadProfile();
         profile->Write("/Marker/Text", wxString(kWritten));
         return CVubraApp::WriteProfile(*profile);
       },
       [] { return CVubraApp::ReadProfile()->Read("/Marker/Text", wxString()).utf8_string(); }},
      {"the desktop entry", user_folder::data, "applications/Vubra.Document.desktop",
       "Vubra32: The document type is not registered with the desktop: ", "not the program's",
       [] { return CVubraApp::RegisterShellFileTypes(); }, nullptr},
      {"the desktop icon", user_folder::data, "icons/hicolor/32x32/apps/Vubra.Document.png",
       "Vubra32: The document type is not registered with the desktop: ", "not the program's",
       [] { return CVubraApp::RegisterShellFileTypes(); }, nullptr},
  };
}

class UserFileWriters : public testing::Test {
 protected:
  void SetUp() override {
    // Each case is a run of its own, also when the cases repeat in one process.
    platform::forget_said_lines();
    for (const char* folder : {"config", "data", "home", "elsewhere", "cwd"})
      fs::create_directories(tmp_.path() / folder);
    setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
    setenv("XDG_DATA_HOME", Data().c_str(), 1);
    setenv("HOME", (tmp_.path() / "home").c_str(), 1);
    fs::current_path(tmp_.path() / "cwd");
  }
  void TearDown() override { fs::current_path(cwd_); }

  fs::path Config() const { return tmp_.path() / "config"; }
  fs::path Data() const { return tmp_.path() / "data"; }
  fs::path Root(const Writer& writer) const { return writer.kind == user_folder::config ? Config() : Data(); }
  fs::path Elsewhere() const { return tmp_.path() / "elsewhere"; }

  // Writes twice: a program writes its profile and settings more than once a run.
  static bool WriteTwice(const Writer& writer) {
    const bool first = writer.write();
    return writer.write() && first;
  }

  // Each program says once in the run what it refused, however often it was asked.
  static void ExpectSaidOnce(const std::string& said, const Writer& writer, const std::string& reason) {
    int lines = 0;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(writer.said, 0) != 0) continue;
      ++lines;
      EXPECT_NE(line.find(reason), std::string::npos) << writer.name << ": " << line;
    }
    EXPECT_EQ(lines, 1) << writer.name << "\n" << said;
  }

  qn_test::scoped_env env_{"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"};
  qn_test::scoped_tmpdir tmp_;
  const fs::path cwd_ = fs::current_path();
};

// A folder on the way to each file is a link to a folder elsewhere that holds a file of that name: the
// program neither reads it nor writes anything there, and says so once.
TEST_F(UserFileWriters, NothingIsReadOrWrittenThroughALinkedFolder) {
  const std::vector<Writer> writers = Writers();
  for (const Writer& writer : writers) {
    const fs::path folder = Root(writer) / writer.relative.parent_path();
    const fs::path behind = Elsewhere() / writer.relative.parent_path().filename();
    if (fs::is_symlink(folder)) continue;
    fs::create_directories(folder.parent_path());
    fs::create_directories(behind);
    fs::create_directory_symlink(behind, folder);
  }
  for (const Writer& writer : writers) std::ofstream(Root(writer) / writer.relative) << writer.planted;

  testing::internal::CaptureStderr();
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    if (writer.read) {
      EXPECT_EQ(writer.read(), "");
    }
    EXPECT_FALSE(WriteTwice(writer));
  }
  const std::string said = testing::internal::GetCapturedStderr();
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    const fs::path behind = Elsewhere() / writer.relative.parent_path().filename();
    EXPECT_EQ(ReadAll(behind / writer.relative.filename()), writer.planted);
    for (const auto& item : fs::directory_iterator(behind)) {
      bool planted = false;
      for (const Writer& other : writers) planted |= item.path() == behind / other.relative.filename();
      EXPECT_TRUE(planted) << item.path();
    }
    ExpectSaidOnce(said, writer, "is a symbolic link and is not followed");
  }
}

// The file itself is a link to another file: that file is not read, and writing replaces the link, never
// what it points to.
TEST_F(UserFileWriters, ALinkInTheFilesPlaceIsReplacedAndNotRead) {
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const fs::path file = Root(writer) / writer.relative;
    const fs::path target = Elsewhere() / (writer.relative.filename().string() + ".target");
    std::ofstream(target) << writer.planted;
    fs::create_directories(file.parent_path());
    fs::remove(file);
    fs::create_symlink(target, file);
    testing::internal::CaptureStderr();
    if (writer.read) {
      EXPECT_EQ(writer.read(), "");
    }
    EXPECT_TRUE(WriteTwice(writer));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadAll(target), writer.planted);
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_regular_file(file));
    if (writer.read) {
      EXPECT_EQ(writer.read(), kWritten);
    }
  }
}

// Without HOME and the XDG variables no folder of the user's is known: nothing is kept, neither in the
// working folder nor in the shared /tmp, and each program says so once.
TEST_F(UserFileWriters, WithoutHomeNothingIsKeptAnywhere) {
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"}) unsetenv(name);
  const std::vector<Writer> writers = Writers();
  std::vector<fs::path> sharedTmp;
  for (const Writer& writer : writers) {
    const fs::path shared =
        fs::path("/tmp") / (writer.kind == user_folder::config ? ".config" : ".local/share") / writer.relative;
    if (!fs::exists(shared)) sharedTmp.push_back(shared);
  }
  testing::internal::CaptureStderr();
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    EXPECT_FALSE(WriteTwice(writer));
    if (writer.read) {
      EXPECT_EQ(writer.read(), "");
    }
  }
  const std::string said = testing::internal::GetCapturedStderr();
  for (const Writer& writer : writers)
    ExpectSaidOnce(
        said, writer,
        std::string("neither ") + platform::user_folder_variable(writer.kind) + " nor HOME names a folder for");
  for (const fs::path& shared : sharedTmp) EXPECT_FALSE(fs::exists(shared)) << shared;
  EXPECT_TRUE(fs::is_empty(tmp_.path() / "cwd"));
}

// Relative XDG values are ignored: the files go below $HOME/.config and $HOME/.local/share, never below the
// working folder.
TEST_F(UserFileWriters, RelativeXdgValuesFallBackToTheHomeFolder) {
  setenv("XDG_CONFIG_HOME", "config", 1);
  setenv("XDG_DATA_HOME", "data", 1);
  const fs::path home = tmp_.path() / "home";
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(WriteTwice(writer));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const fs::path root = writer.kind == user_folder::config ? home / ".config" : home / ".local" / "share";
    EXPECT_TRUE(fs::is_regular_file(root / writer.relative));
    if (writer.read) {
      EXPECT_EQ(writer.read(), kWritten);
    }
  }
  EXPECT_TRUE(fs::is_empty(tmp_.path() / "cwd"));
}

// A file with a second name (a backup of the user's dotfiles links it) is written in place, on a disk that fails
// every flush of it: the write fails, and so does the put back of the old content. The copy of the old content
// stays, and the program's line about the failure names it; the copy holds the old content whole, and no other
// copy is left beside the file. So for each file, for the desktop entry and its icon failing in one registration
// (each failure said, with its copy), and for the copy the configurator keeps of settings it could not read
// ("<name>.bad").
TEST_F(UserFileWriters, AFailedWriteWhoseOldContentCannotBePutBackNamesItsCopy) {
  const auto failing = [this](const std::vector<fs::path>& files, const std::string& planted,
                              const std::function<bool()>& write) {
    platform::forget_said_lines();
    std::vector<fs::path> backups;
    for (const fs::path& file : files) {
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << planted;
      backups.push_back(Elsewhere() / (file.filename().string() + ".backup"));
      ASSERT_EQ(link(file.c_str(), backups.back().c_str()), 0) << std::strerror(errno);
    }
    // Files in two folders fail from the folder the two share.
    fs::path folder = files.front().parent_path();
    for (const fs::path& file : files) {
      while (file.string().rfind(folder.string() + "/", 0) != 0) folder = folder.parent_path();
    }
    qn_test::write_hook_arming arming;
    arming.what = qn_test::write_hook_arming::action::fail_flush;
    arming.folder = fs::canonical(folder).string();
    arming.below = files.size() > 1;
    testing::internal::CaptureStderr();
    qn_test::arm_write_hooks(arming);
    const bool written = write();
    qn_test::arm_write_hooks({});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    const fs::path copy = qn_test::KeptCopyNamed(said);
    EXPECT_FALSE(copy.empty()) << "the copy of the old content is not named; said: " << said;
    if (!copy.empty()) {
      EXPECT_EQ(ReadAll(copy), planted) << copy;
    }
    // A program that tries again (a profile written once more as it goes) names each copy it leaves.
    for (const fs::path& file : files) {
      std::vector<fs::path> copies;
      for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind(".qnold-", 0) == 0) copies.push_back(entry.path());
      }
      EXPECT_FALSE(copies.empty()) << file << " kept no copy of its old content";
      for (const fs::path& left : copies) {
        EXPECT_NE(said.find(left.string()), std::string::npos) << left << " is left unnamed; said: " << said;
        fs::remove(left);
      }
    }
    for (const fs::path& backup : backups) fs::remove(backup);
  };
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    failing({Root(writer) / writer.relative}, writer.planted, writer.write);
  }
  {
    SCOPED_TRACE("the desktop entry and its icon");
    std::vector<fs::path> files;
    for (const Writer& writer : Writers()) {
      if (writer.kind == user_folder::data) files.push_back(Root(writer) / writer.relative);
    }
    ASSERT_EQ(files.size(), 2u);
    failing(files, "not the program's", [] { return CVubraApp::RegisterShellFileTypes(); });
  }
  SCOPED_TRACE("the configurator's unreadable settings kept aside");
  const fs::path settings = SettingsPath();
  fs::create_directories(settings.parent_path());
  std::ofstream(settings, std::ios::binary) << "not the settings";
  failing({settings.string() + ".bad"}, kPlanted, [&] { return CSettingsDocument().LoadFromFile(settings.string()); });
}

}  // namespace
