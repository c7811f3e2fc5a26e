// Desktop entry of the print program's document type (freedesktop.org desktop entry format, version 1.4): the open
// command is the entry's Exec line, print and print to are its actions. Exec arguments are quoted, and a string value
// escapes its backslashes, so any UTF-8 path without control characters is handed over as it is.
#include "printpreview/core/shell_file_types.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/regular_file.h"
#include "platform/replace_file.h"
#include "platform/replacement_file.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

namespace vubra {

namespace {

constexpr char kFileType[] = "Vubra.Document";

// The entry and the icon below the data folder.
fs::path EntryBelowDataFolder() { return fs::path("applications") / (std::string(kFileType) + ".desktop"); }
fs::path IconBelowDataFolder() {
  return fs::path("icons") / "hicolor" / "32x32" / "apps" / (std::string(kFileType) + ".png");
}

// A desktop entry holds UTF-8 lines: a path with another byte or a line break cannot stand in one.
bool FitsAnEntry(const std::string& text) {
  for (const char ch : text) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return false;
  }
  return platform::is_valid_utf8(text);
}

// A path for a message: bytes that are not UTF-8 and control characters as U+FFFD, so the line stays one
// line of text.
std::string ShownPath(const std::string& path) {
  std::string shown;
  for (std::size_t position = 0; position < path.size();) {
    const platform::utf8_character c = platform::decode_utf8(path, position);
    platform::append_utf8(shown, c.value < 0x20 || c.value == 0x7F ? platform::replacement_character : c.value);
    position += c.length;
  }
  return '"' + shown + '"';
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

// Writes the file at `relative` below the data folder unless it already holds the bytes (desktops watch
// the folder and reread what changes). A folder or another kind of file in its place is not ours to
// replace, and nothing is read or written through a link among the folders below the data folder.
bool WriteIfChanged(const fs::path& dataFolder, const fs::path& relative, const std::string& bytes,
                    std::string& problem) {
  const fs::path path = dataFolder / relative;
  if (const fs::path link = platform::first_link_below(dataFolder, relative.parent_path()); !link.empty()) {
    problem = ShownPath(link.string()) + " is a symbolic link and is not followed";
    return false;
  }
  std::error_code error;
  if (fs::symlink_status(path, error).type() == fs::file_type::regular && ReadAll(path) == bytes) return true;
  if (!platform::is_replaceable_file(path)) {
    problem = ShownPath(path.string()) + " is not a regular file and is left as it is";
    return false;
  }
  fs::create_directories(path.parent_path(), error);
  platform::replacement_file file(path, platform::new_file_mode());
  if (file.write(bytes) && file.commit()) return true;
  problem = ShownPath(path.string()) + " could not be written (" + std::strerror(file.error()) + ")";
  return false;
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
  return folder.empty() ? fs::path() : folder / EntryBelowDataFolder();
}

fs::path DesktopIconPath() {
  const fs::path folder = UserDataFolder();
  return folder.empty() ? fs::path() : folder / IconBelowDataFolder();
}

std::string DesktopEntryText(const fs::path& program, const fs::path& icon) {
  if (!FitsAnEntry(program.string()) || !FitsAnEntry(icon.string())) return {};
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

bool RegisterShellFileTypes(const fs::path& program, const std::string& iconPng, std::string* problem) {
  const fs::path folder = UserDataFolder();
  const fs::path entry = DesktopEntryPath();
  const fs::path icon = DesktopIconPath();
  std::string why;
  if (folder.empty()) {
    why = "neither XDG_DATA_HOME nor HOME names a folder for it";
  } else if (const std::string text = DesktopEntryText(program, icon); text.empty()) {
    const std::string& path = FitsAnEntry(program.string()) ? icon.string() : program.string();
    why =
        "the path " + ShownPath(path) + " is not UTF-8 text without control characters, which a desktop entry must be";
  } else {
    std::string iconProblem;
    const bool iconWritten = WriteIfChanged(folder, IconBelowDataFolder(), iconPng, iconProblem);
    if (WriteIfChanged(folder, EntryBelowDataFolder(), text, why) && iconWritten) return true;
    if (why.empty()) why = iconProblem;
  }
  if (problem != nullptr) *problem = "The document type is not registered with the desktop: " + why;
  return false;
}

bool UnregisterShellFileTypes() {
  const fs::path folder = UserDataFolder();
  if (folder.empty()) return false;
  // What lies behind a linked folder was never written here.
  const auto remove = [&folder](const fs::path& relative) {
    return platform::first_link_below(folder, relative.parent_path()).empty() &&
           platform::remove_regular_file(folder / relative);
  };
  const bool entryRemoved = remove(EntryBelowDataFolder());
  return remove(IconBelowDataFolder()) && entryRemoved;
}

}  // namespace vubra
