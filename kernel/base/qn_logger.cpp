// Kernel logging facade.
#include "kernel/base/qn_logger.h"

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_log_control.h"
#include "kernel/base/qn_log_file.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_wstring.h"

namespace qnlab {

qn_logger::qn_logger() : writer(std::make_unique<qn_log_file>()) {}

qn_logger::~qn_logger() = default;

bool qn_logger::is_on() const { return qn_is_logging_on(); }

bool qn_logger::write_narrow(const char* utf8_text, int level) {
  qn_count_notice();
  return qn_log_text(writer.get(), utf8_text, level);
}

bool qn_logger::write(const char16_t* text, int level) {
  qn_astring narrow;
  narrow.assign_wide(text);
  return write_narrow(narrow.c_str(), level);
}

bool qn_logger::write_error(const char16_t* text, int level) {
  qn_wstring line(u"ERROR: ");
  line.append(text);
  return write(line.c_str(), level);
}

bool qn_logger::write_text(const char* utf8_text, int level) {
  const qn_wstring wide(utf8_text);
  return write(wide.c_str(), level);
}

}  // namespace qnlab
