// Lookups by name in the lists of a kernel document and the making of default and unique names for
// entries before they are added. Records keep their name in the "nam" item.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "kernel/base/qn_sorted_string_vector.h"
#include "kernel/base/qn_wstring.h"
#include "kernel/base/qnlist.h"

namespace qnlab {

class qn_named_object;
class qnvariant;

// The name item of a record, or null (no record, no such item). Does not create it.
const qn_named_object* qn_record_name(const qn_object* item);
// The record's name text; empty without one.
const qn_wstring& qn_record_name_text(const qn_object* item);

// The placeholder an entry carries while its own name is made unique.
inline constexpr const char* qn_placeholder_name =
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

class qn_named_list {
 public:
  // First item whose non-empty name equals name_object; position -1 and null when none.
  static qn_object* find(const qnlist& list, const qn_named_object& name_object, int32_t* position);
  // First item whose name text equals text (a plain scan).
  static qn_object* find_by_text(const qnlist& list, const char16_t* text, int32_t* position);

  // Position of the item named text: through the list's name index when it holds more than 10 items
  // and use_index is set, else a scan. A hit counts only when the item still has that name, so an
  // index that missed a rename or a removal never gives a wrong item. A name the index lacks is
  // looked for by a scan only when the index cannot vouch for it (see update_name_index). Among
  // items sharing a name the index gives the one indexed last, or with first_of_equal the first.
  static int32_t find_indexed(qnlist& list, const qn_wstring& text, bool use_index, bool first_of_equal = false);

  // Brings the list's name index up to date: positions appended since it was last brought up are
  // inserted in place; after an edit of a watched name or of the list (qn_edit_count) it is built
  // afresh with one sort. Every name it reads is watched from then on, so while no edit is counted
  // the index holds every item's name (complete) unless some item has no name object at all.
  static void update_name_index(qnlist& list);
  // True when the index, brought up to date, holds every name of the list: a name it lacks is no
  // item's name.
  static bool vouches_for_absence(const qn_sorted_string_vector& index);

  // Default and unique names. taken answers whether some item has the candidate; store gives the
  // entry a name. Default names count from the item count + 1 below limit.
  using taken_test = std::function<bool(const qn_wstring&)>;
  using name_store = std::function<void(const qn_wstring&)>;
  static void make_default_name(const qnlist& list, const char16_t* prefix, int32_t limit, const taken_test& taken,
                                const name_store& store);
  // current is the entry's name now; an empty one gets a default name, a taken one the first free
  // numeric suffix.
  static void make_unique_name(const qnlist& list, const qn_wstring& current, const char16_t* prefix, int32_t limit,
                               const taken_test& taken, const name_store& store);
};

}  // namespace qnlab
