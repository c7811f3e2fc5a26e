// Kernel record: named field objects kept in an embedded list and reached through numbered slots
// whose positions are cached. Formulas, variables, inserts and documents extend it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/qnlist.h"

namespace qnlab {

class qnvariant : public qn_object {
 public:
  qnvariant();
  qnvariant(const qnvariant& source);
  qnvariant& operator=(const qnvariant& source) { return assign(source); }

  // Name (when not empty), cloned items and slot table of the source.
  qnvariant& assign(const qnvariant& source);

  qnlist& get_items() { return items; }
  const qnlist& get_items() const { return items; }

  // Position of the first item with exactly this (non-empty) name, or -1.
  int32_t find_by_name(const char* item_name) const;
  // The same search for a key whose length and hash (as its name would cache them) are already known:
  // for keys searched again and again, hashed once.
  int32_t find_by_hashed_name(const char* item_name, std::size_t length, std::uint32_t hash) const;
  // Whether the item has that name. Names hold no zero character (every way to set one takes a C text),
  // so a name equals the key when length and text are the same. The cached hash and length are compared
  // first, as each name's text lies in a block of its own; for keys of up to four bytes they decide alone,
  // as CRC-32 gives texts of one length up to 32 bits distinct values.
  static bool has_hashed_name(const qn_object* item, const char* item_name, std::size_t length, std::uint32_t hash) {
    return item != nullptr && item->name.hash() == hash && static_cast<std::size_t>(item->name.length()) == length &&
           (length <= 4 || std::memcmp(item->name.c_str(), item_name, length) == 0);
  }

  void ensure_slot(int32_t slot);
  // Cached position of a slot (-1 while unknown). Inline, as get_slot: formulas and variables reach their
  // fields through them at every evaluation step.
  int32_t slot_index(int32_t slot) {
    if (slot >= 0 && slot < get_slot_count()) return slot_table[static_cast<std::size_t>(slot)];
    return new_slot_index(slot);
  }
  int32_t get_slot_count() const { return static_cast<int32_t>(slot_table.size()); }

  // Names the object and appends it; returns its position (-1 when the list could not grow).
  int32_t add_named(const char* item_name, qn_object* object, bool take_ownership);
  int32_t add_at_slot(int32_t slot, const char* item_name, qn_object* object, bool take_ownership);

  // The field of a slot: through the cache, else by name, else a new empty object of class_id
  // named item_name. Null only when no object of class_id can be made.
  qn_object* get_slot(int32_t slot, const char* item_name, int32_t class_id) {
    if (slot >= 0 && slot < get_slot_count()) {
      if (qn_object* item = items.get_item(slot_table[static_cast<std::size_t>(slot)])) return item;
    }
    return find_slot(slot, item_name, class_id);
  }

  // Position of the item that receives nested XML elements while the record is read; -1 otherwise.
  int32_t current_index = -1;
  uint8_t flag = 0;

  uint8_t get_class_id() const override { return QN_CLASS_VARIANT; }
  qn_object* clone() const override;
  void reset() override;
  bool is_empty() const override { return items.is_empty(); }
  bool uses_item(qn_document_interface* document, int32_t table, int32_t index) const override;
  void release_links(qn_result& result, qn_document_interface* document) override;
  bool on_item_removed(qn_document_interface* document, int32_t link_index) override;
  void read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& value,
                int level) override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& value) override;
  void write_xml(qn_result& result, qn_file& file) override;
  bool read_bin_data(qn_file& file) override;
  bool write_bin_data(qn_file& file) override;

 protected:
  void set_slot_position(int32_t slot, int32_t position);

 private:
  // The slow paths of slot_index and get_slot: the slot table grown to the slot, the item found by name
  // or created.
  int32_t new_slot_index(int32_t slot);
  qn_object* find_slot(int32_t slot, const char* item_name, int32_t class_id);

 protected:
  qnlist items;
  // Per slot the position of its item, -1 = not yet known. Positions beyond 16 bits are not cached.
  std::vector<int16_t> slot_table;
};

}  // namespace qnlab
