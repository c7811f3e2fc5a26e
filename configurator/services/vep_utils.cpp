// File test, desktop opening and user name.
#include "configurator/services/vep_utils.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/message_box.h"
#include "platform/regular_file.h"
#include "platform/run_program.h"
#include "platform/text_conversion.h"

namespace {

// xdg-open hands the file to the desktop and normally ends at once; a program it runs directly may
// keep it waiting, and then it counts as started. Its own lines (one per opener it looked for and did not
// find) stay off the terminal: the caller says a failure in one line of its own.
constexpr std::chrono::seconds kOpenWait{10};

}  // namespace

bool CVepUtils::FileExists(const std::wstring& path) const {
  if (path.empty()) return false;
  return platform::is_readable_regular_file(ToNarrow(path));
}

int CVepUtils::OpenDocument(const std::wstring& path, int showCommand) const {
  return OpenWithAssociatedProgram(path, showCommand);
}

int CVepUtils::OpenWithAssociatedProgram(const std::wstring& path, int /*showCommand*/, std::wstring* reason) const {
  auto failed = [reason](int result, const wchar_t* why) {
    if (reason != nullptr) *reason = why;
    return result;
  };
  if (path.empty()) return failed(OPEN_FILE_NOT_FOUND, L"the file does not exist");
  std::error_code ec;
  // An absolute path starts with "/", so the program never reads it as an option.
  const std::filesystem::path absolute = std::filesystem::absolute(ToNarrow(path), ec);
  if (ec || !std::filesystem::exists(absolute, ec)) return failed(OPEN_FILE_NOT_FOUND, L"the file does not exist");
  const platform::program_run run =
      platform::run_program("xdg-open", {absolute.string()}, kOpenWait, platform::child_output::discarded);
  if (!run.started) return failed(OPEN_NO_ASSOCIATION, L"xdg-open cannot be started (is xdg-utils installed?)");
  if (!run.finished || run.exit_code == 0) return OPEN_DONE;
  switch (run.exit_code) {
    case 2:
      return failed(OPEN_FILE_NOT_FOUND, L"the file does not exist");
    case 3:
      return failed(OPEN_NO_ASSOCIATION, L"xdg-open found no program to open it");
    case 4:
      return failed(OPEN_NO_ASSOCIATION, L"the program xdg-open chose could not open it");
    default:
      return failed(OPEN_FAILED, L"xdg-open failed");
  }
}

bool CVepUtils::ShowWrittenFile(const std::wstring& path, const std::wstring& caption) const {
  std::wstring reason;
  if (OpenWithAssociatedProgram(path, 5, &reason) > 32) return true;
  platform::show_error(caption, path + L" was written, but cannot be opened: " + reason);
  return false;
}

std::wstring CVepUtils::GetUserName() const {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  return ToWide(found->pw_name);
}
