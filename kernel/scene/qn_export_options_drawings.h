// Option classes of the document outputs: a dimension drawing made from a drawing layout file, and a data sheet
// with its layout, dictionary, optional password and optional dimension drawing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kernel/scene/qn_export_options_base.h"

namespace qnlab {

// Carried for the kernel library; nothing in the configurator fills these.
struct qnExportAttachment {
  std::array<qn_wstring, 3> texts;
};

class qnExportOptionsWithAttachments : public qnExportOptionsBase {
 public:
  qnExportOptionsWithAttachments() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

  void set_attachments_file(const qn_wstring& file) { m_attachments_file = file; }

 protected:
  qn_wstring m_attachments_file;
  std::vector<qnExportAttachment> m_attachments;
};

class qnExportOptionsDimensionalDrawings : public qnExportOptionsWithAttachments {
 public:
  qnExportOptionsDimensionalDrawings() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

  void set_drawing_layout_file(const qn_wstring& file) { m_drawing_layout_file = file; }

  // "BMP" 1 .. "TIF" 10, exact comparison; any other name is 0, the format of the layout's template.
  static int32_t format_number(const qn_wstring& name);
  static qn_wstring format_name(int32_t number);

 protected:
  qn_wstring m_drawing_layout_file;
  int32_t m_format = 3;  // "DXF"
  int32_t m_width = 512;
  int32_t m_height = 512;
};

class qnExportOptionsDataSheet : public qnExportOptionsDimensionalDrawings {
 public:
  qnExportOptionsDataSheet() { set_defaults(); }
  // The list holds the password: it is meant for the kernel library, never for a log or a listing for people.
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

  void set_layout_file(const qn_wstring& file) { m_layout_file = file; }
  void set_dictionary_file(const qn_wstring& file) { m_dictionary_file = file; }
  void set_password(const qn_wstring& password) { m_password = password; }
  void set_enable_password(bool on) { m_enable_password = on; }
  void set_enable_dimensional_drawing(bool on) { m_enable_dimensional_drawing = on; }
  void set_show_preview_image(bool on) { m_show_preview_image = on; }

 private:
  qn_wstring m_layout_file;
  qn_wstring m_dictionary_file;
  std::array<qn_wstring, 7> m_spare_texts;
  qn_wstring m_password;
  bool m_enable_password = false;
  bool m_enable_dimensional_drawing = false;
  bool m_show_preview_image = false;
};

}  // namespace qnlab
