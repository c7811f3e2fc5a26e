// Announcement of identifier corrections to the kernel's message hook: a message of kind 1 with the
// text before and after the correction. Without a hook nothing is built.
#include "kernel/base/qn_identifier_report.h"

#include "kernel/base/qn_message.h"
#include "kernel/base/qn_wstring.h"

void qn_report_identifier_correction(const qn_wstring& before, const qn_wstring& after) {
  if (qn_message_hook.load() == nullptr) return;
  qn_message message(qn_message_identifier_corrected, before.c_str());
  message.set_second_text(after.c_str());
  qn_call_message_hook(&message);
}
