// Writing kernel documents by program.
#include "outside/kernel_library/generator/document_builder.h"

#include <cstdio>
#include <memory>
#include <string>

#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnstring.h"
#include "kernel/base/qntext.h"
#include "kernel/document/qnValuetable.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_input_field.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"

namespace qnlab::demo {

namespace {

qn_wstring wide(const std::u16string& text) { return qn_wstring(text.c_str()); }

// The text table of a language in the document's translations, made when missing.
qnlist* language_texts(qndocument& document, const char* code) {
  qn_astring tag;
  qn_kernel_tools::qn_make_locale_tag(qn_kernel_tools::qn_language_id_from_code(code), 0, tag);
  qn_text_table_list* tables = document.get_text_translations();
  int32_t position = -1;
  if (tables->find_language(tag.c_str(), &position, false) == nullptr) {
    qn_text_table table;
    table.get_cla()->set_narrow(tag.c_str());
    position = tables->set_item(-1, &table, false);
  }
  auto* table = dynamic_cast<qnvariant*>(tables->get_item(position));
  return table != nullptr ? dynamic_cast<qnlist*>(table->get_slot(1, "tt", QN_CLASS_LIST)) : nullptr;
}

template <class T>
T* add_item(qnvariant& record, int32_t slot, const char* key) {
  auto* item = new T();
  record.add_at_slot(slot, key, item, true);
  return item;
}

}  // namespace

std::u16string number_text(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

cell number_cell(double value) {
  cell out;
  out.value = number_text(value);
  return out;
}

cell text_cell(const std::u16string& value, const caption& translated) {
  cell out;
  out.value = value;
  out.number = false;
  out.translated = translated;
  return out;
}

cell range_cell(double minimum, double nominal, double maximum) {
  cell out;
  out.type = 1;
  out.ranged = true;
  out.minimum = minimum;
  out.nominal = nominal;
  out.maximum = maximum;
  return out;
}

cell formula_cell(const std::u16string& formula) {
  cell out;
  out.value = formula;
  out.number = false;
  out.formula = true;
  return out;
}

document_builder::document_builder(int32_t type) { doc.set_type(type); }

qnreference document_builder::reference(int32_t table, int32_t index) {
  qn_result result;
  return doc.make_reference(table, index, result);
}

qnreference document_builder::text(const std::u16string& value, const caption& translated) {
  qn_result result;
  const qnreference added = doc.add_text(wide(value), false, result);
  if (translated.english.empty() && translated.german.empty()) return added;
  qntext* item = doc.get_text_by_reference(added);
  qnlist* english = language_texts(doc, "eng");
  qnlist* german = language_texts(doc, "ger");
  if (item == nullptr || english == nullptr || german == nullptr) return added;
  item->tidx = translations++;
  qnstring english_text(wide(translated.english.empty() ? value : translated.english).c_str());
  qnstring german_text(wide(translated.german.empty() ? value : translated.german).c_str());
  english->set_item(-1, &english_text, false);
  german->set_item(-1, &german_text, false);
  return added;
}

void document_builder::set_value(qndata& data, const std::u16string& value) {
  if (value.empty()) return;
  if (value[0] == u'=') {
    data.set_formula(doc, wide(value.substr(1)));
  } else if (value[0] == u'"') {
    data.set_string(wide(value.substr(1, value.size() >= 2 ? value.size() - 2 : 0)));
  } else {
    data.set_from_text(doc, wide(value), true, false, false, false);
  }
}

int32_t document_builder::variable(const std::u16string& name, const std::u16string& value, bool is_public,
                                   const std::u16string& question, const caption& translated) {
  qnvariable entry;
  entry.get_name_object()->set_value(name.c_str(), true);
  set_value(*entry.get_dat(), value);
  entry.get_pub()->value = is_public ? 1 : 0;
  if (!question.empty()) entry.get_quest()->link_index = text(question, translated).link_index;
  return doc.get_variables()->add(entry);
}

int32_t document_builder::insert(const std::u16string& name, int32_t kind, const std::u16string& path,
                                 const std::u16string& selection_name) {
  qnexternaldoc entry;
  entry.get_name_object()->set_value(name.c_str(), true);
  entry.get_id()->value = kind;
  entry.set_file_path(wide(path));
  if (!selection_name.empty()) entry.get_cnam()->set_value(selection_name.c_str(), true);
  return doc.get_inserts()->set_item(-1, &entry, false);
}

int32_t document_builder::feature_insert(const std::u16string& name,
                                         const std::vector<std::pair<std::u16string, std::u16string>>& assigned,
                                         int32_t material_position) {
  const int32_t position = insert(name, 2, u"qn_filepathname_features_3d");
  assign_to(position, assignment_set(name, assigned));
  if (material_position >= 0) {
    doc.get_inserts()->get_insert(position)->get_matr()->link_index =
        reference(qn_table_mats, material_position).link_index;
  }
  return position;
}

int32_t document_builder::assignment_set(const std::u16string& name,
                                         const std::vector<std::pair<std::u16string, std::u16string>>& assigned) {
  qnvariant set;
  get_name_slot(set)->set_value(name.c_str(), true);
  auto* list = new qnlistVariableAssignments();
  set.add_at_slot(1, "dat", list, true);
  for (const auto& [variable_name, value] : assigned) {
    qnvariant assignment;
    get_name_slot(assignment)->set_value(variable_name.c_str(), true);
    set_value(*get_dat_slot(assignment), value);
    list->set_item(-1, &assignment, false);
  }
  return doc.get_assignment_sets()->set_item(-1, &set, false);
}

void document_builder::assign_to(int32_t insert_position, int32_t set_position) {
  doc.get_inserts()->get_insert(insert_position)->get_asss()->link_index =
      reference(qn_table_vass, set_position).link_index;
}

int32_t document_builder::transformation(const std::u16string& tx, const std::u16string& ty, const std::u16string& tz,
                                         const std::u16string& rx, const std::u16string& ry, const std::u16string& rz) {
  qnvariant record;
  // Appended rather than `u"t" + text`, which GCC 12's -Wrestrict misreads at -O2.
  std::u16string name = u"t";
  name += number_text(doc.get_transformations()->get_count() + 1);
  get_name_slot(record)->set_value(name.c_str(), true);
  const std::pair<const char*, const std::u16string*> items[] = {{"tx", &tx}, {"ty", &ty}, {"tz", &tz},
                                                                 {"rx", &rx}, {"ry", &ry}, {"rz", &rz}};
  int32_t slot = 1;
  for (const auto& [key, value] : items) set_value(*add_item<qndata>(record, slot++, key), *value);
  add_item<qndata>(record, slot, "sc")->set_number(1);
  return doc.get_transformations()->set_item(-1, &record, false);
}

int32_t document_builder::material(const std::u16string& name, int red, int green, int blue, double transparency) {
  qnvariant record;
  get_name_slot(record)->set_value(name.c_str(), true);
  get_col(record)->set_number(red + 256.0 * green + 65536.0 * blue);
  get_transp(record)->set_number(transparency);
  return doc.get_materials()->set_item(-1, &record, false);
}

void document_builder::entity(const std::u16string& name, int32_t insert_position, const std::u16string& condition,
                              int32_t transformation_position) {
  qnvariant record;
  get_name_slot(record)->set_value(name.c_str(), true);
  get_id_slot(record)->value = 15;
  qndata* cond = get_cond(record);
  if (!condition.empty()) cond->set_formula(doc, wide(condition));
  get_rxd(record)->link_index = reference(qn_table_docs, insert_position).link_index;
  auto* trf = dynamic_cast<qnreference*>(record.get_slot(4, "trf", QN_CLASS_REFERENCE));
  if (transformation_position >= 0 && trf != nullptr) {
    trf->link_index = reference(qn_table_trfs, transformation_position).link_index;
  }
  doc.get_entities()->set_item(-1, &record, false);
}

void document_builder::attribute(const std::u16string& name, const std::u16string& value,
                                 const std::u16string& identifier, int decimals, const caption& translated) {
  qnvariant record;
  get_name_slot(record)->set_value(name.c_str(), true);
  qndata* data = add_item<qndata>(record, 1, "dat");
  if (!translated.english.empty() && !value.empty() && value[0] == u'"') {
    data->set_text_reference(text(value.substr(1, value.size() - 2), translated));
  } else {
    set_value(*data, value);
  }
  if (!identifier.empty()) add_item<qnstring>(record, 2, "uid")->value = wide(identifier);
  if (decimals >= 0) add_item<qnlong>(record, 3, "dec")->value = decimals;
  doc.get_attributes()->set_item(-1, &record, false);
}

void document_builder::use_value_table(int32_t insert_position) {
  doc.get_properties()->get_vtab()->link_index = reference(qn_table_docs, insert_position).link_index;
}

void document_builder::line(const std::vector<cell>& cells) {
  qnValuetableRow row;
  for (const cell& item : cells) {
    qnvariabledefinition definition;
    definition.set_type(item.type);
    if (!item.value.empty()) {
      if (item.formula) {
        definition.get_dat()->set_formula(doc, wide(item.value));
      } else if (item.number) {
        set_value(*definition.get_dat(), item.value);
      } else if (!item.translated.english.empty()) {
        definition.get_dat()->set_text_reference(text(item.value, item.translated));
      } else {
        definition.get_dat()->set_string(wide(item.value));
      }
    }
    if (item.ranged) {
      definition.get_minimum()->set_number(item.minimum);
      definition.get_nominal()->set_number(item.nominal);
      definition.get_maximum()->set_number(item.maximum);
    }
    if (item.value_table >= 0) {
      definition.get_value_table_ref()->link_index = reference(qn_table_docs, item.value_table).link_index;
    }
    if (item.input_fields >= 0) {
      definition.get_input_field_ref()->link_index = reference(qn_table_docs, item.input_fields).link_index;
    }
    row.get_values()->set_item(-1, &definition, false);
  }
  doc.get_values()->set_item(-1, &row, false);
}

void document_builder::input_field(const std::u16string& name, int32_t picture_insert) {
  doc.ensure_input_field_headers();
  qn_input_field field;
  field.get_name_object()->set_value(name.c_str(), true);
  qnreference picture = reference(qn_table_docs, picture_insert);
  field.get_dat()->set_item(-1, &picture, false);
  doc.get_input_fields()->add(field);
}

bool document_builder::save(const std::filesystem::path& path) {
  doc.get_file_path()->value = qn_wstring(path.u16string().c_str());
  return doc.save(false).code == 1;
}

}  // namespace qnlab::demo
