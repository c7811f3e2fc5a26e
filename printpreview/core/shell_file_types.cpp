// Desktop entry of the print program's document type (freedesktop.org desktop entry format, version 1.4): the open
// command is the entry's Exec line, print and print to are its actions. Exec arguments are quoted, and a string value
// escapes its backslashes, so any path without control characters is handed over as it is.
#include "printpreview/core/shell_file_types.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/replace_file.h"

namespace fs = std::filesystem;

namespace vubra {

namespace {

constexpr char kFileType[] = "Vubra.Document";

bool HasControlCharacter(const std::string& text) {
  for (const char ch : text) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return true;
  }
  return false;
}

// A string value: every backslash doubled.
std::string StringValue(const std::string& text) {
  std::string value;
  for (const char ch : text) {
    if (ch == '\\') value += '\\';
    value += ch;
  }
  return value;
}

// One Exec argument: in double quotes with the four characters the quoting reserves escaped, "%" doubled
// (field codes start with it), then as a string value (the line is one).
std::string ExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char ch : argument) {
    if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') quoted += '\\';
    if (ch == '%') quoted += '%';
    quoted += ch;
  }
  return StringValue(quoted + '"');
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the file unless it already holds the bytes (desktops watch the folder and reread what changes).
bool WriteIfChanged(const fs::path& path, const std::string& bytes) {
  std::error_code error;
  if (fs::is_regular_file(path, error) && ReadAll(path) == bytes) return true;
  fs::create_directories(path.parent_path(), error);
  return platform::replace_file(path, bytes, platform::new_file_mode());
}

bool RemoveFile(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  return !error && !fs::exists(fs::symlink_status(path, error));
}

}  // namespace

fs::path UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return fs::path(data);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return fs::path(home) / ".local" / "share";
  return {};
}

fs::path DesktopEntryPath() {
  const fs::path folder = UserDataFolder();
  return folder.empty() ? fs::path() : folder / "applications" / (std::string(kFileType) + ".desktop");
}

fs::path DesktopIconPath() {
  const fs::path folder = UserDataFolder();
  return folder.empty() ? fs::path()
                        : folder / "icons" / "hicolor" / "32x32" / "apps" / (std::string(kFileType) + ".png");
}

std::string DesktopEntryText(const fs::path& program, const fs::path& icon) {
  if (HasControlCharacter(program.string()) || HasControlCharacter(icon.string())) return {};
  const std::string command = ExecArgument(program.string());
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.4\n"
         "Name=Vubra Document\n"
         "Comment=CAD Print / Preview\n"
         "Icon=" +
         StringValue(icon.string()) +
         "\n"
         "Exec=" +
         command +
         " %f\n"
         "Terminal=false\n"
         "Actions=Print;PrintTo;\n"
         "\n"
         "[Desktop Action Print]\n"
         "Name=Print\n"
         "Exec=" +
         command +
         " -p %f\n"
         "\n"
         "[Desktop Action PrintTo]\n"
         "Name=Print to\n"
         "Exec=" +
         command + " -pt %f\n";
}

bool RegisterShellFileTypes(const fs::path& program, const std::string& iconPng) {
  const fs::path entry = DesktopEntryPath();
  const fs::path icon = DesktopIconPath();
  const std::string text = DesktopEntryText(program, icon);
  if (entry.empty() || text.empty()) return false;
  const bool iconWritten = WriteIfChanged(icon, iconPng);
  return WriteIfChanged(entry, text) && iconWritten;
}

bool UnregisterShellFileTypes() {
  const fs::path entry = DesktopEntryPath();
  if (entry.empty()) return false;
  const bool entryRemoved = RemoveFile(entry);
  return RemoveFile(DesktopIconPath()) && entryRemoved;
}

}  // namespace vubra
