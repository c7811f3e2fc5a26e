// Products made from kernel documents: opening, roots, evaluation, language.
#include "outside/kernel_library/model/document_model.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "kernel/base/qn_folders.h"
#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qn_library_file.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_formula_list.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"
#include "outside/kernel_library/core/api_diagnostics.h"
#include "outside/kernel_library/core/api_text.h"
#include "outside/kernel_library/model/model_geometry.h"
#include "platform/path_lookup.h"

namespace qnlab::qnapi {
namespace {

// Takes its text by value, so the caller's string keeps its backslashes; the path searches below
// look only for "/".
std::u16string slashed(std::u16string text) {
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return text;
}

// Only a dot in the last path part counts: in "a.b/clamp" the last dot (1) lies before the slash
// (3), so there is no extension. The "+ 1" also rules out a dot that directly follows the slash,
// as in "parts/.hidden".
bool has_extension(const std::u16string& path) {
  const std::size_t slash = path.rfind(u'/');
  const std::size_t dot = path.rfind(u'.');
  return dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash + 1);
}

// The names a model may be known by: as given, or without an extension ".qn3" first, then ".qna".
std::vector<std::u16string> candidate_names(const std::u16string& name) {
  if (has_extension(name)) return {name};
  return {name + u".qn3", name + u".qna"};
}

// The type is taken from the name alone, before anything is opened. The scene walk turns the same
// two types, 1 and 7, into sub-products.
bool loadable_type(const std::u16string& name) {
  const std::int32_t type = qndocument::get_type_by_path(qn_wstring(name.c_str()));
  return type == 1 || type == 7;
}

// An existing file, its name matched without regard to case when it is not there as written.
std::optional<std::filesystem::path> existing_file(const std::u16string& name) {
  const std::filesystem::path given(to_utf8(name));
  // Passing an error code keeps the file checks from throwing: a path that can't be read just
  // counts as not found.
  std::error_code error;
  if (std::filesystem::is_regular_file(given, error)) return given;
  // The case-blind search needs an existing folder to start from: the root of an absolute path, or
  // the current folder for a relative one.
  const auto found = given.is_absolute()
                         ? platform::find_path_ignoring_case(given.root_path(), given.relative_path().string())
                         : platform::find_path_ignoring_case(".", given.string());
  if (found && std::filesystem::is_regular_file(*found, error)) return found;
  return std::nullopt;
}

// The folder inserted files may come from: the nearest enclosing "CAD" folder, else the file's own.
std::filesystem::path model_root(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(file, error);
  if (error) return file.parent_path();
  for (std::filesystem::path folder = real.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
    if (platform::equal_ignoring_case(folder.filename().string(), "CAD")) return folder;
  }
  return real.parent_path();
}

// Makes the kernel's own feature folder a root next to the model's. When the kernel can't name
// that folder, no root is added.
void add_feature_root(qndocument& document) {
  qn_wstring folder;
  qn_astring narrow;
  if (qn_get_features_3d_path(folder)) document.add_document_root(std::filesystem::path(folder.to_narrow(narrow)));
}

// Every formula of the document and of the documents it has open forgets its cached value.
void invalidate_all(qndocument& document, int depth = 0) {
  document.invalidate_formulas();
  if (depth > kMaxSubProductDepth * 4) return;
  qn_document_list* inserts = document.get_inserts();
  for (std::int32_t i = 0; i < inserts->get_count(); ++i) {
    qnexternaldoc* insert = inserts->get_insert(i);
    if (insert != nullptr && insert->get_child() != nullptr) invalidate_all(*insert->get_child(), depth + 1);
  }
}

// ISO 639-2/T codes that differ from the bibliographic ones the kernel knows.
int language_id(const std::string& code) {
  static const std::pair<const char*, const char*> terminology[] = {
      {"deu", "ger"}, {"fra", "fre"}, {"nld", "dut"}, {"ces", "cze"}, {"zho", "chi"}, {"ell", "gre"}, {"fas", "per"},
      {"isl", "ice"}, {"mkd", "mac"}, {"msa", "may"}, {"ron", "rum"}, {"slk", "slo"}, {"sqi", "alb"}, {"hye", "arm"},
      {"eus", "baq"}, {"mya", "bur"}, {"kat", "geo"}, {"bod", "tib"}, {"cym", "wel"}};
  const std::string lower = ascii_lower(code);
  for (const auto& [t, b] : terminology) {
    if (lower == t) return qn_kernel_tools::qn_language_id_from_code(b);
  }
  return qn_kernel_tools::qn_language_id_from_code(lower.c_str());
}

// Entities of kind 500 carry their own feature insert, which the evaluation does not trace: traced here with
// the same recorder, so that their unassigned parameters are asked like those of other feature inserts.
void trace_own_features(qndocument& document, qn_question_recorder& recorder, const qn_wstring& prefix) {
  qnlist* entities = document.get_entities();
  for (std::int32_t i = 0; entities != nullptr && i < entities->get_count(); ++i) {
    auto* entity = dynamic_cast<qnvariant*>(entities->get_item(i));
    if (entity == nullptr || get_id_slot(*entity)->value != 500) continue;
    qnexternaldoc* insert = get_ex(*entity);
    // Cleared before the condition is tested, so a flag from an earlier evaluation can't survive
    // when the entity is now switched off or its trace fails. The scene walk reads this flag to
    // choose between the traced child and opening the insert itself.
    insert->traced = 0;
    if (!evaluate_condition(*entity, document)) continue;
    if (document.do_trace_insert(recorder, insert, prefix, qn_record_name_text(entity)).code == 1) {
      insert->traced = 1;
    }
  }
}

}  // namespace

// Defined here because the header only declares qndocument, and destroying the unique_ptr to it
// needs the full type.
document_model::~document_model() = default;

// The private constructor rules out make_unique. A model that fails to load is freed here and
// never reaches the caller.
std::unique_ptr<document_model> document_model::open(const std::u16string& model_file, const std::u16string& library) {
  std::unique_ptr<document_model> model(new document_model());
  model->file_ = slashed(model_file);
  model->library_ = slashed(library);
  if (!model->load()) return nullptr;
  return model;
}

// Starts from a fresh document and opens the first candidate name that has a loadable type and
// exists, either as a file or as an item of the library. The roots for inserted files are added
// only after the document has opened.
bool document_model::load() {
  document_ = std::make_unique<qndocument>();
  if (library_.empty()) {
    for (const std::u16string& name : candidate_names(file_)) {
      if (!loadable_type(name)) continue;
      const auto found = existing_file(name);
      if (!found) continue;
      // A candidate that exists but does not open ends the load: ".qna" is tried only when the
      // ".qn3" file is missing, not when it is broken.
      if (document_->open(qn_wstring(found->string().c_str()).c_str()).code != 1) return false;
      document_->add_document_root(model_root(*found));
      add_feature_root(*document_);
      return true;
    }
    return false;
  }
  const auto container = existing_file(library_);
  if (!container) return false;
  // The library is opened in the document's own holder, and the item name is set there before the
  // document is opened by that name.
  qn_library_holder& holder = document_->get_library_holder();
  if (!holder.open(qn_wstring(container->string().c_str())) || holder.get_open_library() == nullptr) return false;
  for (const std::u16string& name : candidate_names(file_)) {
    if (!loadable_type(name) || holder.get_open_library()->find_item(qn_wstring(name.c_str())) == nullptr) continue;
    holder.path.value = qn_wstring(name.c_str());
    if (document_->open(name.c_str()).code != 1) return false;
    // With a library the root is simply the folder of the container file; no enclosing "CAD"
    // folder is looked for.
    document_->add_document_root(container->parent_path());
    add_feature_root(*document_);
    return true;
  }
  return false;
}

std::unique_ptr<product_model> document_model::clone() const {
  // The documents' state follows from the answers: the copy opens the same file and replays them.
  std::unique_ptr<document_model> copy(new document_model());
  copy->file_ = file_;
  copy->library_ = library_;
  copy->language_id_ = language_id_;
  copy->country_id_ = country_id_;
  copy->questions_ = questions_;
  // Whatever load() left behind is replaced by an empty document, so that document_ is never null
  // and the evaluation below can run.
  if (!copy->load()) {
    // The file went away: the copy keeps the answers and shows nothing.
    copy->document_ = std::make_unique<qndocument>();
  }
  // Replays the copied answers under the same prefix and details, which also fills the copy's own
  // errors.
  copy->evaluate(prefix_, details_);
  return copy;
}

// A language id of 0 forces the country to 0 too, so a country never stands without a language.
// Both ids reach the document only at the next evaluation.
void document_model::set_language(const std::string& language, const std::string& country) {
  language_id_ = language_id(language);
  country_id_ = language_id_ == 0 ? 0 : qn_kernel_tools::qn_country_id_from_code(country.c_str());
}

void document_model::use_language_tag(const std::string& tag) { language_tag_ = tag; }

namespace {

// The locale tags of the document's translations and of those of the documents it has open.
void collect_tags(qndocument& document, std::vector<std::string>& tags, int depth) {
  qn_text_table_list* tables = document.get_text_translations();
  for (std::int32_t i = 0; tables != nullptr && i < tables->get_count(); ++i) {
    auto* table = dynamic_cast<qnvariant*>(tables->get_item(i));
    auto* tag = table == nullptr ? nullptr : dynamic_cast<qnstring*>(table->get_slot(0, "cla", QN_CLASS_STRING));
    qn_astring narrow;
    if (tag == nullptr || tag->value.empty()) continue;
    const std::string text = tag->value.to_narrow(narrow);
    if (std::find(tags.begin(), tags.end(), text) == tags.end()) tags.push_back(text);
  }
  if (depth > kMaxSubProductDepth * 4) return;
  qn_document_list* inserts = document.get_inserts();
  for (std::int32_t i = 0; i < inserts->get_count(); ++i) {
    qnexternaldoc* insert = inserts->get_insert(i);
    if (insert != nullptr && insert->get_child() != nullptr) collect_tags(*insert->get_child(), tags, depth + 1);
  }
}

}  // namespace

std::vector<std::string> document_model::translation_tags() {
  std::vector<std::string> tags;
  collect_tags(*document_, tags, 0);
  return tags;
}

// Passes language and details to the document, replays the answers through its recorder and takes
// back the resulting question list. The order matters: context and answers must be in place, and
// cached values dropped, before the formulas are evaluated.
void document_model::evaluate(const qn_wstring& prefix, const qn_wstring& details) {
  prefix_ = prefix;
  details_ = details;
  qn_eval_context& context = document_->get_eval_context();
  // Local copies, so that a language tag overrides the product's language for this run without
  // changing the stored ids; an empty tag later brings them back.
  std::int32_t language = language_id_;
  std::int32_t country = country_id_;
  if (!language_tag_.empty()) qn_kernel_tools::qn_parse_locale_tag(language_tag_.c_str(), language, country);
  context.set_language(language, country);
  context.set_named_value(qn_wstring(u"Details"), details);
  qn_question_recorder& recorder = document_->get_recorder();
  recorder.reset(true, true);
  // The answers go into the recorder and the questions come back without copying the list.
  recorder.recorded.swap(questions_);
  // The replay starts at the first answer, and the same recorder goes on into the own features
  // afterwards, so their questions follow those of the document.
  recorder.position = 0;
  // Values cached under earlier answers, another language or other details would otherwise be used
  // again.
  invalidate_all(*document_);
  document_->evaluate(recorder, prefix, true);
  trace_own_features(*document_, recorder, prefix);
  recorder.truncate();
  // Cleared before the swap, so the recorder is left with an empty list and not with stale
  // questions.
  questions_.clear();
  questions_.swap(recorder.recorded);
  errors_ = recorder.errors;
  if (log_enabled()) {
    for (std::int32_t i = 0; i < errors_.size(); ++i) {
      log_line("ERROR " + to_utf8(file_) + ": " + to_utf8(errors_.item_at(i)->get_answer_text(false).c_str()));
    }
  }
}

// A text variable gives its text as it is; any other is solved as a number and formatted by
// number_text.
std::u16string document_model::variable_text(const char16_t* name) {
  qnvariable* variable = document_->get_variables()->find_by_text(qn_wstring(name));
  if (variable == nullptr) return u"0";
  qnstring text;
  qn_string_translation translation;
  if (variable->is_text(*document_, nullptr)) {
    variable->get_text(*document_, text, translation, nullptr);
    return text.value.c_str();
  }
  qnfloat number;
  variable->get_number(*document_, number, nullptr);
  return to_utf16(number_text(number.value));
}

// Reads the document as the last evaluation left it and does not evaluate again, so changed
// answers show only after evaluate().
void document_model::build_scene(qnGeomScene& scene, const qnGeomMatrix4x4& placement) {
  add_document_products(scene, *document_, placement);
}

}  // namespace qnlab::qnapi
