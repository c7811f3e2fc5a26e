// Turns what a walk over GDAL's CAD driver finds into the DXF reader's records: one entity per feature,
// each on its layer with its colour, texts at the drawing's text size.
#pragma once

#include <string_view>
#include <vector>

#include "outside/dwg_reader/cad_feature_walk.h"
#include "outside/dwg_reader/dwg_reader.h"

namespace qndwg {

class cad_record_builder : public cad_sink {
 public:
  cad_record_builder(qndxf::dxf_drawing& drawing, dwg_read_result& result, double text_height = 2.5)
      : drawing_(drawing), result_(result), text_height_(text_height) {}

  bool header(std::string_view key, std::string_view value) override;
  bool announced(std::size_t features) override;
  bool layer(std::string_view name) override;
  bool feature(const cad_feature& feature) override;
  bool unreadable() override;

 private:
  template <class Record>
  Record common(const cad_feature& feature) const;
  void corners(const std::vector<qndxf::dxf_point>& points, qndxf::dxf_point (&out)[4]) const;
  void add_arc(const cad_feature& feature);
  void without_geometry(const std::string& type);

  qndxf::dxf_drawing& drawing_;
  dwg_read_result& result_;
  double text_height_;
  qndxf::dxf_name layer_;
};

}  // namespace qndwg
