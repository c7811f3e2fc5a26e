// A list of formulas.
#include "kernel/document/qn_formula_list.h"

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qn_link_table.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnlink.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnformula.h"
#include "kernel/document/qnvariable.h"

namespace qnlab {

namespace {

void store_name(qnformula& entry, const qn_wstring& name_text) {
  qn_astring narrow;
  entry.set_name(name_text.to_narrow(narrow));
}

std::u16string text_key(const qn_wstring& text) {
  return std::u16string(text.c_str(), static_cast<size_t>(text.length()));
}

// Watches the link a reference node follows, the table it points into and the target's name: false
// when the reference does not reach a named object of the kind the writer asks for (its placeholder
// text could then change without any watched object changing).
bool watch_target(qndocument& document, qnformula& node, int32_t code) {
  qn_link_table* links = document.get_link_table();
  if (links == nullptr) return false;
  links->watch_edits();
  const qnreference& reference = *node.get_rx();
  const qnlink* link = links->get_link(reference.link_index);
  if (link == nullptr) return false;
  link->watch_edits();
  const qnlist* table = document.get_table(link->table);
  if (table == nullptr) return false;
  table->watch_edits();
  const qn_object* target = nullptr;
  if (code == qn_fo_variable) {
    target = document.get_variable_by_reference(reference);
  } else if (code == qn_fo_eval) {
    target = document.get_formula_by_reference(reference);
  } else {
    target = document.get_external_doc(reference);
  }
  const qn_named_object* name_object = qn_record_name(target);
  if (name_object == nullptr) return false;
  name_object->watch_edits();
  if (const auto* record = dynamic_cast<const qnvariant*>(target)) record->get_items().watch_edits();
  return true;
}

// Watches everything the written text of the formula reads: its nodes with their items and operand
// lists, and what its references reach. False when the text also reads what no watch covers: a text
// constant (the document's texts are plain strings that callers change in place) or a reference that
// does not resolve.
bool watch_text_inputs(qndocument& document, qnformula& formula) {
  bool covered = true;
  std::vector<qnformula*> pending{&formula};
  while (!pending.empty()) {
    qnformula* node = pending.back();
    pending.pop_back();
    const int32_t code = node->get_code();
    if (code == qn_fo_text) {
      covered = false;
    } else if (code == qn_fo_variable || code == qn_fo_eval || code == qn_fo_external ||
               code == qn_fo_external_traced) {
      if (!watch_target(document, *node, code)) covered = false;
    }
    qnlist* operands = node->get_fos();
    operands->watch_edits();
    node->get_items().watch_edits();
    for (int32_t i = 0; i < operands->get_count(); ++i) {
      if (auto* operand = dynamic_cast<qnformula*>(operands->get_item(i))) pending.push_back(operand);
    }
    node->watch_edits();
  }
  return covered;
}

// The tables of the document as the text index read them: a table detached and replaced is seen here.
void tables_of(const qndocument& document, std::vector<const qnlist*>& tables) {
  tables.clear();
  tables.push_back(document.get_link_table());
  for (int32_t t = 0; t < document.get_table_count(); ++t) tables.push_back(document.get_table(t));
}

}  // namespace

void qn_formula_list::text_entries::clear() {
  first.clear();
  written_each_time.clear();
  tables.clear();
  document = nullptr;
}

qn_formula_list::~qn_formula_list() = default;

qnformula* qn_formula_list::get_formula(int32_t index) const {
  return qn_object_cast<qnformula>(get_item(index), QN_CLASS_FORMULA);
}

qnformula* qn_formula_list::find_by_name(const qn_wstring& name_text, int32_t* position) const {
  if (position != nullptr) *position = -1;
  if (name_text.empty()) return nullptr;
  // The index is a cache of the list: looking a name up leaves the list as it was.
  auto& list = const_cast<qn_formula_list&>(*this);
  const int32_t found = qn_named_list::find_indexed(list, name_text, get_index_off() == 0, true);
  qnformula* formula = get_formula(found);
  if (formula != nullptr && position != nullptr) *position = found;
  return formula;
}

void qn_formula_list::update_texts(qndocument& document) const {
  qn_edit_reading_scope reading;
  const uint64_t edits = texts.prepare(get_count());
  std::vector<const qnlist*> tables;
  tables_of(document, tables);
  if (texts.entries.document != &document || texts.entries.tables != tables) {
    texts.restart();
    texts.entries.document = &document;
    texts.entries.tables = tables;
  }
  watch_edits();
  qnstring written;
  for (int32_t i = texts.covered; i < get_count(); ++i) {
    qnformula* formula = get_formula(i);
    if (formula == nullptr) continue;
    if (!watch_text_inputs(document, *formula) || formula->get_text(document, written).code != 1) {
      texts.entries.written_each_time.push_back(i);
    } else if (!written.value.empty()) {
      texts.entries.first.try_emplace(text_key(written.value), i);
    }
  }
  texts.read_up_to(get_count(), edits);
}

qnformula* qn_formula_list::find_by_text(qndocument& document, const qnstring& text, int32_t* position) const {
  if (position != nullptr) *position = -1;
  // No formula's text is empty, so an empty text finds none.
  if (text.value.empty()) return nullptr;
  update_texts(document);
  qn_edit_reading_scope reading;
  qnstring formula_text;
  auto written_equal = [&](int32_t i) {
    qnformula* formula = get_formula(i);
    if (formula == nullptr) return false;
    formula->get_text(document, formula_text);
    return !formula_text.value.empty() && formula_text.value.equals(text.value);
  };
  const auto hit = texts.entries.first.find(text_key(text.value));
  int32_t found = hit != texts.entries.first.end() ? hit->second : -1;
  for (const int32_t i : texts.entries.written_each_time) {
    if (found >= 0 && i > found) break;
    if (written_equal(i)) {
      found = i;
      break;
    }
  }
  if (found >= 0 && !written_equal(found)) {
    // The index no longer agrees with the formula (changed in a way no watch sees): every text is
    // written again.
    texts.restart();
    found = -1;
    for (int32_t i = 0; i < get_count() && found < 0; ++i) {
      if (written_equal(i)) found = i;
    }
  }
  if (found < 0) return nullptr;
  if (position != nullptr) *position = found;
  return get_formula(found);
}

bool qn_formula_list::invalidate_all() {
  for (int32_t i = 0; i < get_count(); ++i) {
    if (qnformula* formula = get_formula(i)) formula->invalidate();
  }
  return true;
}

void qn_formula_list::make_default_name(qnformula& entry) const {
  if (!entry.get_name_text().empty()) return;
  qn_named_list::make_default_name(
      *this, u"F", 2147483647, [&](const qn_wstring& candidate) { return find_by_name(candidate) != nullptr; },
      [&](const qn_wstring& name_text) { store_name(entry, name_text); });
}

void qn_formula_list::make_unique_name(qnformula& entry) const {
  qn_named_list::make_unique_name(
      *this, qn_wstring(entry.get_name_text()), u"F", 2147483647,
      [&](const qn_wstring& candidate) { return find_by_name(candidate) != nullptr; },
      [&](const qn_wstring& name_text) { store_name(entry, name_text); });
}

int32_t qn_formula_list::add(qnformula& entry) {
  make_unique_name(entry);
  return set_item(-1, &entry, false);
}

int32_t qn_formula_list::add_made(qnformula* entry) {
  make_unique_name(*entry);
  return set_item(-1, entry, true);
}

qn_object* qn_formula_list::clone() const { return new qn_formula_list(*this); }

}  // namespace qnlab
