// Option classes of the dimension drawing and data sheet outputs.
#include "kernel/scene/qn_export_options_drawings.h"

#include "kernel/scene/qn_export_option_values.h"

namespace qnlab {

namespace {

const qn_option_choice k_drawing_formats[] = {
    {u"BMP", 1}, {u"DWG", 2}, {u"DXF", 3}, {u"EMF", 4}, {u"GIF", 5},
    {u"JPG", 6}, {u"PDF", 7}, {u"PNG", 8}, {u"TGA", 9}, {u"TIF", 10},
};

}  // namespace

void qnExportOptionsWithAttachments::set_defaults() {
  qnExportOptionsBase::set_defaults();
  m_attachments_file.clear();
  m_attachments.clear();
}

void qnExportOptionsWithAttachments::set_option(const qn_wstring& key, const qn_wstring& value) {
  if (qn_option_key_is(key, u"ATTACHMENTS_FILE")) {
    m_attachments_file = value;
  } else {
    qnExportOptionsBase::set_option(key, value);
  }
}

void qnExportOptionsWithAttachments::get_values(qn_string_list& values) const {
  qnExportOptionsBase::get_values(values);
  qn_option_add_text(values, m_attachments_file);
}

void qnExportOptionsDimensionalDrawings::set_defaults() {
  qnExportOptionsWithAttachments::set_defaults();
  m_drawing_layout_file.clear();
  m_format = 3;
  m_width = 512;
  m_height = 512;
}

int32_t qnExportOptionsDimensionalDrawings::format_number(const qn_wstring& name) {
  return qn_option_read_choice_or(name, k_drawing_formats, 0);
}

qn_wstring qnExportOptionsDimensionalDrawings::format_name(int32_t number) {
  for (const qn_option_choice& choice : k_drawing_formats) {
    if (choice.number == number) return qn_wstring(choice.text);
  }
  return qn_wstring(u"TEMPLATESETTINGS");
}

void qnExportOptionsDimensionalDrawings::set_option(const qn_wstring& key, const qn_wstring& value) {
  if (qn_option_key_is(key, u"WIDTH")) {
    m_width = qn_option_read_whole(value, 0);
  } else if (qn_option_key_is(key, u"HEIGHT")) {
    m_height = qn_option_read_whole(value, 0);
  } else if (qn_option_key_is(key, u"FORMAT")) {
    qn_wstring name(value);
    name.make_upper();
    m_format = format_number(name);
  } else if (qn_option_key_is(key, u"TARVIKLAYOUT_FILE")) {
    m_drawing_layout_file = value;
  } else {
    qnExportOptionsWithAttachments::set_option(key, value);
  }
}

void qnExportOptionsDimensionalDrawings::get_values(qn_string_list& values) const {
  qnExportOptionsWithAttachments::get_values(values);
  qn_option_add_text(values, m_drawing_layout_file);
  qn_option_add_whole(values, m_width);
  qn_option_add_whole(values, m_height);
  qn_option_add_text(values, format_name(m_format));
}

void qnExportOptionsDataSheet::set_defaults() {
  qnExportOptionsDimensionalDrawings::set_defaults();
  m_layout_file.clear();
  m_dictionary_file.clear();
  for (qn_wstring& text : m_spare_texts) text.clear();
  m_password.clear();
  m_enable_password = false;
  m_enable_dimensional_drawing = false;
  m_show_preview_image = false;
}

void qnExportOptionsDataSheet::set_option(const qn_wstring& key, const qn_wstring& value) {
  if (qn_option_key_is(key, u"LAYOUT_FILE")) {
    m_layout_file = value;
  } else if (qn_option_key_is(key, u"DICTIONARY_FILE")) {
    m_dictionary_file = value;
  } else if (qn_option_key_is(key, u"ENABLE_PASSWORD")) {
    m_enable_password = qn_option_read_switch(value, false);
  } else if (qn_option_key_is(key, u"ENABLE_DIMENSIONALDRAWING")) {
    m_enable_dimensional_drawing = qn_option_read_switch(value, false);
  } else if (qn_option_key_is(key, u"PASSWORD")) {
    m_password = value;
  } else if (qn_option_key_is(key, u"ATTACHMENTS_FILE")) {
    m_attachments_file = value;
  } else if (qn_option_key_is(key, u"SHOW_PREVIEWIMAGE")) {
    m_show_preview_image = qn_option_read_switch(value, false);
  } else {
    qnExportOptionsDimensionalDrawings::set_option(key, value);
  }
}

// Not the drawing's values: width, height and drawing format are not among the data sheet's texts.
void qnExportOptionsDataSheet::get_values(qn_string_list& values) const {
  qnExportOptionsBase::get_values(values);
  qn_option_add_text(values, m_layout_file);
  qn_option_add_text(values, m_dictionary_file);
  qn_option_add_text(values, m_drawing_layout_file);
  for (const qn_wstring& text : m_spare_texts) qn_option_add_text(values, text);
  qn_option_add_text(values, m_password);
  qn_option_add_switch(values, m_enable_password);
  qn_option_add_switch(values, m_enable_dimensional_drawing);
  qn_option_add_switch(values, m_show_preview_image);
  qn_option_add_text(values, m_attachments_file);
}

}  // namespace qnlab
