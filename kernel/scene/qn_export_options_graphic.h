// Option classes of the raster image formats (image size, background colour, view direction) and of the faceted
// mesh formats (decimal places, curve faceting, normalisation).
#pragma once

#include <cstdint>

#include "kernel/scene/qn_export_options_base.h"

namespace qnlab {

class qnExportOptionsGraphicFormat : public qnExportOptionsBase {
 public:
  qnExportOptionsGraphicFormat() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

  // Each component is clamped to 0..255; the colour keeps red in the low byte.
  void set_background_color(int32_t red, int32_t green, int32_t blue);
  // 1 top, 2 front, 3 right, 4 bottom, 5 back, 6 left; anything else is 7, the view used when none is named.
  void set_view_direction(int32_t view);

 private:
  int32_t m_width = 512;
  int32_t m_height = 512;
  uint32_t m_background_color = 0xFFFFFF;
  int32_t m_view_direction = 7;
};

class qnExportOptionsBmp : public qnExportOptionsGraphicFormat {};
class qnExportOptionsJpg : public qnExportOptionsGraphicFormat {};
class qnExportOptionsPcx : public qnExportOptionsGraphicFormat {};
class qnExportOptionsPng : public qnExportOptionsGraphicFormat {};
class qnExportOptionsTif : public qnExportOptionsGraphicFormat {};

class qnExportOptionsFaceter : public qnExportOptionsBase {
 public:
  qnExportOptionsFaceter() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

 private:
  int32_t m_decimal_places = 3;
  int32_t m_segments_per_pi = 18;
  bool m_normalize = false;
};

class qnExportOptionsOBJ : public qnExportOptionsFaceter {};
class qnExportOptionsqnAssemblerXml : public qnExportOptionsFaceter {};

// Its set_defaults is the faceter's, so ASCII output is switched on only when the object is built.
class qnExportOptionsSTL : public qnExportOptionsFaceter {
 public:
  qnExportOptionsSTL() { m_ascii_output = true; }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;

 private:
  bool m_ascii_output = true;
};

// The same mesh settings as the faceter, kept apart because it adds compression.
class qnExportOptionsVrml : public qnExportOptionsBase {
 public:
  qnExportOptionsVrml() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

 private:
  int32_t m_decimal_places = 3;
  int32_t m_segments_per_pi = 18;
  bool m_normalize = false;
  bool m_compressed = false;
};

}  // namespace qnlab
