// The table classes of a kernel document with lookups or members of their own.
#include "kernel/document/qn_document_tables.h"

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"

namespace qnlab {

qn_document_list::~qn_document_list() = default;

qnexternaldoc* qn_document_list::get_insert(int32_t index) const {
  return dynamic_cast<qnexternaldoc*>(get_item(index));
}

qnexternaldoc* qn_document_list::find_by_name(const qn_named_object& name_object, int32_t* position) {
  return find_by_text(name_object.get_text(), position);
}

qnexternaldoc* qn_document_list::find_by_text(const qn_wstring& text, int32_t* position) {
  const int32_t found = qn_named_list::find_indexed(*this, text, get_index_off() == 0);
  if (position != nullptr) *position = found;
  return found >= 0 ? get_insert(found) : nullptr;
}

void qn_document_list::update_all(qndocument& document) {
  for (int32_t i = 0; i < get_count(); ++i) {
    if (qnexternaldoc* insert = get_insert(i)) insert->refresh_legacy_attributes(document);
  }
}

qn_object* qn_document_list::clone() const { return new qn_document_list(*this); }

qn_text_list::~qn_text_list() = default;

void qn_text_list::update_places() const {
  const uint64_t edits = places.prepare(get_count());
  watch_edits();
  for (int32_t i = places.covered; i < get_count(); ++i) {
    const qn_object* object = get_item(i);
    const qnstring* item = nullptr;
    if (object != nullptr) {
      item = object->get_class_id() == QN_CLASS_TEXT || object->get_class_id() == QN_CLASS_STRING
                 ? static_cast<const qnstring*>(object)
                 : dynamic_cast<const qnstring*>(object);
    }
    places.entries.push_back(item != nullptr ? &item->value : nullptr);
  }
  places.read_up_to(get_count(), edits);
}

qn_object* qn_text_list::find_by_value(const qnstring& text, int32_t* position) const {
  if (position != nullptr) *position = -1;
  // Texts are open fields that callers change in place, so every lookup reads them all; it compares
  // with the text as a C text once, each value then by its cached hash and length first.
  update_places();
  const qn_wstring wanted(text.value.c_str());
  for (int32_t i = 0; i < places.covered; ++i) {
    const qn_wstring* value = places.entries[static_cast<size_t>(i)];
    if (value != nullptr && value->hash() == wanted.hash() && value->length() == wanted.length() &&
        value->equals(wanted)) {
      if (position != nullptr) *position = i;
      return get_item(i);
    }
  }
  return nullptr;
}

qn_object* qn_text_list::clone() const { return new qn_text_list(*this); }

qn_text_table::qn_text_table() = default;

qn_text_table::~qn_text_table() = default;

qnstring* qn_text_table::get_cla() { return dynamic_cast<qnstring*>(get_slot(0, "cla", QN_CLASS_STRING)); }

qnlist* qn_text_table::get_tt() { return dynamic_cast<qnlist*>(get_slot(1, "tt", QN_CLASS_LIST)); }

qn_object* qn_text_table::clone() const { return new qn_text_table(*this); }

qn_text_table_list::~qn_text_table_list() = default;

qnvariant* qn_text_table_list::find_language(const char* tag, int32_t* position, bool lenient) const {
  if (position != nullptr) *position = -1;
  if (tag == nullptr || tag[0] == '\0') return nullptr;
  int wanted_language = 0;
  int wanted_country = 0;
  if (lenient && !qn_kernel_tools::qn_parse_locale_tag(tag, wanted_language, wanted_country)) return nullptr;
  const qn_wstring wide_tag(tag);
  for (int32_t i = 0; i < get_count(); ++i) {
    // Records read from a file are plain records with the same slots.
    auto* table = dynamic_cast<qnvariant*>(get_item(i));
    if (table == nullptr) continue;
    auto* cla_item = dynamic_cast<qnstring*>(table->get_slot(0, "cla", QN_CLASS_STRING));
    if (cla_item == nullptr) continue;
    const qn_wstring& cla = cla_item->value;
    bool match = false;
    if (lenient) {
      qn_astring narrow;
      int language = 0;
      int country = 0;
      match =
          qn_kernel_tools::qn_parse_locale_tag(cla.to_narrow(narrow), language, country) && language == wanted_language;
    } else {
      match = cla.equals(wide_tag);
    }
    if (match) {
      if (position != nullptr) *position = i;
      return table;
    }
  }
  return nullptr;
}

qnvariant* qn_text_table_list::find_best(const char* tag, int32_t* position) const {
  qnvariant* exact = find_language(tag, position, false);
  return exact != nullptr ? exact : find_language(tag, position, true);
}

qn_object* qn_text_table_list::clone() const { return new qn_text_table_list(*this); }

qn_assignment_set_list::~qn_assignment_set_list() = default;

qn_object* qn_assignment_set_list::clone() const { return new qn_assignment_set_list(*this); }

qnlistVariableAssignments::~qnlistVariableAssignments() = default;

int32_t qnlistVariableAssignments::find_position(const qndocument& document, const qn_named_object& name_object) {
  return qn_named_list::find_indexed(*this, name_object.get_text(), document.get_list_flag() == 0);
}

namespace {

// Whether making the text an identifier leaves it as it is: a letter or '_' first, then letters, digits
// and '_'.
bool is_identifier(const qn_wstring& text) {
  const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
  const char16_t* characters = text.c_str();
  if (text.empty() || !letter(characters[0])) return false;
  for (int i = 1; i < text.length(); ++i) {
    if (!letter(characters[i]) && !(characters[i] >= u'0' && characters[i] <= u'9')) return false;
  }
  return true;
}

}  // namespace

int32_t qnlistVariableAssignments::find_position(const qndocument& document, const qn_wstring& name_text) {
  // Every question of an inserted document looks its name up here: a name that is already an
  // identifier (nearly all are) is looked up as it stands, without making a name object of it.
  if (is_identifier(name_text)) {
    return qn_named_list::find_indexed(*this, name_text, document.get_list_flag() == 0);
  }
  return find_position(document, qn_named_object(name_text.c_str()));
}

qn_object* qnlistVariableAssignments::clone() const { return new qnlistVariableAssignments(*this); }

qn_hats_list::qn_hats_list(const qn_hats_list& source) : qnlist(source) {
  for (const auto& object : source.objects) objects.emplace_back(object ? object->clone() : nullptr);
  buffer = source.buffer;
}

qn_hats_list& qn_hats_list::operator=(const qn_hats_list& source) {
  if (&source == this) return *this;
  qnlist::assign(source);
  objects.clear();
  for (const auto& object : source.objects) objects.emplace_back(object ? object->clone() : nullptr);
  buffer = source.buffer;
  return *this;
}

qn_hats_list::~qn_hats_list() = default;

qn_object* qn_hats_list::clone() const { return new qn_hats_list(*this); }

int32_t qn_table_remove_unlinked(qnlist& list, qndocument& document, int32_t table) {
  int32_t removed = 0;
  for (int32_t i = list.get_count() - 1; i >= 0; --i) {
    if (!list.is_item_unlinked(&document, table, i)) continue;
    if (list.remove_checked(&document, table, i).code == 1) ++removed;
  }
  return removed;
}

}  // namespace qnlab
