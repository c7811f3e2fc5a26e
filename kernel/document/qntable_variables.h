// The variables table of a kernel document ("vars"): a list of variables found by name through the
// list's name index, with default and unique names for new variables.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kernel/base/qn_string_list.h"
#include "kernel/base/qnlist.h"

namespace qnlab {

class qn_named_object;
class qndocument;
class qnexternaldoc;
class qnlistVariableAssignments;
class qnvariant;
class qnvariable;

class qntable_variables : public qnlist {
 public:
  qntable_variables() = default;
  qntable_variables(const qntable_variables& source) = default;
  qntable_variables& operator=(const qntable_variables& source) = default;
  ~qntable_variables() override;

  qnvariable* get_variable(int32_t index) const;
  // The variable whose name text equals the name's; position -1 and null when none.
  qnvariable* find_by_name(const qn_named_object& name_object, int32_t* position = nullptr);
  qnvariable* find_by_text(const qn_wstring& text, int32_t* position = nullptr);

  void make_default_name(qnvariable& entry) const;
  void make_unique_name(qnvariable& entry) const;
  // Appends a clone of the entry under a unique name (the caller keeps its object); the position.
  int32_t add(qnvariable& entry);

  // Every assignment's data, evaluated in value_document, goes to the variable of the same name
  // (names looked up on worker threads for more than 25 assignments). A variable that is not public
  // is assigned only when public_names holds its name; an assignment that depends on
  // dependency_insert is skipped and sets dependency_hit.
  qn_result set_cur_values(qndocument& document, qnlistVariableAssignments* assignments, qndocument& value_document,
                           const qn_string_list& public_names, uint8_t* dependency_hit,
                           const qnexternaldoc* dependency_insert);
  qn_result set_cur_values(qndocument& document, qnlistVariableAssignments* assignments, qndocument& value_document);
  // As above, with the names of the public variables of public_source as public_names: read only when an
  // assigned variable is not public, which is rare, rather than gathered for every assignment.
  qn_result set_cur_values(qndocument& document, qnlistVariableAssignments* assignments, qndocument& value_document,
                           const qntable_variables& public_source);
  // A value-table line by position, to the variables no assignment list set.
  qn_result set_cur_values(qndocument& document, qnlist* line);
  // The same, for a caller that has just read the type of each value of the line (values that
  // qn_question_reads_line_value names are not assigned): a position marked in asked is such a value and
  // is passed over without reading the value again (a line of many questions is otherwise read through
  // twice).
  qn_result set_cur_values(qndocument& document, qnlist* line, const std::vector<bool>& asked);
  // The line of a "vlli" record.
  qn_result assign_line(qndocument& document, qnvariant* line_record);
  // The values of the variables of another document with the same names.
  qn_result assign_by_name(qndocument& document, qnlist& source_variables, qndocument& source_document);
  // Per text of names the position find_by_text gives (-1: none). names must keep its texts for as long as
  // the program runs (a table made once): the positions are then kept for it from one call to the next
  // while no edit is counted, as assign_by_name keeps those of a source table.
  const std::vector<int32_t>& positions_of(const std::vector<qn_wstring>& names, std::vector<int32_t>& looked_up);

  qn_object* clone() const override;

 private:
  // The assignment of the set_cur_values above; public_elsewhere says whether a name is among the public
  // names.
  qn_result assign_list(qndocument& document, qnlistVariableAssignments* assignments, qndocument& value_document,
                        const std::function<bool(const qn_wstring&)>& public_elsewhere, uint8_t* dependency_hit,
                        const qnexternaldoc* dependency_insert);
  // The document's refresh after variable changes.
  static void refresh(qndocument& document);
  // Per variable of source_variables the position of the variable of the same name here (-1: none), as
  // find_by_text gives it: kept from an earlier call while no edit was counted, else looked up into
  // looked_up.
  const std::vector<int32_t>& namesakes_of(qnlist& source_variables, std::vector<int32_t>& looked_up);
  // Keeps positions looked up for source when this table's complete, current index gave them.
  void keep_if_indexed(const void* source, uint64_t edits, const std::vector<int32_t>& positions);
};

}  // namespace qnlab
