// Formula of a kernel document: a tree of nodes, each holding one operation (its node code), its
// operands as child nodes and what the operation needs besides (a constant, a link into a document
// table, the name of a variable of an inserted document). A node also caches the result of its
// last evaluation. Text form: qnformula_text.cpp; evaluation: qnformula_evaluate.cpp.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qn_string_translation.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnstring.h"
#include "kernel/base/qnvariant.h"

namespace qnlab {

class qndocument;
class qnexternaldoc;
class qnfloat;
class qn_named_object;
class qnlong;
class qnreference;

// Node codes.
enum qn_formula_code : int32_t {
  qn_fo_empty = 0,
  qn_fo_add = 1,
  qn_fo_subtract = 2,
  qn_fo_multiply = 3,
  qn_fo_divide = 4,
  qn_fo_trunc = 5,
  qn_fo_sqrt = 6,
  qn_fo_sqr = 7,
  qn_fo_sin = 8,
  qn_fo_cos = 9,
  qn_fo_tan = 10,
  qn_fo_asin = 11,
  qn_fo_acos = 12,
  qn_fo_atan = 13,
  qn_fo_log10 = 14,
  qn_fo_log = 15,
  qn_fo_abs = 16,
  qn_fo_ceil = 17,
  qn_fo_floor = 18,
  qn_fo_hcos = 19,
  qn_fo_hsin = 20,
  qn_fo_exp = 21,
  qn_fo_hypot = 22,
  qn_fo_max = 23,
  qn_fo_min = 24,
  qn_fo_power = 25,
  qn_fo_root = 26,
  qn_fo_and = 27,
  qn_fo_or = 28,
  qn_fo_not = 29,
  qn_fo_less = 30,
  qn_fo_less_equal = 32,
  qn_fo_greater = 33,
  qn_fo_greater_equal = 34,
  qn_fo_equal = 35,
  qn_fo_not_equal = 36,
  qn_fo_ifelse = 37,
  qn_fo_number = 38,
  qn_fo_pi = 39,
  qn_fo_rgbcolor = 40,
  qn_fo_curyear = 41,
  qn_fo_cursecond = 47,
  qn_fo_switch = 48,
  qn_fo_true = 50,
  qn_fo_false = 51,
  qn_fo_switch_pair = 52,
  qn_fo_strcmp = 100,
  qn_fo_strlen = 101,
  qn_fo_substr = 102,
  qn_fo_subrstr = 103,
  qn_fo_subcstr = 104,
  qn_fo_strupper = 105,
  qn_fo_strlwer = 106,
  qn_fo_strleft = 107,
  qn_fo_strmid = 108,
  qn_fo_strright = 109,
  qn_fo_strmax = 110,
  qn_fo_strmin = 111,
  qn_fo_variable = 200,
  qn_fo_text = 201,
  qn_fo_eval = 202,
  qn_fo_external_traced = 203,
  qn_fo_external = 204,
  qn_fo_checkview = 300,
  qn_fo_checkhidd = 301,
  qn_fo_curposx = 400,
  qn_fo_curposy = 401,
  qn_fo_curposz = 402,
  qn_fo_bracket = 500,
  qn_fo_vrdlangid = 600,
  qn_fo_dotted_pair = 601,
  qn_fo_languageid = 700,
  qn_fo_countryid = 701,
  qn_fo_round = 800,
};

// Name and operand range of a built-in function or constant, or null for other codes.
struct qn_formula_function {
  const char* name;
  int32_t code;
  int32_t min_operands;
  int32_t max_operands;
};
const qn_formula_function* qn_find_formula_function(int32_t code);

// Node evaluations (operations run, cached results not counted) on the calling thread since it started;
// tests read the difference around an evaluation to see that its work grows with the formula's size.
uint64_t qn_formula_evaluation_count();

// Nesting deeper than this many levels (brackets, operators, calls) is refused by the parser with -50,
// before it builds anything, so that a hostile text costs time and memory in proportion to its length.
inline constexpr int32_t qn_formula_max_depth = 2000;

// When set, the parser creates a variable for an unknown name. The round-trip check of set_text
// turns it on for its scratch document; it is process-wide, so parsing stays on one thread.
extern bool qn_create_missing_variables;

class qnformula : public qnvariant {
 public:
  qnformula();
  qnformula(const qnformula& source);
  qnformula& operator=(const qnformula& source);
  ~qnformula() override;

  // Slot accessors; a missing item is created.
  qn_named_object* get_name_object();
  qnlong* get_id();
  qnlist* get_fos();
  qnreference* get_rx();
  qnstring* get_vnam();
  qnfloat* get_dval();
  qnstring* get_dsc();
  qnstring* get_lead();
  qnstring* get_tail();

  int32_t get_code() { return code_for_evaluation(); }
  void set_code(int32_t code);
  int32_t get_operand_count();

  // Operand index, or null: past the end, and for an operand that is parent itself (the message
  // hook then receives kind 24). With invalidate the returned operand is evaluated afresh.
  qnformula* get_operand(qndocument& document, int32_t index, const qnformula* parent, bool invalidate = false) {
    qnformula* operand = operand_at(items_for_evaluation().operands, index);
    if (operand == nullptr) return nullptr;
    if (operand == parent) {
      parent->report_own_operand(document);
      return nullptr;
    }
    if (invalidate) operand->valid = 0;
    return operand;
  }
  // Clears the valid flag unless the node is being evaluated.
  void invalidate();

  void get_name(qn_astring& out) const;
  void set_name(const char* text);
  // The name as wide text (empty when unnamed).
  const qn_wstring& get_name_text() const;

  // Whether the formula depends on the insert; a cycle, and a tree too deep to test, count as yes.
  bool references(qndocument& document, const qnexternaldoc* insert);
  // Whether evaluating the formula could read an inserted document (directly, or through the formulas of
  // the variables and eval() calls it reads) or the clock; a cycle or a tree too deep to test counts too.
  // Otherwise its result is a function of this document's values and its environment alone.
  bool reaches_outside(qndocument& document);

  // Text form. With check, the bracket, empty-bracket and round-trip checks run first and the node
  // stays unchanged on failure.
  qn_result set_text(qndocument& document, const qnstring& text, bool check);
  qn_result get_text(qndocument& document, qnstring& out);

  // Evaluation with result caching; volatile_flag (may be null) tells whether the value depends on
  // state outside the document's items. root is the formula the evaluation started from.
  qn_result evaluate(qndocument& document, uint8_t* volatile_flag, qnformula* root);
  qn_result evaluate_as_text(qndocument& document, qnstring& out, qn_string_translation& translation,
                             uint8_t* volatile_flag, qnformula* root);
  qn_result evaluate_as_number(qndocument& document, qnfloat& out, uint8_t* volatile_flag, qnformula* root);
  bool is_text_result(qndocument& document, qnformula* root);
  bool is_volatile(qndocument& document, qnformula* root);

  // The cached result as evaluate_as_text and evaluate_as_number give it, without evaluating.
  void result_as_text(qnstring& out, qn_string_translation& translation) const;
  double result_as_number() const { return number_form(); }

  // The cached result.
  double get_result_number() const { return result_number; }
  const qn_wstring& get_result_text() const { return result_text.value; }
  const qn_string_translation& get_result_translation() const { return result_translation; }
  bool result_is_text() const { return is_text != 0; }
  // Whether the cached result holds for an evaluation in document (its results are dropped together,
  // see qndocument::forget_formula_results).
  bool is_valid(const qndocument& document) const;
  bool is_evaluating() const { return evaluating != 0; }

  uint8_t get_class_id() const override { return QN_CLASS_FORMULA; }
  qn_object* clone() const override;
  void reset() override;
  void read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                int level) override;
  bool read_bin_data(qn_file& file) override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& text) override;

  // An index of formula texts read this node: from now on its changes, and handing out its items,
  // count as edits (qn_edit_count).
  void watch_edits() const { watch.watch(); }

 private:
  friend struct qn_formula_evaluation;
  friend struct qnformula_parser;

  // The items evaluation reads, found once (without creating missing ones) and kept until the items
  // may have changed: every public accessor, reading, reset and assignment forget them.
  // The node's first three operands (null where no formula is) are kept as well, and its code beside
  // the flags (code_known): each evaluation step then reads the node itself, not the id item, the
  // operand list and its array.
  struct node_items {
    qnformula* first_operands[3] = {nullptr, nullptr, nullptr};
    qnreference* link = nullptr;
    qnfloat* constant = nullptr;
    qnlong* id = nullptr;
    qnlist* operands = nullptr;
  };
  // Inline, as get_operand: every node evaluation reads them.
  const node_items& items_for_evaluation() { return items_known != 0 ? items_ : find_items(); }
  const node_items& find_items();
  int32_t code_for_evaluation() {
    if (items_known == 0) find_items();
    return code_known;
  }
  // The operand at index of the list when it is a formula, else null.
  static qnformula* operand_at(const qnlist* operands, int32_t index) {
    qn_object* item = operands != nullptr ? operands->get_item(index) : nullptr;
    if (item == nullptr) return nullptr;
    if (!qn_is_exactly<qnformula>(*item) && item->get_class_id() != QN_CLASS_FORMULA) return nullptr;
    return static_cast<qnformula*>(item);
  }
  // The message hook hears of a node that is its own operand.
  void report_own_operand(qndocument& document) const;

  void clear_flags();
  // Every item reset and the code 0; the name stays.
  void clear_content();
  bool references_from(qndocument& document, const qnexternaldoc* insert, qnformula* root);
  // A dependency on the insert, or with outside on any inserted document or the clock.
  bool depends_from(qndocument& document, const qnexternaldoc* insert, bool outside, qnformula* root);
  // Parses the text into the node (the name stays). detached: the round-trip check's parse, which
  // binds nothing in the document and keeps what the writer needs in the nodes themselves.
  void parse(qndocument& document, const qn_wstring& text, qn_result& result, bool detached = false);
  bool write_text(qndocument& document, qn_wstring& out, qn_result& result, bool detached);
  // One evaluation step: the cached result when valid, else the node's operation. Returns the node's
  // own result code; the detail of a failure stays with the node (failure).
  int32_t run(qndocument& document, uint8_t& volatile_flag, qnformula* root);
  int32_t run_operation(qndocument& document, uint8_t& volatile_flag, qnformula* root);
  // The evaluation came back to its root through a reference: reported once, out of the hot path.
  int32_t report_loop(qndocument& document);
  qn_result result_of(int32_t code) const;
  // The node's result as text: its text, or its number formatted into spare.
  const qn_wstring& text_form(qn_wstring& spare) const;
  const qn_wstring& translated_form(qn_wstring& spare) const;
  double number_form() const;

  // What every evaluation step reads or writes comes first, on one cache line: a tree evaluated
  // afresh touches each of its nodes once, and nodes spread over many lines cost a miss per line.
  alignas(64) uint8_t items_known = 0;
  uint8_t evaluating = 0;
  uint8_t valid = 0;
  uint8_t is_text = 0;
  // The node's code, kept with items_.
  int32_t code_known = 0;
  // The document's formula epoch the result was cached in: valid only while it is still current.
  uint64_t valid_epoch = 0;
  double result_number = 0.0;
  // The failure of the node's own operation in its cached result; null after success.
  std::unique_ptr<qn_result> failure;
  node_items items_;
  // A text result whose reading as a number is known (a variable's answer, which keeps it): set by the
  // operation that made the text, cleared when the node runs again, so "+" and number_form need not
  // scan and parse the text once more.
  uint8_t text_number_known = 0;
  uint8_t text_number_strict = 0;
  double text_number_value = 0.0;
  qn_edit_watch watch;
  qnstring result_text;
  qn_string_translation result_translation;
};

}  // namespace qnlab
