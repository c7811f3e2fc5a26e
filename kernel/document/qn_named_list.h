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
  // and use_index is set, else, or on a miss, a scan. A hit counts only when the item still has that
  // name, so an index that missed a rename or a removal never gives a wrong item.
  static int32_t find_indexed(qnlist& list, const qn_wstring& text, bool use_index);

  // Brings an index of count positions up to date: the positions appended since it was last brought
  // up are inserted in place; a list that shrank is indexed afresh. key_of(position, key) gives a
  // position's key, false for a position without one.
  template <class KeyOf>
  static void update_index(qn_sorted_string_vector& index, int32_t count, KeyOf key_of) {
    if (index.covered() == count && (count > 0 || index.size() == 0)) return;
    qn_wstring key;
    if (index.covered() > 0 && index.covered() < count) {
      for (int32_t i = index.covered(); i < count; ++i) {
        if (key_of(i, key)) index.insert(key, i);
      }
    } else {
      std::vector<std::pair<qn_wstring, int32_t>> pairs;
      pairs.reserve(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) {
        if (key_of(i, key)) pairs.emplace_back(key, i);
      }
      index.assign(pairs);
    }
    index.set_covered(count);
  }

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
