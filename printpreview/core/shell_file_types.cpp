// Desktop entry of the print program's document type (freedesktop.org desktop entry format, version 1.4): the open
// command is the entry's Exec line, print and print to are its actions. Exec arguments are quoted, and a string value
// escapes its backslashes, so any UTF-8 path without control characters is handed over as it is.
#include "printpreview/core/shell_file_types.h"

#include <cstdint>

#include "platform/replace_file.h"
#include "platform/text_codec.h"
#include "platform/user_file.h"

namespace fs = std::filesystem;

namespace vubra {

namespace {

constexpr char kFileType[] = "Vubra.Document";
// An entry or icon of the program's is a few kilobytes: a larger file there is not compared, only replaced.
constexpr std::uint64_t kMaxHeldBytes = 1 << 20;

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

// Writes the file at `relative` below the data folder unless it already holds the bytes (desktops watch
// the folder and reread what changes). A folder or another kind of file in its place is not ours to
// replace, and nothing is read or written through a link among the folders below the data folder.
bool WriteIfChanged(const fs::path& relative, const std::string& bytes, std::string& problem) {
  const platform::user_file file(platform::user_folder::data, relative);
  std::string held;
  if (file.read(kMaxHeldBytes, held) == platform::file_read::read && held == bytes) return true;
  const platform::user_file_outcome written = file.write(bytes, platform::new_file_mode());
  if (written) return true;
  if (written.what == platform::user_file_outcome::failed)
    problem =
        platform::shown_path(file.path()) + " could not be written (" + written.reason(file.kind(), file.path()) + ")";
  else
    problem = written.reason(file.kind(), file.path());
  return false;
}

}  // namespace

fs::path UserDataFolder() { return platform::user_folder_path(platform::user_folder::data); }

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
    why = platform::user_file_outcome(platform::user_file_outcome::no_folder).reason(platform::user_folder::data, {});
  } else if (const std::string text = DesktopEntryText(program, icon); text.empty()) {
    const std::string& path = FitsAnEntry(program.string()) ? icon.string() : program.string();
    why = "the path " + platform::shown_path(path) +
          " is not UTF-8 text without control characters, which a desktop entry must be";
  } else {
    // Each failure is said: a write that failed may have left a copy of the file's old content, which its words
    // name.
    std::string iconProblem;
    const bool iconWritten = WriteIfChanged(IconBelowDataFolder(), iconPng, iconProblem);
    if (WriteIfChanged(EntryBelowDataFolder(), text, why) && iconWritten) return true;
    if (!iconProblem.empty()) why += (why.empty() ? "" : "; ") + iconProblem;
  }
  if (problem != nullptr) *problem = "The document type is not registered with the desktop: " + why;
  return false;
}

bool UnregisterShellFileTypes() {
  if (UserDataFolder().empty()) return false;
  // What lies behind a linked folder was never written here.
  const auto remove = [](const fs::path& relative) {
    return static_cast<bool>(platform::user_file(platform::user_folder::data, relative).remove());
  };
  const bool entryRemoved = remove(EntryBelowDataFolder());
  return remove(IconBelowDataFolder()) && entryRemoved;
}

}  // namespace vubra
