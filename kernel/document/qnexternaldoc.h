// Insert of another kernel document: where the inserted document's file is (a data value that may be
// a text, a number or a formula), what kind of document it is, which assignments of the inserting
// document go into it, and its selections, material, layer and line type. Opening, assignment and
// evaluation of the inserted document build on this record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/base/qn_string_list.h"
#include "kernel/base/qn_string_translation.h"
#include "kernel/base/qnstring.h"
#include "kernel/base/qnvariant.h"
#include "kernel/document/qn_document_members.h"
#include "kernel/document/qn_insert_trace_memo.h"

namespace qnlab {

class qn_list_cursor;
class qnlistVariableAssignments;
class qnvariable;
class qnbool;
class qndata;
class qndocument;
class qn_insert_session;
class qnfloat;
class qnformula;
class qn_named_object;
class qnlong;
class qnreference;

class qnexternaldoc : public qnvariant {
 public:
  qnexternaldoc();
  qnexternaldoc(const qnexternaldoc& source);
  qnexternaldoc& operator=(const qnexternaldoc& source) = delete;
  ~qnexternaldoc() override;

  qn_named_object* get_name_object();
  const qn_wstring& get_name_text() const;
  qnlong* get_id();
  qnlist* get_sel();
  qnreference* get_asss();
  qn_named_object* get_cnam();
  qnbool* get_reu();
  qnstring* get_dsc();
  qnreference* get_matr();
  qnstring* get_fpn();
  qnreference* get_fpf();
  // "fp" after the older forms were moved into it: a non-empty "fpn" gives its text, else a
  // non-empty "fpf" its formula reference; the older item is emptied.
  qndata* get_fp(qndocument& parent);
  // "fp" becomes the text; true when that succeeded.
  bool set_file_path(const qn_wstring& text);
  // Writes the current "fp" back into "fpn" (texts) or "fpf" (formulas), so older readers find the
  // file path.
  void refresh_legacy_attributes(qndocument& parent);
  // The solved "fp" text (its translation when it has one); parts after "|" become selection data.
  qn_result get_file_text(qndocument& parent, qnstring& out, bool& is_formula);
  // The path of the inserted file: absolute texts as they are, others against the parent's path;
  // library_aware, for a parent read from a library container, the path inside it + "@" + library.
  qn_result compute_file_path(qndocument& parent, qnstring& out, bool library_aware);

  // Opens the inserted document (once; again when a formula path changed): by kind, from a library
  // container after "@", the kernel's 3D feature file for kind 2; paths from content only below the
  // document roots; at most 32 levels deep. Then after_open.
  qn_result do_open_document(qndocument& parent, bool evaluate, bool assign);
  // Material and inherited flag (kinds 2, 20), assignments, evaluation; the child or null.
  qndocument* after_open(qndocument& parent, bool evaluate, bool assign);
  qndocument* get_opened_document(qndocument& parent, qn_result& result, bool evaluate, bool assign);
  // Opens with assignment and appends the preset answers of the selections to presets.
  qndocument* open_with_selections(qndocument& parent, qn_result& result, qn_list_cursor& presets);
  // As the library-aware path, but an item of a library container is extracted to a temporary file.
  qn_result resolve_file_path(qndocument& parent, qnstring& out);
  qnlistVariableAssignments* get_assignment_list(qndocument& parent, qn_wstring& list_name);
  qnvariant* get_material(qndocument& parent);
  void get_selections(std::vector<std::unique_ptr<qndata>>& out, bool with_path_parts);
  void build_presets(qndocument& parent, const std::vector<std::unique_ptr<qndata>>& selections, qn_list_cursor& out);
  qn_result do_assign_variable_values(qndocument& parent);
  // The assignments into the child; a value-table child selects its line by its first variable. With a
  // grandparent (the document inserting this value table) a variable of the table that is not public
  // is assigned only when the grandparent has a public variable of its name.
  qn_result assign_values_from(qndocument& value_document, qnlistVariableAssignments& assignments,
                               qndocument* grandparent);
  qnvariable* get_child_variable(qndocument& parent, const qn_wstring& name_text, qn_result& result, bool keep_traced);
  // The value of the inserted document's variable named name_text: the text or the number.
  qn_result get_child_variable_value(qndocument& parent, const qn_wstring& name_text, bool keep_traced, bool& is_text,
                                     qnfloat& number, qnstring& text, qn_string_translation& translation,
                                     qnformula* dependency);

  qndocument* get_child() const { return child.get(); }
  void close_child();
  // What the last trace of the child read and left behind; forgotten with the child.
  qn_insert_trace_memo& get_trace_memo() { return trace_memo; }

  uint8_t traced = 0;
  uint8_t search_mark = 0;
  qnstring opened_path;
  std::vector<qn_named_entry> named_entries;
  qn_value_holder values;
  int32_t number = 0;
  std::vector<std::unique_ptr<qndata>> selection_data;
  qn_wstring resolved_path;

  uint8_t get_class_id() const override { return QN_CLASS_EXTERNAL_DOC; }
  // The record, the named entries, the value holder and the number; closed, untraced, no selections.
  qn_object* clone() const override;
  void read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                int level) override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& text) override;

 private:
  // Opens path into the child, or copies it when the evaluation has read that file already.
  void open_once(qn_insert_session& session, const qn_wstring& path, qn_result& result);

  std::unique_ptr<qndocument> child;
  qn_insert_trace_memo trace_memo;
};

}  // namespace qnlab
