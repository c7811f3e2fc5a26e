// The DXF records of the CAD driver's features.
#include "outside/dwg_reader/cad_record_builder.h"

#include <ogr_core.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qndwg {
namespace {

// "#RRGGBBAA" as the driver writes an entity's colour; 7 (the foreground) when it gives none.
int color_of(const std::string& text) {
  // Seven characters are enough because the alpha digits are ignored: "#FF0000FF" and "#FF0000"
  // both give 0xFF0000.
  if (text.size() < 7 || text[0] != '#') return 7;
  const std::string digits = text.substr(1, 6);
  char* end = nullptr;
  const unsigned long rgb = std::strtoul(digits.c_str(), &end, 16);
  // strtoul stops at the first character that is not a hex digit, so "#12G456" ends after "12" and
  // falls back to 7.
  if (end != digits.c_str() + digits.size()) return 7;
  return aci_from_rgb(static_cast<std::uint32_t>(rgb));
}

}  // namespace

bool cad_record_builder::header(std::string_view key, std::string_view value) {
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string text(value);
  if (key == "$ACADVER") {
    drawing_.version = text;
  } else if (key == "$TEXTSIZE") {
    const double size = std::strtod(text.c_str(), nullptr);
    // Text that is no number parses as 0, so this test also keeps the height given to the
    // constructor when the header is unusable.
    if (std::isfinite(size) && size > 0) text_height_ = size;
  } else if (key == "$LTSCALE") {
    const double scale = std::strtod(text.c_str(), nullptr);
    if (std::isfinite(scale) && scale > 0) drawing_.line_type_scale = scale;
  }
  return true;
}

bool cad_record_builder::announced(std::size_t features) {
  result_.features = features;
  return true;
}

// Has to come before the layer's features: common() stamps each record with the layer_ set here. A
// repeated name switches layer_ again but adds no second entry to the drawing.
bool cad_record_builder::layer(std::string_view name) {
  qndxf::dxf_layer record;
  record.name = std::string(name);
  layer_ = drawing_.names->intern(record.name);
  if (drawing_.find_layer(record.name) == nullptr) drawing_.layers.push_back(record);
  return true;
}

bool cad_record_builder::unreadable() {
  ++result_.unreadable;
  return true;
}

// Starts a record with what all entity kinds share. A feature carries no line type, so the record
// defers to its layer's.
template <class Record>
Record cad_record_builder::common(const cad_feature& feature) const {
  Record record;
  record.layer = layer_;
  record.line_type = "BYLAYER";
  record.color = color_of(feature.color);
  return record;
}

// Picks the record by type, shape and point count together. The empty case comes first, so the
// later branches may read points[0], and the exact counts guard the fixed indices. A feature whose
// count does not fit, such as a CADCircle without five points, falls through to the polyline.
bool cad_record_builder::feature(const cad_feature& feature) {
  const std::string& type = feature.type;
  const std::vector<qndxf::dxf_point>& points = feature.points;
  if (!feature.has_geometry || points.empty()) {
    without_geometry(type);
  } else if (feature.shape == wkbPoint) {
    if (type == "CADText" || type == "CADAttdef") {
      auto text = common<qndxf::dxf_text>(feature);
      text.position = points[0];
      text.alignment = points[0];
      // A feature brings no height of its own, so texts get the drawing's text size.
      text.height = text_height_;
      text.text = feature.text;
      text.style = "STANDARD";
      drawing_.entities.texts.push_back(std::move(text));
    } else if (type == "CADMText") {
      auto text = common<qndxf::dxf_mtext>(feature);
      text.position = points[0];
      text.height = text_height_;
      text.text = feature.text;
      text.style = "STANDARD";
      drawing_.entities.mtexts.push_back(std::move(text));
    } else {
      auto point = common<qndxf::dxf_point_entity>(feature);
      point.position = points[0];
      drawing_.entities.points.push_back(std::move(point));
    }
  } else if (type == "CADCircle" && points.size() == 5) {
    auto circle = common<qndxf::dxf_circle>(feature);
    // Points 0 and 2 are taken as the ends of a diameter, their midpoint being the center. For
    // (3,0), (1,2), (-1,0), (1,-2), (3,0) the center is (1,0) and the radius 4 / 2 = 2.
    circle.center = {(points[0].x + points[2].x) / 2, (points[0].y + points[2].y) / 2, points[0].z};
    circle.radius = std::hypot(points[2].x - points[0].x, points[2].y - points[0].y) / 2;
    drawing_.entities.circles.push_back(std::move(circle));
  } else if (type == "CADArc" && points.size() == 3) {
    add_arc(feature);
  } else if (type == "CADLine" && points.size() == 2) {
    auto line = common<qndxf::dxf_line>(feature);
    line.start = points[0];
    line.end = points[1];
    drawing_.entities.lines.push_back(std::move(line));
  } else if (type == "CADSolid" && feature.shape == wkbPolygon) {
    // Corners in the file's order, which the drawing takes as 1, 2, 4, 3 around the outline.
    auto solid = common<qndxf::dxf_solid>(feature);
    corners(points, solid.corners);
    drawing_.entities.solids.push_back(std::move(solid));
  } else if (type == "CADFace3D" && feature.shape == wkbPolygon) {
    auto face = common<qndxf::dxf_face>(feature);
    corners(points, face.corners);
    drawing_.entities.faces.push_back(std::move(face));
  } else if (type == "CADSpline" && points.size() >= 2) {
    // The driver hands over the control points alone: drawn as a cubic curve clamped to its ends over
    // uniform knots, as a DXF spline without usable knots is.
    auto spline = common<qndxf::dxf_spline>(feature);
    spline.degree = 3;
    spline.control_points = points;
    drawing_.entities.splines.push_back(std::move(spline));
  } else {
    // Lines, polylines (bulges already flattened by the driver) and ellipses (flattened likewise) come as
    // point strings; any other shape is drawn through its points as well.
    auto polyline = common<qndxf::dxf_polyline>(feature);
    // Only CADLWPolyline clears the flag; ellipses and unmatched shapes keep it set.
    polyline.world = type != "CADLWPolyline";
    polyline.vertices.reserve(points.size());
    for (const qndxf::dxf_point& p : points) polyline.vertices.push_back({p, 0, 0, 0});
    drawing_.entities.polylines.push_back(std::move(polyline));
  }
  return true;
}

// A polygon ring's corners without its closing point; a triangle repeats its third corner.
void cad_record_builder::corners(const std::vector<qndxf::dxf_point>& points, qndxf::dxf_point (&out)[4]) const {
  // Needs at least one point, or n - 1 below would wrap around; feature() has already turned empty
  // geometry away. The ring A B C A drops its closing point and gives A B C C, while A B C D A
  // gives A B C D. Corners past the fourth are left out.
  std::size_t n = points.size();
  if (n > 1 && points[0].x == points[n - 1].x && points[0].y == points[n - 1].y && points[0].z == points[n - 1].z) --n;
  n = std::min<std::size_t>(n, 4);
  for (std::size_t i = 0; i < 4; ++i) out[i] = points[std::min(i, n - 1)];
}

// Tries recover_arc first and falls back to arc_through_points, counting the fallback in
// arcs_as_handed. `found` is read only after one of them has succeeded.
void cad_record_builder::add_arc(const cad_feature& feature) {
  const std::vector<qndxf::dxf_point>& points = feature.points;
  const double x[3] = {points[0].x, points[1].x, points[2].x};
  const double y[3] = {points[0].y, points[1].y, points[2].y};
  dwg_arc found;
  auto arc = common<qndxf::dxf_arc>(feature);
  if (recover_arc(x, y, found)) {
    arc.start_angle = found.start_angle;
    arc.end_angle = found.end_angle;
  } else if (arc_through_points(x, y, found)) {
    ++result_.arcs_as_handed;
    arc.start_angle = found.start_angle;
    arc.end_angle = found.end_angle;
  } else {
    // With no arc from either, the feature is counted as one without geometry and the unfinished
    // record is dropped.
    without_geometry("CADArc");
    return;
  }
  // Both calculations work in x and y alone, so the height comes from the first point.
  arc.center = {found.center_x, found.center_y, points[0].z};
  arc.radius = found.radius;
  drawing_.entities.arcs.push_back(std::move(arc));
}

// Counts each such feature but lists its name once: three empty CADLine features add 3 to the
// count and one entry to `skipped`. An empty type and CADUnknown share one descriptive entry.
void cad_record_builder::without_geometry(const std::string& type) {
  ++result_.without_geometry;
  const std::string name = type.empty() || type == "CADUnknown"
                               ? std::string("entities without geometry from the CAD driver (rays, construction lines)")
                               : type;
  if (std::find(drawing_.skipped.begin(), drawing_.skipped.end(), name) == drawing_.skipped.end())
    drawing_.skipped.push_back(name);
}

}  // namespace qndwg
