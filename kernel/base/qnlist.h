// Ordered list of owned kernel objects of any class; every table of a kernel document is one.
// Positions may hold null. The list deletes its items when they are overwritten, removed or reset.
#pragma once

#include <cstdint>

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qn_object.h"
#include "kernel/base/qn_sorted_string_vector.h"

namespace qnlab {

class qnlist : public qn_object {
 public:
  qnlist() = default;
  qnlist(const qnlist& source);
  qnlist& operator=(const qnlist& source) { return assign(source); }
  ~qnlist() override;

  // Empties this list and fills it with clones of the source's items (null stays null).
  qnlist& assign(const qnlist& source);
  int32_t assign_ptr(const qnlist* source);

  int32_t get_count() const { return count; }
  int32_t get_capacity() const { return capacity; }
  // Inline: every walk over a document table and every formula node reads its items through it.
  qn_object* get_item(int32_t index) const { return index >= 0 && index < count ? items[index] : nullptr; }
  // Last position's item, or null for an empty list.
  qn_object* last_item() const { return get_item(count - 1); }

  // Exactly n positions: fewer deletes the items beyond n, n <= 0 resets. False (list unchanged)
  // when the memory cannot be had.
  bool reserve(int32_t n);

  // Stores object at index (index < 0 appends); a clone unless take_ownership. Returns the index
  // used, or -1 when the list could not grow: it is then unchanged and the caller keeps object.
  int32_t set_item(int32_t index, qn_object* object, bool take_ownership);

  // Hands the item at index to the caller without deleting it; the position then holds null. Null
  // for an index outside the list.
  qn_object* detach_item(int32_t index);

  // Deletes the item at index; later items move down by one. -7 for an index outside the list.
  void remove_at(qn_result& result, int32_t index);

  // True when index is a position and nothing in the document refers to item (table, index).
  bool can_remove(qn_document_interface* document, int32_t table, int32_t index) const;
  bool is_item_unlinked(qn_document_interface* document, int32_t table, int32_t index) const {
    return can_remove(document, table, index);
  }

  // Removes item index of the document table numbered table, keeping the link table consistent:
  // -7 for a bad index, -59 while the item is still referred to.
  void remove_from_document(qn_result& result, qn_document_interface* document, int32_t table, int32_t index);
  qn_result remove_checked(qn_document_interface* document, int32_t table, int32_t index);

  // Appends clones of every position of other; returns how many were appended.
  int32_t append_list(const qnlist* other);

  // Name lookups of the document code use a sorted index of item names for long lists, and the
  // switch turns that off. No list operation fills the index; its users rebuild it when its size
  // no longer matches the item count.
  uint8_t get_index_off() const { return index_off; }
  void set_index_off(uint8_t value) { index_off = value; }
  qn_sorted_string_vector& get_name_index() { return name_index; }
  // An index read this list: from now on every change other than appending counts as an edit
  // (qn_edit_count), so that the index knows its positions still hold what it read.
  void watch_edits() const { watch.watch(); }

  uint8_t get_class_id() const override { return QN_CLASS_LIST; }
  qn_object* clone() const override;
  void reset() override;
  bool is_empty() const override;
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

 private:
  // Moves the array to exactly new_capacity positions; false when it cannot be had.
  bool reallocate(int32_t new_capacity);
  void delete_items_from(int32_t first);

  int32_t count = 0;
  int32_t capacity = 0;
  qn_object** items = nullptr;
  uint8_t index_off = 0;
  qn_sorted_string_vector name_index;
  qn_edit_watch watch;
};

}  // namespace qnlab
