// What a start request hands the kernel library, against its recording stand-in: the entry's language
// goes to the assembly with its country code and comes back as the GUI language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "configurator/document/document_host.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/qn_gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/output/gui_start_options_parser.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

class StubStartApp : public CVepDocumentApp {
 public:
  explicit StubStartApp(const std::filesystem::path& data)
      : helper(false, data), api(qn_test::kRecorderWide.c_str()), qn(&api) {
    helper.SetStartOptionsReader(CGUIStartOptionsParser::ReadInto);
  }
  CGUIHelper* GetGUIHelper() override { return &helper; }
  qnHelper* GetQnHelper() override { return &qn; }
  std::wstring GetStartOptionsFile() override { return startFile; }

  qnGUIHelper helper;
  qnlab::qnApi api;
  qnHelper qn;
  std::wstring startFile;
};

TEST(DocumentStartStub, EntryLanguageGoesToTheAssemblyWithItsCountryCode) {
  qn_test::scoped_tmpdir tmp;
  std::filesystem::create_directories(tmp.path() / "data");
  StubStartApp app(tmp.path() / "data");
  ASSERT_TRUE(app.helper.LoadDataContainer());
  // Swiss German parameters by name for a group the catalogue lacks: the answers go to the assembly as
  // it stands.
  const std::filesystem::path file = tmp.path() / "start.xml";
  std::ofstream(file) << R"(<StartOptions><guilanguage value="100"/><starttype value="4"/>)"
                      << R"(<group name="77" nlang="107"><paramlist><param name="L" value="9"/></paramlist></group>)"
                      << "</StartOptions>";
  app.startFile = file.wstring();
  qn_test::StubCalls();
  CVepViewer_Doc doc(app);
  const std::string calls = qn_test::StubCalls();
  const std::size_t swiss = calls.find("SetLanguage(1,ger,CH);");
  ASSERT_NE(swiss, std::string::npos) << calls;
  EXPECT_NE(calls.find("SetLanguage(1,eng,);", swiss), std::string::npos) << calls;
  EXPECT_EQ(calls.find("german"), std::string::npos) << calls;
}

}  // namespace
