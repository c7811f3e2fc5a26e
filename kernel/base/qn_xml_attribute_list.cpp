// Attributes of one XML element of the kernel's object storage.
#include "kernel/base/qn_xml_attribute_list.h"

#include <cstring>

namespace qnlab {

qn_xml_attribute::qn_xml_attribute(const char* attribute_name, const char* text) : name(attribute_name), value(text) {}

qn_xml_attribute::qn_xml_attribute(const char* attribute_name, int32_t number) : name(attribute_name) {
  value.assign_int(number);
}

bool qn_xml_attribute_list::has_room() {
  if (attributes.size() >= max_attributes) {
    return false;
  }
  // Elements carry a few attributes: room for them at once saves copying them as the list grows.
  if (attributes.capacity() == 0) attributes.reserve(4);
  return true;
}

bool qn_xml_attribute_list::add(const qn_xml_attribute& attribute) {
  if (!has_room()) return false;
  attributes.push_back(attribute);
  return true;
}

bool qn_xml_attribute_list::add(const char* attribute_name, const char* text) {
  if (!has_room()) return false;
  attributes.emplace_back(attribute_name, text);
  return true;
}

bool qn_xml_attribute_list::add_number(const char* attribute_name, int32_t number) {
  if (!has_room()) return false;
  attributes.emplace_back(attribute_name, number);
  return true;
}

qn_xml_attribute* qn_xml_attribute_list::find(const char* attribute_name) {
  if (attribute_name == nullptr) {
    return nullptr;
  }
  for (size_t position = 0; position < attributes.size(); ++position) {
    qn_xml_attribute& attribute = attributes[stored_index(position)];
    if (std::strcmp(attribute.name.c_str(), attribute_name) == 0) {
      return &attribute;
    }
  }
  return nullptr;
}

const qn_xml_attribute* qn_xml_attribute_list::find(const char* attribute_name) const {
  return const_cast<qn_xml_attribute_list*>(this)->find(attribute_name);
}

}  // namespace qnlab
