// The assembly's question list and the answers to it, on document models.
#include "outside/kernel_library/model/document_driver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qnvariabledefinition.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "outside/kernel_library/core/api_diagnostics.h"
#include "outside/kernel_library/core/api_text.h"
#include "outside/kernel_library/core/model_driver.h"
#include "outside/kernel_library/model/document_model.h"

namespace qnlab::qnapi {
namespace {

document_model* model_of(product& p) { return dynamic_cast<document_model*>(p.model.get()); }

// Product 1 names its questions without a prefix, product K after it with "pK".
qn_wstring prefix_of(std::size_t index) {
  if (index == 0) return {};
  std::string name = "p";
  name += std::to_string(index + 1);
  return qn_wstring(name.c_str());
}

qn_string_translation translated(const qn_wstring& text) {
  qn_string_translation translation;
  translation.text = text;
  return translation;
}

// Block items: no group, the same name, plain and translated text in every language.
qnQuestAnswItem block_value(const char16_t* name, const qn_wstring& value, double minimum, double default_value,
                            double maximum) {
  qnQuestAnswItem item;
  const qn_wstring text(name);
  item.init_value(name, value, qn_answer_lists(), translated(text), translated(value), false);
  item.set_range(minimum, default_value, maximum);
  item.set_name(u"", name);
  return item;
}

qnQuestAnswItem block_text(const char16_t* name, const qn_wstring& value) {
  qnQuestAnswItem item;
  item.init_text(name, value, qn_answer_lists(), translated(qn_wstring(name)), translated(value));
  item.set_name(u"", name);
  return item;
}

qnQuestAnswItem heading(const qn_wstring& name, const qn_wstring& text) {
  qnQuestAnswItem item;
  item.init_group(text.c_str(), qn_wstring(), qn_answer_lists(), translated(text), translated(qn_wstring()));
  item.set_name(u"", name.c_str());
  return item;
}

bool is_error_line(const qnQuestAnswItem& item) {
  return item.get_kind() == qnQuestAnswItem::kind_text && item.get_name().empty() &&
         item.get_question_text(false).equals_text(u"ERROR");
}

// A block answer of the list as it stands, else the default.
qn_wstring block_answer(const assembly& target, std::int32_t index, const char16_t* name, const char16_t* fallback) {
  const qnQuestAnswItem* item = target.questions.item_at(index);
  if (item == nullptr || !item->get_name().equals_text(name)) return qn_wstring(fallback);
  return item->get_answer_text(false);
}

qn_wstring details_of(const assembly& target) { return block_answer(target, block_details, u"Details", u"1"); }

struct slice {
  std::size_t product = 0;
  std::int32_t start = 0;
  std::int32_t count = 0;
};

// Where each product's questions stand in the assembly's list.
std::vector<slice> layout(assembly& target) {
  std::vector<slice> slices;
  std::int32_t start = block_size;
  const bool headed = target.products.size() > 1;
  for (std::size_t k = 0; k < target.products.size(); ++k) {
    document_model* model = model_of(target.products[k]);
    if (headed) ++start;
    const std::int32_t count = model == nullptr ? 0 : model->questions().size();
    slices.push_back({k, start, count});
    start += count;
  }
  return slices;
}

std::optional<slice> slice_of(assembly& target, const product& p) {
  for (const slice& s : layout(target)) {
    if (&target.products[s.product] == &p) return s;
  }
  return std::nullopt;
}

// The list callers see: the block, every product's questions (headed when there are several), the errors.
void rebuild(assembly& target) {
  target.scene_stale = true;
  // Without products there is nothing to ask, not even the block.
  if (target.products.empty()) {
    target.questions.clear();
    return;
  }
  const qn_wstring drawing_mode = block_answer(target, block_drawing_mode, u"DrawingMode", u"0");
  const qn_wstring details = details_of(target);
  document_model* first = target.products.empty() ? nullptr : model_of(target.products.front());
  const qn_wstring dim_sketch(first == nullptr ? u"0" : first->variable_text(u"DimSketch").c_str());
  const qn_wstring save_config(first == nullptr ? u"0" : first->variable_text(u"SaveConfig").c_str());
  // Written over the list as it stands (its answers were read above): an answer change rebuilds a list of
  // the same questions, whose texts then fit the buffers they had, instead of allocating every text again.
  qnQuestAnswList& list = target.questions;
  std::int32_t next = 0;
  const auto put = [&list, &next](const qnQuestAnswItem& item) {
    if (next < list.size()) {
      list.set_item(next, item);
    } else {
      list.add(item);
    }
    ++next;
  };
  put(block_value(u"DrawingMode", drawing_mode, 0, 0, 1));
  put(block_text(u"DimSketch", dim_sketch));
  put(block_text(u"SaveConfig", save_config));
  put(block_value(u"Details", details, 1, 1, 3));
  put(heading(qn_wstring(u"InternalParameters"), qn_wstring(u"InternalParameters")));
  const bool headed = target.products.size() > 1;
  for (std::size_t k = 0; k < target.products.size(); ++k) {
    document_model* model = model_of(target.products[k]);
    if (headed) {
      qn_wstring name(prefix_of(k));
      if (name.empty()) name.assign(u"p1");
      put(heading(name, qn_wstring(target.products[k].model_file.c_str())));
    }
    if (model == nullptr) continue;
    for (std::int32_t i = 0; i < model->questions().size(); ++i) put(*model->questions().item_at(i));
  }
  for (auto& p : target.products) {
    document_model* model = model_of(p);
    if (model == nullptr) continue;
    for (std::int32_t i = 0; i < model->errors().size(); ++i) put(*model->errors().item_at(i));
  }
  list.truncate(next);
}

void evaluate_all(assembly& target) {
  const qn_wstring details = details_of(target);
  for (std::size_t k = 0; k < target.products.size(); ++k) {
    if (document_model* model = model_of(target.products[k])) model->evaluate(prefix_of(k), details);
  }
}

// The value of a choice whose display text, in another language of the document, is text: one evaluation per
// language.
std::optional<qn_wstring> value_in_other_language(document_model& model, std::int32_t local, const qn_wstring& text) {
  std::optional<qn_wstring> value;
  for (const std::string& tag : model.translation_tags()) {
    model.use_language_tag(tag);
    model.evaluate_again();
    const qnQuestAnswItem* item = model.questions().item_at(local);
    if (item == nullptr) continue;
    qnQuestAnswItem probe(*item);
    if (probe.set_answer(text.c_str(), true)) {
      value = probe.get_answer_text(false);
      break;
    }
  }
  model.use_language_tag({});
  model.evaluate_again();
  return value;
}

enum class field_result { accepted, refused };

bool number_text_ok(qn_wstring text) {
  text.replace_char(u',', u'.');
  return !text.empty() && qnfloat::is_number_text(text.c_str(), false);
}

// One field of an answers text applied to item index of the assembly's list.
field_result apply_field(assembly& target, std::int32_t index, const std::u16string& field) {
  const qnQuestAnswItem* item = target.questions.item_at(index);
  if (field.empty() || item == nullptr) return field_result::accepted;
  const std::int32_t kind = item->get_kind();
  if (kind == qnQuestAnswItem::kind_text || kind == qnQuestAnswItem::kind_group ||
      kind == qnQuestAnswItem::kind_info_heading) {
    return field_result::accepted;
  }
  const qn_wstring text(field.c_str());
  if (index < block_size) {
    if (!number_text_ok(text)) return field_result::refused;
    qnQuestAnswItem copy(*item);
    const qn_wstring before = copy.get_answer_text(false);
    copy.set_answer(text.c_str(), false);
    target.questions.set_item(index, copy);
    if (index == block_details && !before.equals(copy.get_answer_text(false))) {
      evaluate_all(target);
      rebuild(target);
    }
    target.scene_stale = true;
    return field_result::accepted;
  }
  for (const slice& s : layout(target)) {
    if (index < s.start || index >= s.start + s.count) continue;
    document_model* model = model_of(target.products[s.product]);
    const std::int32_t local = index - s.start;
    qnQuestAnswItem copy(*model->questions().item_at(local));
    if (kind == qnQuestAnswItem::kind_value && copy.has_range() && !number_text_ok(text)) {
      return field_result::refused;
    }
    const qn_wstring before = copy.get_answer_text(false);
    const bool state_before = copy.get_state_flag();
    bool accepted = copy.set_answer(text.c_str(), false);
    if (!accepted && (kind == qnQuestAnswItem::kind_choice || kind == qnQuestAnswItem::kind_table_choice)) {
      const std::optional<qn_wstring> value = value_in_other_language(*model, local, text);
      if (value) {
        copy = *model->questions().item_at(local);
        accepted = copy.set_answer(value->c_str(), false);
      }
    }
    if (!accepted) return field_result::refused;
    if (before.equals(copy.get_answer_text(false)) && state_before == copy.get_state_flag()) {
      return field_result::accepted;
    }
    model->questions().set_item(local, copy);
    model->evaluate_again();
    rebuild(target);
    return field_result::accepted;
  }
  return field_result::accepted;
}

// The item of the range named by name: its full name, else its name, else its plain question text.
std::int32_t find_named(const assembly& target, std::int32_t start, std::int32_t count, const qn_wstring& name) {
  for (int pass = 0; pass < 3; ++pass) {
    for (std::int32_t i = start; i < start + count; ++i) {
      const qnQuestAnswItem* item = target.questions.item_at(i);
      if (item == nullptr || is_error_line(*item)) continue;
      qn_wstring candidate;
      if (pass == 0) {
        item->get_full_name(candidate, true);
      } else if (pass == 1) {
        candidate = item->get_name();
      } else {
        candidate = item->get_question_text(false);
      }
      if (!candidate.empty() && candidate.equals(name)) return i;
    }
  }
  return -1;
}

// What an answers text may change: the whole list, or one product's slice.
struct domain {
  std::int32_t start = 0;
  std::int32_t count = 0;
};

domain domain_of(assembly& target, product* only) {
  if (only == nullptr) return {0, target.questions.size()};
  const std::optional<slice> s = slice_of(target, *only);
  return s ? domain{s->start, s->count} : domain{};
}

// The answers as they stand, to put back when an answers text goes past its questions.
class answers_snapshot {
 public:
  explicit answers_snapshot(assembly& target) : target_(target), list_(target.questions) {
    for (auto& p : target.products) {
      document_model* model = model_of(p);
      answers_.push_back(model == nullptr ? qnQuestAnswList() : model->questions());
    }
  }
  void restore() {
    target_.questions = list_;
    for (std::size_t k = 0; k < target_.products.size() && k < answers_.size(); ++k) {
      if (document_model* model = model_of(target_.products[k])) model->questions() = answers_[k];
    }
    evaluate_all(target_);
    rebuild(target_);
  }

 private:
  assembly& target_;
  qnQuestAnswList list_;
  std::vector<qnQuestAnswList> answers_;
};

std::vector<std::u16string> split_fields(std::u16string text) {
  while (!text.empty() &&
         (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r' || text.back() == u'\n')) {
    text.pop_back();
  }
  std::vector<std::u16string> fields;
  if (text.empty()) return fields;
  std::size_t begin = 0;
  while (true) {
    const std::size_t bar = text.find(u'|', begin);
    fields.push_back(text.substr(begin, bar == std::u16string::npos ? std::u16string::npos : bar - begin));
    if (bar == std::u16string::npos) break;
    begin = bar + 1;
  }
  while (!fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

int apply_by_name(assembly& target, product* only, const std::vector<std::u16string>& fields) {
  std::vector<std::pair<qn_wstring, std::u16string>> pending;
  for (const std::u16string& field : fields) {
    if (field.empty()) continue;
    const std::size_t equals = field.find(u'=');
    pending.emplace_back(qn_wstring(field.substr(0, equals).c_str()), field.substr(equals + 1));
  }
  bool refused = false;
  // A name absent now may appear once an earlier answer has changed the list.
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const domain d = domain_of(target, only);
      const std::int32_t index = find_named(target, d.start, d.count, it->first);
      if (index < 0) {
        ++it;
        continue;
      }
      if (apply_field(target, index, it->second) == field_result::refused) refused = true;
      it = pending.erase(it);
      progress = true;
    }
  }
  if (!pending.empty() && log_enabled()) {
    for (const auto& [name, value] : pending) log_line("answer refused, no question named " + to_utf8(name.c_str()));
  }
  return refused || !pending.empty() ? 0 : 1;
}

bool named_form(assembly& target, product* only, const std::vector<std::u16string>& fields) {
  const std::u16string* first = nullptr;
  for (const std::u16string& field : fields) {
    if (field.empty()) continue;
    if (field.find(u'=') == std::u16string::npos) return false;
    if (first == nullptr) first = &field;
  }
  if (first == nullptr) return false;
  const domain d = domain_of(target, only);
  return find_named(target, d.start, d.count, qn_wstring(first->substr(0, first->find(u'=')).c_str())) >= 0;
}

// The part of a question's group after the product prefix ("p2.vt" gives "vt").
qn_wstring group_without_prefix(const qn_wstring& group, const qn_wstring& prefix) {
  if (prefix.empty()) return group;
  if (group.equals(prefix)) return {};
  qn_wstring head;
  group.left(head, prefix.length() + 1);
  qn_wstring with_dot(prefix);
  with_dot.append(u".");
  if (!head.equals(with_dot)) return group;
  qn_wstring rest;
  group.right_from(rest, prefix.length() + 1);
  return rest;
}

// "pK" followed by the end or a dot, K digits.
bool starts_with_product_prefix(const qn_wstring& text) {
  if (text.length() < 2 || text.char_at(0) != u'p' || text.char_at(1) < u'0' || text.char_at(1) > u'9') return false;
  int i = 1;
  while (i < text.length() && text.char_at(i) >= u'0' && text.char_at(i) <= u'9') ++i;
  return i == text.length() || text.char_at(i) == u'.';
}

// The heading the list puts in front of each product when there are several.
bool is_product_heading(const qnQuestAnswItem& item) {
  return item.get_kind() == qnQuestAnswItem::kind_group && item.get_group().empty() &&
         starts_with_product_prefix(item.get_name());
}

bool in_product_group(const qnQuestAnswItem& item, std::size_t k) {
  const qn_wstring& group = item.get_group();
  if (k > 0) {
    const qn_wstring prefix = prefix_of(k);
    return group.equals(prefix) || !group_without_prefix(group, prefix).equals(group);
  }
  // Product 1's groups carry no "pK" prefix.
  return !starts_with_product_prefix(group);
}

// Rotations about X, Y, Z (degrees), translation and scale of a placement made of such steps.
struct placement_steps {
  double rx = 0, ry = 0, rz = 0, tx = 0, ty = 0, tz = 0, sc = 1;
};

placement_steps steps_of(const qnGeomMatrix4x4& m) {
  placement_steps steps;
  steps.sc = std::sqrt(m.get(0) * m.get(0) + m.get(4) * m.get(4) + m.get(8) * m.get(8));
  if (!(steps.sc > 0)) steps.sc = 1;
  auto r = [&](int row, int column) { return m.get(row * 4 + column) / steps.sc; };
  constexpr double degrees = 180 / 3.14159265358979323846;
  // M = S T Rz Ry Rx.
  steps.ry = std::asin(std::clamp(-r(2, 0), -1.0, 1.0)) * degrees;
  steps.rx = std::atan2(r(2, 1), r(2, 2)) * degrees;
  steps.rz = std::atan2(r(1, 0), r(0, 0)) * degrees;
  steps.tx = m.get(3) / steps.sc;
  steps.ty = m.get(7) / steps.sc;
  steps.tz = m.get(11) / steps.sc;
  return steps;
}

// The model's path as the saved document names it: relative to the saved file's folder when below it.
std::u16string insert_path(document_model& model, const std::filesystem::path& folder) {
  std::error_code error;
  auto relative_to = [&](const std::u16string& file) -> std::u16string {
    const std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(to_utf8(file)), error);
    if (error) return file;
    const std::filesystem::path relative = real.lexically_relative(folder);
    return to_utf16(relative.empty() ? real.string() : relative.generic_string());
  };
  if (model.library().empty()) return relative_to(model.document().get_file_path()->value.c_str());
  std::u16string name = model.document().get_library_holder().path.value.c_str();
  return name + u"@" + relative_to(model.library());
}

// Whether two items ask the same question with the same answer, as far as an evaluation reads them.
bool same_question_and_answer(const qnQuestAnswItem& left, const qnQuestAnswItem& right) {
  const qnQuestAnswer& a = left.get_current_answer();
  const qnQuestAnswer& b = right.get_current_answer();
  return left.get_kind() == right.get_kind() && left.get_group().equals(right.get_group()) &&
         left.get_name().equals(right.get_name()) &&
         left.get_question_text(false).equals(right.get_question_text(false)) && a.get_value().equals(b.get_value()) &&
         a.get_text(true).equals(b.get_text(true)) && left.get_answer_index() == right.get_answer_index() &&
         left.get_table_row() == right.get_table_row() && left.get_state_flag() == right.get_state_flag();
}

// The block item that the list push takes (drawing mode, details) with the given item's answer, as the
// push sets it; the item as it stands for the other block items and for a given item of another name.
qnQuestAnswItem pushed_block_item(const qnQuestAnswItem& own, const qnQuestAnswItem& given, std::int32_t index) {
  qnQuestAnswItem copy(own);
  if ((index == block_drawing_mode || index == block_details) && given.get_name().equals(own.get_name()) &&
      number_text_ok(given.get_answer_text(false)))
    copy.set_answer(given.get_answer_text(false).c_str(), false);
  return copy;
}

// Whether pushing the list would leave every answer of the assembly as it stands, so that evaluating the
// models again would give the same list.
bool unchanged_list(const assembly& target, const qnQuestAnswList& list) {
  if (list.size() != target.questions.size()) return false;
  for (std::int32_t i = 0; i < list.size(); ++i) {
    const qnQuestAnswItem& own = *target.questions.item_at(i);
    if (i < block_size) {
      if (!pushed_block_item(own, *list.item_at(i), i).get_answer_text(false).equals(own.get_answer_text(false)))
        return false;
    } else if (!same_question_and_answer(*list.item_at(i), own)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void refresh_document_questions(assembly& target) {
  evaluate_all(target);
  rebuild(target);
}

int set_document_answers(assembly& target, product* only, const std::u16string& answers) {
  const std::vector<std::u16string> fields = split_fields(answers);
  if (fields.empty()) return 1;
  if (named_form(target, only, fields)) return apply_by_name(target, only, fields);
  answers_snapshot snapshot(target);
  bool refused = false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const domain d = domain_of(target, only);
    if (static_cast<std::int32_t>(i) >= d.count) {
      if (fields[i].empty()) continue;
      snapshot.restore();
      if (log_enabled()) log_line("answers past the last question: nothing changed");
      return 0;
    }
    if (apply_field(target, d.start + static_cast<std::int32_t>(i), fields[i]) == field_result::refused) {
      refused = true;
      if (log_enabled()) log_line("answer " + std::to_string(i) + " refused: " + to_utf8(fields[i]));
    }
  }
  return refused ? 0 : 1;
}

int set_document_answer_at(assembly& target, std::int32_t index, const std::u16string& answer) {
  if (!target.questions.is_index_valid(index)) return 0;
  return apply_field(target, index, answer) == field_result::refused ? 0 : 1;
}

int set_document_question_list(assembly& target, const qnQuestAnswList& list) {
  // Callers push the list back unchanged (the detail level after every refill, the frame after a
  // start): the models' answers are the same, so is their evaluation.
  if (unchanged_list(target, list)) return 1;
  const std::vector<slice> slices = layout(target);
  const bool same_layout = list.size() == target.questions.size();
  for (std::int32_t index : {static_cast<std::int32_t>(block_drawing_mode), static_cast<std::int32_t>(block_details)}) {
    const qnQuestAnswItem* given = list.item_at(index);
    const qnQuestAnswItem* own = target.questions.item_at(index);
    if (given == nullptr || own == nullptr || !given->get_name().equals(own->get_name())) continue;
    target.questions.set_item(index, pushed_block_item(*own, *given, index));
  }
  for (const slice& s : slices) {
    document_model* model = model_of(target.products[s.product]);
    if (model == nullptr) continue;
    // Written over the model's own list: the pushed list mostly holds the same questions, whose texts then
    // fit the buffers they had, instead of allocating every text twice (into a new list and its copy).
    qnQuestAnswList& answers = model->questions();
    std::int32_t next = 0;
    const auto put = [&answers, &next](const qnQuestAnswItem& item) {
      if (next < answers.size()) {
        answers.set_item(next, item);
      } else {
        answers.add(item);
      }
      ++next;
    };
    if (same_layout) {
      for (std::int32_t i = s.start; i < s.start + s.count; ++i) put(*list.item_at(i));
    } else {
      for (std::int32_t i = block_size; i < list.size(); ++i) {
        const qnQuestAnswItem* item = list.item_at(i);
        if (is_error_line(*item) || is_product_heading(*item)) continue;
        if (in_product_group(*item, s.product)) put(*item);
      }
    }
    answers.truncate(next);
  }
  refresh_document_questions(target);
  return 1;
}

int save_document_assembly(assembly& target, const std::u16string& file) {
  if (target.products.empty()) return 0;
  const std::filesystem::path path(to_utf8(file));
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(path, error).parent_path();
  qndocument saved;
  saved.set_type(7);
  qn_result result;
  for (std::size_t k = 0; k < target.products.size(); ++k) {
    document_model* model = model_of(target.products[k]);
    if (model == nullptr) continue;
    std::string product_name = "p";
    product_name += std::to_string(k + 1);
    const qn_wstring name(product_name.c_str());
    qnexternaldoc insert;
    insert.get_name_object()->set_value(name.c_str(), true);
    insert.get_id()->value = 1;
    insert.set_file_path(qn_wstring(insert_path(*model, folder).c_str()));
    // The answers as the inserted document's presets, one per question in order.
    const qn_wstring prefix = prefix_of(k);
    for (std::int32_t i = 0; i < model->questions().size(); ++i) {
      const qnQuestAnswItem* question = model->questions().item_at(i);
      qn_wstring route(u"x.");
      const qn_wstring group = group_without_prefix(question->get_group(), prefix);
      if (!group.empty()) {
        route.append_string(group);
        route.append(u".");
      }
      route.append_string(question->get_name());
      qndata value;
      const qn_wstring& answer = question->get_answer_text(false);
      if (question->get_kind() == qnQuestAnswItem::kind_value && qnfloat::is_number_text(answer.c_str(), false)) {
        value.set_number(answer.to_double(0));
      } else {
        value.set_string(answer);
      }
      value.set_source_text(route);
      insert.get_sel()->set_item(-1, &value, false);
    }
    const std::int32_t position = saved.get_inserts()->set_item(-1, &insert, false);

    const placement_steps steps = steps_of(target.products[k].placement);
    qnvariant trf;
    const std::pair<const char*, double> values[] = {{"tx", steps.tx}, {"ty", steps.ty}, {"tz", steps.tz},
                                                     {"rx", steps.rx}, {"ry", steps.ry}, {"rz", steps.rz},
                                                     {"sc", steps.sc}};
    std::int32_t slot = 0;
    for (const auto& [key, number] : values) {
      static_cast<qndata*>(trf.get_slot(slot++, key, QN_CLASS_DATA))->set_number(number);
    }
    const std::int32_t trf_index = saved.get_transformations()->set_item(-1, &trf, false);

    qnvariant entity;
    get_id_slot(entity)->value = 15;
    get_name_slot(entity)->set_value(name.c_str(), true);
    get_rxd(entity)->link_index = saved.make_reference(qn_table_docs, position, result).link_index;
    static_cast<qnreference*>(entity.get_slot(4, "trf", QN_CLASS_REFERENCE))->link_index =
        saved.make_reference(qn_table_trfs, trf_index, result).link_index;
    saved.get_entities()->set_item(-1, &entity, false);
  }
  if (result.code != 1) return 0;
  saved.get_file_path()->value = qn_wstring(file.c_str());
  return saved.save(false).code == 1 ? 1 : 0;
}

namespace {

std::unique_ptr<product_model> open_document_model(const std::u16string& model_file, const std::u16string& library) {
  return document_model::open(model_file, library);
}

int driver_set_answers(assembly& target, product* only, const std::u16string& answers) {
  return set_document_answers(target, only, answers);
}

}  // namespace

void install_document_driver() {
  model_driver& driver = installed_model_driver();
  driver.open_model = open_document_model;
  driver.set_answers = driver_set_answers;
  driver.set_answer_at = set_document_answer_at;
  driver.set_question_list = set_document_question_list;
  driver.refresh_questions = refresh_document_questions;
  driver.save_as = save_document_assembly;
}

}  // namespace qnlab::qnapi
