// Text-mode translation and the replacing write of the bill-of-materials files.
#include "configurator/bom/bom_file_writer.h"

#include "platform/replace_file.h"

std::string ToTextModeBytes(std::string_view bytes) {
  std::string result;
  result.reserve(bytes.size() + bytes.size() / 16);
  for (const char ch : bytes) {
    if (ch == '\n') result.push_back('\r');
    result.push_back(ch);
  }
  return result;
}

std::string FromTextModeBytes(std::string_view bytes) {
  std::string result;
  result.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    result.push_back(bytes[i]);
  }
  return result;
}

bool WriteTextModeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  return platform::replace_file(path, ToTextModeBytes(bytes), platform::new_file_mode());
}
