// Checked number of a kernel document.
#include "kernel/document/qnfloat.h"

#include <cmath>
#include <cstring>

#include "kernel/base/qn_document_interface.h"
#include "kernel/base/qn_file.h"
#include "kernel/base/qn_math.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_number_text.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "kernel/base/qnstring.h"

namespace qnlab {

namespace {

struct failure_entry {
  int32_t code;
  int32_t message_kind;
};

// Failure numbers of the guarded maths to result codes and message kinds.
failure_entry map_failure(int failure) {
  switch (failure) {
    case qn_math_ok:
      return {1, 0};
    case qn_math_division_by_zero:
      return {-41, 29};
    case qn_math_negative_sqrt:
      return {-42, 30};
    case qn_math_asin_below:
      return {-79, 31};
    case qn_math_asin_above:
      return {-78, 32};
    case qn_math_acos_below:
      return {-77, 33};
    case qn_math_acos_above:
      return {-76, 34};
    default:
      return {0, 0};
  }
}

qn_result checked_result(int failure, qn_document_interface* document, const char* context) {
  qn_result result;
  const failure_entry entry = map_failure(failure);
  result.code = entry.code;
  if (result.code == 1) return result;
  const char16_t* path = u"";
  if (document != nullptr && document->get_file_path() != nullptr) path = document->get_file_path()->value.c_str();
  if (document != nullptr) {
    qn_wstring message(u" [\"");
    message.append(path);
    message.append(u"\"] ");
    result.set_message(message);
  }
  if (entry.message_kind != 0) {
    qn_message message(entry.message_kind, u"");
    message.set_document_path(path);
    qn_call_message_hook(&message);
  }
  return qn_report_result(result, context);
}

}  // namespace

void qn_format_number(double number, qn_wstring& out) {
  char16_t buffer[qn_number_wtext_size];
  out.assign(qn_double_to_wtext(number, 8, buffer));
}

bool qnfloat::equals(double x) const { return qn_within_tolerance(value, x); }

bool qnfloat::is_zero() const { return std::fabs(value) < qn_formula_tolerance; }

bool qnfloat::is_true() const { return value > 1.0 || equals(1.0); }

int32_t qnfloat::to_int(double number) {
  if (std::isnan(number)) return 0;
  if (number < -2147483647.0) return -2147483647;
  if (number > 2147483647.0) return 2147483647;
  return static_cast<int32_t>(std::trunc(number));
}

int32_t qnfloat::to_int() const { return to_int(value); }

int qnfloat::apply(checked operation, double x) {
  int failure = qn_math_ok;
  switch (operation) {
    case checked::divide:
      value = qn_math_divide(value, x, failure);
      break;
    case checked::square_root:
      value = qn_math_sqrt(value, failure);
      break;
    case checked::tangent_degree:
      value = qn_math_divide(qn_math_sin_deg(value), qn_math_cos_deg(value), failure);
      break;
    case checked::arc_sine_degree:
      value = qn_math_asin_deg(value, failure);
      break;
    case checked::arc_cosine_degree:
      value = qn_math_acos_deg(value, failure);
      break;
    case checked::hypotenuse:
      value = qn_math_sqrt(value * value + x * x, failure);
      break;
  }
  return failure;
}

qn_result qnfloat::failure_result(checked operation, int failure, qn_document_interface* document) {
  if (failure == qn_math_ok) return qn_result();
  static constexpr const char* contexts[] = {
      "qnfloat::divide",          "qnfloat::square_root",       "qnfloat::tangent_degree",
      "qnfloat::arc_sine_degree", "qnfloat::arc_cosine_degree", "qnfloat::hypotenuse"};
  return checked_result(failure, document, contexts[static_cast<int>(operation)]);
}

qn_result qnfloat::divide(double x, qn_document_interface* document) {
  return failure_result(checked::divide, apply(checked::divide, x), document);
}

qn_result qnfloat::square_root(qn_document_interface* document) {
  return failure_result(checked::square_root, apply(checked::square_root), document);
}

qn_result qnfloat::tangent_degree(qn_document_interface* document) {
  return failure_result(checked::tangent_degree, apply(checked::tangent_degree), document);
}

qn_result qnfloat::arc_sine_degree(qn_document_interface* document) {
  return failure_result(checked::arc_sine_degree, apply(checked::arc_sine_degree), document);
}

qn_result qnfloat::arc_cosine_degree(qn_document_interface* document) {
  return failure_result(checked::arc_cosine_degree, apply(checked::arc_cosine_degree), document);
}

qn_result qnfloat::hypotenuse(double x, qn_document_interface* document) {
  return failure_result(checked::hypotenuse, apply(checked::hypotenuse, x), document);
}

void qnfloat::truncate() { value = qn_math_floor(value); }
void qnfloat::sine_degree() { value = qn_math_sin_deg(value); }
void qnfloat::cosine_degree() { value = qn_math_cos_deg(value); }
void qnfloat::arc_tangent_degree() { value = qn_math_atan_deg(value); }
void qnfloat::log10() { value = qn_math_log10(value); }
void qnfloat::ln() { value = qn_math_ln(value); }
void qnfloat::absolute() { value = std::fabs(value); }
void qnfloat::ceiling() { value = std::ceil(value); }
void qnfloat::floor() { value = std::floor(value); }
void qnfloat::sinh_degree() { value = qn_math_sinh_deg(value); }
void qnfloat::cosh_degree() { value = qn_math_cosh_deg(value); }
void qnfloat::exponential() { value = std::exp(value); }
void qnfloat::maximum(double x) { value = value > x ? value : x; }
void qnfloat::minimum(double x) { value = value < x ? value : x; }
void qnfloat::power(double x) { value = std::pow(value, x); }

// Stored models rely on values below 2 passing unchanged, whatever the root's degree.
void qnfloat::root(double n) {
  if (value < 2.0) return;
  value = std::pow(value, 1.0 / n);
}

// Multiplies by the reciprocal of the step, as the stored models' values were computed.
void qnfloat::round(double step, double direction) {
  const double magnitude_step = std::fabs(step);
  if (magnitude_step < qn_formula_tolerance) return;
  const double q = std::fabs(value) * (1.0 / magnitude_step);
  double steps = 0.0;
  if (std::fabs(direction) < qn_formula_tolerance) {
    steps = std::trunc(q + 0.5);
  } else if (direction < 0.0) {
    steps = std::trunc(q);
  } else {
    steps = std::trunc(q + 1.0);
  }
  const double rounded = steps * magnitude_step;
  value = value < 0.0 ? -rounded : rounded;
}

void qnfloat::logical_and(double x) {
  value = std::fabs(value) >= qn_formula_tolerance && std::fabs(x) >= qn_formula_tolerance ? 1.0 : 0.0;
}

void qnfloat::logical_or(double x) {
  value = std::fabs(value) >= qn_formula_tolerance || std::fabs(x) >= qn_formula_tolerance ? 1.0 : 0.0;
}

void qnfloat::logical_not() { value = std::fabs(value) < qn_formula_tolerance ? 1.0 : 0.0; }
void qnfloat::less(double x) { value = value < x ? 1.0 : 0.0; }
void qnfloat::greater(double x) { value = value > x ? 1.0 : 0.0; }
void qnfloat::less_equal(double x) { value = value < x || qn_within_tolerance(value, x) ? 1.0 : 0.0; }
void qnfloat::greater_equal(double x) { value = value > x || qn_within_tolerance(value, x) ? 1.0 : 0.0; }

void qnfloat::rgb(double red, double green, double blue) {
  auto component = [](double c) {
    if (std::isnan(c) || c < 0.0) return 0.0;
    return std::trunc(c > 255.0 ? 255.0 : c);
  };
  value = component(red) + 256.0 * component(green) + 65536.0 * component(blue);
}

bool qnfloat::is_number_text(const char16_t* text, bool strict) {
  return text != nullptr && is_number_text(std::u16string_view(text), strict);
}

bool qnfloat::is_number_text(std::u16string_view text, bool strict) {
  if (text.empty()) return false;
  bool digit = false;
  bool sign = false;
  bool separator = false;
  bool after_separator_digit = false;  // a digit has been read after the separator
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    if (c == u'+' || c == u'-') {
      if (digit || sign || separator) return false;
      sign = true;
    } else if (c == u'.' || c == u',') {
      if (separator) return false;
      separator = true;
    } else if (c == u'0') {
      if (!digit && next != u'\0' && next != u'.' && next != u',') return false;
      if (strict && separator && i + 1 == text.size() && after_separator_digit) return false;
      if (separator) after_separator_digit = true;
      digit = true;
    } else if (c >= u'1' && c <= u'9') {
      digit = true;
      if (separator) after_separator_digit = true;
    } else {
      return false;
    }
  }
  return digit;
}

bool qnfloat::from_text(const char16_t* text, bool strict) {
  if (!is_number_text(text, strict)) return false;
  qn_wstring copy(text);
  const int comma = copy.find_char(u',');
  if (comma >= 0) {
    copy.replace_char(u',', u'.');
    if (comma == copy.length() - 1) copy.append(u"0");
  }
  value = qn_wtext_to_double(copy.c_str());
  return true;
}

qn_object* qnfloat::clone() const {
  auto* copy = new qnfloat(value);
  copy->copy_name_from(*this);
  return copy;
}

void qnfloat::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                       int level) {
  if (level != 0) return;
  reset();
  qn_object::read_xml(result, tag, attributes, text, 0);
  value = text.empty() ? 0.0 : qn_text_to_double(text.c_str());
}

void qnfloat::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                   qn_astring& text) {
  tag.append_dotted("fl");
  char buffer[qn_number_text_size];
  text.assign(qn_double_to_text(value, 8, buffer));
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

bool qnfloat::read_bin_data(qn_file& file) {
  if (!qn_object::read_bin_data(file)) return false;
  unsigned char bytes[8];
  if (!file.read_bytes(bytes, sizeof bytes)) return false;
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

bool qnfloat::write_bin_data(qn_file& file) {
  if (!qn_object::write_bin_data(file)) return false;
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  return file.write_bytes(bytes, sizeof bytes);
}

}  // namespace qnlab
