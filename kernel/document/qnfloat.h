// Checked number of a kernel document: a named double stored as a document item, with the checked
// arithmetic of the formula language and the number syntax by which texts are taken as numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "kernel/base/qn_object.h"

namespace qnlab {

class qn_document_interface;

// The one tolerance of the formula language: values closer than this count as equal.
inline constexpr double qn_formula_tolerance = 1e-9;

// a lies within the tolerance of b, measured on the number line around b, so that 0.999999999 lies
// exactly at the edge of 1 and counts as outside.
inline bool qn_within_tolerance(double a, double b) {
  return a > b - qn_formula_tolerance && a < b + qn_formula_tolerance;
}

class qnfloat : public qn_object {
 public:
  double value = 0.0;

  qnfloat() = default;
  explicit qnfloat(double number) : value(number) {}

  void set(double number) { value = number; }
  double get() const { return value; }

  bool equals(double x) const;
  bool is_zero() const;
  // The truth of conditions: above 1, or within the tolerance of 1 (0.5 is false).
  bool is_true() const;
  // Clamped to -2147483647 .. 2147483647 and truncated towards zero; NaN gives 0.
  int32_t to_int() const;
  static int32_t to_int(double number);

  void add(double x) { value += x; }
  void subtract(double x) { value -= x; }
  void multiply(double x) { value *= x; }
  // Checked operations: a failure sets the documented value, names the document's path in the
  // result, tells the message hook and writes a log line.
  qn_result divide(double x, qn_document_interface* document);
  qn_result square_root(qn_document_interface* document);
  qn_result tangent_degree(qn_document_interface* document);
  qn_result arc_sine_degree(qn_document_interface* document);
  qn_result arc_cosine_degree(qn_document_interface* document);
  qn_result hypotenuse(double x, qn_document_interface* document);

  // The checked operations in two steps, so that a success costs no result record: apply sets the
  // value and returns the failure number (qn_math_ok on success); failure_result makes the record of
  // a failure with its message, hook message and log line (success for qn_math_ok).
  enum class checked : uint8_t { divide, square_root, tangent_degree, arc_sine_degree, arc_cosine_degree, hypotenuse };
  int apply(checked operation, double x = 0.0);
  static qn_result failure_result(checked operation, int failure, qn_document_interface* document);
  void truncate();
  void square() { value *= value; }
  void sine_degree();
  void cosine_degree();
  void arc_tangent_degree();
  void log10();
  void ln();
  void absolute();
  void ceiling();
  void floor();
  void sinh_degree();
  void cosh_degree();
  void exponential();
  void maximum(double x);
  void minimum(double x);
  void power(double x);
  // The value itself below 2, otherwise its n-th root.
  void root(double n);
  // Rounds to a multiple of step (sign ignored): direction 0 halves away from zero, below 0 towards
  // zero, above 0 one step further away from zero.
  void round(double step, double direction);
  void logical_and(double x);
  void logical_or(double x);
  void logical_not();
  void less(double x);
  void greater(double x);
  void less_equal(double x);
  void greater_equal(double x);
  void rgb(double red, double green, double blue);

  // The number syntax: optional leading sign, digits, one "." or ",", no exponent and no blanks, no
  // leading zero before further digits; the strict form also refuses a trailing zero after the
  // separator unless it follows it directly ("1.0" yes, "1.50" no).
  static bool is_number_text(const char16_t* text, bool strict);
  // The same test on a piece of text; it stops at the first character that fails.
  static bool is_number_text(std::u16string_view text, bool strict);
  // Sets the value when the text is a number; false (value unchanged) otherwise.
  bool from_text(const char16_t* text, bool strict);

  uint8_t get_class_id() const override { return QN_CLASS_FLOAT; }
  qn_object* clone() const override;
  void reset() override { value = 0.0; }
  bool is_empty() const override { return is_zero(); }
  void read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                int level) override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& text) override;
  bool read_bin_data(qn_file& file) override;
  bool write_bin_data(qn_file& file) override;
  bool uses_item(qn_document_interface*, int32_t, int32_t) const override { return false; }
  bool on_item_removed(qn_document_interface*, int32_t) override { return true; }
};

// The kernel's number text of a formula value: 8 decimals, trailing zeros and separator removed.
void qn_format_number(double number, qn_wstring& out);

}  // namespace qnlab
