// Attributes of one XML element of the kernel's object storage: narrow name and value pairs whose
// values hold already escaped text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/base/qn_astring.h"

namespace qnlab {

class qn_xml_attribute {
 public:
  qn_astring name;
  qn_astring value;

  qn_xml_attribute() = default;
  qn_xml_attribute(const char* attribute_name, const char* text);
  qn_xml_attribute(const char* attribute_name, int32_t number);
};

class qn_xml_attribute_list {
 public:
  // More attributes than any kernel element carries; an element with more is refused (the reader
  // answers -21), so a crafted tag cannot make reading slow or large.
  static constexpr size_t max_attributes = 4096;

  // The first attribute added stays first; each later one goes directly behind it, so the order
  // is: first added, last added, ..., second added. Writers rely on this order. The list keeps
  // them as added and gives them out in that order, so adding stays constant time. False, with
  // the list unchanged, once it holds max_attributes.
  bool add(const qn_xml_attribute& attribute);
  // The same, the attribute made in its place (no copy of its name and value).
  bool add(const char* attribute_name, const char* text);
  bool add_number(const char* attribute_name, int32_t number);

  // The first attribute with exactly this name, or null.
  qn_xml_attribute* find(const char* attribute_name);
  const qn_xml_attribute* find(const char* attribute_name) const;

  size_t size() const { return attributes.size(); }
  const qn_xml_attribute& at(size_t position) const { return attributes[stored_index(position)]; }
  void clear() { attributes.clear(); }

 private:
  // False when the list is full; otherwise makes sure the next attribute fits.
  bool has_room();
  // Where the attribute at a position of the order above lies among those added.
  size_t stored_index(size_t position) const { return position == 0 ? 0 : attributes.size() - position; }

  std::vector<qn_xml_attribute> attributes;
};

}  // namespace qnlab
