// The windowed start's "-l=" and the text a second copy hands over to the running one.
#include "configurator/shell/start_command_line.h"

#include <gtest/gtest.h>

namespace {

// Feeds tables of argument lists to ParseStartLanguage and BuildHandOverText and compares the
// results with literal values.
TEST(StartCommandLineTest, StartLanguageIsTheNumberAfterL) {
  struct Case {
    std::vector<std::wstring> arguments;
    int language;
  };
  // Digits count up to the first other character, so "-l=12x" gives 12 and "-l=abc" gives 0, while
  // an empty or too large number gives -1, like an absent option.
  const Case cases[] = {
      {{L"-f=C:\\Data\\Start.xml", L"-l=7"}, 7},
      {{L"-L=106"}, 106},
      {{L"-l=", L"-f=x.xml"}, -1},  // "-l=" followed directly by a blank
      {{L"-l=abc"}, 0},
      {{L"-l=12x"}, 12},
      {{L"-l=99999999999"}, -1},
      {{}, -1},
      {{L"-f=a.xml"}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseStartLanguage(c.arguments), c.language) << testing::PrintToString(c.arguments);
}

TEST(StartCommandLineTest, HandedOverTextQuotesAndAnchorsTheStartFile) {
  struct Case {
    std::vector<std::wstring> arguments;
    std::wstring text;
  };
  // Relative paths are resolved against "/work/Runs", so "../other dir/./a.xml" becomes
  // "/work/other dir/a.xml", quoted for its blank.
  const Case cases[] = {
      {{}, L""},
      {{L"-f=/data/Start.xml"}, L"-f=/data/Start.xml"},
      {{L"-f=/My Files/Start.xml", L"-l=7"}, L"-f=\"/My Files/Start.xml\" -l=7"},
      {{L"-F=start.xml"}, L"-f=/work/Runs/start.xml"},
      {{L"-f=../other dir/./a.xml"}, L"-f=\"/work/other dir/a.xml\""},
      {{L"-f=\"/quoted already/a.xml\""}, L"-f=\"/quoted already/a.xml\""},
      {{L"-l=3", L"-f="}, L"-l=3 -f="},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildHandOverText(c.arguments, "/work/Runs"), c.text) << testing::PrintToString(c.arguments);
}

}  // namespace
