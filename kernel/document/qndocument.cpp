// The kernel's configuration document: construction, copy, reset, typed table access, adding texts
// and formulas, references, translations and the password check.
#include "kernel/document/qndocument.h"

#include <atomic>
#include <cwctype>
#include <memory>
#include <type_traits>

#include "kernel/base/qn_folders.h"
#include "kernel/base/qn_guid_text.h"
#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qn_kernel_version.h"
#include "kernel/base/qn_link_table.h"
#include "kernel/base/qn_math.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qn_string_list.h"
#include "kernel/base/qnlink.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qntext.h"
#include "kernel/document/qnValuetable.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_formula_list.h"
#include "kernel/document/qn_input_field.h"
#include "kernel/document/qn_insert_session.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnformula.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"

namespace qnlab {

// Builds, copies and resets a document whose content lies in one record of 22 tables, and turns
// table items into references and back. Two numberings meet here: the enum slots that the getters
// use, and the positions in the record that links carry; table_order joins them. Adding a text or
// formula stores it in its table and then has the link table make a reference to its index, while
// typed lookups resolve a reference and check which table it led to. The constructor must create
// the tables before other methods run, since most getters' results are used without a null test. A
// process-wide count stamps new content, and another starts a new epoch for cached formula
// results.
qn_wstring qn_default_password;
qn_password_provider_function qn_password_provider = nullptr;
bool qn_suppress_password_check = false;

namespace {

// Epochs are unique across documents, so a result cached under one document's epoch is never taken
// for valid under another's.
uint64_t next_formula_epoch() {
  // Counting starts at 1, so 0 is not handed out as an epoch. Relaxed order is enough because
  // callers need only distinct numbers, not an ordering of other memory accesses.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

uint64_t next_content_serial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The list is built on first use, so it also works for a caller that runs during static
// initialization. Documents copy from it in set_top_roots, so a later change reaches a document
// only when its roots are set again.
std::vector<std::filesystem::path>& setting_roots() {
  static std::vector<std::filesystem::path> folders;
  return folders;
}

// Pairs a slot with its key; the index in table_order is the position. The order must stay equal
// to qn_table_position, because links carry these numbers: "cons" is slot 1 but position 14.
struct table_entry {
  int32_t slot;
  const char* key;
};

// The tables in position order.
constexpr table_entry table_order[qn_table_count] = {
    {qn_slot_txts, "txts"},   {qn_slot_vars, "vars"}, {qn_slot_vass, "vass"}, {qn_slot_fors, "fors"},
    {qn_slot_docs, "docs"},   {qn_slot_lnks, "lnks"}, {qn_slot_pros, "pros"}, {qn_slot_atts, "atts"},
    {qn_slot_ents, "ents"},   {qn_slot_trfs, "trfs"}, {qn_slot_hats, "hats"}, {qn_slot_arrs, "arrs"},
    {qn_slot_lsts, "lsts"},   {qn_slot_mats, "mats"}, {qn_slot_cons, "cons"}, {qn_slot_vals, "vals"},
    {qn_slot_ttrs, "ttrs"},   {qn_slot_lays, "lays"}, {qn_slot_ancs, "ancs"}, {qn_slot_iflhs, "iflhs"},
    {qn_slot_iflts, "iflts"}, {qn_slot_cnns, "cnns"},
};

// Finds the position by searching table_order, for example slot 13 ("vals") gives 15. An unknown
// slot gives -1.
int32_t position_of_slot(int32_t slot) {
  for (int32_t position = 0; position < qn_table_count; ++position) {
    if (table_order[position].slot == slot) return position;
  }
  return -1;
}

// The classes chosen here must match those named in the typed getters: typed_slot casts to the
// exact class, so a different class made here would turn the getter's result into null. Slots
// without a case get a plain list.
qn_object* make_table(int32_t slot) {
  switch (slot) {
    case qn_slot_txts:
      return new qn_text_list();
    case qn_slot_vars:
      return new qntable_variables();
    case qn_slot_vass:
      return new qn_assignment_set_list();
    case qn_slot_fors:
      return new qn_formula_list();
    case qn_slot_docs:
      return new qn_document_list();
    case qn_slot_lnks:
      return new qn_link_table();
    case qn_slot_pros:
      return new qn_document_properties();
    case qn_slot_hats:
      return new qn_hats_list();
    case qn_slot_ttrs:
      return new qn_text_table_list();
    case qn_slot_iflhs:
      return new qn_input_field_header_list();
    case qn_slot_iflts:
      return new qn_input_field_list();
    case qn_slot_vals:
      return new qnValuetable();
    default:
      return new qnlist();
  }
}

// Copies one table by its own assignment (tables with members carry those over too).
void copy_table(qn_object* target, const qn_object* source) {
  if (target == nullptr || source == nullptr || target == source) return;
  // The special classes are tried before the plain list. Each branch returns even when the source
  // has another class, so such a mismatch leaves the target unchanged instead of falling through
  // to the list copy.
  if (auto* properties = dynamic_cast<qn_document_properties*>(target)) {
    if (const auto* from = dynamic_cast<const qn_document_properties*>(source)) properties->copy_from(*from);
    return;
  }
  if (auto* values = dynamic_cast<qnValuetable*>(target)) {
    if (const auto* from = dynamic_cast<const qnValuetable*>(source)) *values = *from;
    return;
  }
  if (auto* hats = dynamic_cast<qn_hats_list*>(target)) {
    if (const auto* from = dynamic_cast<const qn_hats_list*>(source)) *hats = *from;
    return;
  }
  auto* list = dynamic_cast<qnlist*>(target);
  const auto* from = dynamic_cast<const qnlist*>(source);
  if (list != nullptr && from != nullptr) list->assign(*from);
}

}  // namespace

void qn_add_document_root(const std::filesystem::path& folder) { setting_roots().push_back(folder); }

void qn_clear_document_roots() { setting_roots().clear(); }

// The parent's roots already include folders added to it with add_document_root. A top document
// has depth 0, so its insert gets 1 and an insert within that gets 2.
void qndocument::inherit_roots(const qndocument& parent) {
  roots = parent.roots;
  nesting_depth = parent.nesting_depth + 1;
}

void qndocument::set_top_roots(const qn_wstring& path) {
  // Starting from an empty list keeps repeated calls from piling up folders. Folders added by
  // add_document_root survive the clear because extra_roots holds them separately, and they are
  // appended again at the end.
  roots.clear();
  qn_astring narrow;
  const std::filesystem::path file(path.to_narrow(narrow));
  std::error_code error;
  // The overload with an error code reports a failure without throwing a filesystem error; the
  // document's own folder is then left out and the other roots are still added.
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (!error) roots.push_back(absolute.parent_path());
  qn_wstring kernel_root;
  if (qn_get_api_root_path(kernel_root)) roots.emplace_back(kernel_root.to_narrow(narrow));
  for (const auto& folder : setting_roots()) roots.push_back(folder);
  for (const auto& folder : extra_roots) roots.push_back(folder);
}

qndocument::qndocument()
    : recorder(std::make_unique<qn_question_recorder>()),
      formula_epoch(next_formula_epoch()),
      content_serial(next_content_serial()) {
  qn_set_identity_3x3(matrix3);
  qn_set_identity_4x4(matrix4);
  qn_make_guid_string(guid);
  // Must come before set_list_flag, which walks the tables.
  create_tables();
  set_list_flag(0);
  qn_get_kernel_version3(version[0], version[1], version[2]);
  // The type is still 0 here, so this call returns without adding headers. set_type does not add
  // them either: a document that becomes type 6 later needs the call again.
  ensure_input_field_headers();
}

// Delegating to the default constructor creates the tables first; copy_values only fills tables
// that exist already.
qndocument::qndocument(const qndocument& source, bool first_tables_only) : qndocument() {
  copy_name_from(source);
  copy_values(source, first_tables_only);
}

// Defined here and not in the header because the unique_ptr members need the complete recorder and
// session classes to delete them, and the header only declares those classes.
qndocument::~qndocument() = default;

void qndocument::create_tables() {
  // Tables go in by table_order, since get_table_by_slot later looks for each one at its index in
  // that order.
  for (const table_entry& entry : table_order) {
    tables.add_at_slot(entry.slot, entry.key, make_table(entry.slot), true);
  }
}

bool qndocument::tables_complete() const {
  // These getters check the exact class of the tables that have one. A missing table and a table
  // of the wrong class both show up as null.
  if (get_texts() == nullptr || get_variables() == nullptr || get_assignment_sets() == nullptr ||
      get_formulas() == nullptr || get_inserts() == nullptr || get_link_table() == nullptr ||
      get_properties() == nullptr || get_hats() == nullptr || get_text_translations() == nullptr ||
      get_input_field_headers() == nullptr || get_input_fields() == nullptr) {
    return false;
  }
  for (const table_entry& entry : table_order) {
    // The second pass covers tables without a class of their own, such as "arrs" and "lays", which
    // must at least be lists. The properties are left out because they were checked above by their
    // own class.
    if (entry.slot != qn_slot_pros && dynamic_cast<qnlist*>(get_table_by_slot(entry.slot)) == nullptr) return false;
  }
  return true;
}

void qndocument::copy_values(const qndocument& source, bool first_tables_only) {
  if (&source == this) return;
  renew_content_serial();
  // The limit counts slots, not positions: slots 0 to 6 are txts, cons, vars, vass, fors, docs and
  // lnks. Looping over positions 0 to 6 instead would copy "pros" and miss "cons".
  const int32_t last_slot = first_tables_only ? qn_slot_lnks : qn_slot_cnns;
  for (int32_t slot = 0; slot <= last_slot; ++slot) copy_table(get_table_by_slot(slot), source.get_table_by_slot(slot));
  type = source.type;
  copied_values[0] = source.copied_values[0];
  copied_values[1] = source.copied_values[1];
  skip_insert_checks = source.skip_insert_checks;
  file_path.assign(source.file_path);
  recorder->assign(*source.recorder);
  password = source.password;
  for (int i = 0; i < 3; ++i) version[i] = source.version[i];
  user_answers.assign(source.user_answers);
  library_holder.assign(source.library_holder);
  // Comes after the tables are copied, so that every list in this document ends up with the
  // source's flag. The unit, the change marks, the roots and the evaluation context are not copied
  // here.
  set_list_flag(source.list_flag);
}

void qndocument::take_opened(const qndocument& source) {
  copy_values(source, false);
  // copy_values leaves the unit and the change marks alone, so they are carried over here; the
  // assignments follow it and take the source's marks as they are.
  unit = source.unit;
  content_changed = source.content_changed;
  structure_changed = source.structure_changed;
  modified = source.modified;
}

qn_insert_session& qndocument::get_insert_session() {
  qndocument* top = this;
  while (qndocument* parent = top->eval_context.get_parent_document()) top = parent;
  // The session is made on first demand and owned by the top document, so inserted documents share
  // one. The returned reference is valid only while that top document lives.
  if (!top->insert_session) top->insert_session = std::make_unique<qn_insert_session>();
  return *top->insert_session;
}

// Takes a position, not a slot. A table that is not a list comes back as null, which is why
// set_list_flag tests each result.
qnlist* qndocument::get_table(int32_t position) const {
  return qn_object_cast<qnlist>(tables.get_items().get_item(position), QN_CLASS_LIST);
}

qn_link_table* qndocument::get_link_table() const { return typed_slot<qn_link_table>(qn_slot_lnks); }

qn_object* qndocument::get_table_by_slot(int32_t slot) const {
  // Translates the slot first, for example slot 14 ("pros") to position 6; using the slot directly
  // as an index would fetch another table.
  return tables.get_items().get_item(position_of_slot(slot));
}

template <class T>
T* qndocument::typed_slot(int32_t slot) const {
  // Every class answering the list's class id is a list; other tables are told by their exact class.
  if constexpr (std::is_same_v<T, qnlist>) {
    return qn_object_cast<qnlist>(get_table_by_slot(slot), QN_CLASS_LIST);
  } else {
    // A table of a derived or different class gives null here, even if it could be used as T.
    return qn_exact_cast<T>(get_table_by_slot(slot));
  }
}

qn_text_list* qndocument::get_texts() const { return typed_slot<qn_text_list>(qn_slot_txts); }
qntable_variables* qndocument::get_variables() const { return typed_slot<qntable_variables>(qn_slot_vars); }
qn_assignment_set_list* qndocument::get_assignment_sets() const {
  return typed_slot<qn_assignment_set_list>(qn_slot_vass);
}
qn_formula_list* qndocument::get_formulas() const { return typed_slot<qn_formula_list>(qn_slot_fors); }
qn_document_list* qndocument::get_inserts() const { return typed_slot<qn_document_list>(qn_slot_docs); }
qn_document_properties* qndocument::get_properties() const { return typed_slot<qn_document_properties>(qn_slot_pros); }
qnlist* qndocument::get_attributes() const { return typed_slot<qnlist>(qn_slot_atts); }
qnlist* qndocument::get_entities() const { return typed_slot<qnlist>(qn_slot_ents); }
qnlist* qndocument::get_transformations() const { return typed_slot<qnlist>(qn_slot_trfs); }
qn_hats_list* qndocument::get_hats() const { return typed_slot<qn_hats_list>(qn_slot_hats); }
qnlist* qndocument::get_lists() const { return typed_slot<qnlist>(qn_slot_lsts); }
qnlist* qndocument::get_materials() const { return typed_slot<qnlist>(qn_slot_mats); }
qnlist* qndocument::get_values() const { return typed_slot<qnlist>(qn_slot_vals); }
qn_text_table_list* qndocument::get_text_translations() const { return typed_slot<qn_text_table_list>(qn_slot_ttrs); }
qnlist* qndocument::get_anchors() const { return typed_slot<qnlist>(qn_slot_ancs); }
qn_input_field_header_list* qndocument::get_input_field_headers() const {
  return typed_slot<qn_input_field_header_list>(qn_slot_iflhs);
}
qn_input_field_list* qndocument::get_input_fields() const { return typed_slot<qn_input_field_list>(qn_slot_iflts); }
qnlist* qndocument::get_connections() const { return typed_slot<qnlist>(qn_slot_cnns); }

// Needs the variables table to be present with its exact class, as create_tables makes it and
// tables_complete tests it.
qnvariable* qndocument::get_variable(int32_t index) const { return get_variables()->get_variable(index); }

qn_object* qndocument::get_typed_target(const qnreference& reference, int32_t expected_table, int32_t* index) {
  // Set before the first return, so a lookup that fails in this method leaves -1 and not an old
  // value of the caller's.
  if (index != nullptr) *index = -1;
  if (reference.is_empty()) return nullptr;
  int32_t table = -1;
  int32_t item = -1;
  qn_object* target = reference.get_target(this, &table, &item);
  // The expected table is a position: callers pass qn_table_mats (13), not qn_slot_mats (16). A
  // reference that resolves into another table counts as not found.
  if (target == nullptr || table != expected_table) return nullptr;
  if (index != nullptr) *index = item;
  return target;
}

qntext* qndocument::get_text_by_reference(const qnreference& reference, int32_t* index) {
  // The index is filled in before the cast, so an item of another class in the right table gives
  // null together with a valid index. Test the returned pointer, not the index; the other typed
  // lookups work alike.
  return qn_object_cast<qntext>(get_typed_target(reference, qn_table_txts, index), QN_CLASS_TEXT);
}

qnvariable* qndocument::get_variable_by_reference(const qnreference& reference, int32_t* index) {
  return qn_object_cast<qnvariable>(get_typed_target(reference, qn_table_vars, index), QN_CLASS_VARIABLE);
}

qnvariant* qndocument::get_assignment_by_reference(const qnreference& reference, int32_t* index) {
  return qn_object_cast<qnvariant>(get_typed_target(reference, qn_table_vass, index), QN_CLASS_VARIANT);
}

qnformula* qndocument::get_formula_by_reference(const qnreference& reference, int32_t* index) {
  return qn_object_cast<qnformula>(get_typed_target(reference, qn_table_fors, index), QN_CLASS_FORMULA);
}

qnexternaldoc* qndocument::get_external_doc(const qnreference& reference, int32_t* index) {
  return qn_object_cast<qnexternaldoc>(get_typed_target(reference, qn_table_docs, index), QN_CLASS_EXTERNAL_DOC);
}

qnvariant* qndocument::get_material_by_reference(const qnreference& reference, int32_t* index) {
  return qn_object_cast<qnvariant>(get_typed_target(reference, qn_table_mats, index), QN_CLASS_VARIANT);
}

bool qndocument::get_text_value(const qnreference& reference, qnstring& out) {
  // Accepts any string item in the texts table, not only a qntext. When nothing is found, out is
  // reset, so no earlier value remains in it.
  const qnstring* text = dynamic_cast<qnstring*>(get_typed_target(reference, qn_table_txts, nullptr));
  if (text == nullptr) {
    out.reset();
    return false;
  }
  out.value = text->value;
  return true;
}

bool qndocument::get_translated_text(const qnreference& reference, qnstring& out, qn_string_translation& translation) {
  // Cleared first because the key and text are later filled only if a table or an item is found,
  // and the test for an empty text at the end depends on it.
  translation.key.clear();
  translation.text.clear();
  const qnstring* text = dynamic_cast<qnstring*>(get_typed_target(reference, qn_table_txts, nullptr));
  if (text == nullptr) {
    out.reset();
    return false;
  }
  out.value = text->value;
  const auto* translatable = dynamic_cast<const qntext*>(text);
  // The text's tidx is its index in each language's list of translations; a negative one means
  // that no table is searched and the text's own value is used.
  if (translatable != nullptr && translatable->tidx >= 0) {
    // Returns true once a table is found for the language, even if that table lacks this text. The
    // key then names that language and the text stays empty, to be filled from the original below.
    auto try_pair = [&](int32_t language, int32_t country) {
      qn_astring tag;
      qn_kernel_tools::qn_make_locale_tag(language, country, tag);
      qnvariant* table = get_text_translations()->find_best(tag.c_str(), nullptr);
      if (table == nullptr) return false;
      auto* texts = dynamic_cast<qnlist*>(table->get_slot(1, "tt", QN_CLASS_LIST));
      const auto* item =
          texts != nullptr ? dynamic_cast<const qnstring*>(texts->get_item(translatable->tidx)) : nullptr;
      if (item != nullptr) translation.text = item->value;
      translation.key = tag;
      return true;
    };
    int32_t language = 0;
    int32_t country = 0;
    get_language_pair(language, country);
    // The fallback is tried only when the first language has no table at all. For example, a table
    // that is found but has no item at tidx 7 gives the original text, not the fallback's
    // translation.
    if (!try_pair(language, country) && get_fallback_language_pair(language, country)) try_pair(language, country);
  }
  if (translation.text.empty()) translation.text = text->value;
  return true;
}

qnreference qndocument::make_reference(int32_t table, int32_t index, qn_result& result) {
  qnreference reference;
  // Kept apart from result so that a successful link does not erase a failure the caller already
  // holds; result is overwritten only when the code is not 1.
  qn_result link_result;
  reference.set_link(link_result, this, table, index);
  if (link_result.code != 1) result = link_result;
  return reference;
}

qnreference qndocument::add_text_object(const qntext* text, qn_result& result) {
  if (text == nullptr) {
    result.code = -2;
    return qnreference();
  }
  // add_text passes a local object through here, so the table has to keep its own copy and not the
  // pointer. A negative index means nothing was stored and becomes code -39.
  const int32_t index = get_texts()->set_item(-1, const_cast<qntext*>(text), false);
  if (index < 0) {
    result.code = -39;
    return qnreference();
  }
  return make_reference(qn_table_txts, index, result);
}

qnreference qndocument::add_text(const qn_wstring& value, bool reuse, qn_result& result) {
  // With reuse, a text with an equal value is linked again and the table does not grow; without
  // it, equal texts may be stored side by side.
  if (reuse) {
    int32_t position = -1;
    qnstring probe;
    probe.value = value;
    if (get_texts()->find_by_value(probe, &position) != nullptr) return make_reference(qn_table_txts, position, result);
  }
  const qntext text(value.c_str());
  return add_text_object(&text, result);
}

qnreference qndocument::add_formula_object(qnformula* formula, qn_result& result) {
  if (formula == nullptr) {
    result.code = -2;
    return qnreference();
  }
  // The table gets the formula by reference and the caller keeps its object, unlike add_formula,
  // which hands its own object over.
  const int32_t index = get_formulas()->add(*formula);
  if (index < 0) {
    result.code = -39;
    return qnreference();
  }
  return make_reference(qn_table_fors, index, result);
}

qnreference qndocument::add_formula(const qn_wstring& text, bool reuse, qn_result& result) {
  qnstring formula_text;
  formula_text.value = text;
  if (reuse) {
    int32_t position = -1;
    if (get_formulas()->find_by_text(*this, formula_text, &position) != nullptr) {
      return make_reference(qn_table_fors, position, result);
    }
  }
  // Made only to be added: the table keeps this formula instead of a clone of it.
  auto formula = std::make_unique<qnformula>();
  // The text is set before the formula enters the table, so a text that fails returns its own
  // result and leaves no entry behind.
  const qn_result set = formula->set_text(*this, formula_text, true);
  if (set.code != 1) {
    result = set;
    return qnreference();
  }
  const int32_t index = get_formulas()->add_made(formula.get());
  if (index < 0) {
    result.code = -39;
    return qnreference();
  }
  // Ownership passes to the table only after add_made returned a valid index. Releasing earlier
  // would leak the formula on failure; not releasing would delete an object the table still holds.
  formula.release();
  return make_reference(qn_table_fors, index, result);
}

qn_result qndocument::invalidate_formulas() {
  // The new epoch drops the formula results; a value table keeps validity marks of its own, which
  // are cleared separately below.
  forget_formula_results();
  // A document without a value table holds a plain list there: no need to ask dynamic_cast.
  qnlist* values = get_values();
  if (values != nullptr && !qn_is_exactly<qnlist>(*values)) {
    if (auto* table = qn_exact_cast<qnValuetable>(values)) table->clear_validity();
  }
  return qn_result();
}

void qndocument::forget_formula_results() { formula_epoch = next_formula_epoch(); }

void qndocument::renew_content_serial() { content_serial = next_content_serial(); }

int32_t qndocument::get_type_by_extension(const qn_wstring& extension) {
  qn_wstring text(extension);
  // The leading dot is optional: ".QN3" loses its dot, becomes "qn3" and gives type 1. Text with
  // characters above 127 is refused before lowering, and an unlisted extension gives 0.
  if (text.char_at(0) == u'.') {
    qn_wstring rest;
    text.right_from(rest, 1);
    text = rest;
  }
  for (int i = 0; i < text.length(); ++i) {
    if (text.char_at(i) > 127) return 0;
  }
  text.make_lower();
  static constexpr struct {
    const char16_t* extension;
    int32_t type;
  } types[] = {{u"qn3", 1}, {u"qn2", 2}, {u"qns", 3}, {u"qnv", 4}, {u"qni", 6}, {u"qna", 7}};
  for (const auto& entry : types) {
    if (text.equals_text(entry.extension)) return entry.type;
  }
  return 0;
}

int32_t qndocument::get_type_by_path(const qn_wstring& path) {
  // The last dot counts: "a.b.qn2" gives "qn2" and type 2. If the last dot is in a folder name,
  // the rest of the path is taken as the extension, matches no entry and gives 0.
  const int dot = path.rfind_char(u'.');
  if (path.empty() || dot < 0) return 0;
  qn_wstring extension;
  path.right_from(extension, dot + 1);
  return get_type_by_extension(extension);
}

void qndocument::set_list_flag(uint8_t flag) {
  // Stored as well as passed on, so that reset can apply the same flag to the tables again.
  list_flag = flag;
  for (int32_t position = 0; position < qn_table_count; ++position) {
    if (qnlist* list = get_table(position)) list->set_index_off(flag);
  }
}

// A structure change always counts as a content change too, while a content change alone leaves
// the structure mark as it was. The result is always true.
bool qndocument::mark_changed(bool structure_too) {
  content_changed = 1;
  if (structure_too) structure_changed = 1;
  return true;
}

qn_result qndocument::check_password_is_correct(const qn_wstring& text) {
  qn_result result;
  // An accepted text leaves the stored password unchanged on this path; only a match with a
  // provider's candidate sets it.
  if (text.empty() || text.equals(qn_default_password)) return result;
  result.code = -73;
  if (qn_password_provider != nullptr) {
    // The provider is asked up to five times, with a fresh list each time, so one that supplies
    // the right password in its third round is called three times. Returning false ends the rounds
    // at once, and code -73 stays.
    for (int round = 0; round < 5; ++round) {
      qn_string_list candidates;
      if (!qn_password_provider(candidates)) break;
      bool matched = false;
      for (int i = 0; i < candidates.size(); ++i) {
        const qn_wstring* candidate = candidates.at(i);
        if (candidate != nullptr && !candidate->empty() && candidate->equals(text)) {
          password = *candidate;
          matched = true;
          break;
        }
      }
      if (matched) {
        result.set_ok();
        break;
      }
    }
  }
  return qn_report_result(result, "qndocument::check_password_is_correct");
}

void qndocument::ensure_input_field_headers() {
  if (type != 6) return;
  static constexpr struct {
    const char16_t* name;
    const char16_t* description;
  } headers[3] = {{u"apic", u"auxiliary picture"}, {u"gsel", u"graphical selection"}, {u"afile", u"auxiliary file"}};
  qn_input_field_header_list* list = get_input_field_headers();
  // Starts at the present count, so only missing headers are added: a list with one header gets
  // "gsel" and "afile".
  for (int i = list->get_count(); i < 3; ++i) {
    qn_input_field_header header;
    header.get_name_object()->set_value(headers[i].name, true);
    // With all four options off, the description stays a plain text in the header's own item and
    // adds nothing to the document's texts or formulas.
    header.get_dsc()->set_from_text(*this, qn_wstring(headers[i].description), false, false, false, false);
    list->add(header);
  }
  // Headers that were already there get their names set as well, since the loop above fills only
  // the end of the list. Headers from position 3 on are left alone.
  for (int i = 0; i < 3; ++i) {
    auto* header = dynamic_cast<qnvariant*>(list->get_item(i));
    if (header == nullptr) continue;
    auto* name_object = dynamic_cast<qn_named_object*>(header->get_slot(0, "nam", QN_CLASS_NAMED_OBJECT));
    if (name_object != nullptr) name_object->set_value(headers[i].name, true);
  }
}

void qndocument::ensure_input_fields() {
  // Existing input fields stop the whole step, so calling it again does not add the same fields
  // twice.
  if (type != 6 || get_input_fields()->get_count() != 0) return;
  qnlist* entities = get_entities();
  for (int32_t i = 0; i < entities->get_count(); ++i) {
    auto* entity = dynamic_cast<qnvariant*>(entities->get_item(i));
    if (entity == nullptr) continue;
    auto* id = dynamic_cast<qnlong*>(entity->get_slot(1, "id", QN_CLASS_LONG));
    auto* rxd = dynamic_cast<qnreference*>(entity->get_slot(3, "rxd", QN_CLASS_REFERENCE));
    // Only entities with id 24 and a filled reference count; a missing or differently typed slot
    // skips the entity without an error.
    if (id == nullptr || id->value != 24 || rxd == nullptr || rxd->is_empty()) continue;
    qn_input_field field;
    field.get_dat()->set_item(-1, rxd, false);
    // The field is added only if its list took the reference, so no empty field gets into the
    // table.
    if (field.get_dat()->get_count() > 0) get_input_fields()->add(field);
  }
}

void qndocument::set_cur_pos(double x, double y, double z) {
  position.x = x;
  position.y = y;
  position.z = z;
}

bool qndocument::get_language_pair(int32_t& language, int32_t& country) const {
  return eval_context.get_language(language, country);
}

bool qndocument::get_fallback_language_pair(int32_t& language, int32_t& country) const {
  return eval_context.get_fallback_language(language, country);
}

// The parameter is a reference to an array of exactly three numbers, so an array of another length
// does not compile.
void qndocument::get_version(int32_t (&out)[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = version[i];
}

qn_object* qndocument::clone() const {
  auto* copy = new qndocument();
  // The copy has its own tables, epoch and content serial. The unit, the change marks and the
  // roots keep a new document's values, since copy_values does not carry them. The caller owns the
  // returned object.
  copy->copy_values(*this, false);
  return copy;
}

void qndocument::reset() {
  renew_content_serial();
  file_path.reset();
  modified = 0;
  content_changed = 1;
  structure_changed = 1;
  // The flag and the headers have to follow this step: emptying the tables first lets
  // set_list_flag reach the lists in their new state, and a type 6 document, whose type is kept,
  // gets its three headers back.
  tables.reset();
  set_list_flag(list_flag);
  ensure_input_field_headers();
}

bool qndocument::uses_item(qn_document_interface* document, int32_t table, int32_t index) const {
  return tables.uses_item(document, table, index);
}

bool qndocument::on_item_removed(qn_document_interface* document, int32_t link_index) {
  return tables.on_item_removed(document, link_index);
}

}  // namespace qnlab
