// Message routing never blocks a program that has no windows: without a kernel message box the message
// goes to the log and to the program's message box (standard error unless the windows installed one), and
// the box's answer is given at once.
#include "kernel/base/qn_message.h"

#include <string>
#include <string_view>

#include "kernel/base/qn_log_control.h"
#include "kernel/base/qn_os_path.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

std::atomic<qn_message_hook_function> qn_message_hook{nullptr};
std::atomic<bool> qn_interactive_messages{false};
std::atomic<qn_message_box_function> qn_message_box{nullptr};

namespace {

void assign_or_clear(qn_wstring& target, const char16_t* text) {
  if (text == nullptr || *text == 0)
    target.clear();
  else
    target.assign(text);
}

std::wstring wide(const qn_wstring& text) {
  return platform::utf16_to_wide(std::u16string_view(text.c_str(), static_cast<std::size_t>(text.length())));
}

// The kernel's own box when one is installed; otherwise the message is logged and goes to the program's
// message box, which answers as soon as it has been shown.
bool show_box(const qn_wstring& text, const qn_wstring& caption) {
  if (qn_message_box_function box = qn_message_box.load()) return box(text, caption);
  qn_log_message(text, caption);
  platform::show_message(wide(caption), wide(text));
  return true;
}

}  // namespace

qn_message::qn_message(std::int32_t kind, const char16_t* first_text) : kind_(kind) { set_first_text(first_text); }

void qn_message::set_first_text(const char16_t* text) { assign_or_clear(first_text_, text); }
void qn_message::set_second_text(const char16_t* text) { assign_or_clear(second_text_, text); }
void qn_message::set_subject(const char16_t* text) { assign_or_clear(subject_, text); }

namespace {
thread_local std::uint64_t notices = 0;
}  // namespace

std::uint64_t qn_notice_count() { return notices; }
void qn_count_notice() { ++notices; }

bool qn_call_message_hook(qn_message* message) {
  qn_count_notice();
  if (qn_message_hook_function hook = qn_message_hook.load()) return hook(message);
  return true;
}

bool qn_show_message(const qn_wstring& text, const qn_wstring& caption) {
  qn_count_notice();
  if (qn_interactive_messages.load()) {
    show_box(text, caption);
    return true;
  }
  return qn_log_message(text, caption);
}

bool qn_show_message_narrow(const char* text, const char* caption) {
  return qn_show_message(qn_wstring(text), qn_wstring(caption));
}

bool qn_show_message_box(const qn_wstring& text, const qn_wstring& caption) {
  const bool previous = qn_interactive_messages.exchange(true);
  const bool result = qn_show_message(text, caption);
  qn_interactive_messages.store(previous);
  return result;
}

bool qn_log_message(const qn_wstring& text, const qn_wstring& caption) {
  qn_count_notice();
  if (!qn_is_logging_on()) return false;
  qn_wstring entry;
  if (caption.empty()) {
    entry = text;
  } else {
    entry = caption;
    entry.append(u": \"");
    entry.append_string(text);
    entry.append(u"\"");
  }
  qn_log_control().qn_log_wtext(entry);
  return true;
}
