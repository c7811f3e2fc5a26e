// What the last trace of an inserted document read and left behind.
#include "kernel/document/qn_insert_trace_memo.h"

#include <cstring>

#include "kernel/base/qn_list_cursor.h"
#include "kernel/base/qn_log_control.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qnValuetable.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_eval_context.h"
#include "kernel/document/qn_formula_list.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qnformula.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"

namespace qnlab {

namespace {

// More documents below one insert than a feature file has are traced as before.
constexpr size_t most_documents = 16;

// Inline, as a kept state is compared text by text at every evaluation.
template <class C>
bool same_text(const qn_string_storage<C>& a, const qn_string_storage<C>& b) {
  return a.length() == b.length() &&
         std::memcmp(a.c_str(), b.c_str(), sizeof(C) * static_cast<size_t>(a.length())) == 0;
}

// Bit for bit, as answers are made from numbers: -0 and 0 give different texts, and a NaN is itself.
bool same_number(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_translation(const qn_string_translation& a, const qn_string_translation& b) {
  return same_text(a.key, b.key) && same_text(a.text, b.text);
}

// A data value as stored, without solving it.
void stored_value(const qndata* data, uint8_t& kind, double& number, int32_t& link, qn_wstring& text) {
  kind = data != nullptr ? data->get_type() : static_cast<uint8_t>(qndata::kind_none);
  number = 0.0;
  link = -1;
  text.clear();
  if (kind == qndata::kind_number) {
    if (const qnfloat* value = data->get_number_object()) number = value->value;
  } else if (kind == qndata::kind_text) {
    if (const qnstring* value = data->get_string_object()) text = value->value;
  } else if (kind == qndata::kind_text_reference || kind == qndata::kind_formula) {
    if (const qnreference* reference = data->get_reference()) link = reference->link_index;
  }
}

bool same_stored(const qndata* data, uint8_t kind, double number, int32_t link, const qn_wstring& text) {
  const uint8_t own = data != nullptr ? data->get_type() : static_cast<uint8_t>(qndata::kind_none);
  if (own != kind) return false;
  if (kind == qndata::kind_number) {
    const qnfloat* value = data->get_number_object();
    return same_number(value != nullptr ? value->value : 0.0, number);
  }
  if (kind == qndata::kind_text) {
    const qnstring* value = data->get_string_object();
    return value != nullptr ? same_text(value->value, text) : text.empty();
  }
  if (kind == qndata::kind_text_reference || kind == qndata::kind_formula) {
    const qnreference* reference = data->get_reference();
    return (reference != nullptr ? reference->link_index : -1) == link;
  }
  return true;
}

}  // namespace

void qn_insert_trace_memo::forget() {
  kept_ = false;
  verified_ = false;
  started_as_kept_ = false;
}

bool qn_insert_trace_memo::may_keep(qnexternaldoc& insert, qndocument& parent, const qn_question_recorder& recorder) {
  qndocument* child = insert.get_child();
  if (child == nullptr) return false;
  const qndata* fp = insert.get_fp(parent);
  if (fp != nullptr && fp->get_type() == qndata::kind_formula) return false;
  if (!insert.selection_data.empty() || !insert.named_entries.empty()) return false;
  const qnlist* sel = insert.get_sel();
  if (sel != nullptr && sel->get_count() > 0) return false;
  // Preset answers the inserting document has not consumed yet are handed down.
  if (recorder.presets != nullptr && recorder.presets->is_valid()) return false;
  // Entities would trace documents of their own.
  const qnlist* entities = child->get_entities();
  return entities == nullptr || entities->get_count() == 0;
}

// A data value as its readers get it, read in place: the texts point into the data or its formula's result.
struct qn_insert_trace_memo::value_view {
  uint8_t kind = qndata::kind_none;
  bool as_text = false;
  double number = 0.0;
  int32_t link = -1;
  const qn_wstring* text = nullptr;
  const qn_string_translation* translation = nullptr;
  // Texts of a text reference, looked up rather than held by the data.
  qnstring own_text;
  qn_string_translation own_translation;

  bool equals(const value_read& kept) const {
    const qn_wstring& own = text != nullptr ? *text : empty_text();
    const qn_string_translation& translated = translation != nullptr ? *translation : empty_translation();
    return kind == kept.kind && as_text == kept.as_text && same_number(number, kept.number) && link == kept.link &&
           same_text(own, kept.text) && same_translation(translated, kept.translation);
  }
  void store(value_read& out) const {
    out.kind = kind;
    out.as_text = as_text;
    out.number = number;
    out.link = link;
    out.text = text != nullptr ? *text : empty_text();
    out.translation = translation != nullptr ? *translation : empty_translation();
  }
  static const qn_wstring& empty_text() {
    static const qn_wstring empty;
    return empty;
  }
  static const qn_string_translation& empty_translation() {
    static const qn_string_translation empty;
    return empty;
  }
};

bool qn_insert_trace_memo::read_value(qndata* data, qndocument& document, bool cached_only, value_view& out) {
  out.as_text = false;
  out.number = 0.0;
  out.link = -1;
  out.text = nullptr;
  out.translation = nullptr;
  out.kind = data != nullptr ? data->get_type() : static_cast<uint8_t>(qndata::kind_none);
  switch (out.kind) {
    case qndata::kind_none:
      return true;
    case qndata::kind_number:
      if (const qnfloat* value = data->get_number_object()) out.number = value->value;
      return true;
    case qndata::kind_text:
      if (const qnstring* value = data->get_string_object()) out.text = &value->value;
      out.as_text = true;
      return true;
    case qndata::kind_text_reference: {
      const qnreference* reference = data->get_reference();
      if (reference == nullptr) return false;
      document.get_translated_text(*reference, out.own_text, out.own_translation);
      out.text = &out.own_text.value;
      out.translation = &out.own_translation;
      out.link = reference->link_index;
      out.as_text = true;
      return true;
    }
    case qndata::kind_formula: {
      // Evaluated where its readers evaluate it, with the result cached as they leave it; a formula that
      // could read an inserted document or the clock could give its readers something else.
      qnformula* formula = data->get_formula(document);
      if (formula == nullptr || formula->reaches_outside(document)) return false;
      if (cached_only && !formula->is_valid(document)) return false;
      if (formula->evaluate(document, nullptr, nullptr).code != 1) return false;
      // The cached result itself: its text and number forms are made from these.
      out.as_text = formula->result_is_text();
      out.number = formula->get_result_number();
      out.text = &formula->get_result_text();
      out.translation = &formula->get_result_translation();
      out.link = data->get_reference() != nullptr ? data->get_reference()->link_index : -1;
      return true;
    }
    default:
      return false;
  }
}

bool qn_insert_trace_memo::read_inputs(qnexternaldoc& insert, qndocument& parent, bool cached_only, inputs* into,
                                       const inputs* against) {
  // One value at a time, compared in place or stored.
  value_view view;
  auto take = [&](qndata* data, value_read* stored, const value_read* kept) {
    if (!read_value(data, parent, cached_only, view)) return false;
    if (kept != nullptr) return view.equals(*kept);
    view.store(*stored);
    return true;
  };
  qn_wstring list_name;
  qnlistVariableAssignments* assignments = insert.get_assignment_list(parent, list_name);
  const int32_t count = assignments != nullptr ? assignments->get_count() : 0;
  const int32_t kind = insert.get_id()->value;
  const qn_eval_context* environment = parent.get_eval_context().root();
  const uint8_t inherited = kind == 2 || kind == 20 ? parent.get_properties()->be1_value() : 0;
  qnvariant* material = kind == 2 || kind == 20 ? insert.get_material(parent) : nullptr;
  const bool logging = qn_is_logging_on();
  if (against != nullptr) {
    if (against->assignments != assignments || against->records.size() != static_cast<size_t>(count) ||
        against->kind != kind || against->environment != environment ||
        against->environment_revision != environment->revision() || against->inherited != inherited ||
        against->has_material != (material != nullptr) || against->logging != logging) {
      return false;
    }
  } else {
    into->assignments = assignments;
    into->records.resize(static_cast<size_t>(count));
    into->values.resize(static_cast<size_t>(count));
    into->kind = kind;
    into->environment = environment;
    into->environment_revision = environment->revision();
    into->inherited = inherited;
    into->has_material = material != nullptr;
    into->logging = logging;
  }
  for (int32_t i = 0; i < count; ++i) {
    qnvariant* record = qn_record_cast(assignments->get_item(i));
    const auto at = static_cast<size_t>(i);
    if (against != nullptr ? against->records[at] != record : (into->records[at] = record, false)) return false;
    if (record == nullptr) continue;
    if (!take(get_dat_slot(*record), into != nullptr ? &into->values[at] : nullptr,
              against != nullptr ? &against->values[at] : nullptr)) {
      return false;
    }
  }
  if (material != nullptr) {
    if (!take(get_col(*material), into != nullptr ? &into->colour : nullptr,
              against != nullptr ? &against->colour : nullptr) ||
        !take(get_transp(*material), into != nullptr ? &into->transparency : nullptr,
              against != nullptr ? &against->transparency : nullptr)) {
      return false;
    }
  }
  return true;
}

bool qn_insert_trace_memo::gather(qndocument& child, std::vector<qndocument*>& out) {
  out.clear();
  out.push_back(&child);
  for (size_t next = 0; next < out.size(); ++next) {
    qndocument& document = *out[next];
    // A formula could read what no state below records (the clock, another insert's document).
    if (document.get_formulas()->get_count() > 0) return false;
    qn_document_list* inserts = document.get_inserts();
    for (int32_t i = 0; i < inserts->get_count(); ++i) {
      qnexternaldoc* insert = inserts->get_insert(i);
      if (insert == nullptr) continue;
      // A reused table is looked for among other documents.
      if (insert->get_reu()->value != 0) return false;
      if (insert->get_child() == nullptr) continue;
      if (out.size() >= most_documents) return false;
      out.push_back(insert->get_child());
    }
  }
  return true;
}

void qn_insert_trace_memo::capture(qndocument& document, document_state& out) {
  out.document = &document;
  out.serial = document.get_content_serial();
  out.key_match_mode = document.get_key_match_mode();
  const auto* table = qn_exact_cast<qnValuetable>(document.get_values());
  out.current_row = table != nullptr ? table->current_row : 0;
  out.validity = table != nullptr ? table->get_validity() : std::vector<uint8_t>();
  const qn_document_properties* properties = document.get_properties();
  out.holder_set = properties->holder_set;
  out.inherited_value = properties->inherited_value;
  out.inherited_present = properties->inherited_present;
  out.red = properties->values.color.red();
  out.green = properties->values.color.green();
  out.blue = properties->values.color.blue();
  out.transparency = properties->values.color.transparency();
  qntable_variables* variables = document.get_variables();
  out.variables.resize(static_cast<size_t>(variables->get_count()));
  for (int32_t i = 0; i < variables->get_count(); ++i) {
    variable_state& state = out.variables[static_cast<size_t>(i)];
    qnvariable* variable = variables->get_variable(i);
    state.variable = variable;
    if (variable == nullptr) continue;
    state.version = variable->get_answer_version();
    state.locked = variable->is_locked() ? 1 : 0;
    state.assigned = variable->is_assigned() ? 1 : 0;
    state.kind = variable->get_answer_kind();
    state.text = variable->get_answer_text();
    state.translation = variable->get_answer_translation();
    stored_value(variable->get_dat(), state.data.kind, state.data.number, state.data.link, state.data.text);
  }
  qn_document_list* inserts = document.get_inserts();
  out.inserts.resize(static_cast<size_t>(inserts->get_count()));
  for (int32_t i = 0; i < inserts->get_count(); ++i) {
    insert_state& state = out.inserts[static_cast<size_t>(i)];
    const qnexternaldoc* insert = inserts->get_insert(i);
    state.insert = insert;
    state.traced = insert != nullptr ? insert->traced : 0;
    state.child = insert != nullptr ? insert->get_child() : nullptr;
  }
}

bool qn_insert_trace_memo::matches(qndocument& document, document_state& kept) {
  if (kept.document != &document || kept.serial != document.get_content_serial() ||
      kept.key_match_mode != document.get_key_match_mode()) {
    return false;
  }
  const auto* table = qn_exact_cast<qnValuetable>(document.get_values());
  if ((table != nullptr ? table->current_row : 0) != kept.current_row) return false;
  if (table != nullptr ? table->get_validity() != kept.validity : !kept.validity.empty()) return false;
  const qn_document_properties* properties = document.get_properties();
  const qn_rgb_color& color = properties->values.color;
  if (properties->holder_set != kept.holder_set || properties->inherited_value != kept.inherited_value ||
      properties->inherited_present != kept.inherited_present || color.red() != kept.red ||
      color.green() != kept.green || color.blue() != kept.blue ||
      !same_number(color.transparency(), kept.transparency)) {
    return false;
  }
  qntable_variables* variables = document.get_variables();
  if (static_cast<size_t>(variables->get_count()) != kept.variables.size()) return false;
  for (int32_t i = 0; i < variables->get_count(); ++i) {
    variable_state& state = kept.variables[static_cast<size_t>(i)];
    qnvariable* variable = variables->get_variable(i);
    if (variable != state.variable) return false;
    if (variable == nullptr) continue;
    if (!same_stored(variable->get_dat(), state.data.kind, state.data.number, state.data.link, state.data.text)) {
      return false;
    }
    if (variable->get_answer_version() == state.version) continue;
    if (state.locked != (variable->is_locked() ? 1 : 0) || state.assigned != (variable->is_assigned() ? 1 : 0) ||
        !same_text(state.kind, variable->get_answer_kind()) || !same_text(state.text, variable->get_answer_text()) ||
        !same_translation(state.translation, variable->get_answer_translation())) {
      return false;
    }
    state.version = variable->get_answer_version();
  }
  qn_document_list* inserts = document.get_inserts();
  if (static_cast<size_t>(inserts->get_count()) != kept.inserts.size()) return false;
  for (int32_t i = 0; i < inserts->get_count(); ++i) {
    const insert_state& state = kept.inserts[static_cast<size_t>(i)];
    const qnexternaldoc* insert = inserts->get_insert(i);
    if (insert != state.insert) return false;
    if (insert != nullptr && (insert->traced != state.traced || insert->get_child() != state.child)) return false;
  }
  return true;
}

bool qn_insert_trace_memo::state_matches(qnexternaldoc& insert) {
  if (!gather(*insert.get_child(), gathered_) || gathered_.size() != left_.size()) return false;
  for (size_t i = 0; i < gathered_.size(); ++i) {
    if (!matches(*gathered_[i], left_[i])) return false;
  }
  return true;
}

bool qn_insert_trace_memo::start(qnexternaldoc& insert, qndocument& parent, const qn_question_recorder& recorder) {
  started_as_kept_ = false;
  reused_ = false;
  notices_at_start_ = qn_notice_count();
  position_at_start_ = recorder.position;
  recorded_at_start_ = recorder.recorded.size();
  errors_at_start_ = recorder.errors.size();
  if (!kept_ || !may_keep(insert, parent, recorder)) return false;
  // The state first: the inputs are read (and their formulas evaluated) only for a trace that may be
  // skipped, as the trace would read them first.
  started_as_kept_ = state_matches(insert);
  if (!started_as_kept_ || !verified_) return false;
  reused_ = read_inputs(insert, parent, false, nullptr, &read_);
  return reused_;
}

void qn_insert_trace_memo::finish(qnexternaldoc& insert, qndocument& parent, const qn_question_recorder& recorder,
                                  const qn_result& result) {
  // A trace that asked, consumed, recorded, failed or said anything does it again, as does one of
  // documents that hold formulas (told first, as most inserted parts do).
  const bool keep = result.code == 1 && recorder.position == position_at_start_ &&
                    recorder.recorded.size() == recorded_at_start_ && recorder.errors.size() == errors_at_start_ &&
                    may_keep(insert, parent, recorder) && gather(*insert.get_child(), gathered_);
  // From the state kept, with the inputs kept, the trace gave the state kept: it gives it again.
  if (keep && kept_ && started_as_kept_ && read_inputs(insert, parent, true, nullptr, &read_) &&
      qn_notice_count() == notices_at_start_ && state_matches(insert)) {
    verified_ = true;
    return;
  }
  forget();
  // gathered_ holds the documents below the insert, as keep found them.
  if (!keep || !read_inputs(insert, parent, true, &read_, nullptr) || qn_notice_count() != notices_at_start_) return;
  left_.resize(gathered_.size());
  for (size_t i = 0; i < gathered_.size(); ++i) capture(*gathered_[i], left_[i]);
  kept_ = true;
  verified_ = false;
}

}  // namespace qnlab
