// Options of the DWG and DXF writers: file version, 3D body representation, curve faceting, and the switches and
// mapping texts for attributes, blocks, information points, layers, line styles and product structure.
#pragma once

#include <cstdint>

#include "kernel/scene/qn_export_options_base.h"

namespace qnlab {

class qnExportOptionsDwgDxf : public qnExportOptionsBase {
 public:
  qnExportOptionsDwgDxf() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

  // Direct setters for callers that build the options themselves; they store their argument unchecked.
  void set_dxf_dwg_version(int32_t version) { m_version = version; }
  void set_layer_mapping(const qn_wstring& mapping) { m_layer_mapping = mapping; }
  void set_linestyle_mapping(const qn_wstring& mapping) { m_linestyle_mapping = mapping; }
  void set_structure_mapping(bool on) { m_structure_mapping = on; }
  void set_create_attributes(bool on) { m_create_attributes = on; }
  void set_create_block(bool on) { m_create_block = on; }
  void set_create_infopoint(bool on) { m_create_infopoint = on; }
  void set_enable_mapping(bool on) { m_enable_mapping = on; }
  void set_segments_per_pi(int32_t segments) { m_segments_per_pi = segments; }
  void set_3d_output_format(int32_t format) { m_3d_output_format = format; }

 private:
  int32_t m_version = 8;  // "2000"
  qn_wstring m_layer_mapping;
  qn_wstring m_linestyle_mapping;
  bool m_structure_mapping = true;
  bool m_create_attributes = true;
  bool m_create_block = false;
  bool m_create_infopoint = false;
  bool m_enable_mapping = true;
  int32_t m_segments_per_pi = 18;
  int32_t m_3d_output_format = 0;  // "SOLID"
};

class qnExportOptionsDwg : public qnExportOptionsDwgDxf {};

class qnExportOptionsDxf : public qnExportOptionsDwgDxf {};

// The 3D formats carry no product structure by default.
class qnExportOptionsDwg3D : public qnExportOptionsDwgDxf {
 public:
  qnExportOptionsDwg3D() { set_defaults(); }
  void set_defaults();
};

class qnExportOptionsDxf3D : public qnExportOptionsDwgDxf {
 public:
  qnExportOptionsDxf3D() { set_defaults(); }
  void set_defaults();
};

}  // namespace qnlab
