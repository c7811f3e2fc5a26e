// Formula node of a kernel document: items, operand access, flags and the dependency test.
#include "kernel/document/qnformula.h"

#include "kernel/base/qn_message.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_stack_guard.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qnvariable.h"

namespace qnlab {

// Finds a formula node's items, hands them out for change and tests what the formula depends on.
// Reads go through find_items, which keeps raw pointers and a copy of the code until items_known
// is cleared; the accessors of the items kept there clear it, so the next read searches again. The
// dependency test walks down the operands and through the formulas behind variables and eval
// links, with the evaluating flag as its mark on nodes being visited. Copying, assignment, reset
// and reading drop what was derived from the former items.
bool qn_create_missing_variables = false;

namespace {

// Rows are name, code, least and greatest operand count. The code is the key of the lookup below,
// so a name may occur twice: "switch" stands for both 48 and 52. Operators such as 1 (add) have no
// row.
constexpr qn_formula_function functions[] = {
    {"trunc", 5, 1, 1},
    {"sqrt", 6, 1, 1},
    {"sqr", 7, 1, 1},
    {"sin", 8, 1, 1},
    {"cos", 9, 1, 1},
    {"tan", 10, 1, 1},
    {"asin", 11, 1, 1},
    {"acos", 12, 1, 1},
    {"atan", 13, 1, 1},
    {"log10", 14, 1, 1},
    {"log", 15, 1, 1},
    {"abs", 16, 1, 1},
    {"ceil", 17, 1, 1},
    {"floor", 18, 1, 1},
    {"hcos", 19, 1, 1},
    {"hsin", 20, 1, 1},
    {"exp", 21, 1, 1},
    {"hypot", 22, 2, 2},
    {"max", 23, 2, 2},
    {"min", 24, 2, 2},
    {"power", 25, 2, 2},
    {"root", 26, 2, 2},
    {"ifelse", 37, 2, 3},
    {"pi", 39, 0, 0},
    {"rgbcolor", 40, 3, 3},
    {"curyear", 41, 0, 0},
    {"curmonth", 42, 0, 0},
    {"curday", 43, 0, 0},
    {"curweekday", 44, 0, 0},
    {"curhour", 45, 0, 0},
    {"curmin", 46, 0, 0},
    {"cursecond", 47, 0, 0},
    {"switch", 48, 2, 998},
    {"true", 50, 0, 0},
    {"false", 51, 0, 0},
    {"switch", 52, 2, 2},
    {"strcmp", 100, 2, 2},
    {"strlen", 101, 1, 1},
    {"substr", 102, 2, 3},
    {"subrstr", 103, 2, 3},
    {"subcstr", 104, 2, 3},
    {"strupper", 105, 1, 1},
    {"strlwer", 106, 1, 1},
    {"strleft", 107, 2, 2},
    {"strmid", 108, 3, 3},
    {"strright", 109, 2, 2},
    {"strmax", 110, 2, 2},
    {"strmin", 111, 2, 2},
    {"eval", 202, 0, 0},
    {"phlcheckview", 300, 1, 1},
    {"phlcheckhidd", 301, 1, 1},
    {"curposx", 400, 0, 0},
    {"curposy", 401, 0, 0},
    {"curposz", 402, 0, 0},
    {"VrdLangId", 600, 0, 0},
    {"LanguageId", 700, 0, 0},
    {"CountryId", 701, 0, 0},
    {"round", 800, 2, 3},
};

}  // namespace

const qn_formula_function* qn_find_formula_function(int32_t code) {
  for (const qn_formula_function& function : functions) {
    if (function.code == code) return &function;
  }
  return nullptr;
}

qnformula::qnformula() = default;

// Only the base part is copied. The kept item pointers and the cached result start from their
// defaults, because the pointers of source lead to items that source owns.
qnformula::qnformula(const qnformula& source) : qnvariant(source) { clear_flags(); }

qnformula& qnformula::operator=(const qnformula& source) {
  if (&source == this) return *this;
  watch.changed();
  qnvariant::assign(source);
  // The kept pointers were found among the former items, so they must not outlive the assignment.
  clear_flags();
  return *this;
}

qnformula::~qnformula() = default;

// Clears flags, not the data behind them: items_ and the result members hold old values that count
// for nothing while items_known and valid are 0.
void qnformula::clear_flags() {
  evaluating = 0;
  valid = 0;
  is_text = 0;
  text_number_known = 0;
  items_known = 0;
  failure.reset();
}

namespace {

// The item of a slot when it exists and has the type; nothing is created.
template <typename T>
T* existing_slot(qnvariant& record, int32_t slot, const char* item_name) {
  int32_t position = record.slot_index(slot);
  qnlist& items = record.get_items();
  // The slot's usual position is tried first; a search by name follows only when that position is
  // out of range or empty. An item of another type found there gives null without a further
  // search.
  if (position < 0 || position >= items.get_count() || items.get_item(position) == nullptr) {
    position = record.find_by_name(item_name);
  }
  return position >= 0 ? dynamic_cast<T*>(items.get_item(position)) : nullptr;
}

// The item of a slot, created when missing; null when it has another type.
template <typename T>
T* slot_of(qnvariant& record, int32_t slot, const char* item_name, int32_t class_id) {
  return dynamic_cast<T*>(record.get_slot(slot, item_name, class_id));
}

}  // namespace

const qnformula::node_items& qnformula::find_items() {
  items_.id = existing_slot<qnlong>(*this, 2, "id");
  items_.operands = existing_slot<qnlist>(*this, 3, "fos");
  items_.link = existing_slot<qnreference>(*this, 4, "rx");
  items_.constant = existing_slot<qnfloat>(*this, 6, "dval");
  // A node without an id item reads as code 0, the empty formula. This is a copy, so a later write
  // to the item shows only after items_known is cleared.
  code_known = items_.id != nullptr ? items_.id->value : 0;
  for (int32_t i = 0; i < 3; ++i) items_.first_operands[i] = operand_at(items_.operands, i);
  items_known = 1;
  return items_;
}

qn_named_object* qnformula::get_name_object() {
  return slot_of<qn_named_object>(*this, 0, "nam", QN_CLASS_NAMED_OBJECT);
}
// The accessors below may create an item or hand it out for changes: the kept items are forgotten.
qnlong* qnformula::get_id() {
  // Write through the returned pointer at once: if get_code runs in between, it keeps the old
  // value again and the write goes unnoticed.
  watch.changed();
  items_known = 0;
  return slot_of<qnlong>(*this, 2, "id", QN_CLASS_LONG);
}
qnlist* qnformula::get_fos() {
  watch.changed();
  items_known = 0;
  return slot_of<qnlist>(*this, 3, "fos", QN_CLASS_LIST);
}
qnreference* qnformula::get_rx() {
  watch.changed();
  items_known = 0;
  return slot_of<qnreference>(*this, 4, "rx", QN_CLASS_REFERENCE);
}
qnstring* qnformula::get_vnam() {
  watch.changed();
  // Unlike id, this item is not among those kept in items_, so items_known may stay set; lead and
  // tail work the same way.
  return slot_of<qnstring>(*this, 5, "vnam", QN_CLASS_STRING);
}
qnfloat* qnformula::get_dval() {
  watch.changed();
  items_known = 0;
  return slot_of<qnfloat>(*this, 6, "dval", QN_CLASS_FLOAT);
}
qnstring* qnformula::get_dsc() { return slot_of<qnstring>(*this, 7, "dsc", QN_CLASS_STRING); }
qnstring* qnformula::get_lead() {
  watch.changed();
  return slot_of<qnstring>(*this, 8, "lead", QN_CLASS_STRING);
}
qnstring* qnformula::get_tail() {
  watch.changed();
  return slot_of<qnstring>(*this, 9, "tail", QN_CLASS_STRING);
}

void qnformula::set_code(int32_t code) {
  if (qnlong* id = get_id()) id->value = code;
}

int32_t qnformula::get_operand_count() {
  qnlist* operands = items_for_evaluation().operands;
  // Counts list entries of whatever type, whereas get_operand gives null for an entry that is not
  // a formula.
  return operands != nullptr ? operands->get_count() : 0;
}

void qnformula::report_own_operand(qndocument& document) const {
  qn_message message(24, u"");
  message.set_document_path(document.get_file_path()->value.c_str());
  message.set_caption(get_name_text().c_str());
  qn_call_message_hook(&message);
}

void qnformula::invalidate() {
  if (evaluating == 0) valid = 0;
}

void qnformula::get_name(qn_astring& out) const {
  // Looks the name up without creating it, as a const method must; set_name goes through the
  // accessor that creates a missing name item.
  const qn_named_object* name_object = qn_record_name(this);
  if (name_object == nullptr) {
    out.clear();
    return;
  }
  name_object->get_narrow(out);
}

void qnformula::set_name(const char* text) {
  const qn_wstring wide(text);
  get_name_object()->set_value(wide.c_str(), true);
}

const qn_wstring& qnformula::get_name_text() const { return qn_record_name_text(this); }

bool qnformula::references(qndocument& document, const qnexternaldoc* insert) {
  return references_from(document, insert, this);
}

bool qnformula::reaches_outside(qndocument& document) { return depends_from(document, nullptr, true, this); }

bool qnformula::references_from(qndocument& document, const qnexternaldoc* insert, qnformula* root) {
  return depends_from(document, insert, false, root);
}

bool qnformula::depends_from(qndocument& document, const qnexternaldoc* insert, bool outside, qnformula* root) {
  // The flag is shared with evaluation, so a node met again on the current path, or asked while it
  // is being evaluated, answers yes at once.
  if (evaluating != 0) return true;
  // A tree too deep to test counts as a dependency, as a cycle does.
  if (!qn_stack_has_room()) return true;
  // From here each path has to reach the reset at the end. An early return would leave the mark
  // set, and the node would then pass for a cycle in later tests.
  evaluating = 1;
  bool found = false;
  // With no insert and outside false there is nothing to look for, and the answer is false.
  if (insert != nullptr || outside) {
    // Must come before items_.link is read below: get_code fills items_ when it is not known.
    const int32_t code = get_code();
    if (code == qn_fo_external_traced || code == qn_fo_external) {
      // For outside, the node code alone decides; otherwise the link has to resolve to this very
      // insert.
      found = outside || (items_.link != nullptr && document.get_external_doc(*items_.link) == insert);
    } else if (code >= qn_fo_curyear && code <= qn_fo_cursecond) {
      found = outside;
    } else if (code == qn_fo_variable || code == qn_fo_eval) {
      qnformula* target = nullptr;
      if (code == qn_fo_variable) {
        qnvariable* variable = items_.link != nullptr ? document.get_variable_by_reference(*items_.link) : nullptr;
        qndata* data = variable != nullptr ? variable->get_dat() : nullptr;
        if (data != nullptr && data->get_type() == qndata::kind_formula) target = data->get_formula(document);
      } else {
        target = items_.link != nullptr ? document.get_formula_by_reference(*items_.link) : nullptr;
      }
      // A link that resolves to root is not followed and adds nothing by itself; a loop closing at
      // another node is caught by the evaluating test. An unresolved link leaves target null and
      // also adds nothing.
      if (target != nullptr && target != root) found = target->depends_from(document, insert, outside, root);
    } else {
      // Runs without a count and ends at the first null operand: for hypot(a, b), indexes 0 and 1
      // are tested and index 2 ends the loop. An operand that is root ends it too, after the
      // message hook was told.
      for (int32_t i = 0; !found; ++i) {
        qnformula* operand = get_operand(document, i, root);
        if (operand == nullptr) break;
        found = operand->depends_from(document, insert, outside, root);
      }
    }
  }
  evaluating = 0;
  return found;
}

void qnformula::clear_content() {
  const int32_t name_position = find_by_name("nam");
  for (int32_t i = 0; i < items.get_count(); ++i) {
    qn_object* item = items.get_item(i);
    // Items are reset in place, not removed. Without a name item the position is negative and
    // matches no index, so all items are reset.
    if (item != nullptr && i != name_position) item->reset();
  }
  // Besides storing 0, this goes through get_id, which reports the edit and forgets the kept
  // operands and link.
  set_code(0);
}

qn_object* qnformula::clone() const { return new qnformula(*this); }

void qnformula::reset() {
  watch.changed();
  qnvariant::reset();
  // Creates the id item again should the base reset have left none.
  set_code(0);
  clear_flags();
}

void qnformula::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                         int level) {
  watch.changed();
  // Dropped before the base class reads, since reading may replace the items that the cached
  // result and the kept pointers came from.
  valid = 0;
  items_known = 0;
  failure.reset();
  qnvariant::read_xml(result, tag, attributes, text, level);
}

bool qnformula::read_bin_data(qn_file& file) {
  watch.changed();
  // Done ahead of the read, so a read that fails also leaves no earlier result marked valid.
  clear_flags();
  return qnvariant::read_bin_data(file);
}

void qnformula::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                     qn_astring& text) {
  tag.append_dotted("fo");
  qnvariant::write_xml_attributes(result, tag, attributes, text);
  // The base class works with the dotted tag first; only afterwards, with result code 1 and an
  // empty name, does the plain tag replace it.
  if (result.code == 1 && name.empty()) tag.assign("fo");
}

}  // namespace qnlab
