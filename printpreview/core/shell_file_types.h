// The print program's document type "Vubra.Document" as the desktop knows it: a desktop entry in the
// user's XDG applications folder with the program's name, icon and its open, print and print-to commands,
// and the icon beside it in the user's icon folder. No file name extension or MIME type is associated.
#pragma once

#include <filesystem>
#include <string>

namespace vubra {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty without either.
std::filesystem::path UserDataFolder();
// <data folder>/applications/Vubra.Document.desktop and <data folder>/icons/hicolor/32x32/apps/Vubra.Document.png.
std::filesystem::path DesktopEntryPath();
std::filesystem::path DesktopIconPath();

// The entry's text for the program file and the icon file. Empty when a path cannot be written into an
// entry: a desktop entry is UTF-8 text of lines, so a path that is not UTF-8 or holds a control character
// has no faithful form in it.
std::string DesktopEntryText(const std::filesystem::path& program, const std::filesystem::path& icon);

// Writes the entry and the icon (a PNG) unless they already hold exactly that; false when either could
// not be written, with `problem` (when given) saying why in one sentence, for each that failed. Each file is replaced
// through a temporary file; a folder or other file that is not a regular one standing in a file's place is left as it
// is, and a folder below the data folder that is a symbolic link is not followed.
bool RegisterShellFileTypes(const std::filesystem::path& program, const std::string& iconPng,
                            std::string* problem = nullptr);
// Removes the entry and the icon where they are regular files (what registering writes) reached without a
// link below the data folder; true when neither is left.
bool UnregisterShellFileTypes();

}  // namespace vubra
