// The kernel's configuration document: the whole content of one configuration model in 22 typed
// tables (texts, variables, formulas, inserts, links, value table, input fields and more), its file
// header data, its file path, the library it came from, the evaluation context that chains it to
// the document that inserted it, and the question recorder of its evaluation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "kernel/base/qn_document_interface.h"
#include "kernel/base/qn_filepathname.h"
#include "kernel/base/qn_index_vector.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnvariant.h"
#include "kernel/document/qn_document_members.h"
#include "kernel/document/qn_eval_context.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "kernel/scene/qn_quest_answ_list_user_answers_memory.h"

class qn_string_list;

namespace qnlab {

class qn_assignment_set_list;
class qnpran;
class qnvariabledefinition;
class qn_document_list;
class qn_document_properties;
class qn_formula_list;
class qn_hats_list;
class qn_input_field_header_list;
class qn_input_field_list;
class qn_insert_session;
class qn_question_recorder;
class qn_text_list;
class qn_text_table_list;
class qnexternaldoc;
class qnformula;
class qnstring;
class qntable_variables;
class qntext;
class qnvariable;

// Slots of the tables record (positions differ: see qn_table_position).
enum qn_document_slot : int32_t {
  qn_slot_txts = 0,
  qn_slot_cons = 1,
  qn_slot_vars = 2,
  qn_slot_vass = 3,
  qn_slot_fors = 4,
  qn_slot_docs = 5,
  qn_slot_lnks = 6,
  qn_slot_atts = 7,
  qn_slot_ents = 8,
  qn_slot_trfs = 9,
  qn_slot_hats = 10,
  qn_slot_arrs = 11,
  qn_slot_lsts = 12,
  qn_slot_vals = 13,
  qn_slot_pros = 14,
  qn_slot_ttrs = 15,
  qn_slot_mats = 16,
  qn_slot_lays = 17,
  qn_slot_ancs = 18,
  qn_slot_iflhs = 19,
  qn_slot_iflts = 20,
  qn_slot_cnns = 21,
};

// Positions of the tables in the record: the numbers links carry.
enum qn_table_position : int32_t {
  qn_table_txts = 0,
  qn_table_vars = 1,
  qn_table_vass = 2,
  qn_table_fors = 3,
  qn_table_docs = 4,
  qn_table_lnks = 5,
  qn_table_pros = 6,
  qn_table_atts = 7,
  qn_table_ents = 8,
  qn_table_trfs = 9,
  qn_table_hats = 10,
  qn_table_arrs = 11,
  qn_table_lsts = 12,
  qn_table_mats = 13,
  qn_table_cons = 14,
  qn_table_vals = 15,
  qn_table_ttrs = 16,
  qn_table_lays = 17,
  qn_table_ancs = 18,
  qn_table_iflhs = 19,
  qn_table_iflts = 20,
  qn_table_cnns = 21,
  qn_table_count = 22,
};

// Process-wide password settings: a default password (empty: none) and a provider of candidate
// passwords (none by default). No password is built in.
using qn_password_provider_function = bool (*)(qn_string_list& candidates);
extern qn_wstring qn_default_password;
extern qn_password_provider_function qn_password_provider;
// While set, reading an XML document skips its password check (inserted documents are opened so).
extern bool qn_suppress_password_check;

// Inserts nest at most this deep; a deeper open fails.
inline constexpr int32_t qn_max_insert_depth = 32;
// Folders below which paths from document content may be opened besides the folder of the top
// document and the kernel root (a kernel setting: none by default).
void qn_add_document_root(const std::filesystem::path& folder);
void qn_clear_document_roots();

class qndocument : public qn_document_interface {
 public:
  qndocument();
  qndocument(const qndocument& source, bool first_tables_only);
  qndocument& operator=(const qndocument&) = delete;
  ~qndocument() override;

  // Copies the tables of slots 0 to 6 always, the others unless first_tables_only, then the
  // document's own values.
  void copy_values(const qndocument& source, bool first_tables_only);
  // Becomes what opening source's file gave: all of source's content and header values.
  void take_opened(const qndocument& source);

  // qn_document_interface
  int32_t get_table_count() const override { return qn_table_count; }
  qnlist* get_table(int32_t position) const override;
  qn_link_table* get_link_table() const override;
  qn_library_file* get_library() const override { return library_holder.get_open_library(); }
  const qn_wstring& get_library_item_name() const override { return library_holder.path.value; }
  qnstring* get_file_path() override { return &file_path; }

  // Typed tables.
  qn_object* get_table_by_slot(int32_t slot) const;
  qn_text_list* get_texts() const;
  qntable_variables* get_variables() const;
  qn_assignment_set_list* get_assignment_sets() const;
  qn_formula_list* get_formulas() const;
  qn_document_list* get_inserts() const;
  qn_document_properties* get_properties() const;
  qnlist* get_attributes() const;
  qnlist* get_entities() const;
  qnlist* get_transformations() const;
  qn_hats_list* get_hats() const;
  qnlist* get_lists() const;
  qnlist* get_materials() const;
  qnlist* get_values() const;
  qn_text_table_list* get_text_translations() const;
  qnlist* get_anchors() const;
  qn_input_field_header_list* get_input_field_headers() const;
  qn_input_field_list* get_input_fields() const;
  qnlist* get_connections() const;
  qnvariant& get_tables_record() { return tables; }

  qnvariable* get_variable(int32_t index) const;

  // Typed references: none for an empty reference, one that does not resolve, or one that leads
  // into another table; index receives the item's index (-1 first).
  qntext* get_text_by_reference(const qnreference& reference, int32_t* index = nullptr);
  qnvariable* get_variable_by_reference(const qnreference& reference, int32_t* index = nullptr);
  qnvariant* get_assignment_by_reference(const qnreference& reference, int32_t* index = nullptr);
  qnformula* get_formula_by_reference(const qnreference& reference, int32_t* index = nullptr);
  qnexternaldoc* get_external_doc(const qnreference& reference, int32_t* index = nullptr);
  qnvariant* get_material_by_reference(const qnreference& reference, int32_t* index = nullptr);
  bool get_text_value(const qnreference& reference, qnstring& out);
  // The text's own value, and its translation into the current language (else the fallback one,
  // else the text itself).
  bool get_translated_text(const qnreference& reference, qnstring& out, qn_string_translation& translation);

  // Adding objects; failures go into result.
  qnreference add_text_object(const qntext* text, qn_result& result);
  qnreference add_text(const qn_wstring& value, bool reuse, qn_result& result);
  qnreference add_formula_object(qnformula* formula, qn_result& result);
  qnreference add_formula(const qn_wstring& text, bool reuse, qn_result& result);
  // A reference to item (table position, index), made through the link table.
  qnreference make_reference(int32_t table, int32_t index, qn_result& result);

  // Every formula drops its cached result.
  qn_result invalidate_formulas();
  // Formula results cached while evaluating in this document hold only during one epoch: a new epoch
  // drops them all at once, without visiting each formula (a value table tests each row's condition
  // between two such drops, so visiting every formula made rows times formulas).
  uint64_t get_formula_epoch() const { return formula_epoch; }
  void forget_formula_results();
  // Taken anew, from one process-wide count, whenever the document's content is replaced as a whole (made,
  // reset, read, copied into): a document that shows the same number still holds what it held, whatever
  // its address.
  uint64_t get_content_serial() const { return content_serial; }

  static int32_t get_type_by_extension(const qn_wstring& extension);
  static int32_t get_type_by_path(const qn_wstring& path);
  int32_t get_type() const { return type; }
  void set_type(int32_t value) { type = value; }

  void set_list_flag(uint8_t flag);
  uint8_t get_list_flag() const { return list_flag; }
  bool mark_changed(bool structure_too);
  bool is_content_changed() const { return content_changed != 0; }

  // Correct for an empty text or the default password; otherwise a provider may supply it.
  qn_result check_password_is_correct(const qn_wstring& text);
  const qn_wstring& get_password() const { return password; }
  void set_password(const qn_wstring& value) { password = value; }

  // For type 6: the headers "apic", "gsel" and "afile" exist at positions 0 to 2.
  void ensure_input_field_headers();
  // For type 6: without input fields, one field per entity of kind 24 with a reference.
  void ensure_input_fields();

  double get_cur_pos_x() const { return position.x; }
  double get_cur_pos_y() const { return position.y; }
  double get_cur_pos_z() const { return position.z; }
  void set_cur_pos(double x, double y, double z);
  qn_position& get_position() { return position; }

  bool get_language_pair(int32_t& language, int32_t& country) const;
  bool get_fallback_language_pair(int32_t& language, int32_t& country) const;
  qn_eval_context& get_eval_context() { return eval_context; }
  const qn_eval_context& get_eval_context() const { return eval_context; }
  qn_question_recorder& get_recorder() { return *recorder; }
  qn_library_holder& get_library_holder() { return library_holder; }
  uint8_t get_key_match_mode() const { return key_match_mode; }
  void set_key_match_mode(uint8_t mode) { key_match_mode = mode; }
  void get_version(int32_t (&out)[3]) const;
  int32_t get_unit() const { return unit; }
  void set_unit(int32_t value) { unit = value; }

  // Reads the file at path (XML or binary, directly or from the document's library container);
  // an empty file of a known type opens as an empty document. With content (what an earlier open of
  // the same file handed out into read_content) the file is not read again: the document is read from
  // that, as opening the file gave it then. With read_content, a file read hands out its decoded
  // content (nothing when the document comes from a library container).
  qn_result open(const char16_t* path, const std::vector<unsigned char>* content = nullptr,
                 std::vector<unsigned char>* read_content = nullptr);
  // Writes the document to its file path as XML; with check_inserts every insert's path must be
  // at least 5 characters long.
  qn_result save(bool check_inserts);
  // The read-XML slot: every element of the file with its nesting level; the document element's
  // header is checked.
  void take_content(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text, int level);

  // Evaluation into questions (the recorder collects them); the prefix names the questions of an
  // inserted document; trace_entities walks the inserted part documents too.
  qn_result evaluate(qn_question_recorder& recorder, const qn_wstring& prefix, bool trace_entities);
  qn_result do_trace_valuetable(qn_question_recorder& recorder, const qnreference& reference, const qn_wstring& prefix,
                                qnvariable* variable, qnlist* definitions, int32_t index);
  qn_result trace_value_table_questions(qn_question_recorder& recorder, const qn_wstring& prefix, bool table_form);
  qn_result build_variable_questions(qn_question_recorder& recorder, const qn_wstring& prefix);
  // asked: whether the line's value at index is of a kind the question reads (a value or a value table),
  // which the line assignment after the questions then passes over.
  qn_result build_variable_question(qn_question_recorder& recorder, const qn_wstring& prefix, int32_t index,
                                    qnvariable& variable, qnlist* values, bool& asked);
  qn_result trace_entities(qn_question_recorder& recorder, const qn_wstring& prefix);
  qn_result do_trace_insert(qn_question_recorder& recorder, qnexternaldoc* insert, const qn_wstring& prefix,
                            const qn_wstring& entity_name);
  void set_variable_from_preset(qnpran& preset, qnvariable& variable);
  // The definition's limits evaluated here (defaults -1e60, 0, 1e60); false when it has none.
  bool get_numeric_range(qnvariabledefinition& definition, double& minimum, double& default_value, double& maximum);
  bool get_increment(qnvariabledefinition& definition, double& increment);
  // An open value-table document of the chain whose path is name (its insert excluded).
  qndocument* find_opened_document(const qn_wstring& name, qnexternaldoc* insert);
  qndocument* find_opened_child_by_selector(const qn_wstring& name, qnlist* definitions, int32_t count);

  // Folders below which inserted files may be opened: the top document's folder, the kernel root,
  // the kernel setting's folders and those added here; inserted documents inherit them.
  const std::vector<std::filesystem::path>& get_document_roots() const { return roots; }
  void add_document_root(const std::filesystem::path& folder) {
    extra_roots.push_back(folder);
    roots.push_back(folder);
  }
  void inherit_roots(const qndocument& parent);
  int32_t get_nesting_depth() const { return nesting_depth; }
  // The bounds and file cache of the evaluation this document takes part in: those of the top
  // document of its chain.
  qn_insert_session& get_insert_session();

  // qn_object
  uint8_t get_class_id() const override { return QN_CLASS_DOCUMENT; }
  void read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                int level) override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& text) override;
  void write_xml(qn_result& result, qn_file& file) override;
  bool read_bin_data(qn_file& file) override;
  // False when anything could not be written, the tables included.
  bool write_bin_data(qn_file& file) override;
  qn_object* clone() const override;
  // Back to empty, keeping the type, the password and the version.
  void reset() override;
  bool is_empty() const override { return tables.is_empty(); }
  // References live anywhere in the tables record, "pros" included.
  bool uses_item(qn_document_interface* document, int32_t table, int32_t index) const override;
  bool on_item_removed(qn_document_interface* document, int32_t link_index) override;

 private:
  void create_tables();
  void renew_content_serial();
  qn_result evaluate_within_session(qn_question_recorder& recorder, const qn_wstring& prefix, bool trace_entities);
  // Every table the document's code reads is present with its class: a file may hold a tables record
  // that lacks some or puts other objects in their place.
  bool tables_complete() const;
  qndocument* search_opened(const qn_wstring& lowered, qnexternaldoc* insert, qndocument* from, int depth);
  // The top document's folder, the kernel root and the setting's folders.
  void set_top_roots(const qn_wstring& path);
  void check_header(qn_result& result, const qn_astring& tag, qn_xml_attribute_list& attributes);
  template <class T>
  T* typed_slot(int32_t slot) const;
  // The item a reference leads to when it lies in the expected table.
  qn_object* get_typed_target(const qnreference& reference, int32_t expected_table, int32_t* index);

  qn_filepathname file_path;
  qn_eval_context eval_context;
  qn_position position;
  qn_astring guid;
  qn_library_holder library_holder;
  uint8_t key_match_mode = 0;
  uint8_t key_match_flag = 0;
  double matrix3[9];
  double matrix4[16];
  uint8_t skip_insert_checks = 0;
  qnGeomScene scene;
  std::unique_ptr<qn_question_recorder> recorder;
  int32_t version[3] = {0, 0, 0};
  uint8_t modified = 0;
  uint8_t content_changed = 0;
  uint8_t structure_changed = 0;
  int32_t copied_values[2] = {0, 0};
  int32_t counters[4] = {-1, -1, -1, -1};
  qnQuestAnswListUserAnswersMemory user_answers;
  uint8_t list_flag = 0;
  qnvariant tables;
  int32_t type = 0;
  qn_wstring password;
  int32_t unit = 0;
  int32_t spare[2] = {-1, -1};
  qn_index_vector index_vector;
  qnQuestAnswList question_list;
  std::vector<std::filesystem::path> roots;
  std::vector<std::filesystem::path> extra_roots;
  int32_t nesting_depth = 0;
  std::unique_ptr<qn_insert_session> insert_session;
  uint64_t formula_epoch;
  uint64_t content_serial;
};

}  // namespace qnlab
