// Variable definition of a kernel document: the value range of a configuration variable (type,
// data, minimum, nominal, maximum, increment, links to an input-field document and a value table),
// and the typed fields that other document records use: display colour, insertion condition and
// the item they insert.
#pragma once

#include <cstdint>

#include "kernel/base/qn_string_translation.h"
#include "kernel/base/qnvariant.h"

class qn_rgb_color;
class qnQuestAnswer;

namespace qnlab {

class qnbool;
struct qn_field_name;
class qndata;
class qndocument;
class qnexternaldoc;
class qnfloat;
class qnlong;
class qnreference;
class qnstring;

// Types of a value-table line's definition ("dtp"): what question its variable becomes.
enum definition_type : int32_t {
  definition_value = 1,
  definition_value_table = 2,
  definition_read_only = 3,
  definition_group = 4,
  definition_info_heading = 5,
  definition_table_of_table = 6,
};

// Whether a line value of this definition type is read by its variable's question (a value or a
// value-table choice), so that assigning the line passes over it.
inline bool qn_question_reads_line_value(int32_t type) {
  return type == definition_value || type == definition_value_table || type == definition_table_of_table;
}

class qnvariabledefinition : public qnvariant {
 public:
  qnvariabledefinition();
  qnvariabledefinition(const qnvariabledefinition& source) = default;
  ~qnvariabledefinition() override;

  qnlong* get_type();
  qndata* get_dat();
  qndata* get_minimum();
  qndata* get_nominal();
  qndata* get_maximum();
  qndata* get_increment();
  qnreference* get_input_field_ref();
  qnreference* get_value_table_ref();
  qnbool* get_so();

  bool has_minimum() const;
  bool has_nominal() const;
  bool has_maximum() const;
  // An increment counts only together with one of the three limits.
  bool has_increment() const;

  // For type 0 an empty "dat" becomes the number 0.
  void set_type(int32_t type);
  bool depends_on(qndocument& document, const qnexternaldoc* insert);
  qn_result get_solved_value(qndocument& document, qnfloat& out);
  qn_result get_solved_value(qndocument& document, qnstring& out, qn_string_translation* translation);
  // Whether the value is a text.
  bool value_table_call(qndocument& document);
  // The pictures, selections and files of the value's input field into the answer's lists.
  bool read_aux_values(qndocument& document, qnQuestAnswer& answer);

  uint8_t get_class_id() const override { return QN_CLASS_VARIABLE_DEFINITION; }
  qn_object* clone() const override;
  void reset() override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& text) override;

 private:
  // Whether the record has a non-empty field named key, the field of the slot.
  bool has_field(int32_t slot, const qn_field_name& key) const;
};

// Typed fields of document records (entities, materials).
qndata* get_col(qnvariant& record);
qndata* get_transp(qnvariant& record);
// An empty condition is set to the number 1 first.
qndata* get_cond(qnvariant& record);
qnreference* get_rxd(qnvariant& record);
// The record's own insert of the kernel's 3D feature file.
qnexternaldoc* get_ex(qnvariant& record);
// The colour from "col" and the transparency from "transp"; true when either was set.
bool read_color(qnvariant& record, qndocument& document, qn_rgb_color& color);
// The item the record inserts: by its kind an insert of "docs" or its own insert; else null.
qn_object* get_target(qnvariant& record, qndocument& document);
bool check_condition_trace(qnvariant& record, qndocument& document);
// The condition solved as a number is not 0.
bool evaluate_condition(qnvariant& record, qndocument& document);

}  // namespace qnlab
