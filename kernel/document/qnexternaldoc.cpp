// Insert of another kernel document: the stored record and its file path.
#include "kernel/document/qnexternaldoc.h"

#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qnformula.h"

namespace qnlab {

qnexternaldoc::qnexternaldoc() = default;

// child and trace_memo are left out of the list and start in their default state, so a copy,
// including one from clone, does not share the source's opened child.
qnexternaldoc::qnexternaldoc(const qnexternaldoc& source)
    : qnvariant(source), named_entries(source.named_entries), values(source.values), number(source.number) {}

qnexternaldoc::~qnexternaldoc() = default;

// The getters name a slot by position, name and class, and all three must fit the stored record.
// The positions have gaps, such as 2 and 8, so a new getter must not simply take the next number.
// Callers test the result for null.
qn_named_object* qnexternaldoc::get_name_object() {
  return qn_object_cast<qn_named_object>(get_slot(0, "nam", QN_CLASS_NAMED_OBJECT), QN_CLASS_NAMED_OBJECT);
}
const qn_wstring& qnexternaldoc::get_name_text() const { return qn_record_name_text(this); }
qnlong* qnexternaldoc::get_id() { return qn_object_cast<qnlong>(get_slot(1, "id", QN_CLASS_LONG), QN_CLASS_LONG); }
qnlist* qnexternaldoc::get_sel() { return qn_object_cast<qnlist>(get_slot(3, "sel", QN_CLASS_LIST), QN_CLASS_LIST); }
qnreference* qnexternaldoc::get_asss() {
  return qn_object_cast<qnreference>(get_slot(4, "asss", QN_CLASS_REFERENCE), QN_CLASS_REFERENCE);
}
qn_named_object* qnexternaldoc::get_cnam() {
  return qn_object_cast<qn_named_object>(get_slot(5, "cnam", QN_CLASS_NAMED_OBJECT), QN_CLASS_NAMED_OBJECT);
}
qnbool* qnexternaldoc::get_reu() { return qn_object_cast<qnbool>(get_slot(6, "reu", QN_CLASS_BOOL), QN_CLASS_BOOL); }
qnstring* qnexternaldoc::get_dsc() {
  return qn_object_cast<qnstring>(get_slot(7, "dsc", QN_CLASS_STRING), QN_CLASS_STRING);
}
qnreference* qnexternaldoc::get_matr() {
  return qn_object_cast<qnreference>(get_slot(9, "matr", QN_CLASS_REFERENCE), QN_CLASS_REFERENCE);
}
qnstring* qnexternaldoc::get_fpn() {
  return qn_object_cast<qnstring>(get_slot(10, "fpn", QN_CLASS_STRING), QN_CLASS_STRING);
}
qnreference* qnexternaldoc::get_fpf() {
  return qn_object_cast<qnreference>(get_slot(11, "fpf", QN_CLASS_REFERENCE), QN_CLASS_REFERENCE);
}

// Moves a path kept in the older fpn or fpf slot into fp before returning it. The source is reset
// after the move, so a later call does not overwrite fp with the same value again. With fpn
// "a.do", fp takes that text and fpn becomes empty. fpn is looked at first, and one call moves at
// most one of the two.
qndata* qnexternaldoc::get_fp(qndocument& parent) {
  (void)parent;
  auto* fp = qn_object_cast<qndata>(get_slot(14, "fp", QN_CLASS_DATA), QN_CLASS_DATA);
  if (fp == nullptr) return nullptr;
  qnstring* fpn = get_fpn();
  qnreference* fpf = get_fpf();
  if (fpn != nullptr && !fpn->is_empty()) {
    fp->set_string(fpn->value);
    fpn->reset();
  } else if (fpf != nullptr && !fpf->is_empty()) {
    fp->set_formula_reference(*fpf);
    fpf->reset();
  }
  return fp;
}

bool qnexternaldoc::set_file_path(const qn_wstring& text) {
  auto* fp = qn_object_cast<qndata>(get_slot(14, "fp", QN_CLASS_DATA), QN_CLASS_DATA);
  // False means that the slot gave no data object or that the text was refused.
  return fp != nullptr && fp->set_string(text).code == 1;
}

// Goes the opposite way to get_fp and fills fpn or fpf from fp. Both are needed; if either is
// missing, nothing is changed.
void qnexternaldoc::refresh_legacy_attributes(qndocument& parent) {
  qnstring* fpn = get_fpn();
  qnreference* fpf = get_fpf();
  if (fpn == nullptr || fpf == nullptr) return;
  // Both are emptied first, so at most one of them holds a value afterwards, and an fp of another
  // kind leaves both empty.
  fpn->reset();
  fpf->reset();
  auto* fp = qn_object_cast<qndata>(get_slot(14, "fp", QN_CLASS_DATA), QN_CLASS_DATA);
  if (fp == nullptr) return;
  switch (fp->get_type()) {
    case qndata::kind_text_reference: {
      qnstring text;
      // fpn can hold only plain text, so it gets the text the reference resolves to in the parent
      // document, not the reference itself.
      fp->get_solved_text(parent, text, false, nullptr);
      fpn->value = text.value;
      break;
    }
    case qndata::kind_formula:
      fpf->link_index = fp->get_reference()->link_index;
      // An empty name is not copied; fpf then keeps the name that its reset left.
      if (!fp->get_reference()->name.empty()) fpf->name = fp->get_reference()->name;
      break;
    case qndata::kind_text:
      fpn->value = fp->get_string_object()->value;
      break;
    default:
      break;
  }
}

// The memo is dropped together with the child, so it cannot outlast the document it was kept for.
void qnexternaldoc::close_child() {
  child.reset();
  trace_memo.forget();
}

qn_object* qnexternaldoc::clone() const { return new qnexternaldoc(*this); }

void qnexternaldoc::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                             int level) {
  // Level 0 is the insert's own element, where a new record begins; a child opened for the old
  // record no longer fits. Deeper levels continue the same read and must leave it alone.
  if (level == 0) close_child();
  qnvariant::read_xml(result, tag, attributes, text, level);
}

void qnexternaldoc::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                         qn_astring& text) {
  tag.append_dotted("ex");
  qnvariant::write_xml_attributes(result, tag, attributes, text);
  // An insert without a name is written as plain "ex". This comes after the base call, so it has
  // the last word on the tag.
  if (result.code == 1 && name.empty()) tag.assign("ex");
}

}  // namespace qnlab
