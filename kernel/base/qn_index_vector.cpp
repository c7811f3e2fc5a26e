// Record vector with a current selection.
#include "kernel/base/qn_index_vector.h"

qn_index_record::~qn_index_record() = default;

qn_index_vector::~qn_index_vector() {
  while (!records_.empty()) records_.pop_back();
}

int qn_index_vector::add() {
  records_.emplace_back();
  return size() - 1;
}

qn_index_record* qn_index_vector::at(int index) {
  return index >= 0 && index < size() ? &records_[static_cast<std::size_t>(index)] : nullptr;
}

void qn_index_vector::select(int index) { current_ = index >= 0 && index < size() ? index : -1; }
