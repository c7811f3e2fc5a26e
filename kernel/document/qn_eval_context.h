// Evaluation context of a kernel document: languages, named values that override variables, and the
// state of a projected view. Contexts chain an inserted document to the one that inserted it, and
// every read goes to the root, so a whole tree of documents evaluates in one environment.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kernel/base/qn_sorted_string_vector.h"
#include "kernel/base/qn_string_list.h"
#include "kernel/base/qn_wstring.h"

namespace qnlab {

class qndocument;
class qnstring;
class qn_named_object;
class qnvariable;

// The variables whose values come from the view's extents, in the order of the extents.
inline constexpr const char16_t* qn_extent_names[6] = {u"QNPHL3DEXTMINX", u"QNPHL3DEXTMINY", u"QNPHL3DEXTMINZ",
                                                       u"QNPHL3DEXTMAXX", u"QNPHL3DEXTMAXY", u"QNPHL3DEXTMAXZ"};

// Position of text among the six extent names, or -1.
int qn_extent_index(const char16_t* text);
// Inline: every read of a variable asks, and nearly every name fails at its first character.
inline bool qn_is_extent_name(const char16_t* text) {
  return text != nullptr && text[0] == u'Q' && qn_extent_index(text) >= 0;
}

class qn_eval_context {
 public:
  qn_eval_context();
  qn_eval_context(const qn_eval_context&) = delete;
  qn_eval_context& operator=(const qn_eval_context&) = delete;
  virtual ~qn_eval_context();

  // With a document the parent becomes the root of that document's chain; without one the context
  // is its own root again.
  void link(qndocument* linked_document);
  qn_eval_context* root();
  const qn_eval_context* root() const;
  // The document whose insert opened this context's document, or null at the top.
  qndocument* get_parent_document() const { return document; }

  bool get_language(int32_t& language, int32_t& country) const;
  // True when the fallback language is not 0.
  bool get_fallback_language(int32_t& language, int32_t& country) const;
  int16_t get_view() const;
  int16_t get_hidden() const;
  uint8_t is_active() const;
  void get_extents(double (&out)[6]) const;

  // Position of the name among the root's named values, or -1; out receives a non-empty value text.
  int32_t lookup_value(const qn_named_object& name_object, qnstring& out) const;
  // A named value of the variable's name, or while active an extent: true with its text in out.
  bool resolve_variable(const qnvariable& variable, qnstring& out) const;
  // False when resolve_variable cannot succeed for any variable (no named values, not active), so
  // that reading a variable need not ask. Inline: every read of a variable asks this first.
  bool may_resolve() const {
    const qn_eval_context* top = parent == this || parent == nullptr ? this : root();
    return top->active == 1 || top->value_names.size() > 0;
  }

  // Setters of this context's own state (reads go to the root): the kernel interface and the tests
  // fill the environment through them.
  void set_language(int32_t language, int32_t country);
  void set_fallback_language(int32_t language, int32_t country);
  // Adds or replaces a named value.
  void set_named_value(const qn_wstring& value_name, const qn_wstring& value);
  void set_view(int16_t view);
  void set_hidden(int16_t hidden);
  void set_active(uint8_t active);
  void set_extents(const double (&values)[6]);
  // Moves whenever a setter changes this context's state: with the root's, a reader tells that nothing it
  // could read from the environment changed since it last looked.
  uint64_t revision() const { return revision_; }

 private:
  int32_t find_named_value(const qn_wstring& value_name) const;

  qndocument* document = nullptr;
  qn_eval_context* parent = this;
  int32_t language_id = 0;
  int32_t country_id = 0;
  int32_t fallback_language_id = 0;
  int32_t fallback_country_id = 0;
  qn_sorted_string_vector value_names;
  qn_string_list value_texts;
  // Hash and length of every name in value_names: a variable's name none of them has is told apart
  // without reading its text, as every read of a variable asks for a named value first.
  std::vector<std::pair<std::uint32_t, int>> value_name_keys;
  int16_t view_number = -1;
  int16_t hidden_switch = -1;
  uint8_t active = 0;
  double extents[6] = {0, 0, 0, 0, 0, 0};
  uint64_t revision_ = 0;
};

}  // namespace qnlab
