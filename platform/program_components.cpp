#include "platform/program_components.h"

#include <unistd.h>

#include <cstring>

#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"

namespace platform {

std::filesystem::path component_path(const program_component& component) { return program_folder() / component.path; }

std::wstring missing_component_text(const program_component& component, const std::filesystem::path& file,
                                    const std::string& reason) {
  std::wstring text = std::wstring(component.name) + L" is missing or cannot be used: " + utf8_to_wide(file.string());
  if (!reason.empty()) text += L" (" + utf8_to_wide(reason) + L")";
  return text + L". " + component.needed_for;
}

void report_missing_component(const program_component& component, const std::filesystem::path& file,
                              const std::string& reason) {
  const std::wstring caption = utf8_to_wide(program_path().filename().string());
  show_error(caption, missing_component_text(component, file, reason));
}

bool check_component(const program_component& component, const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    report_missing_component(component, file, error ? error.message() : std::string("not a file"));
    return false;
  }
  if (component.program && access(file.c_str(), X_OK) != 0) {
    report_missing_component(component, file, std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace platform
