// The installed message box, swapped under a lock and held while it shows, so a box replaced meanwhile
// lives until its message is done.
#include "platform/message_box.h"

#include <cstdio>
#include <mutex>

#include "platform/text_codec.h"

namespace platform {
namespace {

std::mutex box_mutex;

std::shared_ptr<message_box>& installed() {
  static std::shared_ptr<message_box> box = std::make_shared<stderr_message_box>();
  return box;
}

}  // namespace

void stderr_message_box::show(const std::wstring& caption, const std::wstring& text) {
  const std::string line = wide_to_utf8(caption.empty() ? text : caption + L": " + text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::shared_ptr<message_box> install_message_box(std::shared_ptr<message_box> box) {
  if (!box) box = std::make_shared<stderr_message_box>();
  std::lock_guard<std::mutex> lock(box_mutex);
  installed().swap(box);
  return box;
}

void show_message(const std::wstring& caption, const std::wstring& text) {
  std::shared_ptr<message_box> box;
  {
    std::lock_guard<std::mutex> lock(box_mutex);
    box = installed();
  }
  box->show(caption, text);
}

void show_error(const std::wstring& caption, const std::wstring& text) {
  std::shared_ptr<message_box> box;
  {
    std::lock_guard<std::mutex> lock(box_mutex);
    box = installed();
  }
  // One failure is one line on standard error, where a reader of the log takes each line for a message of
  // its own; the box keeps the text's lines.
  std::wstring line;
  for (const wchar_t c : text) {
    if (c == L'\r') continue;
    if (c != L'\n')
      line += c;
    else if (!line.empty() && line.back() != L' ')
      line += L' ';
  }
  while (!line.empty() && line.back() == L' ') line.pop_back();
  stderr_message_box().show(caption, line);
  if (dynamic_cast<stderr_message_box*>(box.get()) == nullptr) box->show(caption, text);
}

}  // namespace platform
