// Evaluation context of a kernel document.
#include "kernel/document/qn_eval_context.h"

#include <string_view>

#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnvariable.h"

namespace qnlab {

int qn_extent_index(const char16_t* text) {
  // Every extent name starts with "QNPHL3DEXT"; most names fail at the first character.
  if (text == nullptr || text[0] != u'Q') return -1;
  const std::u16string_view name(text);
  for (int i = 0; i < 6; ++i) {
    if (name == qn_extent_names[i]) return i;
  }
  return -1;
}

qn_eval_context::qn_eval_context() = default;

qn_eval_context::~qn_eval_context() = default;

void qn_eval_context::link(qndocument* linked_document) {
  document = linked_document;
  parent = linked_document != nullptr ? linked_document->get_eval_context().root() : this;
}

qn_eval_context* qn_eval_context::root() {
  qn_eval_context* context = this;
  while (context->parent != nullptr && context->parent != context) context = context->parent;
  return context;
}

const qn_eval_context* qn_eval_context::root() const { return const_cast<qn_eval_context*>(this)->root(); }

bool qn_eval_context::get_language(int32_t& language, int32_t& country) const {
  language = root()->language_id;
  country = root()->country_id;
  return true;
}

bool qn_eval_context::get_fallback_language(int32_t& language, int32_t& country) const {
  language = root()->fallback_language_id;
  country = root()->fallback_country_id;
  return language != 0;
}

int16_t qn_eval_context::get_view() const { return root()->view_number; }
int16_t qn_eval_context::get_hidden() const { return root()->hidden_switch; }
uint8_t qn_eval_context::is_active() const { return root()->active; }

void qn_eval_context::get_extents(double (&out)[6]) const {
  for (int i = 0; i < 6; ++i) out[i] = root()->extents[i];
}

int32_t qn_eval_context::find_named_value(const qn_wstring& value_name) const {
  int32_t position = -1;
  value_names.find(value_name, position);
  return position;
}

int32_t qn_eval_context::lookup_value(const qn_named_object& name_object, qnstring& out) const {
  out.reset();
  const qn_eval_context* top = root();
  const qn_wstring& name = name_object.get_text();
  bool candidate = false;
  for (const auto& [hash, length] : top->value_name_keys)
    candidate = candidate || (hash == name.hash() && length == name.length());
  if (!candidate) return -1;
  const int32_t position = top->find_named_value(name);
  if (position >= 0) {
    const qn_wstring* text = top->value_texts.at(position);
    if (text != nullptr && !text->empty()) out.value = *text;
  }
  return position;
}

bool qn_eval_context::resolve_variable(const qnvariable& variable, qnstring& out) const {
  const qn_named_object* name_object = variable.find_name();
  if (name_object == nullptr || name_object->get_text().empty()) return false;
  if (lookup_value(*name_object, out) >= 0) return true;
  const qn_eval_context* top = root();
  const int extent = top->active == 1 ? qn_extent_index(name_object->get_text().c_str()) : -1;
  if (extent < 0) return false;
  out.value.assign_double(top->extents[extent]);
  return true;
}

void qn_eval_context::set_language(int32_t language, int32_t country) {
  if (language_id == language && country_id == country) return;
  language_id = language;
  country_id = country;
  ++revision_;
}

void qn_eval_context::set_fallback_language(int32_t language, int32_t country) {
  if (fallback_language_id == language && fallback_country_id == country) return;
  fallback_language_id = language;
  fallback_country_id = country;
  ++revision_;
}

void qn_eval_context::set_named_value(const qn_wstring& value_name, const qn_wstring& value) {
  const int32_t position = find_named_value(value_name);
  if (position >= 0) {
    const qn_wstring* kept = value_texts.at(position);
    if (kept != nullptr && kept->equals(value)) return;
    value_texts.set_at(position, value);
    ++revision_;
    return;
  }
  value_names.insert(value_name, value_texts.add(value));
  value_name_keys.emplace_back(value_name.hash(), value_name.length());
  ++revision_;
}

void qn_eval_context::set_view(int16_t view) {
  if (view_number != view) ++revision_;
  view_number = view;
}
void qn_eval_context::set_hidden(int16_t hidden) {
  if (hidden_switch != hidden) ++revision_;
  hidden_switch = hidden;
}
void qn_eval_context::set_active(uint8_t value) {
  if (active != value) ++revision_;
  active = value;
}

void qn_eval_context::set_extents(const double (&values)[6]) {
  for (int i = 0; i < 6; ++i) {
    if (extents[i] != values[i]) ++revision_;
    extents[i] = values[i];
  }
}

}  // namespace qnlab
