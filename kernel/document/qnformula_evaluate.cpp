// Evaluation of formulas: the protocol (stack probe, cached results, loop guard, volatility), and the
// operations as one table from node code to a small function: operators, references to variables,
// texts, formulas and inserted documents' variables, and the built-in functions and constants.
//
// Every operand is evaluated once per evaluation of its parent. Its number, its text form and its
// volatility come from that one evaluation, which the operand node keeps in its result fields until
// it is evaluated again; operations that need an operand as text read it there instead of evaluating
// the operand a second time. Numbers travel as doubles, so evaluating a numeric tree allocates nothing.
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qn_link_table.h"
#include "kernel/base/qn_logger.h"
#include "kernel/base/qn_math.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_number_text.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnlink.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qn_eval_context.h"
#include "kernel/document/qn_stack_guard.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qnformula.h"
#include "kernel/document/qnvariable.h"

namespace qnlab {

namespace {

constexpr double pi_value = 3.14159265358979323846;

// Counted with relaxed loads and stores: a cheap figure for tests, which count on one thread.
std::atomic<uint64_t> node_evaluations{0};

bool is_reference_code(int32_t code) {
  return code == qn_fo_variable || code == qn_fo_eval || code == qn_fo_external_traced || code == qn_fo_external;
}

// Substring with the clamps of the text functions, and the rule that a file name with ".qn3" and
// nine more characters than asked loses its extension.
void clamped_substring(const qn_wstring& text, int32_t start, int32_t count, qn_wstring& out) {
  out.clear();
  if (start < 0) start = 0;
  if (count < 0) return;
  const int32_t length = text.length();
  if (start == 0 && length == count + 9 && length >= 4 && qn_wstring(text.c_str() + length - 4).equals_text(u".qn3")) {
    count = length - 4;
  }
  if (start >= length) return;
  if (count > length - start) count = length - start;
  text.substr(out, start, count);
}

void map_case(qn_wstring& text, bool upper) {
  qn_wstring mapped;
  for (int i = 0; i < text.length(); ++i) {
    const auto c = static_cast<wint_t>(text.char_at(i));
    const wint_t changed = upper ? std::towupper(c) : std::towlower(c);
    mapped.append_char(changed <= 0xFFFF ? static_cast<char16_t>(changed) : static_cast<char16_t>(c));
  }
  text = mapped;
}

// The document's link table and tables, found once for each evaluation started from outside, so
// that following a node's link costs a few indexed reads. The tables of a document stay the same
// objects while it evaluates; links are read afresh, since a stored dotted pair adds links.
class document_tables {
 public:
  explicit document_tables(qndocument& evaluated) : document(evaluated), outer(current) {
    if (outer == nullptr || &outer->document != &evaluated) current = this;
  }
  ~document_tables() {
    if (current == this) current = outer;
  }
  document_tables(const document_tables&) = delete;
  document_tables& operator=(const document_tables&) = delete;

  // The item of the table (variables or formulas) that the reference links, or null (broken link,
  // other table).
  static qn_object* target(qndocument& in_document, const qnreference& reference, int32_t table) {
    document_tables* tables = current;
    if (tables == nullptr || &tables->document != &in_document) {
      if (table == qn_table_vars) return in_document.get_variable_by_reference(reference);
      return in_document.get_formula_by_reference(reference);
    }
    return tables->find(reference, table);
  }

 private:
  qn_object* find(const qnreference& reference, int32_t table) {
    if (reference.link_index < 0) return nullptr;
    if (links == nullptr) links = document.get_link_table();
    if (links == nullptr) return nullptr;
    qn_object* item = links->get_item(reference.link_index);
    if (item == nullptr || (!qn_is_exactly<qnlink>(*item) && item->get_class_id() != QN_CLASS_LINK)) return nullptr;
    const auto* link = static_cast<const qnlink*>(item);
    if (link->table != table || table < 0 || table >= qn_table_count) return nullptr;
    qnlist*& list = lists[table];
    if (list == nullptr) list = document.get_table(table);
    return list != nullptr ? list->get_item(link->index) : nullptr;
  }

  qndocument& document;
  document_tables* outer;
  qn_link_table* links = nullptr;
  qnlist* lists[qn_table_count] = {};
  // Initial-exec: the library is linked, not loaded later, and this is read at every link followed.
  static thread_local document_tables* current __attribute__((tls_model("initial-exec")));
};

thread_local document_tables* document_tables::current __attribute__((tls_model("initial-exec"))) = nullptr;

// The linked item as T when it has T's class (or derives from it).
template <typename T>
T* linked(qndocument& document, const qnreference* reference, int32_t table, uint8_t class_id) {
  if (reference == nullptr) return nullptr;
  qn_object* item = document_tables::target(document, *reference, table);
  return qn_object_cast<T>(item, class_id);
}

__attribute__((cold, noinline)) int32_t report_stack_exhausted() {
  std::fputs("! stack exploded !\n", stdout);
  std::fflush(stdout);
  return -4;
}

}  // namespace

uint64_t qn_formula_evaluation_count() { return node_evaluations.load(std::memory_order_relaxed); }

// The working record of one node's evaluation.
struct qn_formula_evaluation {
  qn_formula_evaluation(qnformula& evaluated, qndocument& in_document, uint8_t& flag, qnformula* evaluation_root)
      : node(evaluated), document(in_document), volatile_flag(flag), root(evaluation_root) {}

  qnformula& node;
  qndocument& document;
  uint8_t& volatile_flag;
  qnformula* root;
  int32_t code = 0;
  // Pre-evaluated operands: the node, whether its result is text, and its number, read from a text
  // result only when the operation asks for it (joining texts needs no numbers, and reading a long
  // text as a number costs in proportion to its length).
  qnformula* operands[3] = {nullptr, nullptr, nullptr};
  uint8_t operand_text[3] = {0, 0, 0};
  // Set where number_read is (not cleared first: a number is read only after it was set).
  double numbers[3];
  uint8_t number_read[3] = {0, 0, 0};
  // The node's own result code.
  int32_t outcome = 1;

  double number(int index) {
    if (number_read[index] == 0) {
      numbers[index] = operands[index] != nullptr ? operands[index]->number_form() : 0.0;
      number_read[index] = 1;
    }
    return numbers[index];
  }
  // Whether the text result of an operand is a strict number text; its source may have told already.
  bool strict_number_text(int index) const {
    const qnformula& operand = *operands[index];
    if (operand.text_number_known != 0) return operand.text_number_strict != 0;
    return qnfloat::is_number_text(operand.result_text.value.c_str(), true);
  }
  double a() { return number(0); }
  double b() { return number(1); }
  double c() { return number(2); }

  void set_number(double value) {
    node.result_number = value;
    node.is_text = 0;
  }
  void set_text(const qn_wstring& base, const qn_string_translation& translation) {
    node.result_text.value = base;
    qn_copy_translation(node.result_translation, translation);
    node.is_text = 1;
  }
  // A text made by this node: its translation has no key.
  void set_made_text(const qn_wstring& base, const qn_wstring& translated) {
    node.result_text.value = base;
    node.result_translation.key.clear();
    node.result_translation.text = translated;
    node.is_text = 1;
  }
  // Takes the result of an evaluated node, text or number.
  void take_result_of(const qnformula& source) {
    if (source.is_text != 0) {
      set_text(source.result_text.value, source.result_translation);
      node.text_number_known = source.text_number_known;
      node.text_number_strict = source.text_number_strict;
      node.text_number_value = source.text_number_value;
    } else {
      set_number(source.result_number);
    }
  }
  void fail(const qn_result& result) {
    if (result.code == 1) return;
    outcome = result.code;
    node.failure = std::make_unique<qn_result>(result);
  }
  void check(qnfloat::checked operation, int failure) {
    if (failure != qn_math_ok) fail(qnfloat::failure_result(operation, failure, &document));
  }

  // The node's own result fields, which references fill in place.
  qnstring& own_text() { return node.result_text; }
  qn_string_translation& own_translation() { return node.result_translation; }
  void mark_text() { node.is_text = 1; }
  // The text result's reading as a number, known from where the text came from.
  void know_text_number(bool strict, double value) {
    node.text_number_known = 1;
    node.text_number_strict = strict ? 1 : 0;
    node.text_number_value = value;
  }
  const qnreference* link() { return node.items_for_evaluation().link; }
  // The constant of a number node (code 38).
  static double constant_of(qnformula& number_node) {
    const qnfloat* constant = number_node.items_for_evaluation().constant;
    return constant != nullptr ? constant->value : 0.0;
  }
  // A referenced formula, evaluated under the same root; its volatility becomes the node's.
  void evaluate_referenced(qnformula& formula) {
    uint8_t flag = 0;
    formula.run(document, flag, root);
    volatile_flag = flag;
  }
  void reparse(const qn_wstring& text) {
    qn_result result;
    node.parse(document, text, result);
  }

  // An operand that the operation evaluates itself: fetched with invalidation and evaluated once.
  qnformula* evaluated(int32_t index) {
    qnformula* operand = node.get_operand(document, index, &node);
    if (operand == nullptr) return nullptr;
    operand->valid = 0;
    uint8_t flag = 0;
    operand->run(document, flag, root);
    if (flag != 0) volatile_flag = 1;
    return operand;
  }
  double number_of(int32_t index) {
    const qnformula* operand = evaluated(index);
    return operand != nullptr ? operand->number_form() : 0.0;
  }
  int32_t integer_of(int32_t index) { return qnfloat::to_int(number_of(index)); }
};

namespace {

using evaluation = qn_formula_evaluation;
using operation = void (*)(evaluation&);

// An evaluated operand seen as text: its text result, or its number formatted; empty when absent.
class text_operand {
 public:
  text_operand() = default;
  explicit text_operand(const qnformula* operand) { read(operand); }
  text_operand(const text_operand&) = delete;
  text_operand& operator=(const text_operand&) = delete;

  void read(const qnformula* operand) {
    text_result = nullptr;
    translation = nullptr;
    if (operand == nullptr) {
      base_text = translated_text = u"";
    } else if (operand->result_is_text()) {
      text_result = &operand->get_result_text();
      translation = &operand->get_result_translation();
      base_text = text_result->c_str();
      translated_text = translation->text.c_str();
    } else {
      base_text = translated_text = qn_double_to_wtext(operand->get_result_number(), 8, buffer);
    }
  }
  const char16_t* base() const { return base_text; }
  const char16_t* translated() const { return translated_text; }
  // Sets out to the base or the translated text. A text result is copied as a kernel string, which
  // takes its known hash along: hashing and measuring a long text again would cost its length.
  void copy_base(qn_wstring& out) const {
    if (text_result != nullptr) {
      out = *text_result;
    } else {
      out.assign(base_text);
    }
  }
  void copy_translated(qn_wstring& out) const {
    if (translation != nullptr) {
      out = translation->text;
    } else {
      out.assign(translated_text);
    }
  }
  qn_wstring base_string() const { return qn_wstring(base_text); }
  qn_wstring translated_string() const { return qn_wstring(translated_text); }
  // The translation with its key (a text result's), or one made of the translated text.
  qn_string_translation full_translation() const {
    if (translation != nullptr) return *translation;
    qn_string_translation made;
    made.text.assign(translated_text);
    return made;
  }

 private:
  char16_t buffer[qn_number_wtext_size] = {};
  const char16_t* base_text = u"";
  const char16_t* translated_text = u"";
  const qn_wstring* text_result = nullptr;
  const qn_string_translation* translation = nullptr;
};

// --- operators --------------------------------------------------------------------------------------

// "+": the sum of two numbers; with a text operand the two texts joined, except that a reference
// whose text is a number added to a number stays a number.
void run_add(evaluation& e) {
  const uint8_t text0 = e.operand_text[0];
  const uint8_t text1 = e.operand_text[1];
  if (text0 == 0 && text1 == 0) {
    e.set_number(e.a() + e.b());
    return;
  }
  const bool reference0 = e.operands[0] != nullptr && is_reference_code(e.operands[0]->get_code());
  const bool reference1 = e.operands[1] != nullptr && is_reference_code(e.operands[1]->get_code());
  // Here the tested operand is the text one, so its text is its text result.
  if ((reference0 && text1 == 0 && e.strict_number_text(0)) ||
      (!reference0 && reference1 && text0 == 0 && e.strict_number_text(1))) {
    e.set_number(e.a() + e.b());
    return;
  }
  const text_operand first(e.operands[0]);
  const text_operand second(e.operands[1]);
  qn_wstring& base = e.own_text().value;
  first.copy_base(base);
  base.append(second.base());
  qn_string_translation& translation = e.own_translation();
  first.copy_translated(translation.text);
  translation.text.append(second.translated());
  if (!translation.key.empty()) translation.key.clear();
  e.mark_text();
}

// "!=": a text compared with the constant 0 tests for non-empty text.
void run_not_equal(evaluation& e) {
  qnformula* right = e.operands[1];
  if (e.operand_text[0] != 0 && right != nullptr && right->get_code() == qn_fo_number &&
      std::fabs(evaluation::constant_of(*right)) < qn_formula_tolerance) {
    e.set_number(e.operands[0]->get_result_text().empty() ? 0.0 : 1.0);
    return;
  }
  e.set_number(qn_within_tolerance(e.a(), e.b()) ? 0.0 : 1.0);
}

template <void (qnfloat::*apply)()>
void unary(evaluation& e) {
  qnfloat value(e.a());
  (value.*apply)();
  e.set_number(value.value);
}

template <void (qnfloat::*apply)(double)>
void binary(evaluation& e) {
  qnfloat value(e.a());
  (value.*apply)(e.b());
  e.set_number(value.value);
}

template <qnfloat::checked operation>
void checked_operation(evaluation& e) {
  qnfloat value(e.a());
  const int failure = value.apply(operation, e.b());
  e.set_number(value.value);
  e.check(operation, failure);
}

// --- conditionals -----------------------------------------------------------------------------------

void run_ifelse(evaluation& e) {
  const bool condition = qnfloat(e.number_of(0)).is_true();
  qnformula* chosen = e.evaluated(condition ? 1 : 2);
  if (chosen != nullptr) {
    e.take_result_of(*chosen);
  } else {
    e.set_number(0.0);
  }
}

// "switch": the value after the first true condition of the pairs.
void run_switch(evaluation& e) {
  const int32_t count = e.node.get_operand_count();
  for (int32_t pair = 0; pair + 1 < count; pair += 2) {
    if (!qnfloat(e.number_of(pair)).is_true()) continue;
    if (const qnformula* chosen = e.evaluated(pair + 1)) {
      e.take_result_of(*chosen);
      return;
    }
    break;
  }
  e.set_number(0.0);
}

// --- text functions ---------------------------------------------------------------------------------

void run_strcmp(evaluation& e) {
  const text_operand a(e.evaluated(0));
  const text_operand b(e.evaluated(1));
  e.set_number(a.base_string().equals(b.base_string()) ? 1.0 : 0.0);
}

void run_strlen(evaluation& e) {
  const text_operand a(e.evaluated(0));
  e.set_number(a.translated_string().length());
}

// substr, subrstr, subcstr: the pattern's position from the start, from the end, or its count, in
// the translated texts.
void run_find(evaluation& e) {
  const text_operand a(e.evaluated(0));
  const text_operand b(e.evaluated(1));
  const int32_t k = e.node.get_operand_count() > 2 ? e.integer_of(2) : 0;
  const qn_wstring text = a.translated_string();
  const qn_wstring pattern = b.translated_string();
  const bool guard =
      text.empty() || pattern.empty() || k < 0 || k >= text.length() || pattern.length() > text.length() - k;
  if (e.code == qn_fo_subcstr) {
    e.set_number(guard ? 0.0 : qn_wcount(text.c_str(), pattern.c_str(), k));
  } else if (guard) {
    e.set_number(-1.0);
  } else if (e.code == qn_fo_substr) {
    e.set_number(qn_wfind(text.c_str(), pattern.c_str(), k));
  } else {
    e.set_number(qn_wrfind(text.c_str(), pattern.c_str(), k));
  }
}

void run_case(evaluation& e) {
  const text_operand a(e.evaluated(0));
  qn_wstring base = a.base_string();
  qn_wstring translated = a.translated_string();
  map_case(base, e.code == qn_fo_strupper);
  map_case(translated, e.code == qn_fo_strupper);
  e.set_made_text(base, translated);
}

// strleft, strmid, strright: the same piece of the base text and of the translation, positioned by
// the base text.
void run_piece(evaluation& e) {
  const text_operand a(e.evaluated(0));
  const qn_wstring text = a.base_string();
  int32_t start = 0;
  int32_t count = 0;
  if (e.code == qn_fo_strleft) {
    count = e.integer_of(1);
  } else if (e.code == qn_fo_strmid) {
    start = e.integer_of(1);
    count = e.integer_of(2);
  } else {
    count = e.integer_of(1);
    start = text.length() - count;
  }
  qn_wstring base;
  qn_wstring translated;
  clamped_substring(text, start, count, base);
  clamped_substring(a.translated_string(), start, count, translated);
  e.set_made_text(base, translated);
}

void run_text_extreme(evaluation& e) {
  const text_operand a(e.evaluated(0));
  const text_operand b(e.evaluated(1));
  const bool a_not_below = a.base_string().compare(b.base_string()) >= 0;
  const bool take_a = e.code == qn_fo_strmax ? a_not_below : !a_not_below;
  const text_operand& chosen = take_a ? a : b;
  e.set_text(chosen.base_string(), chosen.full_translation());
}

// --- references -------------------------------------------------------------------------------------

// A broken link leaves the node's previous result number.
void run_variable(evaluation& e) {
  const qnreference* link = e.link();
  qnvariable* variable = linked<qnvariable>(e.document, link, qn_table_vars, QN_CLASS_VARIABLE);
  if (variable == nullptr) return;
  uint8_t volatile_value = 0;
  double number = 0.0;
  const qnvariable::text_number* reading = nullptr;
  if (variable->read_for_formula(e.document, e.root, volatile_value, number, e.own_text(), e.own_translation(),
                                 reading)) {
    e.mark_text();
    if (reading != nullptr) e.know_text_number(reading->strict, reading->value);
  } else {
    e.set_number(number);
  }
  if (volatile_value != 0) e.volatile_flag = 1;
}

void run_text(evaluation& e) {
  const qnreference* link = e.link();
  if (link != nullptr && e.document.get_translated_text(*link, e.own_text(), e.own_translation())) e.mark_text();
}

void run_eval(evaluation& e) {
  const qnreference* link = e.link();
  qnformula* formula = linked<qnformula>(e.document, link, qn_table_fors, QN_CLASS_FORMULA);
  if (formula == nullptr || formula == &e.node) return;
  e.evaluate_referenced(*formula);
  e.take_result_of(*formula);
}

// A variable of an inserted document; such values are cached, never volatile.
void run_external(evaluation& e) {
  const qnreference* link = e.link();
  qnexternaldoc* insert = link != nullptr ? e.document.get_external_doc(*link) : nullptr;
  e.set_number(0.0);
  e.volatile_flag = 0;
  if (insert == nullptr) {
    qn_result missing;
    missing.code = -45;
    e.fail(missing);
    return;
  }
  const bool keep_traced = e.code == qn_fo_external_traced && insert->get_sel()->get_count() == 0;
  bool text = false;
  qnfloat number;
  qnstring value;
  qn_string_translation translation;
  const qn_result result = insert->get_child_variable_value(e.document, e.node.get_vnam()->value, keep_traced, text,
                                                            number, value, translation, &e.node);
  if (result.code == 1) {
    if (text) {
      e.set_text(value.value, translation);
    } else {
      e.set_number(number.value);
    }
  }
  e.volatile_flag = 0;
  e.fail(result);
}

// --- other codes ------------------------------------------------------------------------------------

void run_bracket(evaluation& e) {
  if (e.operand_text[0] != 0 && e.operands[0] != nullptr) {
    e.take_result_of(*e.operands[0]);
  } else {
    e.set_number(e.a());
  }
}

// A stored dotted pair: written as text, parsed into the node (it becomes, for example, an insert's
// variable) and written back; a difference between the two texts is logged.
void run_dotted_pair(evaluation& e) {
  qnstring first;
  e.node.get_text(e.document, first);
  const double kept = e.node.get_result_number();
  e.reparse(first.value);
  qnstring second;
  e.node.get_text(e.document, second);
  e.set_number(kept);
  if (!first.value.equals(second.value)) {
    qn_wstring line(u"tracing formula (Bug #32887)\n \"");
    line.append_string(first.value);
    line.append(u"\"-\"");
    line.append_string(second.value);
    line.append(u"\"");
    qn_logger logger;
    logger.write_error(line.c_str(), 0);
  }
}

void run_view_test(evaluation& e) {
  const qn_eval_context& context = e.document.get_eval_context();
  const bool view = e.code == qn_fo_checkview;
  const int16_t state = view ? context.get_view() : context.get_hidden();
  const bool applies = context.is_active() == 1 && (view ? state >= 1 && state <= 14 : state == 0 || state == 1);
  e.set_number(!applies || qn_within_tolerance(e.a(), state) ? 1.0 : 0.0);
  e.volatile_flag = 1;
}

void run_position(evaluation& e) {
  const double positions[] = {e.document.get_cur_pos_x(), e.document.get_cur_pos_y(), e.document.get_cur_pos_z()};
  e.set_number(positions[e.code - qn_fo_curposx]);
  e.volatile_flag = 1;
}

void run_language(evaluation& e) {
  int32_t language = 0;
  int32_t country = 0;
  e.document.get_language_pair(language, country);
  if (e.code == qn_fo_languageid) e.set_number(language);
  if (e.code == qn_fo_countryid) e.set_number(country);
  if (e.code == qn_fo_vrdlangid) e.set_number(qn_kernel_tools::qn_combined_language_code(language, country));
}

// curyear .. cursecond: a field of the local date or time.
void run_clock(evaluation& e) {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t weekday = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  if (e.code <= qn_fo_curyear + 3) {
    qn_kernel_tools::qn_get_local_date(&year, &month, &day, &weekday);
  } else {
    qn_kernel_tools::qn_get_local_time(&hour, &minute, &second, nullptr);
  }
  const double fields[] = {double(year), double(month),  double(day),   double(weekday),
                           double(hour), double(minute), double(second)};
  e.set_number(fields[e.code - qn_fo_curyear]);
}

void run_zero(evaluation& e) { e.set_number(0.0); }

// --- the table --------------------------------------------------------------------------------------

struct operation_entry {
  int32_t code;
  operation run;
  // false: the operation evaluates its operands itself (conditionals, texts, references).
  bool pre_evaluates = true;
};

constexpr operation_entry operation_list[] = {
    {qn_fo_add, run_add},
    {qn_fo_subtract, binary<&qnfloat::subtract>},
    {qn_fo_multiply, binary<&qnfloat::multiply>},
    {qn_fo_divide, checked_operation<qnfloat::checked::divide>},
    {qn_fo_trunc, unary<&qnfloat::truncate>},
    {qn_fo_sqrt, checked_operation<qnfloat::checked::square_root>},
    {qn_fo_sqr, unary<&qnfloat::square>},
    {qn_fo_sin, unary<&qnfloat::sine_degree>},
    {qn_fo_cos, unary<&qnfloat::cosine_degree>},
    {qn_fo_tan, checked_operation<qnfloat::checked::tangent_degree>},
    {qn_fo_asin, checked_operation<qnfloat::checked::arc_sine_degree>},
    {qn_fo_acos, checked_operation<qnfloat::checked::arc_cosine_degree>},
    {qn_fo_atan, unary<&qnfloat::arc_tangent_degree>},
    {qn_fo_log10, unary<&qnfloat::log10>},
    {qn_fo_log, unary<&qnfloat::ln>},
    {qn_fo_abs, unary<&qnfloat::absolute>},
    {qn_fo_ceil, unary<&qnfloat::ceiling>},
    {qn_fo_floor, unary<&qnfloat::floor>},
    {qn_fo_hcos, unary<&qnfloat::cosh_degree>},
    {qn_fo_hsin, unary<&qnfloat::sinh_degree>},
    {qn_fo_exp, unary<&qnfloat::exponential>},
    {qn_fo_hypot, checked_operation<qnfloat::checked::hypotenuse>},
    {qn_fo_max, binary<&qnfloat::maximum>},
    {qn_fo_min, binary<&qnfloat::minimum>},
    {qn_fo_power, binary<&qnfloat::power>},
    {qn_fo_root, binary<&qnfloat::root>},
    {qn_fo_round,
     [](evaluation& e) {
       qnfloat value(e.a());
       value.round(e.b(), e.c());
       e.set_number(value.value);
     }},
    {qn_fo_and, binary<&qnfloat::logical_and>},
    {qn_fo_or, binary<&qnfloat::logical_or>},
    {qn_fo_not, unary<&qnfloat::logical_not>},
    {qn_fo_less, binary<&qnfloat::less>},
    {qn_fo_less_equal, binary<&qnfloat::less_equal>},
    {qn_fo_greater, binary<&qnfloat::greater>},
    {qn_fo_greater_equal, binary<&qnfloat::greater_equal>},
    {qn_fo_equal, [](evaluation& e) { e.set_number(qn_within_tolerance(e.a(), e.b()) ? 1.0 : 0.0); }},
    {qn_fo_not_equal, run_not_equal},
    {qn_fo_ifelse, run_ifelse, false},
    {qn_fo_number, [](evaluation& e) { e.set_number(evaluation::constant_of(e.node)); }},
    {qn_fo_pi, [](evaluation& e) { e.set_number(pi_value); }},
    {qn_fo_rgbcolor,
     [](evaluation& e) {
       qnfloat value(0.0);
       value.rgb(e.a(), e.b(), e.c());
       e.set_number(value.value);
     }},
    {qn_fo_curyear, run_clock},
    {qn_fo_curyear + 1, run_clock},
    {qn_fo_curyear + 2, run_clock},
    {qn_fo_curyear + 3, run_clock},
    {qn_fo_curyear + 4, run_clock},
    {qn_fo_curyear + 5, run_clock},
    {qn_fo_cursecond, run_clock},
    {qn_fo_switch, run_switch, false},
    {qn_fo_true, [](evaluation& e) { e.set_number(1.0); }},
    {qn_fo_false, run_zero},
    {qn_fo_switch_pair, run_switch, false},
    {qn_fo_strcmp, run_strcmp, false},
    {qn_fo_strlen, run_strlen, false},
    {qn_fo_substr, run_find, false},
    {qn_fo_subrstr, run_find, false},
    {qn_fo_subcstr, run_find, false},
    {qn_fo_strupper, run_case, false},
    {qn_fo_strlwer, run_case, false},
    {qn_fo_strleft, run_piece, false},
    {qn_fo_strmid, run_piece, false},
    {qn_fo_strright, run_piece, false},
    {qn_fo_strmax, run_text_extreme, false},
    {qn_fo_strmin, run_text_extreme, false},
    {qn_fo_variable, run_variable, false},
    {qn_fo_text, run_text, false},
    {qn_fo_eval, run_eval, false},
    {qn_fo_external_traced, run_external, false},
    {qn_fo_external, run_external, false},
    {qn_fo_checkview, run_view_test},
    {qn_fo_checkhidd, run_view_test},
    {qn_fo_curposx, run_position},
    {qn_fo_curposy, run_position},
    {qn_fo_curposz, run_position},
    {qn_fo_bracket, run_bracket},
    {qn_fo_vrdlangid, run_language},
    {qn_fo_dotted_pair, run_dotted_pair},
    {qn_fo_languageid, run_language},
    {qn_fo_countryid, run_language},
};

// Codes 0 .. qn_fo_round index the table directly; other codes, and the gaps, evaluate to 0.
constexpr int32_t table_size = qn_fo_round + 1;

constexpr std::array<operation_entry, table_size> make_operation_table() {
  std::array<operation_entry, table_size> table{};
  for (int32_t code = 0; code < table_size; ++code) table[static_cast<size_t>(code)] = {code, run_zero};
  for (const operation_entry& entry : operation_list) table[static_cast<size_t>(entry.code)] = entry;
  return table;
}

constexpr std::array<operation_entry, table_size> operation_table = make_operation_table();

constexpr operation_entry unknown_code = {-1, run_zero};

const operation_entry& operation_for(int32_t code) {
  return code >= 0 && code < table_size ? operation_table[static_cast<size_t>(code)] : unknown_code;
}

}  // namespace

bool qnformula::is_valid(const qndocument& document) const {
  return valid != 0 && valid_epoch == document.get_formula_epoch();
}

// Inline into run: one call per node evaluated, not two.
__attribute__((always_inline)) inline int32_t qnformula::run_operation(qndocument& document, uint8_t& volatile_flag,
                                                                       qnformula* root) {
  qn_formula_evaluation work(*this, document, volatile_flag, root);
  work.code = code_for_evaluation();
  is_text = 0;
  text_number_known = 0;
  const operation_entry& entry = operation_for(work.code);
  bool operand_volatile = false;
  if (entry.pre_evaluates) {
    const node_items& items = items_for_evaluation();
    for (int32_t i = 0; i < 3; ++i) {
      qnformula* operand = items.first_operands[i];
      if (operand == this) {
        report_own_operand(document);
        operand = nullptr;
      }
      work.operands[i] = operand;
      if (operand == nullptr) continue;
      operand->valid = 0;
      uint8_t flag = 0;
      operand->run(document, flag, root);
      work.operand_text[i] = operand->is_text;
      if (operand->is_text == 0) {
        work.numbers[i] = operand->result_number;
        work.number_read[i] = 1;
      }
      operand_volatile = operand_volatile || flag != 0;
    }
  }
  entry.run(work);
  if (operand_volatile) volatile_flag = 1;
  return work.outcome;
}

int32_t qnformula::run(qndocument& document, uint8_t& volatile_flag, qnformula* root) {
  if (is_valid(document)) {
    volatile_flag = 0;
    return failure != nullptr ? failure->code : 1;
  }
  if (!qn_stack_has_room()) return report_stack_exhausted();
  // Re-entered through a reference chain: the caller sees the current result.
  if (evaluating != 0) return 1;
  node_evaluations.store(node_evaluations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  evaluating = 1;
  volatile_flag = 0;
  failure.reset();
  if (root == this) return report_loop(document);
  const int32_t code = run_operation(document, volatile_flag, root != nullptr ? root : this);
  evaluating = 0;
  if (volatile_flag == 0) {
    valid = 1;
    valid_epoch = document.get_formula_epoch();
  }
  return code;
}

__attribute__((cold, noinline)) int32_t qnformula::report_loop(qndocument& document) {
  qnstring text;
  get_text(document, text);
  qn_message message(24, text.value.c_str());
  message.set_document_path(document.get_file_path()->value.c_str());
  message.set_caption(get_name_text().c_str());
  qn_call_message_hook(&message);
  // Reported once: the node keeps its old result, valid, until it is invalidated.
  evaluating = 0;
  valid = 1;
  valid_epoch = document.get_formula_epoch();
  return -43;
}

double qnformula::number_form() const {
  if (is_text == 0) return result_number;
  return text_number_known != 0 ? text_number_value : qn_wtext_to_double(result_text.value.c_str());
}

qn_result qnformula::result_of(int32_t code) const {
  if (code != 1 && failure != nullptr && failure->code == code) return *failure;
  qn_result result;
  result.code = code;
  return result;
}

qn_result qnformula::evaluate(qndocument& document, uint8_t* volatile_flag, qnformula* root) {
  const document_tables tables(document);
  uint8_t ignored = 0;
  return result_of(run(document, volatile_flag != nullptr ? *volatile_flag : ignored, root));
}

qn_result qnformula::evaluate_as_text(qndocument& document, qnstring& out, qn_string_translation& translation,
                                      uint8_t* volatile_flag, qnformula* root) {
  const qn_result result = evaluate(document, volatile_flag, root);
  result_as_text(out, translation);
  return result;
}

void qnformula::result_as_text(qnstring& out, qn_string_translation& translation) const {
  if (is_text != 0) {
    out.name = result_text.name;
    out.value = result_text.value;
    translation = result_translation;
  } else {
    qn_format_number(result_number, out.value);
    translation.text = out.value;
  }
}

qn_result qnformula::evaluate_as_number(qndocument& document, qnfloat& out, uint8_t* volatile_flag, qnformula* root) {
  const qn_result result = evaluate(document, volatile_flag, root);
  out.value = number_form();
  return result;
}

bool qnformula::is_text_result(qndocument& document, qnformula* root) {
  const document_tables tables(document);
  uint8_t ignored = 0;
  run(document, ignored, root);
  return is_text != 0;
}

bool qnformula::is_volatile(qndocument& document, qnformula* root) {
  const document_tables tables(document);
  uint8_t flag = 0;
  run(document, flag, root);
  return flag != 0;
}

}  // namespace qnlab
