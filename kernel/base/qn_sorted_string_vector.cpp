// Sorted text index.
#include "kernel/base/qn_sorted_string_vector.h"

#include <algorithm>

int qn_sorted_string_vector::find(const qn_wstring& key, std::int32_t& value) const {
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (it == keys_.end() || !it->equals(key)) {
    value = -1;
    return -1;
  }
  const auto index = static_cast<std::size_t>(it - keys_.begin());
  value = values_[index];
  return static_cast<int>(index);
}

std::int32_t qn_sorted_string_vector::find_smallest(const qn_wstring& key) const {
  std::int32_t smallest = -1;
  for (auto it = std::lower_bound(keys_.begin(), keys_.end(), key); it != keys_.end() && it->equals(key); ++it) {
    const std::int32_t value = values_[static_cast<std::size_t>(it - keys_.begin())];
    if (smallest < 0 || value < smallest) smallest = value;
  }
  return smallest;
}

void qn_sorted_string_vector::insert(const qn_wstring& key, std::int32_t value) {
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  const auto index = it - keys_.begin();
  keys_.insert(it, key);
  values_.insert(values_.begin() + index, value);
}

void qn_sorted_string_vector::assign(std::vector<std::pair<qn_wstring, std::int32_t>>& pairs) {
  // Insertion puts a key before the equal ones already there: among equal keys the last pair comes
  // first, which a stable sort of the reversed pairs keeps.
  std::reverse(pairs.begin(), pairs.end());
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  keys_.clear();
  values_.clear();
  keys_.reserve(pairs.size());
  values_.reserve(pairs.size());
  for (auto& [key, value] : pairs) {
    keys_.push_back(std::move(key));
    values_.push_back(value);
  }
}
