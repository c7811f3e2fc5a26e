// File test, desktop opening and user name.
#include "configurator/services/vep_utils.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/regular_file.h"
#include "platform/run_program.h"
#include "platform/text_conversion.h"

namespace {

// xdg-open hands the file to the desktop and normally ends at once; a program it runs directly may
// keep it waiting, and then it counts as started.
constexpr std::chrono::seconds kOpenWait{10};

}  // namespace

bool CVepUtils::FileExists(const std::wstring& path) const {
  if (path.empty()) return false;
  return platform::is_readable_regular_file(ToNarrow(path));
}

int CVepUtils::OpenDocument(const std::wstring& path, int showCommand) const {
  return OpenWithAssociatedProgram(path, showCommand);
}

int CVepUtils::OpenWithAssociatedProgram(const std::wstring& path, int /*showCommand*/) const {
  if (path.empty()) return OPEN_FILE_NOT_FOUND;
  std::error_code ec;
  // An absolute path starts with "/", so the program never reads it as an option.
  const std::filesystem::path absolute = std::filesystem::absolute(ToNarrow(path), ec);
  if (ec || !std::filesystem::exists(absolute, ec)) return OPEN_FILE_NOT_FOUND;
  const platform::program_run run = platform::run_program("xdg-open", {absolute.string()}, kOpenWait);
  if (!run.started) return OPEN_NO_ASSOCIATION;
  if (!run.finished || run.exit_code == 0) return OPEN_DONE;
  switch (run.exit_code) {
    case 2:
      return OPEN_FILE_NOT_FOUND;  // the file does not exist
    case 3:
      return OPEN_NO_ASSOCIATION;  // a required tool is missing
    case 4:
      return OPEN_NO_ASSOCIATION;  // the action failed: no program took the file
    default:
      return OPEN_FAILED;
  }
}

std::wstring CVepUtils::GetUserName() const {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  return ToWide(found->pw_name);
}
