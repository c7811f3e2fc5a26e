// Text form of formulas: the top-down parser (no tokeniser: the whole text is classified, split and
// its pieces parsed recursively), the writer, and the checks that set_text runs before it accepts a
// text (bracket balance, empty brackets and missing operators, and a round trip through parser and
// writer that must reproduce the text).
//
// The pieces are ranges of the one text. What the splits ask of a piece (where its quoted text is,
// whether its first bracket closes at its end, where the rightmost operator at its own bracket level
// stands, where a call's arguments end) is read from tables made once over the whole text, so a level
// costs little more than the characters it alone looks at. Nesting is bounded (qn_formula_max_depth),
// so the parser's time and memory stay in proportion to the text whatever it holds.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel/base/qn_logger.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_formula_list.h"
#include "kernel/document/qn_stack_guard.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qnformula.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"

namespace qnlab {

namespace {

using text_view = std::u16string_view;

bool is_blank(char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; }

// An unescaped double quote: not preceded by a backslash.
bool is_delimiter(text_view text, size_t i) { return text[i] == u'"' && (i == 0 || text[i - 1] != u'\\'); }

// The names that may stand with an empty bracket pair.
constexpr const char16_t* zero_operand_names[] = {
    u"pi",     u"true",       u"false",   u"curposx", u"curposy",   u"curposz",   u"curyear",    u"curmonth",
    u"curday", u"curweekday", u"curhour", u"curmin",  u"cursecond", u"VrdLangId", u"LanguageId", u"CountryId"};

struct operator_entry {
  const char16_t* symbol;
  int32_t code;
};

// In the order they are tried, lowest precedence first.
constexpr operator_entry operators[] = {{u"||", 28}, {u"&&", 27}, {u"==", 35}, {u"!=", 36}, {u"<=", 32},
                                        {u"<", 30},  {u">=", 34}, {u">", 33},  {u"!", 29},  {u"+", 1},
                                        {u"-", 2},   {u"*", 3},   {u"/", 4}};
constexpr size_t operator_count = sizeof operators / sizeof operators[0];

struct call_entry {
  const char16_t* name;
  int32_t code;
};

// In the order they are tried (a longer name that starts like a shorter one comes first where needed).
constexpr call_entry calls[] = {
    {u"curposx", 400},    {u"curposy", 401},   {u"curposz", 402},  {u"trunc", 5},          {u"sqrt", 6},
    {u"sqr", 7},          {u"log10", 14},      {u"log", 15},       {u"asin", 11},          {u"sin", 8},
    {u"acos", 12},        {u"cos", 9},         {u"atan", 13},      {u"tan", 10},           {u"ifelse", 37},
    {u"switch", 48},      {u"strcmp", 100},    {u"strupper", 105}, {u"strlwer", 106},      {u"eval", 202},
    {u"false", 51},       {u"true", 50},       {u"pi", 39},        {u"phlcheckview", 300}, {u"phlcheckhidd", 301},
    {u"strlen", 101},     {u"substr", 102},    {u"strleft", 107},  {u"strmid", 108},       {u"strright", 109},
    {u"abs", 16},         {u"ceil", 17},       {u"floor", 18},     {u"hcos", 19},          {u"hsin", 20},
    {u"exp", 21},         {u"hypot", 22},      {u"max", 23},       {u"min", 24},           {u"power", 25},
    {u"round", 800},      {u"root", 26},       {u"rgbcolor", 40},  {u"curyear", 41},       {u"curmonth", 42},
    {u"curday", 43},      {u"curweekday", 44}, {u"curhour", 45},   {u"curmin", 46},        {u"cursecond", 47},
    {u"subrstr", 103},    {u"subcstr", 104},   {u"strmax", 110},   {u"strmin", 111},       {u"VrdLangId", 600},
    {u"LanguageId", 700}, {u"CountryId", 701},
};

qn_wstring to_wstring(text_view text) {
  const std::u16string copy(text);
  return qn_wstring(copy.c_str());
}

std::u16string to_u16(const qn_wstring& text) {
  return std::u16string(text.c_str(), static_cast<size_t>(text.length()));
}

std::u16string without_blanks(text_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (!is_blank(c)) out.push_back(c);
  }
  return out;
}

// Whether the text, with its blanks removed, ends with one of the zero-operand names. Walks back
// from the end over at most one name's characters (and the blanks between them).
bool ends_with_zero_operand_name(text_view text) {
  for (const char16_t* name : zero_operand_names) {
    const text_view wanted(name);
    size_t position = text.size();
    size_t matched = 0;
    while (matched < wanted.size() && position > 0) {
      const char16_t c = text[--position];
      if (is_blank(c)) continue;
      if (c != wanted[wanted.size() - 1 - matched]) break;
      ++matched;
    }
    if (matched == wanted.size()) return true;
  }
  return false;
}

// Check 1: bracket balance over all characters.
int32_t check_balance(text_view text) {
  int64_t count = 0;
  for (char16_t c : text) {
    if (c == u'(') ++count;
    if (c == u')' && --count < 0) return -66;
  }
  return count > 0 ? -67 : 1;
}

// Check 2: empty brackets (not after a zero-operand name) and brackets without an operator between.
int32_t check_brackets(text_view text) {
  constexpr size_t none = text_view::npos;
  size_t last_open = none;
  size_t last_close = none;
  // Position of the last character that is not a blank, so that "only blanks since" is one compare.
  size_t last_solid = none;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u')') {
      if (last_open != none && last_solid == last_open && !ends_with_zero_operand_name(text.substr(0, last_open))) {
        return -69;
      }
      last_close = i;
    } else if (c == u'(') {
      if (last_close != none && last_solid == last_close) return -68;
      last_open = i;
    }
    if (!is_blank(c)) last_solid = i;
  }
  return 1;
}

// Turns the round-trip check's switch on and the message hook off for its duration.
class round_trip_scope {
 public:
  round_trip_scope() : hook(qn_message_hook.exchange(nullptr)), previous(qn_create_missing_variables) {
    qn_create_missing_variables = true;
  }
  ~round_trip_scope() {
    qn_create_missing_variables = previous;
    qn_message_hook.store(hook);
  }
  round_trip_scope(const round_trip_scope&) = delete;
  round_trip_scope& operator=(const round_trip_scope&) = delete;

 private:
  qn_message_hook_function hook;
  bool previous;
};

}  // namespace

// The parse of one text: the text, the tables over it, and the document the nodes are bound to.
struct qnformula_parser {
  using range = std::pair<size_t, size_t>;  // [first, last) of the text
  static constexpr int32_t none = -1;

  qnformula_parser(qndocument& in_document, text_view whole, bool detach, qn_result& parse_result)
      : document(in_document), text(whole), detached(detach), result(parse_result) {
    make_tables();
  }

  qndocument& document;
  text_view text;
  bool detached;
  qn_result& result;

  // Per position: inside quoted text (the quotes included).
  std::vector<uint8_t> quoted;
  // Per position 0 .. size: brackets opened minus closed (outside quoted text) before the position.
  std::vector<int32_t> level;
  // Per "(" outside quoted text: the position of the ")" that closes it, or none.
  std::vector<int32_t> closing;
  // Per position: the first unescaped double quote at or after it (size when there is none).
  std::vector<int32_t> next_delimiter;
  // Per operator: its positions outside quoted text as (level, position), sorted.
  std::vector<std::pair<int32_t, int32_t>> occurrences[operator_count];
  // Variables the detached parse would have created, by name.
  std::vector<std::u16string> created;

  void make_tables() {
    const size_t n = text.size();
    quoted.assign(n, 0);
    level.assign(n + 1, 0);
    closing.assign(n, none);
    next_delimiter.assign(n + 1, static_cast<int32_t>(n));
    std::vector<int32_t> open;
    bool inside = false;
    int32_t depth = 0;
    for (size_t i = 0; i < n; ++i) {
      level[i] = depth;
      if (is_delimiter(text, i)) {
        quoted[i] = 1;
        inside = !inside;
        continue;
      }
      quoted[i] = inside ? 1 : 0;
      if (inside) continue;
      if (text[i] == u'(') {
        ++depth;
        open.push_back(static_cast<int32_t>(i));
      } else if (text[i] == u')') {
        --depth;
        if (!open.empty()) {
          closing[static_cast<size_t>(open.back())] = static_cast<int32_t>(i);
          open.pop_back();
        }
      }
    }
    level[n] = depth;
    for (size_t i = n; i-- > 0;) {
      next_delimiter[i] = is_delimiter(text, i) ? static_cast<int32_t>(i) : next_delimiter[i + 1];
    }
    // One pass over the text: a position is compared only with the operators that start with its
    // character.
    for (size_t i = 0; i < n; ++i) {
      if (quoted[i] != 0) continue;
      for (size_t k = 0; k < operator_count; ++k) {
        const text_view symbol(operators[k].symbol);
        if (symbol[0] == text[i] && text.substr(i, symbol.size()) == symbol) {
          occurrences[k].emplace_back(level[i], static_cast<int32_t>(i));
        }
      }
    }
    for (auto& list : occurrences) std::sort(list.begin(), list.end());
  }

  // A bracket group: "(" first, ")" last, and the first bracket closed by the last one (counting
  // the brackets between the two outside quoted text).
  bool is_bracket_group(size_t first, size_t last) const {
    if (last - first < 2 || text[first] != u'(' || text[last - 1] != u')') return false;
    const int32_t closed_at = closing[first];
    if (closed_at != none && static_cast<size_t>(closed_at) < last - 1) return false;
    return level[last - 1] == level[first + 1];
  }

  bool is_quoted_text(size_t first, size_t last) const {
    return last - first >= 2 && is_delimiter(text, first) && is_delimiter(text, last - 1) &&
           static_cast<size_t>(next_delimiter[first + 1]) == last - 1;
  }

  // Rightmost position of the operator at the piece's own bracket level, or npos.
  size_t find_operator(size_t k, size_t first, size_t last) const {
    const size_t length = std::char_traits<char16_t>::length(operators[k].symbol);
    if (last - first < length) return text_view::npos;
    const std::pair<int32_t, int32_t> key(level[last], static_cast<int32_t>(last - length));
    const auto& list = occurrences[k];
    auto found = std::upper_bound(list.begin(), list.end(), key);
    if (found == list.begin()) return text_view::npos;
    --found;
    if (found->first != key.first || static_cast<size_t>(found->second) < first) return text_view::npos;
    return static_cast<size_t>(found->second);
  }

  // The arguments of a call whose "(" stands at open: each is added when "," ends it, and the last
  // one when the list's ")" ends it and it is not empty. A list that does not close within the piece
  // keeps the arguments ended so far.
  std::vector<range> split_arguments(size_t open, size_t last) const {
    std::vector<range> arguments;
    size_t start = open + 1;
    size_t i = open + 1;
    while (i < last) {
      const char16_t c = text[i];
      if (quoted[i] != 0) {
        // Quoted text belongs to the argument whole: on to the quote that ends it.
        size_t end = is_delimiter(text, i) ? static_cast<size_t>(next_delimiter[i + 1]) : i;
        i = std::min(end, last) + 1;
        continue;
      }
      if (c == u'(') {
        const int32_t closed_at = closing[i];
        if (closed_at == none || static_cast<size_t>(closed_at) >= last) return arguments;
        i = static_cast<size_t>(closed_at) + 1;
        continue;
      }
      if (c == u')') {
        if (i > start) arguments.emplace_back(start, i);
        return arguments;
      }
      if (c == u',') {
        arguments.emplace_back(start, i);
        start = i + 1;
      }
      ++i;
    }
    return arguments;
  }

  qnformula* parse_piece(size_t first, size_t last, int32_t depth) {
    auto* node = new qnformula();
    parse(*node, first, last, depth + 1);
    return node;
  }

  void link(qnformula& node, int32_t table, int32_t position, int32_t code) {
    const qnreference reference = document.make_reference(table, position, result);
    if (result.code != 1) return;
    node.get_rx()->link_index = reference.link_index;
    node.set_code(code);
  }

  // Detached: the node keeps the text the writer gives for it instead of a link into the document.
  static void keep_written(qnformula& node, const qn_wstring& written, int32_t code) {
    node.get_vnam()->value = written;
    node.set_code(code);
  }

  void parse(qnformula& node, size_t first, size_t last, int32_t depth);
  void parse_call(qnformula& node, const call_entry& call, size_t first, size_t last, int32_t depth);
  void parse_name(qnformula& node, size_t first, size_t last);
};

void qnformula_parser::parse(qnformula& node, size_t first, size_t last, int32_t depth) {
  if (result.code != 1) return;
  if (depth > qn_formula_max_depth) {
    result.code = -50;
    result.set_message(u"formula nested too deeply");
    return;
  }
  if (!qn_stack_has_room()) {
    result.code = -4;
    return;
  }
  node.clear_content();
  if (first == last) return;

  size_t lead_end = first;
  while (lead_end < last && is_blank(text[lead_end])) ++lead_end;
  size_t tail_start = last;
  while (tail_start > lead_end && is_blank(text[tail_start - 1])) --tail_start;
  if (lead_end > first) node.get_lead()->value.append(to_wstring(text.substr(first, lead_end - first)).c_str());
  if (tail_start < last) {
    qn_wstring tail = to_wstring(text.substr(tail_start, last - tail_start));
    tail.append_string(node.get_tail()->value);
    node.get_tail()->value = tail;
  }
  first = lead_end;
  last = tail_start;
  if (first == last) return;
  const text_view piece = text.substr(first, last - first);

  if (is_bracket_group(first, last)) {
    qnformula* inner = parse_piece(first + 1, last - 1, depth);
    if (result.code == 1) {
      node.set_code(qn_fo_bracket);
      node.get_fos()->set_item(-1, inner, true);
    } else {
      delete inner;
    }
    return;
  }

  if (is_quoted_text(first, last)) {
    const qn_wstring inner = to_wstring(piece.substr(1, piece.size() - 2));
    if (detached) {
      keep_written(node, inner, qn_fo_text);
      return;
    }
    const qnreference reference = document.add_text(inner, true, result);
    if (result.code != 1) return;
    node.get_rx()->link_index = reference.link_index;
    node.set_code(qn_fo_text);
    return;
  }

  if (qnfloat::is_number_text(piece, true)) {
    qnfloat number;
    number.from_text(to_wstring(piece).c_str(), true);
    node.set_code(qn_fo_number);
    node.get_dval()->value = number.value;
    return;
  }

  for (size_t k = 0; k < operator_count; ++k) {
    const size_t at = find_operator(k, first, last);
    if (at == text_view::npos) continue;
    const operator_entry& entry = operators[k];
    const size_t after = at + std::char_traits<char16_t>::length(entry.symbol);
    if (entry.code == qn_fo_not) {
      qnformula* operand = parse_piece(after, last, depth);
      if (result.code == 1) {
        node.set_code(entry.code);
        node.get_fos()->set_item(-1, operand, true);
      } else {
        delete operand;
      }
      return;
    }
    qnformula* left = parse_piece(first, at, depth);
    qnformula* right = result.code == 1 ? parse_piece(after, last, depth) : nullptr;
    if (result.code == 1) {
      node.set_code(entry.code);
      node.get_fos()->set_item(-1, left, true);
      node.get_fos()->set_item(-1, right, true);
    } else {
      delete left;
      delete right;
    }
    return;
  }

  for (const call_entry& call : calls) {
    const text_view name(call.name);
    if (piece.size() > name.size() && piece.substr(0, name.size()) == name && piece[name.size()] == u'(') {
      parse_call(node, call, first, last, depth);
      return;
    }
  }
  parse_name(node, first, last);
}

void qnformula_parser::parse_call(qnformula& node, const call_entry& call, size_t first, size_t last, int32_t depth) {
  const size_t open = first + std::char_traits<char16_t>::length(call.name);
  if (call.code == qn_fo_eval) {
    text_view inner = text.substr(open + 1, last - open - 1);
    if (!inner.empty() && inner.back() == u')') inner.remove_suffix(1);
    int32_t position = -1;
    qnformula* found = document.get_formulas()->find_by_name(to_wstring(inner), &position);
    if (found == nullptr) return;
    if (detached) {
      keep_written(node, found->get_name_text(), qn_fo_eval);
    } else {
      link(node, qn_table_fors, position, qn_fo_eval);
    }
    return;
  }
  const std::vector<range> arguments = split_arguments(open, last);
  const qn_formula_function* function = qn_find_formula_function(call.code);
  node.set_code(call.code);
  const auto count = static_cast<int32_t>(arguments.size());
  if (count < function->min_operands) {
    result.code = -72;
    return;
  }
  if (count > function->max_operands) {
    result.code = -71;
    return;
  }
  for (const range& argument : arguments) {
    qnformula* operand = parse_piece(argument.first, argument.second, depth);
    node.get_fos()->set_item(-1, operand, true);
    if (result.code != 1) return;
  }
}

// A name: an insert's variable ("insert.variable") or a variable of the document.
void qnformula_parser::parse_name(qnformula& node, size_t first, size_t last) {
  const text_view name = text.substr(first, last - first);
  const size_t dot = name.find(u'.');
  if (dot != text_view::npos && dot > 0) {
    int32_t position = -1;
    qnexternaldoc* insert = document.get_inserts()->find_by_text(to_wstring(name.substr(0, dot)), &position);
    if (insert != nullptr) {
      if (detached) {
        qn_wstring written(insert->get_name_text());
        written.append(u".");
        written.append_string(to_wstring(name.substr(dot + 1)));
        keep_written(node, written, qn_fo_external);
        return;
      }
      const qnreference reference = document.make_reference(qn_table_docs, position, result);
      if (result.code != 1) return;
      node.get_rx()->link_index = reference.link_index;
      node.get_vnam()->value = to_wstring(name.substr(dot + 1));
      node.set_code(qn_fo_external);
      return;
    }
  }
  const qn_wstring variable_name = to_wstring(name);
  int32_t position = -1;
  qnvariable* variable = document.get_variables()->find_by_text(variable_name, &position);
  if (detached) {
    // The written name: the variable's, or the one a variable created for the name would get.
    if (variable != nullptr) {
      keep_written(node, variable->get_name_text(), qn_fo_variable);
      return;
    }
    const std::u16string wanted = to_u16(variable_name);
    if (std::find(created.begin(), created.end(), wanted) == created.end()) {
      if (!qn_create_missing_variables) {
        result.code = -53;
        result.set_message(variable_name);
        return;
      }
      qn_wstring identifier(variable_name);
      identifier.make_identifier();
      created.push_back(to_u16(identifier));
      keep_written(node, identifier, qn_fo_variable);
      return;
    }
    keep_written(node, variable_name, qn_fo_variable);
    return;
  }
  if (variable == nullptr) {
    if (!qn_create_missing_variables) {
      result.code = -53;
      result.set_message(variable_name);
      return;
    }
    qnvariable made;
    made.get_name_object()->set_value(variable_name.c_str(), true);
    made.get_dat()->set_number(0.0);
    position = document.get_variables()->set_item(-1, &made, false);
    if (position < 0) {
      result.code = -52;
      result.set_message(variable_name);
      return;
    }
  }
  link(node, qn_table_vars, position, qn_fo_variable);
}

void qnformula::parse(qndocument& document, const qn_wstring& wide_text, qn_result& result, bool detached) {
  if (result.code != 1) return;
  const std::u16string owned = to_u16(wide_text);
  qnformula_parser parser(document, owned, detached, result);
  parser.parse(*this, 0, owned.size(), 0);
}

namespace {

// Writes one node's text into out. The writer works on one buffer for the whole tree, so a deep
// tree costs its text's length and not that length for every level.
struct formula_writer {
  qndocument& document;
  qn_result& result;
  bool detached;
  std::u16string& out;

  void append(const qn_wstring& text) { out.append(text.c_str(), static_cast<size_t>(text.length())); }

  bool write_operand(qnformula& node, int32_t index) {
    qnlist* operands = node.get_fos();
    auto* operand = dynamic_cast<qnformula*>(operands->get_item(index));
    return operand == nullptr || write(*operand);
  }

  bool write(qnformula& node);
};

bool formula_writer::write(qnformula& node) {
  if (!qn_stack_has_room()) {
    result.code = -4;
    return false;
  }
  append(node.get_lead()->value);
  const size_t body = out.size();
  const int32_t code = node.get_code();
  const operator_entry* symbol = nullptr;
  for (const operator_entry& entry : operators) {
    if (entry.code == code) symbol = &entry;
  }
  const qn_formula_function* function = qn_find_formula_function(code);
  const bool written_form = detached && code >= qn_fo_variable && code <= qn_fo_external;
  if (symbol != nullptr) {
    const int32_t count = node.get_operand_count();
    if (count >= 2) {
      if (!write_operand(node, 0)) return false;
      out.append(symbol->symbol);
      if (!write_operand(node, 1)) return false;
    } else if (count == 1) {
      out.append(symbol->symbol);
      if (!write_operand(node, 0)) return false;
    }
  } else if (code == qn_fo_empty) {
    out.append(u"0");
  } else if (code == qn_fo_number) {
    qn_wstring number;
    qn_format_number(node.get_dval()->value, number);
    append(number);
  } else if (written_form && code == qn_fo_text) {
    out.append(u"\"");
    append(node.get_vnam()->value);
    out.append(u"\"");
  } else if (written_form && code == qn_fo_eval) {
    out.append(u"eval(");
    append(node.get_vnam()->value);
    out.append(u")");
  } else if (written_form) {
    append(node.get_vnam()->value);
  } else if (code == qn_fo_variable) {
    qnvariable* variable = document.get_variable_by_reference(*node.get_rx());
    out.append(variable != nullptr ? variable->get_name_text().c_str() : u"invalid_link_to_variable");
  } else if (code == qn_fo_text) {
    qnstring text;
    out.append(u"\"");
    out.append(document.get_text_value(*node.get_rx(), text) ? text.value.c_str() : u"invalid_link_to_text");
    out.append(u"\"");
  } else if (code == qn_fo_eval) {
    qnformula* formula = document.get_formula_by_reference(*node.get_rx());
    out.append(u"eval(");
    out.append(formula != nullptr ? formula->get_name_text().c_str() : u"invalid_link_to_formula");
    out.append(u")");
  } else if (code == qn_fo_external || code == qn_fo_external_traced) {
    qnexternaldoc* insert = document.get_external_doc(*node.get_rx());
    if (insert == nullptr) {
      out.append(u"invalid_link_to_externaldoc");
    } else {
      out.append(insert->get_name_text().c_str());
      out.append(u".");
      append(node.get_vnam()->value);
    }
  } else if (code == qn_fo_bracket) {
    out.append(u"(");
    if (!write_operand(node, 0)) return false;
    out.append(u")");
  } else if (code == qn_fo_dotted_pair) {
    if (!write_operand(node, 0)) return false;
    out.append(u".");
    if (!write_operand(node, 1)) return false;
  } else if (function != nullptr) {
    qn_wstring name;
    name.assign_narrow(function->name);
    append(name);
    out.append(u"(");
    const int32_t count = node.get_operand_count();
    const int32_t written = code == qn_fo_switch || count < function->max_operands ? count : function->max_operands;
    for (int32_t i = 0; i < written; ++i) {
      if (i > 0) out.append(u",");
      if (!write_operand(node, i)) return false;
    }
    out.append(u")");
  } else {
    qn_wstring unknown;
    qn_wstring::format(unknown, L"UNIDENTIFIED (%d)", static_cast<int>(code));
    append(unknown);
  }
  // The unary minus form: "0-x" is written "-x".
  if (out.size() >= body + 2 && out[body] == u'0' && out[body + 1] == u'-') out.erase(body, 1);
  append(node.get_tail()->value);
  return true;
}

}  // namespace

bool qnformula::write_text(qndocument& document, qn_wstring& out, qn_result& result, bool detached) {
  std::u16string text;
  formula_writer writer{document, result, detached, text};
  const bool written = writer.write(*this);
  out.append(text.c_str());
  return written;
}

qn_result qnformula::get_text(qndocument& document, qnstring& out) {
  out.reset();
  qn_result result;
  write_text(document, out.value, result, false);
  return result;
}

qn_result qnformula::set_text(qndocument& document, const qnstring& text, bool check) {
  qn_result result;
  const std::u16string given = to_u16(text.value);
  if (check && !given.empty()) {
    result.code = check_balance(given);
    if (result.code == 1) result.code = check_brackets(given);
    if (result.code != 1) return result;

    // The round trip binds nothing in the document: the scratch tree keeps the texts the writer
    // gives for names, texts and references, and the variables it would create stay a list of names.
    qnformula scratch;
    {
      round_trip_scope scope;
      scratch.parse(document, text.value, result, true);
    }
    if (result.code != 1) return result;
    qnstring written;
    scratch.write_text(document, written.value, result, true);
    if (result.code != 1) return result;
    const std::u16string written_compact = without_blanks(to_u16(written.value));
    if (written_compact != without_blanks(given)) {
      result.code = -70;
      result.set_message(to_wstring(written_compact));
      qn_wstring line(u"Formula Parser: formula '");
      line.append_string(text.value);
      line.append(u"' has invalid syntax (corrected '");
      line.append_string(written.value);
      line.append(u"')");
      qn_logger logger;
      logger.write_error(line.c_str(), 0);
      return result;
    }
  }
  get_lead()->reset();
  get_tail()->reset();
  parse(document, text.value, result);
  invalidate();
  return result;
}

}  // namespace qnlab
