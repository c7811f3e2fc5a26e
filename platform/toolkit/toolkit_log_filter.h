// GTK's print dialogs (printing and page set-up) look for network printers through Avahi on the system bus.
// Where no system bus runs (a container, a minimal session) their CUPS backend says so on standard error every
// time a dialog opens, though printing works as before. That one warning is dropped; every other message of
// the toolkit and its libraries goes to GLib's default writer unchanged.
#pragma once

#include <string_view>

namespace platform {

// Puts the filter in front of GLib's default writer, once per process; call before the toolkit starts.
void filter_toolkit_log();

// Whether a message of this GLib level, from this source file, is the warning the filter drops.
bool toolkit_log_drops(int level, std::string_view code_file, std::string_view message);

}  // namespace platform
