// A vector of records with a current selection, used by the kernel document code. The records are
// filled and read there; here they are only created, selected and destroyed.
#pragma once

#include <vector>

class qn_index_record {
 public:
  virtual ~qn_index_record();
};

class qn_index_vector {
 public:
  qn_index_vector() = default;
  qn_index_vector(const qn_index_vector&) = delete;
  qn_index_vector& operator=(const qn_index_vector&) = delete;
  // Destroys the records from the last to the first.
  virtual ~qn_index_vector();

  int size() const { return static_cast<int>(records_.size()); }
  // Appends a new record; returns its index.
  int add();
  qn_index_record* at(int index);
  // The current index, -1 when none is selected.
  int current() const { return current_; }
  // Selects a record; an index outside the vector selects none.
  void select(int index);

 private:
  std::vector<qn_index_record> records_;
  int current_ = -1;
};
