// Small member types of a kernel document: its current position with a chain of earlier ones, the
// holder of the library container it was read from, a holder of one owned object, and the value
// holder of material values that an insert hands to its document.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/base/qn_rgb_color.h"
#include "kernel/base/qnstring.h"

namespace qnlab {

class qn_library_file;
class qndocument;

class qn_position_entry {
 public:
  qn_position_entry(double x_value, double y_value, double z_value, uint8_t flag_value);
  virtual ~qn_position_entry();

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  uint8_t flag = 0;
  // Owned; chains are freed without recursion (see qn_position).
  qn_position_entry* next = nullptr;
};

class qn_position {
 public:
  qn_position(double x_value = 0.0, double y_value = 0.0, double z_value = 0.0);
  qn_position(const qn_position&) = delete;
  qn_position& operator=(const qn_position&) = delete;
  // Unlinks each entry from its successor before deleting it, so long chains need no deep recursion.
  virtual ~qn_position();

  // Appends an entry at the end of the chain.
  void append(double x_value, double y_value, double z_value, uint8_t flag_value);
  int32_t chain_length() const;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  qn_position_entry* chain = nullptr;
};

class qn_library_holder {
 public:
  qn_library_holder();
  qn_library_holder(const qn_library_holder&) = delete;
  qn_library_holder& operator=(const qn_library_holder&) = delete;
  virtual ~qn_library_holder();

  // Creates the library object when there is none, opens the file and makes it the open library
  // (also when opening failed).
  bool open(const qn_wstring& file_path);
  // Drops the own library and opens the other's library file by its path when it has one.
  void assign(const qn_library_holder& other);
  // No library, no open library, empty path.
  void clear();

  qn_library_file* get_open_library() const { return open_library; }
  void set_open_library(qn_library_file* library_file) { open_library = library_file; }

  std::unique_ptr<qn_library_file> library;
  qn_library_file* open_library = nullptr;
  // The document's path inside the library.
  qnstring path;
};

class qn_owned_object_holder {
 public:
  qn_owned_object_holder() = default;
  qn_owned_object_holder(const qn_owned_object_holder&) = delete;
  qn_owned_object_holder& operator=(const qn_owned_object_holder&) = delete;
  virtual ~qn_owned_object_holder();

  void release() { object.reset(); }

  std::unique_ptr<qn_object> object;
};

// Material values handed from an inserting document: the colour with its transparency.
class qn_value_holder {
 public:
  qn_value_holder() = default;
  qn_value_holder(const qn_value_holder&) = default;
  qn_value_holder& operator=(const qn_value_holder&) = default;
  virtual ~qn_value_holder();

  void reset() { color.reset(); }

  qn_rgb_color color;
};

// The path of a document referenced from document: inside the document's library container when it
// has one, relative to the document's own path inside it ("./" and "../" pieces counted against that
// path's folder), else the path itself.
void qn_resolve_library_path(qnstring& target, qndocument& document, const qn_wstring& path);

}  // namespace qnlab
