// A list of formulas.
#include "kernel/document/qn_formula_list.h"

#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qnformula.h"

namespace qnlab {

namespace {

void store_name(qnformula& entry, const qn_wstring& name_text) {
  qn_astring narrow;
  entry.set_name(name_text.to_narrow(narrow));
}

}  // namespace

qn_formula_list::~qn_formula_list() = default;

qnformula* qn_formula_list::get_formula(int32_t index) const {
  return qn_object_cast<qnformula>(get_item(index), QN_CLASS_FORMULA);
}

qnformula* qn_formula_list::find_by_name(const qn_wstring& name_text, int32_t* position) const {
  if (position != nullptr) *position = -1;
  if (name_text.empty()) return nullptr;
  for (int32_t i = 0; i < get_count(); ++i) {
    qnformula* formula = get_formula(i);
    if (formula != nullptr && !formula->get_name_text().empty() && formula->get_name_text().equals(name_text)) {
      if (position != nullptr) *position = i;
      return formula;
    }
  }
  return nullptr;
}

qnformula* qn_formula_list::find_by_text(qndocument& document, const qnstring& text, int32_t* position) const {
  if (position != nullptr) *position = -1;
  qnstring formula_text;
  for (int32_t i = 0; i < get_count(); ++i) {
    qnformula* formula = get_formula(i);
    if (formula == nullptr) continue;
    formula->get_text(document, formula_text);
    if (!formula_text.value.empty() && formula_text.value.equals(text.value)) {
      if (position != nullptr) *position = i;
      return formula;
    }
  }
  return nullptr;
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

qn_object* qn_formula_list::clone() const { return new qn_formula_list(*this); }

}  // namespace qnlab
