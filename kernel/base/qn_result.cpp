// Result record, the kernel's error table and the report of failed results to the kernel log.
#include "kernel/base/qn_result.h"

#include "kernel/base/qn_logger.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qnstring.h"

namespace qnlab {

namespace {

struct error_entry {
  int32_t code;
  const char* text;
};

// The texts are part of the kernel's vocabulary (logs, messages) and stay exactly as written,
// with or without a final full stop.
constexpr error_entry error_table[] = {
    {0, "unspecific error"},
    {-1, "an unimplemented function was called"},
    {-2, "null object"},
    {-3, "empty object"},
    {-4, "low memory"},
    {-7, "invalid list index"},
    {-8, "empty filepathname"},
    {-9, "invalid filepathname"},
    {-10, "invalid parameter"},
    {-12, "failed to open file for reading"},
    {-13, "failed to open file for writing"},
    {-14, "no open file"},
    {-15, "failed to write to file."},
    {-16, "failed to get (result) bytes to the crypter."},
    {-17, "the crypter failed to encode (data) bytes."},
    {-18, "the crypter failed to decode (data) bytes."},
    {-19, "failed to add (data) bytes to the crypter."},
    {-20, "failed to read (data) from a file."},
    {-21, "failed to parse xml data."},
    {-22, "the (xml) node level was incorrect."},
    {-23, "xml document node missing or incorrect."},
    {-24, "xml file creator tag missing or incorrect."},
    {-25, "(xml) qnstring crypt mode missing or incorrect."},
    {-26, "xml product node missing or incorrect."},
    {-27, "unidentified (xml) tag found."},
    {-28, "invalid route to follow xml structure."},
    {-29, "invalid level in following xml structure."},
    {-30, "invalid tag while following xml structure."},
    {-31, "an expected (needed) attribute was not found."},
    {-32, "an unidentified base class found."},
    {-33, "no xml reader found."},
    {-34, "failed to store link to document."},
    {-35, "empty link (in link table) found."},
    {-36, "failed to reorganize link table."},
    {-37, "invalid link (in link table) found."},
    {-38, "invalid pointer to document found."},
    {-39, "failed to append object to table."},
    {-40, "failed to append link to (link) table."},
    {-41, "division by zero."},
    {-42, "negative value in root calculation."},
    {-43, "endless loop in formula."},
    {-44, "variable in external document not found."},
    {-45, "failed to open external document."},
    {-46, "failed to create absolute path."},
    {-47, "invalid end tag found while following xml structure."},
    {-48, "version information not found in xml."},
    {-49, "incorrect (pre beta testing) version information found in xml."},
    {-50, "failed to parse formula."},
    {-51, "failed to create formula."},
    {-52, "failed to create variable."},
    {-53, "variable not found."},
    {-54, "invalid variable name."},
    {-55, "failed to create relative pathname."},
    {-56, "failed to open external document, no document attached."},
    {-57, "failed to open external document, 3rd party document attached."},
    {-58, "failed to open external document, unknown document attached."},
    {-59, "failed to delete, object is used."},
    {-62, "incorrect password."},
    {-63, "invalid authentication."},
    {-64, "incorrect file identifier."},
    {-65, "file is too big (> 4294967295 bytes)."},
    {-66, "more closed than opened brackets."},
    {-67, "more opened than closed brackets."},
    {-68, "missing function or operator."},
    {-69, "found empty brackets."},
    {-70, "invalid formula syntax."},
    {-71, "to much formula parameters."},
    {-72, "to less formula parameters."},
    {-73, "incorrect password"},
    {-74, "incorrect (newer) version found in xml."},
    {-75, "recursive child document insertion."},
    {-76, "arc cosine parameter greater one."},
    {-77, "arc cosine parameter lower minus one."},
    {-78, "arc sine parameter greater one."},
    {-79, "arc sine parameter lower minus one."},
    {-80, "decimal value out of range."},
    {-81, "failed to compress (data) bytes (BZ_END)"},
    {-82, "failed to compress (data) bytes (BZ_FINISH)."},
    {-83, "failed to compress (data) bytes (BZ_RUN)."},
    {-84, "failed to compress (data) bytes (BZ_INIT)."},
    {-85, "failed to decompress (data) bytes (BZ_END)."},
    {-86, "failed to decompress (data) bytes (BZ_FINISH)."},
    {-87, "failed to decompress (data) bytes (BZ_RUN)."},
    {-88, "failed to decompress (data) bytes (BZ_INIT)."},
};

}  // namespace

const char* qn_error_table_text(int32_t code) {
  if (code == 1) {
    return "";
  }
  for (const auto& entry : error_table) {
    if (entry.code == code) {
      return entry.text;
    }
  }
  // Distinct from code 0's text, which has no full stop.
  return "unspecific error.";
}

void qn_get_error_text(int32_t code, qn_wstring& text) {
  text.clear();
  text.assign_narrow(qn_error_table_text(code));
}

void qn_result::set_ok() {
  code = 1;
  message.clear();
}

void qn_result::set_message(const char16_t* text) {
  if (text == nullptr) {
    message.clear();
  } else {
    message.assign(text);
  }
}

void qn_result::set_message(const qn_wstring& text) {
  if (&text != &message) {
    message.assign_string(text);
  }
}

void qn_result::set_message(const qnstring* text) {
  if (text == nullptr) {
    message.clear();
  } else {
    set_message(text->value);
  }
}

void qn_result::set_message_narrow(const char* text) {
  message.clear();
  message.assign_narrow(text);
}

int32_t qn_result::get_error_text(qn_wstring& table_text, qn_wstring& detail) const {
  qn_get_error_text(code, table_text);
  detail.clear();
  if (code != 1 && !message.empty()) {
    detail.assign_string(message);
  }
  return code;
}

qn_wstring qn_result_report_line(const qn_result& result, const char* context) {
  qn_wstring line;
  line.assign_narrow(qn_error_table_text(result.code));
  if (!result.message.empty()) {
    line.append(u" (");
    line.append_string(result.message);
    line.append(u")");
  }
  if (context != nullptr && context[0] != '\0') {
    qn_wstring wide_context;
    wide_context.assign_narrow(context);
    line.append(u" (");
    line.append_string(wide_context);
    line.append(u")");
  }
  line.append(u".");
  return line;
}

qn_result qn_report_result(const qn_result& result, const char* context) {
  if (result.code == 1) {
    return result;
  }
  qn_count_notice();
  qn_logger logger;
  if (logger.is_on()) {
    logger.write_error(qn_result_report_line(result, context).c_str(), 0);
  }
  return result;
}

}  // namespace qnlab
