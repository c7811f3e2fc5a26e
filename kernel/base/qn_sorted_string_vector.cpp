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

void qn_sorted_string_vector::insert(const qn_wstring& key, std::int32_t value) {
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  const auto index = it - keys_.begin();
  keys_.insert(it, key);
  values_.insert(values_.begin() + index, value);
}
