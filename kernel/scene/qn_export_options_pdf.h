// Options of the PDF writer: page size, font handling and the document texts.
#pragma once

#include <array>

#include "kernel/scene/qn_export_options_base.h"

namespace qnlab {

class qnExportOptionsPdf : public qnExportOptionsBase {
 public:
  qnExportOptionsPdf() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

 private:
  bool m_embedded_fonts = false;
  bool m_shx_text_as_geometry = true;
  bool m_ttf_text_as_geometry = true;
  bool m_spare = false;
  // Millimetres, A4 by default; read as whole numbers although stored as doubles.
  double m_page_width = 210;
  double m_page_height = 297;
  std::array<qn_wstring, 6> m_document_texts;
};

}  // namespace qnlab
