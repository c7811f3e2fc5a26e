// The name attribute of a kernel record: variables, formulas, input fields and value-table lines are
// found by the text it holds, which is kept a valid identifier.
#pragma once

#include <cstdint>

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qnstring.h"

namespace qnlab {

class qn_named_object : public qn_object {
 public:
  qn_named_object() = default;
  // The text made a valid identifier.
  explicit qn_named_object(const char16_t* text);

  // Resets the value and stores text, made an identifier when make_identifier is set.
  void set_value(const char16_t* text, bool make_identifier);

  const qn_wstring& get_text() const { return value.value; }
  const char* get_narrow(qn_astring& out) const { return value.get_narrow(out); }
  void set_narrow(const char* text) {
    watch.changed();
    value.set_narrow(text);
  }

  // Equal texts make equal names, whatever the objects' own names.
  bool equals(const qn_named_object& other) const { return value.value.equals(other.value.value); }
  bool equals_text(const char16_t* text) const { return value.value.equals_text(text); }

  uint8_t get_class_id() const override { return QN_CLASS_NAMED_OBJECT; }
  qn_object* clone() const override;
  void reset() override {
    watch.changed();
    value.reset();
  }
  bool is_empty() const override { return value.is_empty(); }
  void read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& value,
                int level) override;
  void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                            qn_astring& value) override;
  bool read_bin_data(qn_file& file) override;
  bool write_bin_data(qn_file& file) override;
  bool uses_item(qn_document_interface*, int32_t, int32_t) const override { return false; }
  bool on_item_removed(qn_document_interface*, int32_t) override { return true; }

  // A name index read this name: from now on every change of it counts as an edit (qn_edit_count).
  void watch_edits() const { watch.watch(); }

 protected:
  // Its own name stays empty; its value is the name text.
  qnstring value;
  qn_edit_watch watch;
};

}  // namespace qnlab
