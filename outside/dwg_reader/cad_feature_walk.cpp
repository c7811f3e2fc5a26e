// The walk over GDAL's CAD driver.
#include "outside/dwg_reader/cad_feature_walk.h"

#include <gdal.h>
#include <ogr_api.h>

#include <memory>
#include <type_traits>

namespace qndwg {
namespace {

// Ties each feature handle to a scope: OGR_L_GetFeature gives the caller ownership, and the early
// returns in the walk's loop would otherwise leak it.
struct feature_destroyer {
  void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using feature_ptr = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, feature_destroyer>;

// Leaves `out` empty when the field is missing, unset or null, so a reused string never keeps the
// previous feature's value.
void field_text(OGRFeatureH feature, const char* name, std::string& out) {
  out.clear();
  const int index = OGR_F_GetFieldIndex(feature, name);
  if (index < 0 || !OGR_F_IsFieldSetAndNotNull(feature, index)) return;
  if (const char* text = OGR_F_GetFieldAsString(feature, index)) out = text;
}

// The feature's fields and points into `out`; false with `error` once the points of all features read so
// far pass the limit. The count is checked before a point is copied, so the walk's memory stays bounded
// however many points one geometry holds.
bool take_feature(OGRFeatureH feature, const cad_walk_limits& limits, std::size_t& points_read, cad_feature& out,
                  std::string& error) {
  field_text(feature, "cadgeom_type", out.type);
  field_text(feature, "color", out.color);
  // `out` is reused from feature to feature, so text, points and shape are reset before the early
  // returns below.
  out.text.clear();
  if (out.type == "CADText" || out.type == "CADAttdef" || out.type == "CADMText") field_text(feature, "text", out.text);
  out.points.clear();
  out.shape = 0;
  OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
  out.has_geometry = geometry != nullptr && !OGR_G_IsEmpty(geometry);
  if (!out.has_geometry) return true;
  // Flattening drops the Z and M variants, so a polygon with heights still compares equal to
  // wkbPolygon.
  out.shape = wkbFlatten(OGR_G_GetGeometryType(geometry));
  OGRGeometryH line = geometry;
  // A polygon has no points of its own; they are in its rings, and only the outer one (index 0) is
  // taken.
  if (out.shape == wkbPolygon) {
    if (OGR_G_GetGeometryCount(geometry) < 1) return true;
    line = OGR_G_GetGeometryRef(geometry, 0);
  }
  const int count = OGR_G_GetPointCount(line);
  // Here has_geometry stays true with no points, so a sink has to check both.
  if (count <= 0) return true;
  points_read += static_cast<std::size_t>(count);
  // The total runs over all features so far: with a limit of 1000 and 900 read, a line of 200
  // makes 1100 and is refused, while one of 100 still passes.
  if (points_read > limits.max_points) {
    error = "The drawing holds more than " + std::to_string(limits.max_points) + " points";
    return false;
  }
  out.points.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) OGR_G_GetPoint(line, i, &out.points[i].x, &out.points[i].y, &out.points[i].z);
  return true;
}

}  // namespace

bool walk_cad_layer(void* layer_handle, cad_sink& sink, const cad_walk_limits& limits, std::size_t& points_read,
                    std::string& error) {
  OGRLayerH layer = static_cast<OGRLayerH>(layer_handle);
  const char* name = OGR_L_GetName(layer);
  if (!sink.layer(name != nullptr ? name : "0")) return false;
  // By number, not by GetNextFeature: the driver ends its iteration at the first feature it cannot read.
  const GIntBig count = OGR_L_GetFeatureCount(layer, TRUE);
  // One object serves the whole layer, so its strings and point vector keep their capacity. A sink
  // sees it only until the next feature overwrites it.
  cad_feature taken;
  for (GIntBig fid = 0; fid < count; ++fid) {
    feature_ptr feature(OGR_L_GetFeature(layer, fid));
    // A gap in the numbering is reported and skipped; it does not end the layer.
    if (!feature) {
      if (!sink.unreadable()) return false;
      continue;
    }
    if (!take_feature(feature.get(), limits, points_read, taken, error)) return false;
    if (!sink.feature(taken)) return false;
  }
  return true;
}

bool walk_cad_dataset(void* dataset_handle, cad_sink& sink, const cad_walk_limits& limits, std::string& error) {
  GDALDatasetH dataset = static_cast<GDALDatasetH>(dataset_handle);
  // Headers go first because a sink may need them for what follows: the record builder gives texts
  // the height from $TEXTSIZE as they arrive.
  for (const char* key : {"$ACADVER", "$TEXTSIZE", "$LTSCALE"}) {
    if (const char* value = GDALGetMetadataItem(dataset, key, nullptr))
      if (!sink.header(key, value)) return false;
  }
  const int layers = GDALDatasetGetLayerCount(dataset);
  std::size_t announced = 0;
  for (int i = 0; i < layers; ++i) {
    const GIntBig count = OGR_L_GetFeatureCount(GDALDatasetGetLayer(dataset, i), TRUE);
    if (count > 0) announced += static_cast<std::size_t>(count);
    // Checked before any feature is read, so a drawing over the limit costs only the counting.
    if (announced > limits.max_entities) {
      error = "The drawing holds more than " + std::to_string(limits.max_entities) + " entities";
      return false;
    }
  }
  if (!sink.announced(announced)) return false;
  // Shared by all layers, which makes max_points a bound on the drawing and not on each layer.
  std::size_t points_read = 0;
  for (int i = 0; i < layers; ++i)
    if (!walk_cad_layer(GDALDatasetGetLayer(dataset, i), sink, limits, points_read, error)) return false;
  return true;
}

}  // namespace qndwg
