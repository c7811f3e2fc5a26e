// strerror_l over the C locale, so that a reason never comes in another language than the interface's.
#include "platform/write_failure.h"

#include <locale.h>
#include <string.h>

#include <deque>
#include <mutex>
#include <system_error>

#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace platform {

std::string system_reason(int error) {
  if (error == 0) return "unknown error";
  static const locale_t english = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (english == static_cast<locale_t>(0)) return "error " + std::to_string(error);
  return strerror_l(error, english);
}

namespace {

// The failures noted last, newest first: a program reports its failure soon after the write, in the thread that
// wrote or in another (the kernel library's jobs).
struct noted_failure {
  std::filesystem::path target;
  int error;
  std::string seen;
};
constexpr std::size_t kNotedFailures = 16;

std::mutex& noted_mutex() {
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}

std::deque<noted_failure>& noted() {
  static std::deque<noted_failure>* const failures = new std::deque<noted_failure>;
  return *failures;
}

// One spelling of a path however the caller gave it (relative, with "." or "..").
std::filesystem::path spelled_alike(const std::filesystem::path& path) {
  std::error_code failed;
  const std::filesystem::path whole = std::filesystem::absolute(path, failed);
  return (failed ? path : whole).lexically_normal();
}

}  // namespace

void note_write_failure(const std::filesystem::path& target, int error, const std::string& seen) {
  const std::filesystem::path key = spelled_alike(target);
  const std::lock_guard<std::mutex> guard(noted_mutex());
  std::deque<noted_failure>& failures = noted();
  for (auto at = failures.begin(); at != failures.end();) at = at->target == key ? failures.erase(at) : at + 1;
  if (seen.empty()) return;
  failures.push_front({key, error, seen});
  if (failures.size() > kNotedFailures) failures.pop_back();
}

std::string write_failure_reason(const std::filesystem::path& path, int error) {
  std::string reason = system_reason(error);
  const std::filesystem::path key = spelled_alike(path);
  const std::lock_guard<std::mutex> guard(noted_mutex());
  for (const noted_failure& failure : noted()) {
    if (failure.target == key && failure.error == error) return reason + " (" + failure.seen + ")";
  }
  return reason;
}

std::wstring write_failure_text(const std::wstring& what, const std::filesystem::path& path, int error,
                                const std::filesystem::path& failed) {
  const std::wstring text = what + L" " + utf8_to_wide(path.string()) + L" could not be written";
  if (error == 0) return text + L".";
  return text + L": " + utf8_to_wide(write_failure_reason(failed.empty() ? path : failed, error));
}

void report_write_failure(const std::wstring& caption, const std::wstring& what, const std::filesystem::path& path,
                          int error, const std::filesystem::path& failed) {
  show_error(caption, write_failure_text(what, path, error, failed));
}

}  // namespace platform
