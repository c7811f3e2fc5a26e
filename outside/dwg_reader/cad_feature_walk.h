// What the DWG reader takes from GDAL's CAD driver, as plain data: the header values, the layers and each
// feature's type, colour, text and points. The walk over GDAL and the making of records are apart, so that
// the walk can run in a process of its own (bounded, its output streamed back) or in this one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "outside/dxf/dxf_drawing.h"

namespace qndwg {

// One feature of the driver.
struct cad_feature {
  std::string type;   // the driver's "cadgeom_type", such as "CADArc"
  std::string color;  // "#RRGGBBAA", or empty
  std::string text;   // of texts only
  bool has_geometry = false;
  int shape = 0;  // the flattened OGR geometry type
  // The geometry's points (of its first ring for a polygon).
  std::vector<qndxf::dxf_point> points;
};

// Takes what a walk finds, in the walk's order. A false return stops the walk.
class cad_sink {
 public:
  virtual ~cad_sink() = default;
  virtual bool header(std::string_view key, std::string_view value) = 0;
  virtual bool announced(std::size_t features) = 0;
  virtual bool layer(std::string_view name) = 0;
  virtual bool feature(const cad_feature& feature) = 0;
  virtual bool unreadable() = 0;  // a feature the driver could not read
};

// The bounds a walk keeps: the features the layers announce and the points of all geometries together.
struct cad_walk_limits {
  std::size_t max_entities = 0;
  std::size_t max_points = 0;
};

// Walks an open CAD dataset (a GDALDatasetH) or one layer of it (an OGRLayerH) into `sink`; false with
// `error` set when a limit is passed (empty when the sink stopped the walk).
bool walk_cad_dataset(void* dataset, cad_sink& sink, const cad_walk_limits& limits, std::string& error);
bool walk_cad_layer(void* layer, cad_sink& sink, const cad_walk_limits& limits, std::size_t& points_read,
                    std::string& error);

}  // namespace qndwg
