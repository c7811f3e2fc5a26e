// Small kernel documents for the model driver's tests, written through the kernel_document API: the kernel's
// 3D feature file (features.qn3 with its value table features.qnv, one line per feature and line 0 "none"),
// value tables whose lines are articles, and part documents that insert the feature file with assignments,
// placements, materials, conditions and attributes.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnstring.h"
#include "kernel/base/qntext.h"
#include "kernel/document/qnValuetable.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"

namespace qn_model {

using namespace qnlab;

inline qn_wstring wide(const std::string& text) { return qn_wstring(text.c_str()); }

// Saves the document to path; a failure throws, which fails the test that wrote it.
inline void save_document(qndocument& document, const std::filesystem::path& path) {
  document.get_file_path()->value = wide(path.string());
  if (document.save(false).code != 1) throw std::runtime_error("cannot save " + path.string());
}

// A variable: a number, or a text when text is set; public when asked.
inline qnvariable* add_variable(qndocument& document, const std::string& name, double number,
                                const std::string* text = nullptr, bool is_public = true,
                                const std::string& question = {}) {
  qnvariable variable;
  variable.get_name_object()->set_value(wide(name).c_str(), true);
  if (text != nullptr) {
    variable.get_dat()->set_string(wide(*text));
  } else {
    variable.get_dat()->set_number(number);
  }
  variable.get_pub()->value = is_public ? 1 : 0;
  if (!question.empty()) {
    qn_result result;
    variable.get_quest()->link_index = document.add_text(wide(question), true, result).link_index;
  }
  return document.get_variable(document.get_variables()->add(variable));
}

// One cell of a value-table line.
struct cell {
  int type = 0;  // 0 a plain value, 1 a number question, 3 a text, 4 a heading
  double number = 0;
  std::string text;  // a text value when set
  double minimum = 0;
  double maximum = -1;  // none when below the minimum
  std::string german;   // the text's German translation (English is the text itself)
};

// The translated texts of a language ("eng", "ger") in the document, the table made when missing.
inline qnlist* language_texts(qndocument& document, const char* code) {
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

// A text of the document with its English (itself) and German translations.
inline qnreference translated_text(qndocument& document, const std::string& english, const std::string& german) {
  qn_result result;
  const qnreference added = document.add_text(wide(english), false, result);
  qntext* item = document.get_text_by_reference(added);
  qnlist* english_texts = language_texts(document, "eng");
  qnlist* german_texts = language_texts(document, "ger");
  if (item == nullptr || english_texts == nullptr || german_texts == nullptr) return added;
  item->tidx = english_texts->get_count();
  qnstring english_text(wide(english).c_str());
  qnstring german_text(wide(german).c_str());
  english_texts->set_item(-1, &english_text, false);
  german_texts->set_item(-1, &german_text, false);
  return added;
}

inline cell value(double number) { return {0, number, {}, 0, -1, {}}; }
inline cell text(const std::string& value, const std::string& german = {}) { return {0, 0, value, 0, -1, german}; }
inline cell asked(double fallback, double minimum = 0, double maximum = -1) {
  return {1, fallback, {}, minimum, maximum, {}};
}

// A value-table document: variables named by columns (the first is the selector asked by question), one
// line per row.
inline void save_value_table(const std::filesystem::path& path, const std::vector<std::string>& columns,
                             const std::vector<std::vector<cell>>& rows, const std::string& question = {}) {
  qndocument table;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    add_variable(table, columns[i], 0, nullptr, true, i == 0 ? (question.empty() ? columns[0] : question) : "");
  }
  auto* lines = dynamic_cast<qnValuetable*>(table.get_values());
  for (const auto& row : rows) {
    qnValuetableRow line;
    for (const cell& c : row) {
      qnvariabledefinition definition;
      definition.set_type(c.type);
      if (c.type == 1) {
        definition.get_minimum()->set_number(c.minimum);
        definition.get_nominal()->set_number(c.number);
        if (c.maximum >= c.minimum) definition.get_maximum()->set_number(c.maximum);
      } else if (!c.german.empty()) {
        definition.get_dat()->set_text_reference(translated_text(table, c.text, c.german));
      } else if (!c.text.empty()) {
        definition.get_dat()->set_string(wide(c.text));
      } else {
        definition.get_dat()->set_number(c.number);
      }
      line.get_values()->set_item(-1, &definition, false);
    }
    lines->set_item(-1, &line, false);
  }
  save_document(table, path);
}

inline const std::vector<std::string>& feature_parameters() {
  static const std::vector<std::string> names = {"d", "di", "dx", "dy", "h", "r", "s", "n", "x", "y", "px", "py", "a"};
  return names;
}

// The kernel's feature file below root: features.qn3 and its value table features.qnv.
inline void save_feature_file(const std::filesystem::path& root) {
  const auto folder = root / "kernel" / "features" / "3d";
  std::filesystem::create_directories(folder);
  // Used parameters and their defaults per line.
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, double>>>> lines = {
      {"none", {}},
      {"box", {{"dx", 10}, {"dy", 10}, {"h", 10}, {"r", 0}}},
      {"cylinder", {{"d", 10}, {"h", 10}}},
      {"tube", {{"d", 10}, {"di", 5}, {"h", 10}}},
      {"polygon", {{"n", 6}, {"s", 10}, {"h", 10}}},
      {"hole", {{"d", 5}, {"x", 0}, {"y", 0}, {"n", 1}, {"px", 0}, {"py", 0}}},
      {"holecircle", {{"d", 5}, {"r", 10}, {"n", 4}, {"a", 0}, {"x", 0}, {"y", 0}}},
  };
  std::vector<std::string> columns = {"Feature"};
  for (const std::string& name : feature_parameters()) columns.push_back(name);
  std::vector<std::vector<cell>> rows;
  for (const auto& [feature, used] : lines) {
    std::vector<cell> row = {text(feature)};
    for (const std::string& name : feature_parameters()) {
      cell c = value(0);
      for (const auto& [used_name, fallback] : used) {
        if (used_name == name) c = asked(fallback);
      }
      row.push_back(c);
    }
    rows.push_back(row);
  }
  save_value_table(folder / "features.qnv", columns, rows);

  qndocument features;
  const std::string none = "none";
  add_variable(features, "Feature", 0, &none);
  for (const std::string& name : feature_parameters()) add_variable(features, name, 0);
  qnexternaldoc insert;
  insert.get_name_object()->set_value(u"kind", true);
  insert.get_id()->value = 3;
  insert.set_file_path(qn_wstring(u"features.qnv"));
  const std::int32_t position = features.get_inserts()->set_item(-1, &insert, false);
  qn_result result;
  features.get_properties()->get_vtab()->link_index =
      features.make_reference(qn_table_docs, position, result).link_index;
  save_document(features, folder / "features.qn3");
}

// An assignment: a number, a quoted text or a formula of the inserting document.
struct assignment {
  std::string name;
  std::string formula;  // a formula of the document ("D", "L/2")
  std::string text;     // else a text
  double number = 0;    // else a number
};

inline assignment formula(const std::string& name, const std::string& text) { return {name, text, {}, 0}; }
inline assignment number(const std::string& name, double value) { return {name, {}, {}, value}; }
inline assignment word(const std::string& name, const std::string& value) { return {name, {}, value, 0}; }

struct placement {
  double tx = 0, ty = 0, tz = 0, rx = 0, ry = 0, rz = 0, sc = 1;
};

// A part document in the making.
class part_builder {
 public:
  // Variables come from a value table inserted as "vt" (relative path), when given.
  explicit part_builder(const std::string& value_table = {}) {
    if (value_table.empty()) return;
    qnexternaldoc insert;
    insert.get_name_object()->set_value(u"vt", true);
    insert.get_id()->value = 3;
    insert.set_file_path(wide(value_table));
    const std::int32_t position = document.get_inserts()->set_item(-1, &insert, false);
    qn_result result;
    document.get_properties()->get_vtab()->link_index =
        document.make_reference(qn_table_docs, position, result).link_index;
  }

  // The feature file inserted as name, with assignments, placement, colour (r + 256 g + 65536 b, -1 none) and a
  // condition formula (empty: always); own_insert uses an entity of kind 500 with its own insert.
  part_builder& feature(const std::string& name, const std::string& kind, const std::vector<assignment>& values,
                        placement where = {}, int colour = -1, const std::string& condition = {},
                        bool own_insert = false) {
    std::vector<assignment> all = {word("Feature", kind)};
    all.insert(all.end(), values.begin(), values.end());
    qnvariant entity;
    get_id_slot(entity)->value = own_insert ? 500 : 15;
    get_name_slot(entity)->set_value(wide(name).c_str(), true);
    if (own_insert) {
      qnexternaldoc* insert = get_ex(entity);
      insert->get_name_object()->set_value(wide(name).c_str(), true);
      insert->get_asss()->link_index = assignments(name, all).link_index;
      if (colour >= 0) insert->get_matr()->link_index = material(colour).link_index;
    } else {
      qnexternaldoc insert;
      insert.get_name_object()->set_value(wide(name).c_str(), true);
      insert.get_id()->value = 2;
      insert.set_file_path(qn_wstring(u"qn_filepathname_features_3d"));
      insert.get_asss()->link_index = assignments(name, all).link_index;
      if (colour >= 0) insert.get_matr()->link_index = material(colour).link_index;
      const std::int32_t position = document.get_inserts()->set_item(-1, &insert, false);
      get_rxd(entity)->link_index = reference(qn_table_docs, position).link_index;
    }
    finish_entity(entity, where, condition);
    return *this;
  }

  // Another document inserted (a part, an assembly or a sub-part), with assignments.
  part_builder& insert(const std::string& name, const std::string& path, const std::vector<assignment>& values = {},
                       placement where = {}) {
    qnexternaldoc insert;
    insert.get_name_object()->set_value(wide(name).c_str(), true);
    insert.get_id()->value = 1;
    insert.set_file_path(wide(path));
    if (!values.empty()) insert.get_asss()->link_index = assignments(name, values).link_index;
    const std::int32_t position = document.get_inserts()->set_item(-1, &insert, false);
    qnvariant entity;
    get_id_slot(entity)->value = 15;
    get_name_slot(entity)->set_value(wide(name).c_str(), true);
    get_rxd(entity)->link_index = reference(qn_table_docs, position).link_index;
    finish_entity(entity, where, {});
    return *this;
  }

  // An attribute whose value is a formula of the document; an identifier when given.
  part_builder& attribute(const std::string& name, const std::string& value_formula, const std::string& uid = {}) {
    qnvariant record;
    get_name_slot(record)->set_value(wide(name).c_str(), true);
    get_dat_slot(record)->set_formula(document, wide(value_formula));
    if (!uid.empty()) static_cast<qnstring*>(record.get_slot(2, "uid", QN_CLASS_STRING))->value = wide(uid);
    document.get_attributes()->set_item(-1, &record, false);
    return *this;
  }

  part_builder& variable(const std::string& name, double value) {
    add_variable(document, name, value);
    return *this;
  }
  part_builder& text_variable(const std::string& name, const std::string& value) {
    add_variable(document, name, 0, &value);
    return *this;
  }

  void save(const std::filesystem::path& path) { save_document(document, path); }

  qndocument document;

 private:
  qnreference reference(std::int32_t table, std::int32_t index) {
    qn_result result;
    return document.make_reference(table, index, result);
  }

  qnreference assignments(const std::string& name, const std::vector<assignment>& values) {
    qnvariant set;
    get_name_slot(set)->set_value(wide(name + "_values").c_str(), true);
    auto* list = new qnlistVariableAssignments();
    for (const assignment& a : values) {
      qnvariant record;
      get_name_slot(record)->set_value(wide(a.name).c_str(), true);
      if (!a.formula.empty()) {
        get_dat_slot(record)->set_formula(document, wide(a.formula));
      } else if (!a.text.empty()) {
        get_dat_slot(record)->set_string(wide(a.text));
      } else {
        get_dat_slot(record)->set_number(a.number);
      }
      list->set_item(-1, &record, false);
    }
    set.add_at_slot(1, "dat", list, true);
    const std::int32_t position = document.get_assignment_sets()->set_item(-1, &set, false);
    return reference(qn_table_vass, position);
  }

  qnreference material(int colour) {
    qnvariant record;
    get_name_slot(record)->set_value(u"m", true);
    get_col(record)->set_number(colour);
    const std::int32_t position = document.get_materials()->set_item(-1, &record, false);
    return reference(qn_table_mats, position);
  }

  void finish_entity(qnvariant& entity, const placement& where, const std::string& condition) {
    qnvariant trf;
    const std::pair<const char*, double> values[] = {{"tx", where.tx}, {"ty", where.ty}, {"tz", where.tz},
                                                     {"rx", where.rx}, {"ry", where.ry}, {"rz", where.rz},
                                                     {"sc", where.sc}};
    std::int32_t slot = 0;
    for (const auto& [key, number] : values) {
      static_cast<qndata*>(trf.get_slot(slot++, key, QN_CLASS_DATA))->set_number(number);
    }
    const std::int32_t position = document.get_transformations()->set_item(-1, &trf, false);
    static_cast<qnreference*>(entity.get_slot(4, "trf", QN_CLASS_REFERENCE))->link_index =
        reference(qn_table_trfs, position).link_index;
    if (!condition.empty()) get_cond(entity)->set_formula(document, wide(condition));
    document.get_entities()->set_item(-1, &entity, false);
  }
};

}  // namespace qn_model
