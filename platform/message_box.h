// The program's one way to put a message in front of the user, in place of the Windows message box. The
// windows install a box that shows it; programs without windows and unattended runs keep the standard-error
// one, so nothing ever waits for a user. The kernel's and the application's messages both end up here.
#pragma once

#include <memory>
#include <string>

namespace platform {

class message_box {
 public:
  virtual ~message_box() = default;
  // Shows the text under the caption (which may be empty); returns once the message has been seen.
  virtual void show(const std::wstring& caption, const std::wstring& text) = 0;
};

// Writes "caption: text" (the text alone without a caption) as one line to standard error.
class stderr_message_box : public message_box {
 public:
  void show(const std::wstring& caption, const std::wstring& text) override;
};

// Installs the program's message box (null: the standard-error one) and answers the one it replaces.
// Safe to call while other threads show messages.
std::shared_ptr<message_box> install_message_box(std::shared_ptr<message_box> box);

// Shows through the installed message box.
void show_message(const std::wstring& caption, const std::wstring& text);

// A fault the user must learn of and a log reader must find (a part of the installation missing): written
// to standard error as one line (the text's line breaks become blanks) and shown through the installed box
// as it is; once only where that box is the standard-error one.
void show_error(const std::wstring& caption, const std::wstring& text);

}  // namespace platform
