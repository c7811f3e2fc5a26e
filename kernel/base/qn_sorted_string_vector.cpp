// Sorted text index.
#include "kernel/base/qn_sorted_string_vector.h"

#include <algorithm>
#include <numeric>

namespace {

bool key_below(const std::unique_ptr<qn_wstring>& stored, const qn_wstring& key) { return *stored < key; }

}  // namespace

qn_sorted_string_vector::qn_sorted_string_vector(const qn_sorted_string_vector& source)
    : values_(source.values_), covered_(source.covered_), edits_(source.edits_), complete_(source.complete_) {
  keys_.reserve(source.keys_.size());
  for (const auto& key : source.keys_) keys_.push_back(std::make_unique<qn_wstring>(*key));
}

qn_sorted_string_vector& qn_sorted_string_vector::operator=(const qn_sorted_string_vector& source) {
  if (&source != this) *this = qn_sorted_string_vector(source);
  return *this;
}

int qn_sorted_string_vector::find(const qn_wstring& key, std::int32_t& value) const {
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key, key_below);
  if (it == keys_.end() || !(*it)->equals(key)) {
    value = -1;
    return -1;
  }
  const auto index = static_cast<std::size_t>(it - keys_.begin());
  value = values_[index];
  return static_cast<int>(index);
}

std::int32_t qn_sorted_string_vector::find_smallest(const qn_wstring& key) const {
  std::int32_t smallest = -1;
  for (auto it = std::lower_bound(keys_.begin(), keys_.end(), key, key_below); it != keys_.end() && (*it)->equals(key);
       ++it) {
    const std::int32_t value = values_[static_cast<std::size_t>(it - keys_.begin())];
    if (smallest < 0 || value < smallest) smallest = value;
  }
  return smallest;
}

void qn_sorted_string_vector::insert(const qn_wstring& key, std::int32_t value) {
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key, key_below);
  const auto index = it - keys_.begin();
  keys_.insert(it, std::make_unique<qn_wstring>(key));
  values_.insert(values_.begin() + index, value);
}

void qn_sorted_string_vector::assign(std::vector<std::pair<qn_wstring, std::int32_t>>& pairs) {
  // Insertion puts a key before the equal ones already there: among equal keys the last pair comes
  // first, which a stable sort of the positions in reverse order keeps. Positions are sorted, not the
  // strings, which copy themselves whenever they move.
  std::vector<std::size_t> order(pairs.size());
  std::iota(order.rbegin(), order.rend(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&pairs](std::size_t a, std::size_t b) { return pairs[a].first < pairs[b].first; });
  keys_.clear();
  values_.clear();
  keys_.reserve(pairs.size());
  values_.reserve(pairs.size());
  for (const std::size_t i : order) {
    keys_.push_back(std::make_unique<qn_wstring>(pairs[i].first));
    values_.push_back(pairs[i].second);
  }
}
