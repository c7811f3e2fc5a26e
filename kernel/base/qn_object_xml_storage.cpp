// XML storage of kernel objects: one element per object, nested for containers. Writing walks the
// object tree; reading gets every element with its depth and routes it down to the item it belongs
// to, containers remembering only their last item.
#include "kernel/base/qn_class_factory.h"
#include "kernel/base/qn_file.h"
#include "kernel/base/qn_object.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "kernel/base/qnlist.h"
#include "kernel/base/qnvariant.h"

namespace qnlab {

namespace {

// Writes a container's start tag, its items and its end tag. A failing item stops the container,
// and its failure is the container's result: a document must never be saved with an item missing.
template <typename Items>
void write_container(qn_result& result, qn_object& container, qn_file& file, int32_t count, Items write_items)
{
    result.set_ok();
    if (count == 0)
        return;
    qn_astring tag;
    qn_astring value;
    qn_xml_attribute_list attributes;
    container.write_xml_attributes(result, tag, attributes, value);
    if (result.code != 1)
        return;
    result = file.write_start_tag(tag.c_str(), attributes);
    if (result.code != 1)
        return;
    write_items(result);
    if (result.code != 1)
        return;
    result = file.write_end_tag(tag.c_str());
}

// The class tag of a child element: its "t" attribute when present, else its element name.
// -31 when that is empty.
bool child_class_tag(qn_result& result, const qn_astring& element, const qn_xml_attribute_list& attributes,
                     qn_astring& class_tag)
{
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
qn_object* make_child(qn_result& result, const qn_astring& element, const qn_astring& class_tag)
{
    qn_object* child = qn_create_object_by_tag(class_tag.c_str(), result);
    if (child != nullptr)
        child->name = element;
    else if (result.code == 1)
        result.code = -32;
    return child;
}

}  // namespace

void qn_object::write_xml(qn_result& result, qn_file& file)
{
    result.set_ok();
    qn_astring tag;
    qn_astring value;
    qn_xml_attribute_list attributes;
    write_xml_attributes(result, tag, attributes, value);
    if (result.code == 1)
        result = file.write_element(tag.c_str(), &attributes, value.c_str());
}

void qnlist::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                  qn_astring& value)
{
    tag.append_dotted(qn_class_tag(QN_CLASS_LIST));
    qn_object::write_xml_attributes(result, tag, attributes, value);
}

void qnlist::write_xml(qn_result& result, qn_file& file)
{
    write_container(result, *this, file, count, [&](qn_result& item_result) {
        for (int32_t i = 0; i < count && item_result.code == 1; ++i) {
            if (items[i] != nullptr)
                items[i]->write_xml(item_result, file);
        }
    });
}

void qnlist::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& value,
                      int level)
{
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
        if (!child_class_tag(result, tag, attributes, class_tag))
            return;
        // An element of an unknown class is reported rather than handed to the item before it,
        // which would reset that item and lose what it had read.
        qn_object* child = make_child(result, tag, class_tag);
        if (child == nullptr)
            return;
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
                                     qn_astring& value)
{
    tag.append_dotted(qn_class_tag(QN_CLASS_VARIANT));
    qn_object::write_xml_attributes(result, tag, attributes, value);
}

void qnvariant::write_xml(qn_result& result, qn_file& file)
{
    write_container(result, *this, file, items.get_count(), [&](qn_result& item_result) {
        for (int32_t i = 0; i < items.get_count() && item_result.code == 1; ++i) {
            qn_object* item = items.get_item(i);
            if (item != nullptr && !item->is_empty())
                item->write_xml(item_result, file);
        }
    });
}

void qnvariant::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& value,
                         int level)
{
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
        if (!child_class_tag(result, tag, attributes, class_tag))
            return;
        const bool slots_in_use = slot_table.size() > 1 || (slot_table.size() == 1 && slot_table[0] != -1);
        if (slots_in_use)
            current_index = find_by_name(tag.c_str());
        if (current_index < 0) {
            qn_object* child = make_child(result, tag, class_tag);
            if (child == nullptr)
                return;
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

}  // namespace qnlab
