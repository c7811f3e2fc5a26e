// Documents: $XDG_DOCUMENTS_DIR, else ~/Documents when it exists, else the home folder. Application data:
// the user's configuration folder as every program of ours finds it (platform/user_file.h). Relative
// values are ignored, as the XDG rules say.
#include "configurator/services/shell_pidl.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/text_conversion.h"
#include "platform/user_file.h"

namespace fs = std::filesystem;

namespace {

fs::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return fs::path(value);
}

fs::path HomeFolder() {
  fs::path home = AbsoluteFromEnvironment("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir[0] == '/')
    return fs::path(found->pw_dir);
  return {};
}

std::wstring WithoutTrailingSeparator(const fs::path& path) {
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return ToWide(text);
}

}  // namespace

std::wstring CShellPidl::GetPath() const {
  fs::path folder;
  if (m_folderId == FOLDER_APPDATA) {
    folder = platform::user_folder_path(platform::user_folder::config);
  } else if (m_folderId == FOLDER_PERSONAL) {
    folder = AbsoluteFromEnvironment("XDG_DOCUMENTS_DIR");
    if (folder.empty()) {
      const fs::path home = HomeFolder();
      std::error_code ec;
      folder = !home.empty() && fs::is_directory(home / "Documents", ec) ? home / "Documents" : home;
    }
  }
  return folder.empty() ? std::wstring() : WithoutTrailingSeparator(folder);
}
