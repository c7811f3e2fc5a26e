// Variable of a kernel document.
#include "kernel/document/qnvariable.h"

#include <atomic>
#include <cstring>

#include "kernel/base/qn_crc32.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_number_text.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qn_eval_context.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnfloat.h"

namespace qnlab {

namespace {

// Emptying a kernel string gives it a fresh buffer: a string empty on both sides is left alone.
template <typename S>
void copy_kept(S& to, const S& from) {
  if (from.empty()) {
    if (!to.empty()) to.clear();
  } else {
    to = from;
  }
}

}  // namespace

// One atomic counter serves every variable and thread, so two calls never return the same number,
// and starting at 1 leaves 0 free. Relaxed order is enough because only the distinctness of the
// numbers counts, not the order of other writes.
uint64_t qnvariable::next_answer_version() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

qnvariable::qnvariable() = default;

qnvariable::qnvariable(const qnvariable& source) : qnvariant(source) { copy_answer_from(source); }

qnvariable& qnvariable::operator=(const qnvariable& source) {
  // Assigning a variable to itself ends here, before touch, so its answer does not count as
  // changed.
  if (&source == this) return *this;
  qnvariant::assign(source);
  copy_answer_from(source);
  return *this;
}

qnvariable::~qnvariable() = default;

void qnvariable::copy_answer_from(const qnvariable& source) {
  answer_kind = source.answer_kind;
  answer_text = source.answer_text;
  answer_translation = source.answer_translation;
  locked = source.locked;
  assigned = source.assigned;
  number_answered = source.number_answered;
  answered_number = source.answered_number;
  // The reading of the text as a number is not copied with the answer; the copy makes its own at
  // the first read_answer_text.
  answer_read = 0;
  touch();
}

qn_named_object* qnvariable::get_name_object() {
  return qn_object_cast<qn_named_object>(get_slot(0, "nam", QN_CLASS_NAMED_OBJECT), QN_CLASS_NAMED_OBJECT);
}

const qn_named_object* qnvariable::find_name() const {
  // Falls back to a search of the record when the first item is not a named object called "nam",
  // for example when another item was put in front of it.
  if (const qn_named_object* first = first_name_item()) return first;
  return qn_record_name(this);
}

const qn_named_object* qnvariable::first_name_item() const {
  // The item's name is told by its cached hash and length, without its text (see qnvariant::find_by_name).
  static const std::uint32_t name_hash = qn_crc32("nam", 3);
  const qn_object* first = items.get_count() > 0 ? items.get_item(0) : nullptr;
  // The class is checked as well as the name because the static_cast below does no check of its
  // own. An empty record gives null above and ends at the return of nullptr.
  if (first != nullptr && first->name.hash() == name_hash && first->name.length() == 3 &&
      first->get_class_id() == QN_CLASS_NAMED_OBJECT) {
    return static_cast<const qn_named_object*>(first);
  }
  return nullptr;
}

const qn_wstring& qnvariable::get_name_text() const {
  // The name is the first item of nearly every variable: taken from there without searching the record,
  // the same item the search finds first.
  if (const qn_named_object* first = first_name_item()) return first->get_text();
  return qn_record_name_text(this);
}

// Each getter ties a fixed slot number to an item name and class, from 0 for the name to 6 for the
// query. The numbers must stay in step with the record's layout; name_for_evaluation also relies
// on slot 0 being the name.
qnbool* qnvariable::get_pub() { return qn_object_cast<qnbool>(get_slot(1, "pub", QN_CLASS_BOOL), QN_CLASS_BOOL); }
qndata* qnvariable::get_dat() { return qn_object_cast<qndata>(get_slot(2, "dat", QN_CLASS_DATA), QN_CLASS_DATA); }
qnreference* qnvariable::get_quest() {
  return qn_object_cast<qnreference>(get_slot(3, "quest", QN_CLASS_REFERENCE), QN_CLASS_REFERENCE);
}
qnstring* qnvariable::get_dsc() {
  return qn_object_cast<qnstring>(get_slot(4, "dsc", QN_CLASS_STRING), QN_CLASS_STRING);
}
qnlong* qnvariable::get_disp() { return qn_object_cast<qnlong>(get_slot(5, "disp", QN_CLASS_LONG), QN_CLASS_LONG); }

qndata* qnvariable::get_query(qndocument& document) {
  (void)document;
  auto* query = qn_object_cast<qndata>(get_slot(6, "query", QN_CLASS_DATA), QN_CLASS_DATA);
  qnreference* quest = get_quest();
  // An empty query is filled from the question reference at its first use, so asking for the query
  // can change the record. A query that already holds something is kept, and without a reference
  // it stays empty.
  if (query != nullptr && query->is_empty() && quest != nullptr && !quest->is_empty()) {
    query->set_text_reference(*quest);
  }
  return query;
}

qn_result qnvariable::set_answer(qndocument& document, const qn_wstring& text, const qn_string_translation& translation,
                                 bool as_text, bool* changed) {
  (void)document;
  qn_result result;
  // A locked variable keeps its answer and the caller gets the default result, with changed left
  // as it was, so the caller must set changed before the call.
  if (locked != 0) return result;
  touch();
  // Whatever writes answer_text by another way than set_answer_number must clear this flag.
  // Otherwise the same number set again would be taken for already stored and the new text would
  // stay.
  number_answered = false;
  answer_read = 0;
  answer_kind.assign(as_text ? u"1" : u"0");
  if (!answer_text.equals(text)) {
    answer_text = text;
    // Reports a different text only: going from number "5" to text "5" changes the kind but not
    // this flag.
    if (changed != nullptr) *changed = true;
  }
  answer_translation = translation;
  return result;
}

qn_result qnvariable::set_answer_text(qndocument& document, const qn_wstring& text,
                                      const qn_string_translation& translation) {
  return set_answer(document, text, translation, true, nullptr);
}

qn_result qnvariable::set_answer_number(qndocument& document, const qnfloat& number) {
  (void)document;
  // The lock is tested before the comparison and before touch, so a locked variable is left
  // exactly as it was.
  if (locked != 0) return qn_result();
  // Compared bit for bit: the text is made from the bits (-0 and 0 count as different numbers).
  if (number_answered && std::memcmp(&answered_number, &number.value, sizeof answered_number) == 0) {
    return qn_result();
  }
  // The answer as set_answer gives it (kind "0", the number's text, a translation of that text alone),
  // built in place: every question and every assignment sets one, and temporaries cost more than the rest.
  touch();
  // One buffer per thread is reused for the formatted text, so setting numbers again and again
  // need not allocate a new string each time.
  thread_local qn_wstring text;
  qn_format_number(number.value, text);
  if (answer_kind.length() != 1 || answer_kind.char_at(0) != u'0') answer_kind.assign(u"0");
  if (!answer_text.equals(text)) {
    answer_text = text;
    // The cached reading depends on the text alone, so it is dropped only when the text differs.
    // Two numbers that are formatted alike keep it.
    answer_read = 0;
  }
  if (!answer_translation.key.empty()) answer_translation.key.clear();
  copy_kept(answer_translation.text, text);
  number_answered = true;
  // Kept for the bit comparison above; get_number reads the answer back from its text instead.
  answered_number = number.value;
  return qn_result();
}

qn_result qnvariable::replace_answer_number(qndocument& document, const qnfloat& number) {
  // set_answer_number writes every part of the answer, so what clear_answer would empty first makes no
  // difference, and a number the answer already holds is not formatted again.
  locked = 0;
  assigned = 0;
  touch();
  return set_answer_number(document, number);
}

qn_result qnvariable::set_answer_from_text(qndocument& document, const qn_wstring& text, bool keep_as_text) {
  bool strict = false;
  // With keep_as_text the test is skipped and strict stays false, so answer_read becomes 0 below
  // and read_answer_text makes the test when it is needed.
  if (keep_as_text || (strict = qnfloat::is_number_text(text.c_str(), true))) {
    // set_answer_text with a translation made of the text itself, built in place: answers change at
    // every question, so no temporary translation is made.
    if (locked == 0) {
      touch();
      number_answered = false;
      if (!answered_as_text()) answer_kind.assign(u"1");
      if (!answer_text.equals(text)) {
        copy_kept(answer_text, text);
        // The strict test just made need not be made again when a formula reads the answer.
        answer_read = strict ? 1 : 0;
        answer_reading.strict = strict;
      }
      if (!answer_translation.key.empty()) answer_translation.key.clear();
      copy_kept(answer_translation.text, text);
    }
    return qn_result();
  }
  return set_answer_number(document, qnfloat(qn_wtext_to_double(text.c_str())));
}

qn_result qnvariable::solve(qndocument& document, const qn_wstring& text, bool keep_as_text) {
  // Unlocked for the one write, as set_answer_from_text ignores a locked variable, then locked
  // again. After that the plain setters do nothing until clear_answer, replace_answer_number,
  // solve or assign_from lifts the lock.
  locked = 0;
  const qn_result result = set_answer_from_text(document, text, keep_as_text);
  locked = 1;
  touch();
  return result;
}

qn_result qnvariable::assign_from(qndocument& document, qnvariant& source, qndocument& source_document,
                                  bool keep_as_text) {
  // Set before the data is looked at, so a record without data, or one whose evaluation fails,
  // still marks the variable as assigned. The table's set_cur_values for a line then leaves this
  // variable out.
  assigned = 1;
  touch();
  qndata* data = get_dat_slot(source);
  if (data == nullptr) return qn_result();
  // One evaluation tells whether the value is text and gives it.
  bool as_text = false;
  qnstring text;
  qn_string_translation translation;
  qnfloat number;
  // Any code other than 1 leaves the previous answer and its lock in place, which is why the lock
  // is lifted only after this test.
  if (data->get_solved_answer(source_document, keep_as_text, as_text, text, translation, number).code != 1) {
    return qn_result();
  }
  locked = 0;
  if (as_text) {
    set_answer(document, text.value, translation, true, nullptr);
  } else {
    set_answer_number(document, number);
  }
  locked = 1;
  touch();
  return qn_result();
}

// Also takes away the lock and the assigned mark, so the next setter of any kind is accepted. The
// old answered_number may stay, as it is not looked at while number_answered is false.
void qnvariable::clear_answer() {
  number_answered = false;
  answer_read = 0;
  answer_kind.clear();
  answer_text.clear();
  answer_translation = qn_string_translation();
  locked = 0;
  assigned = 0;
  touch();
}

qn_result qnvariable::get_text(qndocument& document, qnstring& out, qn_string_translation& translation,
                               qnformula* root) {
  out.reset();
  translation.key.clear();
  translation.text.clear();
  const qn_eval_context& context = document.get_eval_context();
  // The order of sources is the context's value, then the variable's own answer, then its data. A
  // context value therefore hides an answer without changing it.
  if (context.may_resolve() && context.resolve_variable(*this, out)) {
    translation.text = out.value;
    return qn_result();
  }
  if (has_answer()) {
    out.value = answer_text;
    translation = answer_translation;
    return qn_result();
  }
  // Without an answer, a document of type 4 does not evaluate the data: the text stays empty here,
  // and get_number gives 0.
  if (document.get_type() == 4) return qn_result();
  qndata* data = get_dat();
  return data != nullptr ? data->get_solved_value(document, out, translation, false, root) : qn_result();
}

qn_result qnvariable::get_number(qndocument& document, qnfloat& out, qnformula* root) {
  out.value = 0.0;
  const qn_eval_context& context = document.get_eval_context();
  if (context.may_resolve()) {
    qnstring text;
    if (context.resolve_variable(*this, text)) {
      // Converted at each call and not cached, because the text belongs to the context and the
      // cached reading belongs to the answer.
      out.value = qn_wtext_to_double(text.value.c_str());
      return qn_result();
    }
  }
  if (has_answer()) {
    // The answer's number as it was read last, until the answer changes.
    out.value = read_answer_text().value;
    return qn_result();
  }
  if (document.get_type() == 4) return qn_result();
  qndata* data = get_dat();
  return data != nullptr ? data->get_solved_value(document, out, root) : qn_result();
}

const qnvariable::text_number& qnvariable::read_answer_text() {
  // answer_read tells how much of answer_reading holds: 0 nothing, 1 the strict test only, 2 the
  // test and the value. For a text just stored by set_answer_from_text after a passed test it is
  // 1, so only the conversion is done here.
  if (answer_read < 2) {
    if (answer_read == 0) answer_reading.strict = qnfloat::is_number_text(answer_text.c_str(), true);
    answer_reading.value = qn_wtext_to_double(answer_text.c_str());
    answer_read = 2;
  }
  return answer_reading;
}

// Returns true when the value is in text and translation, false when it is in number. One call
// replaces is_volatile, is_text and get_text or get_number, and the first two branches must give
// the same results as those would.
bool qnvariable::read_for_formula(qndocument& document, qnformula* root, uint8_t& volatile_value, double& number,
                                  qnstring& text, qn_string_translation& translation, const text_number*& reading) {
  // Set only for an answer kept as text. It points into this variable's own cache, so it describes
  // that answer only until the answer changes.
  reading = nullptr;
  const bool resolvable = document.get_eval_context().may_resolve();
  if (has_answer() && !resolvable) {
    volatile_value = 0;
    const text_number& answer_number = read_answer_text();
    if (answered_as_text()) {
      copy_kept(text.value, answer_text);
      qn_copy_translation(translation, answer_translation);
      reading = &answer_number;
      return true;
    }
    number = answer_number.value;
    return false;
  }
  if (!resolvable && !has_answer()) {
    // The data's value, its item looked up once.
    qndata* data = get_dat();
    const bool extent = qn_is_extent_name(name_for_evaluation().c_str());
    if (data != nullptr && data->get_type() == qndata::kind_number) {
      // A number is neither volatile nor text: the two questions below answer so without asking.
      volatile_value = extent ? 1 : 0;
      number = document.get_type() != 4 ? data->get_solved_number(document, root) : 0.0;
      return false;
    }
    // A variable with an extent name is volatile whatever its data says, so the data is then not
    // asked.
    volatile_value = extent || (data != nullptr && data->is_volatile(document, root)) ? 1 : 0;
    if (data != nullptr && data->is_text(document, root)) {
      get_text(document, text, translation, root);
      return true;
    }
    number = data != nullptr && document.get_type() != 4 ? data->get_solved_number(document, root) : 0.0;
    return false;
  }
  // The context may supply the value here, so the general methods are used. Volatility and kind
  // still come from the answer or the data, while get_text and get_number ask the context first.
  volatile_value = is_volatile(document, root) ? 1 : 0;
  if (is_text(document, root)) {
    get_text(document, text, translation, root);
    return true;
  }
  qnfloat value;
  get_number(document, value, root);
  number = value.value;
  return false;
}

const qn_wstring& qnvariable::name_for_evaluation() {
  const int32_t position = slot_index(0);
  const qn_object* item = position >= 0 ? items.get_item(position) : nullptr;
  // The class is checked before the cast; an empty slot or an item of another class goes to the
  // slower get_name_text.
  if (item != nullptr && (qn_is_exactly<qn_named_object>(*item) || item->get_class_id() == QN_CLASS_NAMED_OBJECT)) {
    return static_cast<const qn_named_object*>(item)->get_text();
  }
  return get_name_text();
}

bool qnvariable::is_text(qndocument& document, qnformula* root) {
  if (has_answer()) return answered_as_text();
  qndata* data = get_dat();
  return data != nullptr && data->is_text(document, root);
}

bool qnvariable::is_volatile(qndocument& document, qnformula* root) {
  // A stored answer is fixed until it is set again, so even an extent name is not volatile while
  // there is one.
  if (has_answer()) return false;
  if (qn_is_extent_name(name_for_evaluation().c_str())) return true;
  qndata* data = get_dat();
  return data != nullptr && data->is_volatile(document, root);
}

bool qnvariable::get_question_text(qndocument& document, qnstring& out, qn_string_translation& translation) {
  qndata* query = get_query(document);
  if (query == nullptr) return false;
  // Only code 1 counts as success; on false the contents of out should not be used.
  return query->get_solved_value(document, out, translation, false, nullptr).code == 1;
}

bool qnvariable::get_question_text(qndocument& document, qnstring& out) {
  qn_string_translation translation;
  return get_question_text(document, out, translation);
}

qn_object* qnvariable::clone() const { return new qnvariable(*this); }

void qnvariable::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                      qn_astring& text) {
  tag.append_dotted("va");
  qnvariant::write_xml_attributes(result, tag, attributes, text);
  // Without a name the tag is reduced to plain "va", whatever was added to it above; after a
  // failed result it is left alone.
  if (result.code == 1 && name.empty()) tag.assign("va");
}

void qn_copy_translation(qn_string_translation& to, const qn_string_translation& from) {
  copy_kept(to.key, from.key);
  copy_kept(to.text, from.text);
}

void qn_call_resolve(qnvariable& variable, qndocument& document, const qnstring& text, bool keep_as_text) {
  // Goes through solve, so the variable is locked afterwards, and a lock it had before does not
  // stop the new answer.
  variable.solve(document, text.value, keep_as_text);
}

}  // namespace qnlab
