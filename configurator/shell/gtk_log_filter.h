// GTK's print dialog looks for network printers through Avahi on the system bus. Where no system bus runs
// (a container, a minimal session) its CUPS backend says so on standard error every time the dialog opens,
// though printing works as before. That one warning is dropped; every other message of the toolkit and its
// libraries goes to GLib's default writer unchanged.
#pragma once

#include <string_view>

class CGtkLogFilter {
 public:
  // Puts the filter in front of GLib's default writer, once per process; call before the toolkit starts.
  static void Install();
  // Whether a message of this GLib level, from this source file, is the warning the filter drops.
  static bool Drops(int level, std::string_view codeFile, std::string_view message);
};
