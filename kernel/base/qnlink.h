// Link of a kernel document: where an object lives, as a table position and an item index.
// References point at links rather than at objects so that documents can be copied and stored.
#pragma once

#include <cstdint>

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qn_object.h"

namespace qnlab {

class qnlink : public qn_object {
 public:
  int32_t table = -1;
  int32_t index = -1;

  qnlink() = default;
  // Keeps the numbers even when the target does not exist.
  qnlink(qn_document_interface* document, int32_t table_position, int32_t item_index);

  // Resets, stores the numbers and reports whether the target exists.
  qn_result set_route(qn_document_interface* document, int32_t table_position, int32_t item_index);

  // The object at (table, index) of the document, or null with -37 in the result.
  qn_object* get_object(qn_document_interface* document, qn_result& result) const;
  qn_object* get_object(qn_document_interface* document, qn_result* result = nullptr) const;

  // "table.index" in decimal ("3.12"); true when the text is not empty.
  bool get_route_text(qn_astring& text) const;
  // Reads "table.index"; false (both -1) for a text without two parts.
  bool parse_route(const char* text);

  uint8_t get_class_id() const override { return QN_CLASS_LINK; }
  qn_object* clone() const override;
  void reset() override;
  bool is_empty() const override { return table < 0 || index < 0; }
  void read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& value,
                int level) override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& value) override;
  bool read_bin_data(qn_file& file) override;
  bool write_bin_data(qn_file& file) override;
  bool uses_item(qn_document_interface*, int32_t, int32_t) const override { return false; }
  bool on_item_removed(qn_document_interface*, int32_t) override { return true; }

  // An index of the link table read this link: from now on its changes count as edits (qn_edit_count).
  // table and index are open to callers; whoever writes them on a link in a table counts the edit.
  void watch_edits() const { watch.watch(); }
  void count_edit() const { watch.changed(); }

 private:
  qn_edit_watch watch;
};

}  // namespace qnlab
