// One value of a kernel document: a number, a reference to a document text, a reference to a
// document formula, or a plain text, with the text it was last set from. Variables, inserts and value
// tables keep their values in such items.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/base/qn_object.h"
#include "kernel/base/qn_string_translation.h"
#include "kernel/base/qn_wstring.h"

namespace qnlab {

class qndocument;
class qnexternaldoc;
class qnfloat;
class qnformula;
class qnreference;
class qnstring;

class qndata : public qn_object {
 public:
  enum kind_code : uint8_t { kind_none = 0, kind_number = 1, kind_text_reference = 2, kind_formula = 3, kind_text = 4 };

  qndata();
  qndata(const qndata& source);
  qndata& operator=(const qndata& source);
  ~qndata() override;

  uint8_t get_type() const { return kind; }
  const qn_wstring& get_source_text() const { return source_text; }
  void set_source_text(const qn_wstring& text) { source_text = text; }

  // The value object of kinds 1 to 4 (null otherwise).
  qnfloat* get_number_object() const;
  qnstring* get_string_object() const;
  // The text or formula reference of kinds 2 and 3.
  qnreference* get_reference() const;
  // The linked formula of kind 3, else null.
  qnformula* get_formula(qndocument& document) const;

  qn_result set_number(double number);
  qn_result set_string(const qn_wstring& text);
  qn_result set_text_reference(const qnreference& reference);
  qn_result set_formula_reference(const qnreference& reference);
  // As reference: the text is added to the document's texts (an equal one reused) and linked.
  qn_result set_text(qndocument& document, const qn_wstring& text, bool as_reference);
  // The formula is added to the document from text (an equal one reused) and linked.
  qn_result set_formula(qndocument& document, const qn_wstring& text);
  // Empty text leaves the item empty; otherwise a number (non-strict syntax), a quoted text, a
  // formula or a text, the first that is allowed and fits.
  qn_result set_from_text(qndocument& document, const qn_wstring& text, bool numbers_allowed, bool formulas_allowed,
                          bool quoted_allowed, bool texts_as_references);

  // The solved value as text with translation; as_number formats the number form.
  qn_result get_solved_value(qndocument& document, qnstring& out, qn_string_translation& translation, bool as_number,
                             qnformula* root);
  qn_result get_solved_value(qndocument& document, qnfloat& out, qnformula* root);
  // The solved number without a result record, for formulas, which do not pass a variable's result on;
  // failures are still reported to the log as get_solved_value does.
  double get_solved_number(qndocument& document, qnformula* root);
  qn_result get_solved_text(qndocument& document, qnstring& out, bool as_number, qnformula* root);
  // The solved value in the form a taken answer has: as text (into text and translation) when keep_as_text
  // is set or the value is text, else as number; as_text tells which. A formula is evaluated once, and
  // whether its result is text and the value both come from that evaluation. Failures are reported to
  // the log as get_solved_value reports them.
  qn_result get_solved_answer(qndocument& document, bool keep_as_text, bool& as_text, qnstring& text,
                              qn_string_translation& translation, qnfloat& number);
  bool is_text(qndocument& document, qnformula* root);
  bool is_volatile(qndocument& document, qnformula* root);
  // Whether a formula value depends on the insert.
  bool references(qndocument& document, const qnexternaldoc* insert);
  // The value in formula syntax: a number, a quoted text or the formula's text.
  qn_result get_formula_text(qndocument& document, qnstring& out);

  uint8_t get_class_id() const override { return QN_CLASS_DATA; }
  qn_object* clone() const override;
  void reset() override;
  bool is_empty() const override { return kind == kind_none; }
  void read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                int level) override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& text) override;
  bool read_bin_data(qn_file& file) override;
  bool write_bin_data(qn_file& file) override;
  bool uses_item(qn_document_interface* document, int32_t table, int32_t index) const override;
  void release_links(qn_result& result, qn_document_interface* document) override;
  bool on_item_removed(qn_document_interface* document, int32_t link_index) override;

 private:
  // Replaces the value by a new object of the kind; false when it cannot be made.
  bool make_value(uint8_t new_kind);
  // Kind 3 evaluates its formula before its value is read; the formula (null for other kinds or a broken
  // link), so that the read that follows does not look it up again.
  qnformula* solve(qndocument& document);

  uint8_t kind = kind_none;
  qn_wstring source_text;
  std::unique_ptr<qn_object> value;
};

// The data item an insert builds from a text; nothing of its own but the class.
class qndata_from_text : public qndata {
 public:
  ~qndata_from_text() override;
  qn_object* clone() const override;
};

}  // namespace qnlab
