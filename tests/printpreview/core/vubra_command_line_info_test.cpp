// The print program's command line: flag words in any case, the framework's switches in exact case,
// print-to names, and the last-token step that turns a file name into an open.
#include "printpreview/core/vubra_command_line_info.h"

#include <gtest/gtest.h>

namespace vubra {
namespace {

// Feeds argument lists to ParseCommandLine and compares the fields it leaves in a
// CVubraCommandLineInfo. The first test walks a table whose rows give the arguments with the
// expected command, file name and flag letters. The second checks names that are taken by position
// after a print-to switch, and the embedding switch.
TEST(VubraCommandLineInfo, ParsesTheGrammarOfItsTable) {
  using S = CCommandLineInfo::ShellCommand;
  struct line_case {
    std::vector<std::string> arguments;
    S command;
    std::string file;
    std::string flags;  // D P L 2 3 for Delete, Preview, Logo, Logo2, Logo3
  } cases[] = {
      {{}, S::FileNew, "", ""},
      {{"/tmp/list.txt"}, S::FileOpen, "/tmp/list.txt", ""},
      {{"-p", "/tmp/list.txt"}, S::FilePrint, "/tmp/list.txt", ""},
      {{"-P", "/tmp/list.txt"}, S::FileOpen, "/tmp/list.txt", ""},  // the print switch is exact
      {{"/tmp/list.txt", "-Preview"}, S::FileOpen, "/tmp/list.txt", "P"},
      {{"-preview", "/tmp/list.txt"}, S::FileOpen, "/tmp/list.txt", "P"},
      {{"-PREVIEW", "-delete", "-LOGO", "-logo2", "-Logo3", "a.txt"}, S::FileOpen, "a.txt", "DPL23"},
      {{"-Logo2", "a.txt"}, S::FileOpen, "a.txt", "2"},
      {{"-Logos", "a.txt"}, S::FileOpen, "a.txt", ""},
      {{"-dde"}, S::FileDDE, "", ""},
      {{"-DDE", "a.txt"}, S::FileOpen, "a.txt", ""},
      {{"-unregister"}, S::AppUnregister, "", ""},
      {{"-UnRegServer"}, S::AppUnregister, "", ""},
      {{"a.txt", "b.txt"}, S::FileOpen, "a.txt", ""},
      {{"-"}, S::FileNew, "", ""},
  };
  for (const line_case& c : cases) {
    // A new object for each row keeps flags set by one row from showing up in the next.
    CVubraCommandLineInfo info;
    ParseCommandLine(c.arguments, info);
    std::string joined;
    // Rows have no names, so the joined arguments identify the failing one in the messages.
    for (const std::string& a : c.arguments) joined += a + " ";
    EXPECT_EQ(info.m_nShellCommand, c.command) << joined;
    EXPECT_EQ(info.m_strFileName, c.file) << joined;
    // Letters are added in the fixed order D P L 2 3, whatever order the switches came in. So the
    // row with -PREVIEW before -delete still expects "DPL23", and a new row must list its letters
    // in this order.
    std::string flags;
    if (info.m_bDelete) flags += "D";
    if (info.m_bPreview) flags += "P";
    if (info.m_bLogo) flags += "L";
    if (info.m_bLogo2) flags += "2";
    if (info.m_bLogo3) flags += "3";
    EXPECT_EQ(flags, c.flags) << joined;
  }
}

TEST(VubraCommandLineInfo, PrintToTakesPrinterDriverAndPort) {
  CVubraCommandLineInfo info;
  // The four arguments after -pt fill file, printer, driver and port in turn. The fifth, "extra",
  // must not displace any of them.
  ParseCommandLine({"-pt", "/tmp/list.txt", "queue", "driver", "/tmp/out.pdf", "extra"}, info);
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
  EXPECT_EQ(info.m_strFileName, "/tmp/list.txt");
  EXPECT_EQ(info.m_strPrinterName, "queue");
  EXPECT_EQ(info.m_strDriverName, "driver");
  EXPECT_EQ(info.m_strPortName, "/tmp/out.pdf");

  CVubraCommandLineInfo embedded;
  ParseCommandLine({"-embedding", "a.txt"}, embedded);
  EXPECT_TRUE(embedded.m_bRunEmbedded);
  EXPECT_FALSE(embedded.m_bShowSplash);
}

}  // namespace
}  // namespace vubra
