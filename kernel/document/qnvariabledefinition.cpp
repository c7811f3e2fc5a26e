// Variable definition and the typed fields of document records.
#include "kernel/document/qnvariabledefinition.h"

#include <cmath>

#include "kernel/base/qn_message.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qn_rgb_color.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qn_input_field.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qnformula.h"
#include "kernel/scene/qn_quest_answer.h"

namespace qnlab {

namespace {

template <class T>
T* field(qnvariant& record, int32_t slot, const char* key, int32_t class_id) {
  return qn_object_cast<T>(record.get_slot(slot, key, class_id), static_cast<uint8_t>(class_id));
}

}  // namespace

qnvariabledefinition::qnvariabledefinition() {
  get_type();
  get_dat();
  get_minimum();
  get_nominal();
  get_maximum();
  get_increment();
  get_input_field_ref();
  get_value_table_ref();
  get_so();
}

qnvariabledefinition::~qnvariabledefinition() = default;

qnlong* qnvariabledefinition::get_type() { return field<qnlong>(*this, 0, "dtp", QN_CLASS_LONG); }
qndata* qnvariabledefinition::get_dat() { return field<qndata>(*this, 1, "dat", QN_CLASS_DATA); }
qndata* qnvariabledefinition::get_minimum() { return field<qndata>(*this, 2, "mi", QN_CLASS_DATA); }
qndata* qnvariabledefinition::get_nominal() { return field<qndata>(*this, 3, "no", QN_CLASS_DATA); }
qndata* qnvariabledefinition::get_maximum() { return field<qndata>(*this, 4, "ma", QN_CLASS_DATA); }
qndata* qnvariabledefinition::get_increment() { return field<qndata>(*this, 5, "incv", QN_CLASS_DATA); }
qnreference* qnvariabledefinition::get_input_field_ref() {
  return field<qnreference>(*this, 6, "ifl", QN_CLASS_REFERENCE);
}
qnreference* qnvariabledefinition::get_value_table_ref() {
  return field<qnreference>(*this, 7, "rxv", QN_CLASS_REFERENCE);
}
qnbool* qnvariabledefinition::get_so() { return field<qnbool>(*this, 8, "so", QN_CLASS_BOOL); }

bool qnvariabledefinition::has_field(int32_t slot, const qn_field_name& key) const {
  const qn_object* item = qn_named_item(*this, key, slot);
  return item != nullptr && !item->is_empty();
}

bool qnvariabledefinition::has_minimum() const {
  static const qn_field_name name("mi");
  return has_field(2, name);
}
bool qnvariabledefinition::has_nominal() const {
  static const qn_field_name name("no");
  return has_field(3, name);
}
bool qnvariabledefinition::has_maximum() const {
  static const qn_field_name name("ma");
  return has_field(4, name);
}
bool qnvariabledefinition::has_increment() const {
  static const qn_field_name name("incv");
  return (has_minimum() || has_nominal() || has_maximum()) && has_field(5, name);
}

void qnvariabledefinition::set_type(int32_t type) {
  get_type()->value = type;
  if (type == 0 && get_dat()->is_empty()) get_dat()->set_number(0.0);
}

bool qnvariabledefinition::depends_on(qndocument& document, const qnexternaldoc* insert) {
  return get_dat()->references(document, insert);
}

qn_result qnvariabledefinition::get_solved_value(qndocument& document, qnfloat& out) {
  return get_dat()->get_solved_value(document, out, nullptr);
}

qn_result qnvariabledefinition::get_solved_value(qndocument& document, qnstring& out,
                                                 qn_string_translation* translation) {
  qn_string_translation ignored;
  return get_dat()->get_solved_value(document, out, translation != nullptr ? *translation : ignored, false, nullptr);
}

bool qnvariabledefinition::value_table_call(qndocument& document) { return get_dat()->is_text(document, nullptr); }

bool qnvariabledefinition::read_aux_values(qndocument& document, qnQuestAnswer& answer) {
  answer.clear_lists();
  qnreference* ifl = get_input_field_ref();
  if (ifl == nullptr || ifl->is_empty()) return false;
  qnexternaldoc* insert = document.get_external_doc(*ifl);
  if (insert == nullptr) return false;
  qn_result result;
  qndocument* opened = insert->get_opened_document(document, result, false, true);
  if (opened == nullptr) return false;
  qnlist* columns = opened->get_input_field_headers();
  qnlist* rows = opened->get_input_fields();
  const qn_wstring& selection = insert->get_cnam()->get_text();
  qnvariant* row = nullptr;
  if (!selection.empty()) {
    for (int32_t i = 0; i < rows->get_count() && row == nullptr; ++i) {
      if (rows->get_item(i) != nullptr && qn_record_name_text(rows->get_item(i)).equals(selection)) {
        row = dynamic_cast<qnvariant*>(rows->get_item(i));
      }
    }
  }
  if (row == nullptr) row = dynamic_cast<qnvariant*>(rows->get_item(0));
  if (row == nullptr) return false;
  qnlist* cells = get_dat_list_slot(*row);
  bool any = false;
  for (int32_t column = 0; cells != nullptr && column < cells->get_count(); ++column) {
    const qn_wstring& column_name = qn_record_name_text(columns->get_item(column));
    int kind = 0;
    if (column_name.equals_text(u"apic")) kind = 1;
    if (column_name.equals_text(u"gsel")) kind = 2;
    if (column_name.equals_text(u"afile")) kind = 3;
    auto* cell = dynamic_cast<qnreference*>(cells->get_item(column));
    if (kind == 0 || cell == nullptr || cell->is_empty()) continue;
    qnexternaldoc* file_insert = opened->get_external_doc(*cell);
    if (file_insert == nullptr) continue;
    qnstring path;
    file_insert->resolve_file_path(*opened, path);
    if (path.value.empty()) continue;
    answer.add_to_list(kind, path.value);
    any = true;
  }
  return any;
}

qn_object* qnvariabledefinition::clone() const { return new qnvariabledefinition(*this); }

void qnvariabledefinition::reset() {
  qnvariant::reset();
  set_type(0);
}

void qnvariabledefinition::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                                qn_astring& text) {
  tag.append_dotted("vd");
  qnvariant::write_xml_attributes(result, tag, attributes, text);
  if (result.code == 1 && name.empty()) tag.assign("vd");
}

qndata* get_col(qnvariant& record) { return field<qndata>(record, 1, "col", QN_CLASS_DATA); }
qndata* get_transp(qnvariant& record) { return field<qndata>(record, 2, "transp", QN_CLASS_DATA); }

qndata* get_cond(qnvariant& record) {
  auto* condition = field<qndata>(record, 2, "cond", QN_CLASS_DATA);
  if (condition != nullptr && condition->is_empty()) condition->set_number(1.0);
  return condition;
}

qnreference* get_rxd(qnvariant& record) { return field<qnreference>(record, 3, "rxd", QN_CLASS_REFERENCE); }

qnexternaldoc* get_ex(qnvariant& record) {
  auto* insert = field<qnexternaldoc>(record, 14, "ex", QN_CLASS_EXTERNAL_DOC);
  if (insert != nullptr && insert->get_id()->value != 2) {
    insert->set_file_path(qn_wstring(u"qn_filepathname_features_3d"));
    insert->get_id()->value = 2;
  }
  return insert;
}

bool read_color(qnvariant& record, qndocument& document, qn_rgb_color& color) {
  color.reset();
  bool set = false;
  qndata* col = get_col(record);
  if (col != nullptr && col->get_type() != qndata::kind_none) {
    qnfloat number;
    if (col->get_solved_value(document, number, nullptr).code == 1) {
      color.set_packed(qnfloat::to_int(number.value));
      set = true;
    }
  }
  qndata* transp = get_transp(record);
  if (transp != nullptr && transp->get_type() != qndata::kind_none) {
    qnfloat number;
    if (transp->get_solved_value(document, number, nullptr).code == 1) {
      color.set_transparency(number.value);
      set = true;
    }
  }
  return set;
}

qn_object* get_target(qnvariant& record, qndocument& document) {
  const int32_t kind = get_id_slot(record)->value;
  switch (kind) {
    case 15:
    case 16:
    case 18:
    case 19:
    case 20:
    case 21:
    case 26: {
      qnreference* rxd = get_rxd(record);
      return rxd != nullptr && !rxd->is_empty() ? document.get_external_doc(*rxd) : nullptr;
    }
    case 500:
      return get_ex(record);
    default:
      return nullptr;
  }
}

bool check_condition_trace(qnvariant& record, qndocument& document) {
  auto* target = dynamic_cast<qnexternaldoc*>(get_target(record, document));
  qndata* condition = get_cond(record);
  qnformula* formula = condition != nullptr ? condition->get_formula(document) : nullptr;
  if (target == nullptr || formula == nullptr || !formula->references(document, target)) return false;
  if (qn_message_hook.load() != nullptr) {
    qnstring value;
    condition->get_solved_text(document, value, false, nullptr);
    qn_message message(23, qn_record_name_text(&record).c_str());
    message.set_second_text(value.value.c_str());
    message.set_subject(document.get_file_path()->value.c_str());
    qn_call_message_hook(&message);
  }
  return true;
}

bool evaluate_condition(qnvariant& record, qndocument& document) {
  check_condition_trace(record, document);
  qndata* condition = get_cond(record);
  qnfloat number;
  if (condition == nullptr || condition->get_solved_value(document, number, nullptr).code != 1) return false;
  return std::fabs(number.value) >= qn_formula_tolerance;
}

}  // namespace qnlab
