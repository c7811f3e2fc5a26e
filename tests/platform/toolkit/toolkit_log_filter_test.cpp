// The one toolkit warning the programs keep off standard error: the print dialogs' CUPS backend finding no
// system bus for printer discovery. Anything else, from there or elsewhere, is written.
#include "platform/toolkit/toolkit_log_filter.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolkitLogFilter, DropsOnlyThePrintDialogsMissingSystemBusWarning) {
  constexpr int kCritical = 1 << 3;
  constexpr int kWarning = 1 << 4;
  constexpr int kMessage = 1 << 5;
  const char* const cups = "../../../modules/printbackends/cups/gtkprintbackendcups.c";
  const char* const noBus = "Couldn't connect to D-Bus system bus, Could not connect: No such file or directory";
  struct Case {
    const char* name;
    int level;
    const char* file;
    const char* message;
    bool dropped;
  };
  const Case cases[] = {
      {"the discovery warning", kWarning, cups, noBus, true},
      {"the same text as a critical", kCritical, cups, noBus, false},
      {"the same text as a message", kMessage, cups, noBus, false},
      {"another warning of the backend", kWarning, cups, "Error getting printer list: timeout", false},
      {"the same text from elsewhere", kWarning, "../../../gtk/gtkwidget.c", noBus, false},
      {"a warning without a source", kWarning, "", noBus, false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::toolkit_log_drops(c.level, c.file, c.message), c.dropped) << c.name;
}

}  // namespace
