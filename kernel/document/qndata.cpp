// One value of a kernel document.
#include "kernel/document/qndata.h"

#include "kernel/base/qn_file.h"
#include "kernel/base/qn_number_text.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qnformula.h"

namespace qnlab {

namespace {

// Quoted text: starts and ends with a double quote that no backslash precedes, with no other such
// quote between them.
bool is_quoted(const qn_wstring& text) {
  // The two characters "" pass as an empty quoted text. An inner quote without a backslash refuses
  // the whole, so that "a"+"b" is not mistaken for one text just because it starts and ends with
  // quotes.
  const int length = text.length();
  if (length < 2 || text.char_at(0) != u'"' || text.char_at(length - 1) != u'"' || text.char_at(length - 2) == u'\\') {
    return false;
  }
  for (int i = 1; i < length - 1; ++i) {
    if (text.char_at(i) == u'"' && text.char_at(i - 1) != u'\\') return false;
  }
  return true;
}

}  // namespace

qndata::qndata() = default;

qndata::qndata(const qndata& source) : qn_object() { *this = source; }

// Makes a deep copy: the value is cloned, so the two items never share a value object and each
// deletes its own.
qndata& qndata::operator=(const qndata& source) {
  if (&source == this) return *this;
  copy_name_from(source);
  kind = source.kind;
  source_text = source.source_text;
  value.reset(source.value ? source.value->clone() : nullptr);
  return *this;
}

qndata::~qndata() = default;

qnfloat* qndata::get_number_object() const {
  // make_value and read_bin_data give a number kind its qnfloat.
  return kind == kind_number ? static_cast<qnfloat*>(value.get()) : nullptr;
}

qnstring* qndata::get_string_object() const {
  return kind == kind_text ? dynamic_cast<qnstring*>(value.get()) : nullptr;
}

// Both reference kinds hold a qnreference, and only the kind tells whether its index means a text
// or a formula. The link methods at the end of the class therefore work for both without asking
// for the kind.
qnreference* qndata::get_reference() const {
  return kind == kind_text_reference || kind == kind_formula ? dynamic_cast<qnreference*>(value.get()) : nullptr;
}

qnformula* qndata::get_formula(qndocument& document) const {
  // The kind is tested first because a text reference also has a reference object, whose index
  // must not be looked up among the formulas.
  qnreference* reference = kind == kind_formula ? get_reference() : nullptr;
  return reference != nullptr ? document.get_formula_by_reference(*reference) : nullptr;
}

// Replaces the value by a fresh object of the new kind. The old value and kind go first and the
// new kind is set last, so a failed allocation leaves an empty item and the answer false. A kind
// without a case, kind_none included, just empties the item and counts as success.
bool qndata::make_value(uint8_t new_kind) {
  value.reset();
  kind = kind_none;
  switch (new_kind) {
    case kind_number:
      value.reset(new (std::nothrow) qnfloat());
      break;
    case kind_text_reference:
    case kind_formula:
      value.reset(new (std::nothrow) qnreference());
      break;
    case kind_text:
      value.reset(new (std::nothrow) qnstring());
      break;
    default:
      return true;
  }
  if (!value) return false;
  kind = new_kind;
  return true;
}

qn_result qndata::set_number(double number) {
  qn_result result;
  // Code -4 stands for a value object that could not be allocated; the item is then empty. The
  // other setters answer the same way.
  if (!make_value(kind_number)) {
    result.code = -4;
    return result;
  }
  get_number_object()->value = number;
  return result;
}

// The old value is deleted before the text is copied, so the text passed in must not be the one
// held by this item's own value.
qn_result qndata::set_string(const qn_wstring& text) {
  qn_result result;
  if (!make_value(kind_text)) {
    result.code = -4;
    return result;
  }
  get_string_object()->value = text;
  return result;
}

qn_result qndata::set_text_reference(const qnreference& reference) {
  qn_result result;
  if (!make_value(kind_text_reference)) {
    result.code = -4;
    return result;
  }
  // Only the index is taken over; the reference object belongs to this item.
  get_reference()->link_index = reference.link_index;
  return result;
}

qn_result qndata::set_formula_reference(const qnreference& reference) {
  qn_result result;
  if (!make_value(kind_formula)) {
    result.code = -4;
    return result;
  }
  get_reference()->link_index = reference.link_index;
  return result;
}

// As a reference, the text is first added to the document and the item keeps only the link. When
// adding fails, the code is passed on and the item's present value is untouched, since make_value
// has not run yet.
qn_result qndata::set_text(qndocument& document, const qn_wstring& text, bool as_reference) {
  if (!as_reference) return set_string(text);
  qn_result result;
  const qnreference reference = document.add_text(text, true, result);
  if (result.code != 1) return result;
  return set_text_reference(reference);
}

qn_result qndata::set_formula(qndocument& document, const qn_wstring& text) {
  qn_result result;
  const qnreference reference = document.add_formula(text, true, result);
  if (result.code != 1) return result;
  return set_formula_reference(reference);
}

// Chooses the kind by trying number, quoted text, formula and plain text in that order. With
// everything allowed, 12 becomes a number, "abc" the text abc, and a+1 a formula. With formulas
// not allowed, a+1 is kept as text.
qn_result qndata::set_from_text(qndocument& document, const qn_wstring& text, bool numbers_allowed,
                                bool formulas_allowed, bool quoted_allowed, bool texts_as_references) {
  // Emptied up front, so that empty input ends as kind_none with success and a failure further
  // down does not leave the former value behind.
  make_value(kind_none);
  if (text.empty()) return qn_result();
  qnfloat number;
  if (numbers_allowed && number.from_text(text.c_str(), false)) return set_number(number.value);
  if (quoted_allowed && is_quoted(text)) {
    qn_wstring inner;
    // Takes what lies between the outer quotes; backslashes before inner quotes are passed on as
    // they stand.
    text.substr(inner, 1, text.length() - 2);
    return set_text(document, inner, texts_as_references);
  }
  // Quoted input also arrives here when quoted_allowed is false, and goes to the formula with its
  // quotes.
  if (formulas_allowed) return set_formula(document, text);
  return set_text(document, text, texts_as_references);
}

// Evaluates the formula and hands it back for the caller to ask for its result. Null for the other
// kinds and for a reference that leads to no formula. The code of this evaluation is dropped;
// callers take theirs from the call that fetches the result.
qnformula* qndata::solve(qndocument& document) {
  if (kind != kind_formula) return nullptr;
  qnformula* formula = get_formula(document);
  if (formula != nullptr) formula->evaluate(document, nullptr, nullptr);
  return formula;
}

qn_result qndata::get_solved_value(qndocument& document, qnstring& out, qn_string_translation& translation,
                                   bool as_number, qnformula* root) {
  out.reset();
  translation.key.clear();
  translation.text.clear();
  qn_result result;
  if (as_number) {
    qnfloat number;
    // The value takes the detour over the number, so a text is converted first and then formatted
    // as a number. The other overload has already reported its result, hence the plain return
    // below.
    result = get_solved_value(document, number, root);
    qn_format_number(number.value, out.value);
    translation.text = out.value;
    return result;
  }
  qnformula* formula = solve(document);
  switch (kind) {
    case kind_none:
      break;
    case kind_number:
      qn_format_number(get_number_object()->value, out.value);
      translation.text = out.value;
      break;
    case kind_text_reference:
      document.get_translated_text(*get_reference(), out, translation);
      break;
    case kind_formula:
      // A formula that cannot be found gives an empty text and no error.
      if (formula != nullptr) result = formula->evaluate_as_text(document, out, translation, nullptr, root);
      break;
    case kind_text:
      out.value = get_string_object()->value;
      translation.text = out.value;
      break;
    default:
      // Reached by an item whose unknown kind was kept by read_bin_data.
      result.code = 0;
      break;
  }
  return qn_report_result(result, "qndata::get_solved_value(..string..)");
}

qn_result qndata::get_solved_value(qndocument& document, qnfloat& out, qnformula* root) {
  // A plain number, the most common value (every value question of a line reads three), is read as it stands.
  if (kind == kind_number) {
    // This exit is also needed for correctness: the switch below has no case for numbers, and its
    // default would answer code 0.
    out.value = get_number_object()->value;
    return qn_result();
  }
  // Stands as the answer for an empty item and for a formula that cannot be found, both without an
  // error.
  out.value = 0.0;
  qn_result result;
  qnformula* formula = solve(document);
  switch (kind) {
    case kind_none:
      break;
    case kind_text_reference: {
      qnstring text;
      document.get_text_value(*get_reference(), text);
      out.value = qn_wtext_to_double(text.value.c_str());
      break;
    }
    case kind_formula:
      if (formula != nullptr) result = formula->evaluate_as_number(document, out, nullptr, root);
      break;
    case kind_text:
      out.value = qn_wtext_to_double(get_string_object()->value.c_str());
      break;
    default:
      result.code = 0;
      break;
  }
  return qn_report_result(result, "qndata::get_solved_value(..float..)");
}

// Answers in one call whether the value is a text and what it is, so that a formula is evaluated
// once rather than once for each question. as_text tells which output to read: text and
// translation when true, number when false; the other one is left as it was.
qn_result qndata::get_solved_answer(qndocument& document, bool keep_as_text, bool& as_text, qnstring& text,
                                    qn_string_translation& translation, qnfloat& number) {
  if (kind != kind_formula) {
    as_text = keep_as_text || kind == kind_text_reference || kind == kind_text;
    return as_text ? get_solved_value(document, text, translation, false, nullptr)
                   : get_solved_value(document, number, nullptr);
  }
  qnformula* formula = get_formula(document);
  qn_result result;
  if (formula != nullptr) result = formula->evaluate(document, nullptr, nullptr);
  // The type of a formula's result is asked only after the evaluation above. A formula that cannot
  // be found counts as a number, 0, unless keep_as_text is set.
  as_text = keep_as_text || (formula != nullptr && formula->result_is_text());
  if (as_text) {
    text.reset();
    translation.key.clear();
    translation.text.clear();
    if (formula != nullptr) formula->result_as_text(text, translation);
    return qn_report_result(result, "qndata::get_solved_value(..string..)");
  }
  number.value = formula != nullptr ? formula->result_as_number() : 0.0;
  return qn_report_result(result, "qndata::get_solved_value(..float..)");
}

// Plain numbers and empty items are answered without going through the general path. The result
// code is dropped, so a caller that must notice errors needs get_solved_value.
double qndata::get_solved_number(qndocument& document, qnformula* root) {
  if (kind == kind_number) {
    if (const qnfloat* number = get_number_object()) return number->value;
  } else if (kind == kind_none) {
    return 0.0;
  }
  qnfloat number;
  get_solved_value(document, number, root);
  return number.value;
}

qn_result qndata::get_solved_text(qndocument& document, qnstring& out, bool as_number, qnformula* root) {
  qn_string_translation translation;
  return get_solved_value(document, out, translation, as_number, root);
}

bool qndata::is_text(qndocument& document, qnformula* root) {
  // Evaluated first, because a formula is judged by its result; for the other kinds this does
  // nothing and the kind decides alone.
  qnformula* formula = solve(document);
  switch (kind) {
    case kind_text_reference:
    case kind_text:
      return true;
    case kind_formula:
      return formula != nullptr && formula->is_text_result(document, root);
    default:
      return false;
  }
}

bool qndata::is_volatile(qndocument& document, qnformula* root) {
  if (kind != kind_formula) return false;
  // Looks the formula up without evaluating it.
  qnformula* formula = get_formula(document);
  return formula != nullptr && formula->is_volatile(document, root);
}

bool qndata::references(qndocument& document, const qnexternaldoc* insert) {
  qnformula* formula = get_formula(document);
  return formula != nullptr && formula->references(document, insert);
}

// Gives the value in the form in which set_from_text takes it: the number 12 as 12, the text abc
// as "abc" in quotes, without which it would be read back as a formula. A formula supplies its own
// text.
qn_result qndata::get_formula_text(qndocument& document, qnstring& out) {
  out.reset();
  qn_result result;
  switch (kind) {
    case kind_none:
      break;
    case kind_number:
      qn_format_number(get_number_object()->value, out.value);
      break;
    case kind_formula:
      if (qnformula* formula = get_formula(document)) result = formula->get_text(document, out);
      break;
    case kind_text_reference:
    case kind_text: {
      qnstring text;
      get_solved_text(document, text, false, nullptr);
      out.value.assign(u"\"");
      out.value.append_string(text.value);
      out.value.append(u"\"");
      break;
    }
    default:
      result.code = 0;
      break;
  }
  return result;
}

qn_object* qndata::clone() const { return new (std::nothrow) qndata(*this); }

// The object's name is left alone; only the source text and the value go.
void qndata::reset() {
  source_text.clear();
  make_value(kind_none);
}

void qndata::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                  qn_astring& text) {
  tag.append_dotted("da");
  auto add_coded = [&](const char* key, const qn_wstring& value_text) {
    qnstring coder;
    coder.value = value_text;
    qn_astring coded;
    coder.get_encoded(result, coded);
    // A text that could not be encoded adds no attribute; its code stays in result and stops the
    // writing at the next check.
    if (result.code == 1) attributes.add(key, coded.c_str());
  };
  if (!source_text.empty()) add_coded("nm", source_text);
  if (result.code != 1) return;
  // The attribute's name carries the kind: d, s, f or tx. An empty item writes none of them, which
  // read_xml takes as kind_none.
  switch (kind) {
    case kind_number: {
      char buffer[qn_number_text_size];
      attributes.add("d", qn_double_to_text(get_number_object()->value, 8, buffer));
      break;
    }
    case kind_text_reference:
      attributes.add_number("s", get_reference()->link_index);
      break;
    case kind_formula:
      attributes.add_number("f", get_reference()->link_index);
      break;
    case kind_text:
      add_coded("tx", get_string_object()->value);
      break;
    default:
      break;
  }
  if (result.code != 1) return;
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

void qndata::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                      int level) {
  // Only level 0 is handled; a call for any other level must not reset what has been read already.
  if (level != 0) return;
  reset();
  qn_object::read_xml(result, tag, attributes, text, 0);
  auto decode = [&](const qn_xml_attribute& attribute, qn_wstring& out) {
    qnstring coder;
    coder.set_decoded(result, attribute.value.c_str());
    out = coder.value;
  };
  if (const qn_xml_attribute* nm = attributes.find("nm")) decode(*nm, source_text);
  // The first attribute found decides, in the order d, tx, s, f, and any further one is ignored.
  if (const qn_xml_attribute* d = attributes.find("d")) {
    set_number(qn_text_to_double(d->value.c_str()));
  } else if (const qn_xml_attribute* tx = attributes.find("tx")) {
    qn_wstring decoded;
    decode(*tx, decoded);
    set_string(decoded);
  } else if (const qn_xml_attribute* s = attributes.find("s")) {
    qnreference reference;
    reference.link_index = s->value.to_int();
    set_text_reference(reference);
  } else if (const qn_xml_attribute* f = attributes.find("f")) {
    qnreference reference;
    reference.link_index = f->value.to_int();
    set_formula_reference(reference);
  }
}

// Writes the base data, the source text, the kind as 16 bits and then the value, if there is one.
// read_bin_data has to read in exactly this order.
bool qndata::write_bin_data(qn_file& file) {
  if (!qn_object::write_bin_data(file)) return false;
  qnstring source;
  source.value = source_text;
  if (!source.write_bin_data(file) || !file.write_u16(kind)) return false;
  return value ? value->write_bin_data(file) : true;
}

bool qndata::read_bin_data(qn_file& file) {
  reset();
  if (!qn_object::read_bin_data(file)) return false;
  qnstring source;
  uint16_t stored_kind = 0;
  if (!source.read_bin_data(file) || !file.read_u16(stored_kind)) return false;
  source_text = source.value;
  // The value is used below without a null test, so make_value needs a case for every kind within
  // this range. Anything outside it, kind_none included, has no value data to read.
  if (stored_kind >= kind_number && stored_kind <= kind_text) {
    if (!make_value(static_cast<uint8_t>(stored_kind))) return false;
    return value->read_bin_data(file);
  }
  // An unknown kind keeps its number without a value; solving it gives code 0.
  kind = static_cast<uint8_t>(stored_kind);
  return true;
}

bool qndata::uses_item(qn_document_interface* document, int32_t table, int32_t index) const {
  const qnreference* reference = get_reference();
  return reference != nullptr && reference->uses_item(document, table, index);
}

void qndata::release_links(qn_result& result, qn_document_interface* document) {
  qnreference* reference = get_reference();
  if (reference != nullptr && !reference->is_empty()) {
    reference->release_links(result, document);
    return;
  }
  // Without a link there is nothing to release, and result is set explicitly so that no earlier
  // code remains in it.
  result.set_ok();
}

bool qndata::on_item_removed(qn_document_interface* document, int32_t link_index) {
  qnreference* reference = get_reference();
  // Items without a reference are not affected by a removal and answer true.
  return reference != nullptr ? reference->on_item_removed(document, link_index) : true;
}

qndata_from_text::~qndata_from_text() = default;

// Without its own clone, a copy made through the base class would come out as a plain qndata.
qn_object* qndata_from_text::clone() const { return new (std::nothrow) qndata_from_text(*this); }

}  // namespace qnlab
