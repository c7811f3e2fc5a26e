// User-facing kernel messages: the record handed to the process-wide message hook, and the routing of a
// message to a message box (interactive use) or else to the kernel log.
#pragma once

#include <atomic>
#include <cstdint>

#include "kernel/base/qn_wstring.h"

class qn_message {
 public:
  qn_message() = default;
  // Null gives an empty text.
  qn_message(std::int32_t kind, const char16_t* first_text);
  virtual ~qn_message() = default;

  // Null or an empty text gives an empty string.
  void set_first_text(const char16_t* text);
  void set_second_text(const char16_t* text);
  void set_subject(const char16_t* text);

  // The names the document code uses: the text is the first text, the caption the second, the
  // document path the subject.
  void set_text(const char16_t* text) { set_first_text(text); }
  void set_caption(const char16_t* text) { set_second_text(text); }
  void set_document_path(const char16_t* text) { set_subject(text); }

  const qn_wstring& first_text() const { return first_text_; }
  const qn_wstring& second_text() const { return second_text_; }
  const qn_wstring& subject() const { return subject_; }
  std::int32_t kind() const { return kind_; }
  void set_kind(std::int32_t kind) { kind_ = kind; }
  std::int32_t value1() const { return value1_; }
  std::int32_t value2() const { return value2_; }
  void set_values(std::int32_t value1, std::int32_t value2) {
    value1_ = value1;
    value2_ = value2;
  }

 private:
  qn_wstring first_text_;
  qn_wstring second_text_;
  std::int32_t kind_ = 0;
  qn_wstring subject_;  // name of the object concerned, when the sender has one
  std::int32_t value1_ = 0;
  std::int32_t value2_ = 0;
};

// Kind of the message that announces a corrected identifier: first text before, second text after.
inline constexpr std::int32_t qn_message_identifier_corrected = 1;

using qn_message_hook_function = bool (*)(qn_message* message);
// A message box: text and caption, with an OK button; answers true when dismissed.
using qn_message_box_function = bool (*)(const qn_wstring& text, const qn_wstring& caption);

// Process-wide settings, all cleared at start. The configurator registers no hook and leaves both
// switches off; only qn_show_message_box turns interactive messages on, for one call.
extern std::atomic<qn_message_hook_function> qn_message_hook;
extern std::atomic<bool> qn_interactive_messages;
// The kernel's own message box, for callers that need the kernel's answer. Without one a message box
// writes to the log and forwards to the program's message box (platform/message_box.h: standard error
// unless the windows installed theirs) and answers at once, so nothing ever waits for a user.
extern std::atomic<qn_message_box_function> qn_message_box;

// The hook's answer when one is registered; true otherwise.
bool qn_call_message_hook(qn_message* message);

// Notices on the calling thread since it started: messages for the hook, the log or a box, and failures
// reported, counted whether or not anyone receives them. Work that counts none can be told to have said
// nothing, so that doing it again would say nothing either.
std::uint64_t qn_notice_count();
void qn_count_notice();

// With interactive messages on, a message box (true); otherwise qn_log_message.
bool qn_show_message(const qn_wstring& text, const qn_wstring& caption);
// Both texts are UTF-8.
bool qn_show_message_narrow(const char* text, const char* caption);
// qn_show_message with interactive messages on for this call.
bool qn_show_message_box(const qn_wstring& text, const qn_wstring& caption);
// False when logging is off; otherwise one entry, 'caption: "text"' or the text alone without a
// caption, and true whether or not the line could be written.
bool qn_log_message(const qn_wstring& text, const qn_wstring& caption);
