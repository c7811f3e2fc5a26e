// XML storage of kernel objects: one element per object, nested for containers. Writing walks the
// object tree; reading gets every element with its depth and routes it down to the item it belongs
// to, containers remembering only their last item.
#include "kernel/base/qn_class_factory.h"
#include "kernel/base/qn_crypter.h"
#include "kernel/base/qn_file.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlink.h"
#include "kernel/base/qnlist.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnpran.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnstring.h"
#include "kernel/base/qnstringlist.h"
#include "kernel/base/qntext.h"
#include "kernel/base/qnvariant.h"

namespace qnlab {

namespace {

// Writes a container's start tag, its items and its end tag. A failing item stops the container,
// and its failure is the container's result: a document must never be saved with an item missing.
template <typename Items>
void write_container(qn_result& result, qn_object& container, qn_file& file, int32_t count, Items write_items) {
  result.set_ok();
  if (count == 0) return;
  qn_astring tag;
  qn_astring value;
  qn_xml_attribute_list attributes;
  container.write_xml_attributes(result, tag, attributes, value);
  if (result.code != 1) return;
  result = file.write_start_tag(tag.c_str(), attributes);
  if (result.code != 1) return;
  write_items(result);
  if (result.code != 1) return;
  result = file.write_end_tag(tag.c_str());
}

// The class tag of a child element: its "t" attribute when present, else its element name.
// -31 when that is empty.
bool child_class_tag(qn_result& result, const qn_astring& element, const qn_xml_attribute_list& attributes,
                     qn_astring& class_tag) {
  const qn_xml_attribute* t = attributes.find("t");
  class_tag = t != nullptr ? t->value : element;
  if (class_tag.empty()) {
    result.code = -31;
    result.set_message(u"expected attribute \"t\"");
    return false;
  }
  return true;
}

// A new object of the child's class named after its element; null (with the factory's result) for a
// tag that names no class.
qn_object* make_child(qn_result& result, const qn_astring& element, const qn_astring& class_tag) {
  qn_object* child = qn_create_object_by_tag(class_tag.c_str(), result);
  if (child != nullptr)
    child->name = element;
  else if (result.code == 1)
    result.code = -32;
  return child;
}

// Lets the base part of a leaf read the element when it is the leaf's own (level 0): elements nested
// in a leaf's element carry nothing of it. False when there is nothing more for the leaf to read.
bool read_own_element(qn_object& object, qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                      qn_astring& text, int level) {
  if (level != 0) return false;
  object.qn_object::read_xml(result, tag, attributes, text, 0);
  return result.code == 1;
}

}  // namespace

void qn_object::write_xml(qn_result& result, qn_file& file) {
  result.set_ok();
  qn_astring tag;
  qn_astring value;
  qn_xml_attribute_list attributes;
  write_xml_attributes(result, tag, attributes, value);
  if (result.code == 1) result = file.write_element(tag.c_str(), &attributes, value.c_str());
}

void qnlist::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                  qn_astring& value) {
  tag.append_dotted(qn_class_tag(QN_CLASS_LIST));
  qn_object::write_xml_attributes(result, tag, attributes, value);
}

void qnlist::write_xml(qn_result& result, qn_file& file) {
  write_container(result, *this, file, count, [&](qn_result& item_result) {
    for (int32_t i = 0; i < count && item_result.code == 1; ++i) {
      if (items[i] != nullptr) items[i]->write_xml(item_result, file);
    }
  });
}

void qnlist::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& value,
                      int level) {
  if (level < 0) {
    result.code = -29;
    return;
  }
  if (level == 0) {
    reset();
    qn_object::read_xml(result, tag, attributes, value, 0);
    return;
  }
  if (level == 1) {
    qn_astring class_tag;
    if (!child_class_tag(result, tag, attributes, class_tag)) return;
    // An element of an unknown class is reported rather than handed to the item before it,
    // which would reset that item and lose what it had read.
    qn_object* child = make_child(result, tag, class_tag);
    if (child == nullptr) return;
    if (set_item(-1, child, true) < 0) {
      delete child;
      result.code = -4;
      return;
    }
  }
  qn_object* last = last_item();
  if (last == nullptr) {
    result.code = -2;
    return;
  }
  last->read_xml(result, tag, attributes, value, level - 1);
}

void qnvariant::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                     qn_astring& value) {
  tag.append_dotted(qn_class_tag(QN_CLASS_VARIANT));
  qn_object::write_xml_attributes(result, tag, attributes, value);
}

void qnvariant::write_xml(qn_result& result, qn_file& file) {
  write_container(result, *this, file, items.get_count(), [&](qn_result& item_result) {
    for (int32_t i = 0; i < items.get_count() && item_result.code == 1; ++i) {
      qn_object* item = items.get_item(i);
      if (item != nullptr && !item->is_empty()) item->write_xml(item_result, file);
    }
  });
}

void qnvariant::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& value,
                         int level) {
  if (level < 0) {
    result.code = -29;
    return;
  }
  if (level == 0) {
    qn_object::read_xml(result, tag, attributes, value, 0);  // resets every item; the items stay
    return;
  }
  if (level == 1) {
    current_index = -1;
    qn_astring class_tag;
    if (!child_class_tag(result, tag, attributes, class_tag)) return;
    const bool slots_in_use = slot_table.size() > 1 || (slot_table.size() == 1 && slot_table[0] != -1);
    if (slots_in_use) current_index = find_by_name(tag.c_str());
    if (current_index < 0) {
      qn_object* child = make_child(result, tag, class_tag);
      if (child == nullptr) return;
      current_index = items.set_item(-1, child, true);
      if (current_index < 0) {
        delete child;
        result.code = -4;
        return;
      }
    }
  }
  qn_object* item = items.get_item(current_index);
  if (item == nullptr) {
    result.code = -2;
    return;
  }
  item->read_xml(result, tag, attributes, value, level - 1);
}

// Value objects: leaves that read only their own element (level 0) and carry their value in the
// element's value text or in attributes of their own.

void qnstring::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                    qn_astring& text) {
  tag.append_dotted(qn_class_tag(QN_CLASS_STRING));
  if (!value.empty()) {
    get_encoded(result, text);
    if (result.code != 1) return;  // no class attribute for an element that cannot be written
  }
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

void qnstring::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                        int level) {
  if (read_own_element(*this, result, tag, attributes, text, level) && !text.empty()) set_decoded(result, text.c_str());
}

void qnbool::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                  qn_astring& text) {
  tag.append_dotted(qn_class_tag(QN_CLASS_BOOL));
  text.assign(value != 0 ? "1" : "0");
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

void qnbool::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                      int level) {
  if (read_own_element(*this, result, tag, attributes, text, level)) value = !text.empty() && text.to_int() > 0 ? 1 : 0;
}

void qnlong::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                  qn_astring& text) {
  tag.append_dotted(qn_class_tag(QN_CLASS_LONG));
  text.assign_int(value);
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

void qnlong::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                      int level) {
  if (read_own_element(*this, result, tag, attributes, text, level)) value = text.to_int();
}

void qnreference::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                       qn_astring& text) {
  tag.append_dotted(qn_class_tag(QN_CLASS_REFERENCE));
  if (link_index >= 0) attributes.add_number("l", link_index);
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

void qnreference::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                           int level) {
  if (!read_own_element(*this, result, tag, attributes, text, level)) return;
  const qn_xml_attribute* l = attributes.find("l");
  link_index = l != nullptr ? l->value.to_int() : -1;
}

// A string list is written under its own class tag, so that it reads back as a string list with its
// name; a bare list element holding text elements reads into a string list just the same.
void qnstringlist::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                        qn_astring& text) {
  tag.append_dotted(qn_class_tag(QN_CLASS_STRING_LIST));
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

void qnstringlist::write_xml(qn_result& result, qn_file& file) {
  if (strings.size() == 0) {
    // An empty list still writes its element: in a list its position must stay taken.
    qn_object::write_xml(result, file);
    return;
  }
  write_container(result, *this, file, size(), [&](qn_result& item_result) {
    for (int32_t i = 0; i < size() && item_result.code == 1; ++i) {
      qnstring item(text_at(i));
      item.write_xml(item_result, file);
    }
  });
}

void qnstringlist::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                            int level) {
  if (level < 0) {
    result.code = -29;
    return;
  }
  if (level == 0) {
    qn_object::read_xml(result, tag, attributes, text, 0);
    return;
  }
  if (level == 1) {
    qnstring item;
    item.read_xml(result, tag, attributes, text, 0);
    if (result.code == 1) strings.add(item.value);
  }
}

// The name text is an identifier as a rule, but any text can be set: it is escaped so that the
// element stays well-formed.
void qn_named_object::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                           qn_astring& text) {
  tag.append_dotted(qn_class_tag(QN_CLASS_NAMED_OBJECT));
  qn_astring utf8;
  qn_escape_xml_text(value.get_narrow(utf8), text);
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

void qn_named_object::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                               int level) {
  watch.changed();
  if (!read_own_element(*this, result, tag, attributes, text, level) || text.empty()) return;
  qn_astring utf8;
  qn_unescape_xml_text(text.c_str(), utf8);
  value.set_narrow(utf8.c_str());
}

void qntext::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                  qn_astring& text) {
  tag.append_dotted(qn_class_tag(QN_CLASS_TEXT));
  if (!ui.empty()) {
    qn_astring escaped;
    qn_escape_xml_text(ui.c_str(), escaped);
    attributes.add("ui", escaped.c_str());
  }
  if (tidx >= 0) attributes.add_number("tidx", tidx);
  qnstring::write_xml_attributes(result, tag, attributes, text);
  if (result.code == 1 && name.empty()) tag.assign(qn_class_tag(QN_CLASS_TEXT));
}

void qntext::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                      int level) {
  if (level != 0) return;
  qnstring::read_xml(result, tag, attributes, text, 0);
  if (result.code != 1) return;
  ui.clear();
  if (const qn_xml_attribute* key = attributes.find("ui")) qn_unescape_xml_text(key->value.c_str(), ui);
  const qn_xml_attribute* index = attributes.find("tidx");
  tidx = index != nullptr ? index->value.to_int() : -1;
}

void qnlink::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                  qn_astring& text) {
  tag.append_dotted(qn_class_tag(QN_CLASS_LINK));
  qn_astring route;
  if (get_route_text(route)) attributes.add("ur", route.c_str());
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

void qnlink::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                      int level) {
  watch.changed();
  if (!read_own_element(*this, result, tag, attributes, text, level)) return;
  const qn_xml_attribute* route = attributes.find("ur");
  parse_route(route != nullptr ? route->value.c_str() : nullptr);
}

// Without its own class tag a named preset answer would be written with an empty class attribute,
// which no reader accepts.
void qnpran::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                  qn_astring& text) {
  tag.append_dotted(qn_class_tag(QN_CLASS_PRESET_ANSWER));
  qn_object::write_xml_attributes(result, tag, attributes, text);
}

}  // namespace qnlab
