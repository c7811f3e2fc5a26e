// strerror_l over the C locale, so that a reason never comes in another language than the interface's.
#include "platform/write_failure.h"

#include <locale.h>
#include <string.h>

#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace platform {

std::string system_reason(int error) {
  if (error == 0) return "unknown error";
  static const locale_t english = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (english == static_cast<locale_t>(0)) return "error " + std::to_string(error);
  return strerror_l(error, english);
}

std::wstring write_failure_text(const std::wstring& what, const std::filesystem::path& path, int error) {
  const std::wstring text = what + L" " + utf8_to_wide(path.string()) + L" could not be written";
  return error == 0 ? text + L"." : text + L": " + utf8_to_wide(system_reason(error));
}

void report_write_failure(const std::wstring& caption, const std::wstring& what, const std::filesystem::path& path,
                          int error) {
  show_error(caption, write_failure_text(what, path, error));
}

}  // namespace platform
