// Options of a picture rendered by the outside Indigo renderer: the raster image settings, the mesh settings and
// the renderer's files and parameters.
#pragma once

#include <cstdint>

#include "kernel/scene/qn_export_options_graphic.h"

namespace qnlab {

class qnExportOptionsIndigo : public qnExportOptionsGraphicFormat {
 public:
  qnExportOptionsIndigo() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

 private:
  qn_wstring m_environment_file;
  qn_wstring m_materials_file;
  qn_wstring m_indigo_file;
  // Only stored and handed on; whoever starts the renderer must pass it as one argument, never through a shell.
  qn_wstring m_renderer_program;
  int32_t m_white_point = 0;  // "E"
  int32_t m_aperture = 9;     // "f/22.0"
  double m_samples_per_pixel = 1000;
  int32_t m_cores = 1;
  int32_t m_output_type = 3;  // "TIFF"
  qnExportOptionsFaceter m_mesh;
};

}  // namespace qnlab
