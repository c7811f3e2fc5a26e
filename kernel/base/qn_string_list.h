// Ordered list of qn_wstring values: the result of splitting, and what paths, versions and selections
// are built from. Its layout (three vector pointers and one unused word) is shared with the question
// and answer records of the kernel library.
#pragma once

#include <vector>

#include "kernel/base/qn_wstring.h"

class qn_string_list {
 public:
  qn_string_list() = default;
  qn_string_list(const qn_string_list& other) = default;
  qn_string_list& operator=(const qn_string_list& other) = default;

  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

  // Null for an index below 0 or at or past the size.
  qn_wstring* at(int index);
  const qn_wstring* at(int index) const;
  qn_wstring* at_unchecked(int index) { return &items_[static_cast<std::size_t>(index)]; }
  const qn_wstring* at_unchecked(int index) const { return &items_[static_cast<std::size_t>(index)]; }
  // Copies the string at a valid index into out.
  void get(int index, qn_wstring& out) const { out = items_[static_cast<std::size_t>(index)]; }

  // Appends a copy; returns its index.
  int add(const qn_wstring& text);
  // An index below 0 means the end; past the end the list first grows with empty strings. Returns
  // the index written.
  int set_at(int index, const qn_wstring& text);
  // Index of the first equal string, -1 when none.
  int find(const qn_wstring& text) const;
  int find_text(const char16_t* text) const;
  void assign(const qn_string_list& other) { *this = other; }

 private:
  std::vector<qn_wstring> items_;
  [[maybe_unused]] void* unused_ = nullptr;  // the fourth word of the shared layout; nothing reads or writes it
};

// Position of the first unequal pair of entries (compared lower-cased when ignore_case is set). When
// all compared pairs are equal: the shorter length if the lengths differ, -1 if the lists are equal.
int qn_common_prefix_count(const qn_string_list& a, const qn_string_list& b, bool ignore_case);
