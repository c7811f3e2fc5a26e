// The options of one export run and the factory that picks the format options class by format name.
#include "kernel/scene/qn_export_options.h"

#include <new>
#include <string_view>

#include "kernel/scene/qn_export_option_values.h"
#include "kernel/scene/qn_export_options_drawings.h"
#include "kernel/scene/qn_export_options_dwg_dxf.h"
#include "kernel/scene/qn_export_options_graphic.h"
#include "kernel/scene/qn_export_options_indigo.h"
#include "kernel/scene/qn_export_options_pdf.h"
#include "kernel/scene/qn_export_options_solid.h"

namespace qnlab {

namespace {

template <class T>
qnExportOptionsBase* make_options() {
  // A failed allocation must not throw across the library boundary; the caller sees a missing object instead.
  return new (std::nothrow) T();
}

struct format_row {
  std::u16string_view names[2];
  int32_t number;
  qnExportOptionsBase* (*make)();
};

// Tested in this order; the numbers identify the format to the kernel library.
const format_row k_formats[] = {
    {{u"BMP"}, 12, make_options<qnExportOptionsBmp>},
    {{u"JPG"}, 13, make_options<qnExportOptionsJpg>},
    {{u"PCX"}, 14, make_options<qnExportOptionsPcx>},
    {{u"PNG"}, 15, make_options<qnExportOptionsPng>},
    {{u"TIF", u"TIFF"}, 16, make_options<qnExportOptionsTif>},
    {{u"Sat"}, 1, make_options<qnExportOptionsSat>},
    {{u"Step"}, 2, make_options<qnExportOptionsStep>},
    {{u"Iges"}, 3, make_options<qnExportOptionsIges>},
    {{u"Vdafs"}, 4, make_options<qnExportOptionsVdafs>},
    {{u"Xml"}, 6, make_options<qnExportOptionsXml>},
    {{u"Dwg"}, 7, make_options<qnExportOptionsDwg>},
    {{u"Dxf"}, 8, make_options<qnExportOptionsDxf>},
    {{u"Vrml"}, 9, make_options<qnExportOptionsVrml>},
    {{u"Hsf", u"HOOPS"}, 10, make_options<qnExportOptionsHsf>},
    {{u"Pdf"}, 11, make_options<qnExportOptionsPdf>},
    {{u"PDF 3D"}, 17, make_options<qnExportOptionsPdf3D>},
    {{u"CATIA V5"}, 18, make_options<qnExportOptionsCatiaV5>},
    {{u"Dwg3D", u"DWG 3D"}, 19, make_options<qnExportOptionsDwg3D>},
    {{u"Dxf3D", u"DXF 3D"}, 20, make_options<qnExportOptionsDxf3D>},
    {{u"OBJ"}, 21, make_options<qnExportOptionsOBJ>},
    {{u"U3D"}, 22, make_options<qnExportOptionsU3D>},
    {{u"STL", u"Stereolithography (STL)"}, 23, make_options<qnExportOptionsSTL>},
    {{u"qnAssembler Xml", u"qnAssembler Geometry XML"}, 24, make_options<qnExportOptionsqnAssemblerXml>},
    {{u"Indigo"}, 25, make_options<qnExportOptionsIndigo>},
    {{u"DimensionalDrawing", u"Dimensional Drawing"}, 27, make_options<qnExportOptionsDimensionalDrawings>},
    {{u"DataSheet"}, 26, make_options<qnExportOptionsDataSheet>},
};

char16_t ascii_upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool same_name(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

const format_row* find_format(std::u16string_view name) {
  for (const format_row& row : k_formats) {
    for (std::u16string_view accepted : row.names) {
      if (!accepted.empty() && same_name(accepted, name)) return &row;
    }
  }
  return nullptr;
}

}  // namespace

qnExportOptions::qnExportOptions() { reset(); }

qnExportOptions::~qnExportOptions() { reset(); }

void qnExportOptions::reset() {
  m_format_number = 0;
  m_target_file.clear();
  m_target_ask = false;
  m_spare = 0;
  m_preview_handle = 0;
  m_format_options.reset();
}

bool qnExportOptions::create_format_options(const char16_t* format_name) {
  reset();
  if (format_name == nullptr || *format_name == 0) return false;
  const format_row* row = find_format(format_name);
  if (row == nullptr) return false;
  m_format_number = row->number;
  m_format_options.reset(row->make());
  return m_format_options != nullptr;
}

void qnExportOptions::set_target_file(const char16_t* file) { m_target_file.assign(file); }

void qnExportOptions::set_option(const qn_wstring& key, const qn_wstring& value) {
  if (qn_option_key_is(key, u"TARGETFILE")) {
    set_target_file(value.c_str());
    if (m_format_options) m_format_options->set_option(key, value);
  } else if (qn_option_key_is(key, u"TARGETFILE_ASK")) {
    m_target_ask = qn_option_read_switch(value, false);
  } else if (qn_option_key_is(key, u"PREVIEW_HANDLE")) {
    m_preview_handle = static_cast<std::intptr_t>(qn_option_read_whole64(value, 0));
  } else if (m_format_options) {
    m_format_options->set_option(key, value);
  }
}

void qnExportOptions::get_values(qn_string_list& values) const {
  qn_option_add_whole(values, m_format_number);
  qn_option_add_text(values, m_target_file);
  qn_option_add_switch(values, m_target_ask);
  qn_option_add_whole(values, m_spare);
  qn_option_add_whole(values, m_preview_handle);
  if (m_format_options) m_format_options->get_values(values);
}

}  // namespace qnlab
