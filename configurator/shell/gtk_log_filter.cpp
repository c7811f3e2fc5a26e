#include "configurator/shell/gtk_log_filter.h"

#include <glib.h>

#include <mutex>

namespace {

std::string_view Field(const GLogField* fields, gsize count, std::string_view key) {
  for (gsize index = 0; index < count; ++index) {
    if (fields[index].key == nullptr || key != fields[index].key || fields[index].value == nullptr) continue;
    const auto* text = static_cast<const char*>(fields[index].value);
    return fields[index].length < 0 ? std::string_view(text)
                                    : std::string_view(text, static_cast<std::size_t>(fields[index].length));
  }
  return {};
}

GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if (CGtkLogFilter::Drops(level, Field(fields, count, "CODE_FILE"), Field(fields, count, "MESSAGE")))
    return G_LOG_WRITER_HANDLED;
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

bool CGtkLogFilter::Drops(int level, std::string_view codeFile, std::string_view message) {
  if ((level & G_LOG_LEVEL_WARNING) == 0) return false;
  return codeFile.ends_with("/gtkprintbackendcups.c") && message.starts_with("Couldn't connect to D-Bus system bus");
}

void CGtkLogFilter::Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    // GLib ends the program when a second writer is installed; the toolkit installs one only when a
    // program asks it to filter its diagnostics, which this one never does.
    g_log_set_writer_func(Write, nullptr, nullptr);
  });
}
