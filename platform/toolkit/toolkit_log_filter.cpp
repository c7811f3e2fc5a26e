#include "platform/toolkit/toolkit_log_filter.h"

#include <glib.h>

#include <mutex>

namespace platform {
namespace {

std::string_view field(const GLogField* fields, gsize count, std::string_view key) {
  for (gsize index = 0; index < count; ++index) {
    if (fields[index].key == nullptr || key != fields[index].key || fields[index].value == nullptr) continue;
    const auto* text = static_cast<const char*>(fields[index].value);
    return fields[index].length < 0 ? std::string_view(text)
                                    : std::string_view(text, static_cast<std::size_t>(fields[index].length));
  }
  return {};
}

GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if (toolkit_log_drops(level, field(fields, count, "CODE_FILE"), field(fields, count, "MESSAGE")))
    return G_LOG_WRITER_HANDLED;
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

bool toolkit_log_drops(int level, std::string_view code_file, std::string_view message) {
  if ((level & G_LOG_LEVEL_WARNING) == 0) return false;
  return code_file.ends_with("/gtkprintbackendcups.c") && message.starts_with("Couldn't connect to D-Bus system bus");
}

void filter_toolkit_log() {
  static std::once_flag once;
  std::call_once(once, [] {
    // GLib ends the program when a second writer is installed; the toolkit installs one only when a
    // program asks it to filter its diagnostics, which these never do.
    g_log_set_writer_func(write, nullptr, nullptr);
  });
}

}  // namespace platform
