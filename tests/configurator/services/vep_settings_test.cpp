#include "configurator/services/vep_settings.h"

#include <sys/stat.h>

#include "configurator/services/settings_document.h"
#include "platform/program_path.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

class VepSettings : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    file_ = folder_.path() / "Quantrel" / "ORU_CAD.xml";
  }
  void WriteSettings(const std::string& userSettings) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n"
                         << "<CommandBars><Bar name=\"Main\" visible=\"1\"/></CommandBars>\n"
                         << "<UserSettings>" << userSettings << "</UserSettings>\n"
                         << "<DockingPane layout=\"x\"/>\n</Settings>\n";
  }
  bool Load(CVepSettingsXTP& settings) {
    settings.SetFileName(file_.wstring());
    CSettingsDocument node;
    return settings.LoadFromNode(&node);
  }

  TestFolder folder_;
  fs::path file_;
};

TEST_F(VepSettings, FreshObjectHasItsDefaults) {
  const CVepSettingsXTP settings;
  EXPECT_EQ(settings.GetSectionName(), L"UserSettings");
  EXPECT_EQ(settings.GetLanguage(), -1);
  EXPECT_TRUE(settings.GetFirstStart());
  EXPECT_TRUE(settings.GetShowAxis());
  EXPECT_TRUE(settings.GetAutoRefresh());
  EXPECT_FALSE(settings.GetEULAAgreed());
  EXPECT_EQ(settings.GetDiscount(), 0.0);
  EXPECT_EQ(settings.GetFormat2D(), L"");
}

TEST_F(VepSettings, RoundTripKeepsOtherSectionsAndIsPrivate) {
  WriteSettings("<CustomerCountry type=\"string\" value=\"CH\"/><Discount type=\"string\" value=\"7.25\"/>");
  CVepSettingsXTP settings;
  ASSERT_TRUE(Load(settings));
  EXPECT_EQ(settings.GetCustomerCountry(), L"CH");  // set by hand, kept by every save
  EXPECT_FLOAT_EQ(static_cast<float>(settings.GetDiscount()), 7.25f);
  settings.SetFormat2D(L"dxf");
  settings.SetCustomerName(L"M\u00FCller & \"S\u00F6hne\" <\u20AC> \U0001F529");
  settings.SetLanguage(101);
  settings.SetShowAxis(false);
  settings.SetEULAAgreed(true);
  settings.SetBomExportPath(L"/home/u/Bills \u00e4");

  CSettingsDocument node;
  ASSERT_TRUE(node.LoadFromFile(file_.string()));
  ASSERT_TRUE(settings.SaveToNode(&node));
  const std::string text = TestFolder::Read(file_);
  EXPECT_NE(text.find("<Bar name=\"Main\" visible=\"1\"/>"), std::string::npos);
  EXPECT_NE(text.find("<DockingPane layout=\"x\"/>"), std::string::npos);
  EXPECT_NE(text.find("value=\"7.250\""), std::string::npos);  // three decimals
  struct stat info {};
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CVepSettingsXTP again;
  ASSERT_TRUE(Load(again));
  EXPECT_EQ(again.GetFormat2D(), L"dxf");
  EXPECT_EQ(again.GetCustomerName(), L"M\u00FCller & \"S\u00F6hne\" <\u20AC> \U0001F529");
  EXPECT_EQ(again.GetLanguage(), 101);
  EXPECT_FALSE(again.GetShowAxis());
  EXPECT_TRUE(again.GetEULAAgreed());
  EXPECT_EQ(again.GetBomExportPath(), L"/home/u/Bills \u00e4");
  EXPECT_EQ(again.GetCustomerCountry(), L"CH");
}

TEST_F(VepSettings, MissingKeysTakeLoadDefaultsAndEmptyTextsKeepValues) {
  WriteSettings(
      "<Prices type=\"string\" value=\"\"/><Discount type=\"string\" value=\"\"/>"
      "<Language type=\"int\" value=\"0\"/>");
  CVepSettingsXTP settings;
  settings.SetPrices(L"list.csv");
  settings.SetLanguage(5);
  ASSERT_TRUE(Load(settings));
  EXPECT_FALSE(settings.GetShowAxis());  // missing: false, though a fresh object says true
  EXPECT_TRUE(settings.GetFirstStart());
  EXPECT_EQ(settings.GetPrices(), L"list.csv");
  EXPECT_EQ(settings.GetDiscount(), 0.0);
  EXPECT_EQ(settings.GetLanguage(), 100);  // a stored 0 is unset; nothing known resolves to English
}

TEST_F(VepSettings, UnsetLanguageResolvesFromTheUsersLanguageAndTheList) {
  WriteSettings("");
  const struct {
    std::vector<int> list;
    int selected;
    int expected;
  } cases[] = {
      {{103, 1031}, -1, 1031},  // language with its country
      {{103, 200}, -1, 103},    // the language alone
      {{200, 300}, 300, 300},   // the catalogue's selected language
      {{}, -1, 100},
  };
  for (const auto& c : cases) {
    CVepSettingsXTP settings;
    settings.SetDefaultLanguageSource([](int& alone, int& withCountry) {
      alone = 103;
      withCountry = 1031;
    });
    for (int code : c.list) settings.AddLanguage(CVepSettings::CVepSprachEntry(code, L"", code == c.selected));
    ASSERT_TRUE(Load(settings));
    EXPECT_EQ(settings.GetLanguage(), c.expected);
  }
}

TEST_F(VepSettings, LanguageList) {
  CVepSettings settings;
  settings.AddLanguage({100, L"English", false});
  settings.AddLanguage({101, L"Deutsch", true});
  settings.AddLanguage({101, L"Other", false});  // an existing code keeps its entry
  EXPECT_TRUE(settings.HasLanguage(101));
  EXPECT_EQ(settings.GetSelectedLanguage(), 101);
  settings.SelectLanguage(100);
  EXPECT_EQ(settings.GetSelectedLanguage(), 100);
}

TEST_F(VepSettings, UnreadableFileLeavesDefaultsAndSavingCreatesTheFolder) {
  fs::create_directories(file_.parent_path());
  std::ofstream(file_) << "<Settings><UserSettings><Format2D value=\"x\"";  // broken off
  CVepSettingsXTP settings;
  ASSERT_TRUE(Load(settings));
  EXPECT_EQ(settings.GetFormat2D(), L"");
  EXPECT_TRUE(settings.GetFirstStart());

  fs::remove_all(file_.parent_path());
  CSettingsDocument node;
  settings.SetFileName(file_.wstring());
  EXPECT_TRUE(settings.SaveToNode(&node));
  EXPECT_TRUE(fs::is_regular_file(file_));
}

TEST_F(VepSettings, SavingReportsWhenNothingWasWritten) {
  fs::create_directories(folder_.path() / "ro");
  fs::permissions(folder_.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  CVepSettingsXTP settings;
  settings.SetFileName((folder_.path() / "ro" / "x.xml").wstring());
  CSettingsDocument node;
  if (geteuid() != 0) {
    EXPECT_FALSE(settings.SaveToNode(&node));
  }
  fs::permissions(folder_.path() / "ro", fs::perms::owner_all);
  EXPECT_FALSE(settings.Save());        // outside SaveToNode the file form writes nothing
  EXPECT_FALSE(CVepSettings().Save());  // no application profile
}

TEST_F(VepSettings, DefaultFileNameCutsOnlyTheProgramsOwnExtension) {
  setenv("XDG_CONFIG_HOME", "/home/u/.config.d", 1);
  const std::string program = platform::program_path().filename().replace_extension(".xml").string();
  EXPECT_EQ(CVepSettingsXTP::GetDefaultFileName(),
            L"/home/u/.config.d/Quantrel/" + std::wstring(program.begin(), program.end()));
}

}  // namespace
