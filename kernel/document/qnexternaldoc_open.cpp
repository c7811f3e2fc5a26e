// Opening the document an insert names: kinds, the library container after "@", the kernel's 3D
// feature file, the confinement of paths from document content to the document roots, the nesting
// bound, and what follows an open (material, inherited flag, assignments, evaluation). Values of the
// inserted document's variables are read through the insert.
#include <filesystem>
#include <memory>
#include <system_error>

#include "kernel/base/qn_crypter.h"
#include "kernel/base/qn_folders.h"
#include "kernel/base/qn_library_file.h"
#include "kernel/base/qn_list_cursor.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qn_string_list.h"
#include "kernel/base/qn_trace_timer.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnpran.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qnValuetable.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_insert_session.h"
#include "kernel/document/qn_inserted_file_cache.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"
#include "platform/path_lookup.h"

namespace qnlab {

namespace {

constexpr const char16_t* features_placeholder = u"qn_filepathname_features_3d";

bool ends_with_qnl(const qn_wstring& text) {
  const int length = text.length();
  if (length < 4) return false;
  qn_wstring ending;
  text.right_from(ending, length - 4);
  ending.make_lower();
  return ending.equals_text(u".qnl");
}

// Restores the password-check suppression on every way out.
class suppress_password_scope {
 public:
  suppress_password_scope() : previous(qn_suppress_password_check) { qn_suppress_password_check = true; }
  ~suppress_password_scope() { qn_suppress_password_check = previous; }
  suppress_password_scope(const suppress_password_scope&) = delete;
  suppress_password_scope& operator=(const suppress_password_scope&) = delete;

 private:
  bool previous;
};

void fail_missing(qn_result& result, const qn_wstring& path, const char16_t* why) {
  result.code = -12;
  qn_wstring message(path);
  message.append(u" (");
  message.append(why);
  message.append(u")");
  result.set_message(message);
}

}  // namespace

// A path taken from document content: resolved without regard to case and separators, symlinks
// resolved, and accepted only as a regular file below one of the roots.
bool qn_confine_document_path(const qndocument& parent, const qn_wstring& path, qn_wstring& out, qn_result& result) {
  qn_wstring slashed(path);
  slashed.replace_char(u'\\', u'/');
  qn_astring narrow;
  const std::filesystem::path given(slashed.to_narrow(narrow));
  std::filesystem::path found = given;
  std::error_code error;
  if (!std::filesystem::exists(given, error)) {
    const std::filesystem::path base = given.is_absolute() ? given.root_path() : std::filesystem::path(".");
    const std::filesystem::path relative = given.is_absolute() ? given.relative_path() : given;
    const auto lookup = platform::find_path_ignoring_case(base, relative.string());
    if (!lookup) {
      fail_missing(result, path, u"not found");
      return false;
    }
    found = *lookup;
  }
  const std::filesystem::path real = std::filesystem::canonical(found, error);
  if (error) {
    fail_missing(result, path, u"not found");
    return false;
  }
  if (!std::filesystem::is_regular_file(real, error)) {
    fail_missing(result, path, u"not a regular file");
    return false;
  }
  for (const std::filesystem::path& root : parent.get_document_roots()) {
    const std::filesystem::path real_root = std::filesystem::canonical(root, error);
    if (error) continue;
    auto r = real_root.begin();
    auto p = real.begin();
    for (; r != real_root.end() && p != real.end() && *r == *p; ++r, ++p) {
    }
    if (r == real_root.end()) {
      out.assign_narrow(real.string().c_str());
      return true;
    }
  }
  fail_missing(result, path, u"outside the document folders");
  return false;
}

qn_result qnexternaldoc::do_open_document(qndocument& parent, bool evaluate, bool assign) {
  qn_result result;
  qndata* fp = get_fp(parent);
  if (child && fp != nullptr && fp->get_type() == qndata::kind_formula) {
    qnstring text;
    bool is_formula = false;
    get_file_text(parent, text, is_formula);
    if (!text.value.equals(opened_path.value)) close_child();
  }
  if (child) {
    after_open(parent, evaluate, assign);
    return result;
  }
  const int32_t kind = get_id()->value;
  switch (kind) {
    case 0:
      result.code = -56;
      break;
    case 1:
    case 2:
    case 3:
    case 6:
    case 9:
    case 20:
      break;
    case 500:
      return result;
    case 5:
    case 10:
    case 11:
      result.code = -57;
      break;
    default:
      result.code = -58;
      break;
  }
  if (result.code != 1) return qn_report_result(result, "qnexternaldoc::do_open_document");
  bool is_formula = false;
  get_file_text(parent, opened_path, is_formula);
  qn_insert_session& session = parent.get_insert_session();
  if (parent.get_nesting_depth() >= qn_max_insert_depth) {
    // A document that inserts itself would otherwise recurse until the stack overflows.
    session.note_refusal();
    result.code = -45;
    qn_wstring message(u"inserts nested deeper than 32 levels: ");
    message.append_string(opened_path.value);
    result.set_message(message);
    return qn_report_result(result, "qnexternaldoc::do_open_document");
  }
  const int at = opened_path.value.find_char(u'@');
  if (at >= 0) {
    qn_wstring library_path;
    opened_path.value.right_from(library_path, at + 1);
    if (library_path.length() >= 5 && ends_with_qnl(library_path)) {
      qn_wstring inside;
      opened_path.value.left(inside, at);
      opened_path.value = inside;
      if (parent.get_library_holder().get_open_library() == nullptr) {
        qn_wstring confined;
        qnstring resolved;
        qn_filepathname relative(library_path.c_str());
        qn_result ignored;
        relative.resolve(ignored, &parent, resolved);
        if (qn_confine_document_path(parent, resolved.value, confined, result)) {
          parent.get_library_holder().open(confined);
        } else {
          return qn_report_result(result, "qnexternaldoc::do_open_document");
        }
      }
    }
  }
  if (!session.admit_open()) {
    result.code = -45;
    qn_wstring message(u"more inserted documents than one evaluation opens: ");
    message.append_string(opened_path.value);
    result.set_message(message);
    return qn_report_result(result, "qnexternaldoc::do_open_document");
  }
  qn_wstring timer_name(u"qnexternaldoc::do_open_document(\"");
  timer_name.append_string(opened_path.value);
  timer_name.append(u"\")");
  qn_trace_timer timer(timer_name.c_str());

  child = std::make_unique<qndocument>();
  trace_memo.forget();
  child->get_eval_context().link(&parent);
  child->set_key_match_mode(parent.get_key_match_mode());
  child->inherit_roots(parent);

  const bool features = fp != nullptr && fp->get_type() == qndata::kind_text &&
                        fp->get_string_object()->value.equals_text(features_placeholder);
  qn_library_file* library = features ? nullptr : parent.get_library_holder().get_open_library();
  qnstring path;
  bool confined = true;
  if (features) {
    qn_wstring feature_file;
    if (kind == 2 && qn_get_features_3d_file(feature_file)) path.value = feature_file;
  } else {
    compute_file_path(parent, path, library != nullptr);
  }
  {
    suppress_password_scope suppress;
    child->get_library_holder().clear();
    qn_wstring open_path(path.value);
    if (library != nullptr) {
      child->get_library_holder().set_open_library(library);
      qnstring inside;
      qn_resolve_library_path(inside, parent, opened_path.value);
      child->get_library_holder().path.value = inside.value;
    } else if (!features && !path.value.empty()) {
      confined = qn_confine_document_path(parent, path.value, open_path, result);
    }
    if (confined) open_once(session, open_path, result);
    resolved_path = path.value;
  }
  if (result.code == 1) {
    after_open(parent, evaluate, assign);
  } else {
    close_child();
  }
  return qn_report_result(result, "qnexternaldoc::do_open_document");
}

void qnexternaldoc::open_once(qn_insert_session& session, const qn_wstring& path, qn_result& result) {
  // A file inserted again in the same evaluation is not read again: the document is read from the
  // content the first read kept, and from the third insert on a copy of what that gave is what reading
  // the file gives, the text coding its header sets included.
  const bool from_file = child->get_library() == nullptr;
  const bool cached = session.is_active() && from_file;
  if (const qndocument* read = cached ? session.find(path) : nullptr) {
    child->take_opened(*read);
    qn_set_string_coding_mode(session.coding_of(path));
    result.set_ok();
    return;
  }
  if (const std::vector<unsigned char>* content = cached ? session.find_content(path) : nullptr) {
    result = child->open(path.c_str(), content);
    if (result.code == 1) session.keep(path, *child);
    return;
  }
  // A file read before in this process and the same on disk since is decoded from what that read kept.
  qn_inserted_file_cache& files = qn_inserted_file_cache::instance();
  qn_inserted_file_cache::identity identity;
  const bool identified = from_file && qn_inserted_file_cache::identify(path, identity);
  std::shared_ptr<const std::vector<unsigned char>> decoded = identified ? files.find(path, identity) : nullptr;
  if (decoded) {
    result = child->open(path.c_str(), decoded.get());
  } else {
    std::vector<unsigned char> content;
    result = child->open(path.c_str(), nullptr, identified || cached ? &content : nullptr);
    if (result.code == 1 && !content.empty()) {
      decoded = identified ? files.keep(path, identity, std::move(content))
                           : std::make_shared<const std::vector<unsigned char>>(std::move(content));
    }
  }
  if (!cached || result.code != 1) return;
  // An empty file gives no content: its document is kept instead.
  if (decoded) {
    session.keep_content(path, std::move(decoded));
  } else {
    session.keep(path, *child);
  }
}

qndocument* qnexternaldoc::after_open(qndocument& parent, bool evaluate, bool assign) {
  if (!child) return nullptr;
  const int32_t kind = get_id()->value;
  if (kind == 2 || kind == 20) {
    qn_document_properties* properties = child->get_properties();
    properties->holder_set = 0;
    if (qnvariant* material = get_material(parent)) {
      read_color(*material, parent, properties->values.color);
      properties->holder_set = 1;
    }
    properties->inherited_present = 0;
    if (parent.get_properties()->be1_value() != 0) {
      properties->inherited_value = 1;
      properties->inherited_present = 1;
    }
  }
  if (assign) do_assign_variable_values(parent);
  if (evaluate) {
    qn_list_cursor presets;
    std::vector<std::unique_ptr<qndata>> selections;
    get_selections(selections, true);
    if (!selections.empty()) build_presets(parent, selections, presets);
    qn_wstring list_name;
    qnlistVariableAssignments* assignments = get_assignment_list(parent, list_name);
    qn_question_recorder recorder(&presets, assignments, &parent);
    child->evaluate(recorder, qn_wstring(), false);
  }
  return child.get();
}

qndocument* qnexternaldoc::get_opened_document(qndocument& parent, qn_result& result, bool evaluate, bool assign) {
  result = do_open_document(parent, evaluate, assign);
  return result.code == 1 ? child.get() : nullptr;
}

qndocument* qnexternaldoc::open_with_selections(qndocument& parent, qn_result& result, qn_list_cursor& presets) {
  result = do_open_document(parent, false, true);
  if (result.code != 1) return nullptr;
  std::vector<std::unique_ptr<qndata>> selections;
  get_selections(selections, true);
  build_presets(parent, selections, presets);
  return child.get();
}

qnlistVariableAssignments* qnexternaldoc::get_assignment_list(qndocument& parent, qn_wstring& list_name) {
  list_name.clear();
  qnreference* asss = get_asss();
  if (asss == nullptr || asss->is_empty()) return nullptr;
  qnvariant* set = parent.get_assignment_by_reference(*asss);
  if (set == nullptr) return nullptr;
  list_name = qn_record_name_text(set);
  auto* list = qn_object_cast<qnlist>(set->get_slot(1, "dat", QN_CLASS_LIST), QN_CLASS_LIST);
  if (list == nullptr) return nullptr;
  auto* assignments = qn_exact_cast<qnlistVariableAssignments>(list);
  if (assignments != nullptr) return assignments;
  // Lists read from a file are plain lists with the same items: the record takes a typed copy in their
  // place once, rather than treating a plain list as the derived class.
  const int32_t position = set->find_by_name("dat");
  if (position < 0) return nullptr;
  auto* typed = new qnlistVariableAssignments();
  typed->assign(*list);
  set->get_items().set_item(position, typed, true);
  return typed;
}

qnvariant* qnexternaldoc::get_material(qndocument& parent) {
  qnreference* matr = get_matr();
  return matr != nullptr && !matr->is_empty() ? parent.get_material_by_reference(*matr) : nullptr;
}

void qnexternaldoc::get_selections(std::vector<std::unique_ptr<qndata>>& out, bool with_path_parts) {
  out.clear();
  if (with_path_parts) {
    for (const auto& data : selection_data) out.emplace_back(static_cast<qndata*>(data->clone()));
  }
  qnlist* sel = get_sel();
  for (int32_t i = 0; sel != nullptr && i < sel->get_count(); ++i) {
    if (auto* data = dynamic_cast<qndata*>(sel->get_item(i))) out.emplace_back(static_cast<qndata*>(data->clone()));
  }
}

void qnexternaldoc::build_presets(qndocument& parent, const std::vector<std::unique_ptr<qndata>>& selections,
                                  qn_list_cursor& out) {
  for (const auto& data : selections) {
    qnstring text;
    if (data->get_solved_text(parent, text, false, nullptr).code != 1) continue;
    qnpran preset(data->get_source_text().c_str());
    preset.value.value = text.value;
    preset.flag = data->is_text(parent, nullptr) ? 1 : 0;
    out.append(&preset);
  }
}

qn_result qnexternaldoc::do_assign_variable_values(qndocument& parent) {
  qn_wstring list_name;
  qnlistVariableAssignments* assignments = get_assignment_list(parent, list_name);
  if (!child || assignments == nullptr) return qn_result();
  return qn_report_result(assign_values_from(parent, *assignments, nullptr),
                          "qnexternaldoc::do_assign_variable_values");
}

qn_result qnexternaldoc::assign_values_from(qndocument& value_document, qnlistVariableAssignments& assignments,
                                            qndocument* grandparent) {
  if (!child) return qn_result();
  qntable_variables* variables = child->get_variables();
  if (grandparent != nullptr) {
    variables->set_cur_values(*child, &assignments, value_document, *grandparent->get_variables());
  } else {
    variables->set_cur_values(*child, &assignments, value_document);
  }
  if (get_id()->value != 3) {
    // The values a parent assigns also select the line of the child's own value table.
    qnreference* vtab = child->get_properties()->get_vtab();
    qnexternaldoc* table_insert = vtab != nullptr && !vtab->is_empty() ? child->get_external_doc(*vtab) : nullptr;
    if (table_insert == nullptr || table_insert->get_id()->value != 3) return qn_result();
    qn_result opened;
    table_insert->get_opened_document(*child, opened, false, false);
    return table_insert->assign_values_from(value_document, assignments, child.get());
  }
  qnvariable* selector = child->get_variable(0);
  if (selector == nullptr) return qn_result();
  const int32_t position = assignments.find_position(value_document, selector->get_name_text());
  qnvariant* assignment = position >= 0 ? qn_record_cast(assignments.get_item(position)) : nullptr;
  qndata* data = assignment != nullptr ? get_dat_slot(*assignment) : nullptr;
  qnstring text;
  if (data != nullptr) data->get_solved_text(value_document, text, false, nullptr);
  if (text.value.empty()) return qn_result();
  selector->get_dat()->set_string(text.value);
  qn_string_translation translation;
  translation.text = text.value;
  selector->set_answer_text(*child, text.value, translation);
  auto* table = qn_exact_cast<qnValuetable>(child->get_values());
  const int32_t row = table != nullptr ? table->find_row_by_key(*child, text.value) : -1;
  if (row < 0) return qn_result();
  variables->assign_line(*child, table->get_row(row));
  traced = 1;
  if (grandparent != nullptr) {
    grandparent->get_variables()->assign_by_name(*grandparent, *child->get_variables(), *child);
  }
  return qn_result();
}

qnvariable* qnexternaldoc::get_child_variable(qndocument& parent, const qn_wstring& name_text, qn_result& result,
                                              bool keep_traced) {
  bool evaluate = false;
  if (!child || traced == 0) {
    traced = 1;
    evaluate = !keep_traced;
  }
  result = do_open_document(parent, evaluate, false);
  qnvariable* variable = nullptr;
  if (result.code == 1 && child) variable = child->get_variables()->find_by_text(name_text);
  if (variable == nullptr && result.code == 1) {
    result.code = -44;
    qn_wstring message(u"variablename: \"");
    message.append_string(name_text);
    message.append(u"\"");
    result.set_message(message);
  }
  return variable;
}

qn_result qnexternaldoc::get_child_variable_value(qndocument& parent, const qn_wstring& name_text, bool keep_traced,
                                                  bool& is_text, qnfloat& value, qnstring& text,
                                                  qn_string_translation& translation, qnformula* dependency) {
  (void)dependency;
  is_text = false;
  value.value = 0.0;
  text.reset();
  translation = qn_string_translation();
  qn_result result;
  qnvariable* variable = get_child_variable(parent, name_text, result, keep_traced);
  if (!child) {
    if (result.code == 1 || result.code == -44) result.code = -45;
    return result;
  }
  if (variable == nullptr) return result;
  is_text = variable->is_text(*child, nullptr);
  if (is_text) return variable->get_text(*child, text, translation, nullptr);
  return variable->get_number(*child, value, nullptr);
}

}  // namespace qnlab
