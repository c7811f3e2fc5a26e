// Sorted index from text to a 32-bit value, kept in qn_wstring::compare order; used by the value-table
// code to find names quickly. Keys need not be unique.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "kernel/base/qn_wstring.h"

class qn_sorted_string_vector {
 public:
  qn_sorted_string_vector() = default;
  qn_sorted_string_vector(const qn_sorted_string_vector& source);
  qn_sorted_string_vector& operator=(const qn_sorted_string_vector& source);
  qn_sorted_string_vector(qn_sorted_string_vector&&) noexcept = default;
  qn_sorted_string_vector& operator=(qn_sorted_string_vector&&) noexcept = default;
  ~qn_sorted_string_vector() = default;

  // Lower-bound search: when the first key not below the given one equals it, value receives its
  // value and the result is its index; otherwise value receives -1 and the result is -1.
  int find(const qn_wstring& key, std::int32_t& value) const;
  // The smallest value among the keys equal to key; -1 when there is none.
  std::int32_t find_smallest(const qn_wstring& key) const;
  // Inserts at the lower bound, so a key equal to existing ones goes before them and find then gives
  // the newest.
  void insert(const qn_wstring& key, std::int32_t value);

  // The same index as inserting the pairs one by one in their order, built in n log n.
  void assign(std::vector<std::pair<qn_wstring, std::int32_t>>& pairs);

  int size() const { return static_cast<int>(keys_.size()); }
  void clear() {
    keys_.clear();
    values_.clear();
    covered_ = 0;
    complete_ = false;
  }
  // How many positions of the list it indexes the index was brought up to: a list that only grew
  // since then needs its new positions inserted, not a rebuild.
  std::int32_t covered() const { return covered_; }
  void set_covered(std::int32_t count) { covered_ = count; }
  // The count of edits (qn_edit_count) the index was last brought up to, and whether it then held every
  // name of the list, so that a key it lacks is no item's name.
  std::uint64_t edits() const { return edits_; }
  bool complete() const { return complete_; }
  void set_state(std::uint64_t edits, bool complete) {
    edits_ = edits;
    complete_ = complete;
  }

 private:
  // Keys are held by pointer: inserting into place then moves pointers, not strings, which copy their
  // text and hash again whenever they move.
  std::vector<std::unique_ptr<qn_wstring>> keys_;
  std::vector<std::int32_t> values_;
  std::int32_t covered_ = 0;
  std::uint64_t edits_ = 0;
  bool complete_ = false;
};
