// Binary storage of kernel objects: every object writes its name and then its own fields; lists carry
// begin and end tags, a count and one class-id byte per item so that a reader can make each item.
// Counts from the file are checked against the bytes left and nesting is bounded, so a damaged file
// fails with a message instead of exhausting memory or the stack.
#include <cstring>
#include <new>

#include "kernel/base/qn_class_factory.h"
#include "kernel/base/qn_file.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object.h"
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

constexpr uint16_t list_begin_tag = 10205;  // QNLAB_BIN_DATA_TAG_QNLIST_BEGIN
constexpr uint16_t list_end_tag = 10206;    // QNLAB_BIN_DATA_TAG_QNLIST_END
// Lists inside lists deeper than this are treated as damage.
constexpr int max_list_depth = 256;
thread_local int list_depth = 0;

struct depth_guard {
  depth_guard() { ++list_depth; }
  ~depth_guard() { --list_depth; }
  bool too_deep() const { return list_depth > max_list_depth; }
};

bool read_list_items(qnlist& list, qn_file& file) {
  uint16_t tag = 0;
  int32_t count = 0;
  if (!file.read_u16(tag) || tag != list_begin_tag || !file.read_i32(count) || count < 0) return false;
  // Every position takes at least its class-id byte.
  if (static_cast<size_t>(count) > file.get_read_length() - file.get_read_position()) return false;
  if (count == 0)
    list.reset();
  else if (!list.reserve(count))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t class_id = 0;
    if (!file.read_u8(class_id)) return false;
    qn_object* existing = list.get_item(i);
    if (existing != nullptr && existing->get_class_id() == class_id) {
      if (!existing->read_bin_data(file)) return false;
      continue;
    }
    qn_result result;
    qn_object* item = qn_class_factory(class_id, result);
    if (result.code != 1) {
      qn_show_message_narrow("Error: unknown base class identifier found (on reading binary file)!", "");
      return false;
    }
    if (item != nullptr && !item->read_bin_data(file)) {
      delete item;
      return false;
    }
    if (list.set_item(i, item, true) < 0) {
      delete item;
      return false;
    }
  }
  return file.read_u16(tag) && tag == list_end_tag;
}

}  // namespace

bool qn_object::read_bin_data(qn_file& file) { return file.read_astring(name); }

bool qn_object::write_bin_data(qn_file& file) { return file.write_astring(name); }

bool qnstring::write_bin_data(qn_file& file) {
  qn_object::write_bin_data(file);
  qn_result result;
  qn_astring coded;
  if (!value.empty()) get_encoded(result, coded);
  return result.code == 1 && file.write_astring(coded);
}

bool qnstring::read_bin_data(qn_file& file) {
  qn_object::read_bin_data(file);
  qn_astring coded;
  if (!file.read_astring(coded)) return false;
  qn_result result;
  value.clear();
  if (!coded.empty()) set_decoded(result, coded.c_str());
  return result.code == 1;
}

bool qnbool::write_bin_data(qn_file& file) {
  qn_object::write_bin_data(file);
  return file.write_u8(value);
}

bool qnbool::read_bin_data(qn_file& file) {
  qn_object::read_bin_data(file);
  return file.read_u8(value);
}

bool qnlong::write_bin_data(qn_file& file) {
  qn_object::write_bin_data(file);
  return file.write_i32(value);
}

bool qnlong::read_bin_data(qn_file& file) {
  qn_object::read_bin_data(file);
  return file.read_i32(value);
}

bool qnreference::write_bin_data(qn_file& file) {
  qn_object::write_bin_data(file);
  return file.write_i32(link_index);
}

bool qnreference::read_bin_data(qn_file& file) {
  qn_object::read_bin_data(file);
  return file.read_i32(link_index);
}

bool qn_named_object::write_bin_data(qn_file& file) {
  qn_object::write_bin_data(file);
  return value.write_bin_data(file);
}

bool qn_named_object::read_bin_data(qn_file& file) {
  watch.changed();
  qn_object::read_bin_data(file);
  return value.read_bin_data(file);
}

bool qntext::write_bin_data(qn_file& file) {
  return qnstring::write_bin_data(file) && file.write_astring(ui) && file.write_i32(tidx);
}

bool qntext::read_bin_data(qn_file& file) {
  return qnstring::read_bin_data(file) && file.read_astring(ui) && file.read_i32(tidx);
}

// A link takes six numbers: table and index, then four that older kernels wrote and no reader uses.
bool qnlink::write_bin_data(qn_file& file) {
  qn_object::write_bin_data(file);
  return file.write_i32(table) && file.write_i32(index) && file.write_i32(-1) && file.write_i32(-1) &&
         file.write_i32(-1) && file.write_i32(1);
}

bool qnlink::read_bin_data(qn_file& file) {
  watch.changed();
  qn_object::read_bin_data(file);
  int32_t unused[4];
  return file.read_i32(table) && file.read_i32(index) && file.read_bytes(unused, sizeof unused);
}

bool qnpran::write_bin_data(qn_file& file) {
  qn_object::write_bin_data(file);
  return file.write_u8(flag) && value.write_bin_data(file) && route.write_bin_data(file);
}

bool qnpran::read_bin_data(qn_file& file) {
  qn_object::read_bin_data(file);
  return file.read_u8(flag) && value.read_bin_data(file) && route.read_bin_data(file);
}

// A string list is stored as a list of unnamed text items behind its own name.
bool qnstringlist::write_bin_data(qn_file& file) {
  qn_object::write_bin_data(file);
  qnlist texts;
  if (!texts.reserve(size())) return false;
  for (int32_t i = 0; i < size(); ++i) {
    auto* item = new (std::nothrow) qnstring(text_at(i));
    if (item == nullptr || texts.set_item(-1, item, true) < 0) {
      delete item;
      return false;
    }
  }
  return texts.write_bin_data(file);
}

bool qnstringlist::read_bin_data(qn_file& file) {
  qn_object::read_bin_data(file);
  reset();
  qnlist texts;
  if (!texts.read_bin_data(file)) return false;
  // Items of other classes carry no text; they are passed over.
  for (int32_t i = 0; i < texts.get_count(); ++i) {
    if (const auto* text = dynamic_cast<const qnstring*>(texts.get_item(i))) strings.add(text->value);
  }
  return true;
}

bool qnlist::write_bin_data(qn_file& file) {
  qn_object::write_bin_data(file);
  bool ok = file.write_u16(list_begin_tag) && file.write_i32(count);
  for (int32_t i = 0; ok && i < count; ++i) {
    qn_object* item = items[i];
    ok = file.write_u8(item != nullptr ? item->get_class_id() : 0) && (item == nullptr || item->write_bin_data(file));
  }
  ok = ok && file.write_u16(list_end_tag);
  if (!ok) qn_show_message_narrow("Error: failed to write (list) data to (binary) file!", "");
  return ok;
}

bool qnlist::read_bin_data(qn_file& file) {
  watch.changed();
  depth_guard depth;
  const bool ok = !depth.too_deep() && qn_object::read_bin_data(file) && read_list_items(*this, file);
  if (!ok) qn_show_message_narrow("Error: failed to read (list) data from (binary) file!", "");
  return ok;
}

bool qnvariant::write_bin_data(qn_file&) {
  qn_show_message_box(qn_wstring(u"qnvariant::write_bin_data(..): !! ERROR writing binary data !!"), qn_wstring());
  return false;
}

bool qnvariant::read_bin_data(qn_file& file) {
  reset();
  const bool ok = items.read_bin_data(file);
  // Records of kind 500 written before the "lead" field existed carry their "ex" field unnamed.
  const int32_t id_position = find_by_name("id");
  const qnlong* id = id_position >= 0 ? dynamic_cast<const qnlong*>(items.get_item(id_position)) : nullptr;
  if (id != nullptr && id->value == 500 && find_by_name("lead") < 0 && items.get_count() > 7) {
    qn_object* seventh = items.get_item(7);
    if (seventh != nullptr && seventh->name.empty()) seventh->name.assign("ex");
  }
  return ok;
}

}  // namespace qnlab
