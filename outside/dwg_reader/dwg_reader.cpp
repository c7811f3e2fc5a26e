// DWG through GDAL's CAD driver into DXF records.
#include "outside/dwg_reader/dwg_reader.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "outside/dwg_kit/dwg_version.h"
#include "outside/dxf/dxf_render.h"

// The CAD driver's registration, exported by GDAL with C linkage (declared in a C++-only header).
extern "C" void RegisterOGRCAD();

namespace qndwg {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// While a drawing is read: GDAL's own messages (warnings about rings, unhandled features) stay out of the
// program's output, the last failure text is taken from GDAL where it has one, and the curves the driver
// flattens itself (ellipses, polyline bulges) get a chord every degree instead of every four.
class quiet_gdal {
 public:
  quiet_gdal() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
    CPLSetThreadLocalConfigOption("OGR_ARC_STEPSIZE", "1");
  }
  ~quiet_gdal() {
    CPLSetThreadLocalConfigOption("OGR_ARC_STEPSIZE", nullptr);
    CPLPopErrorHandler();
  }
  quiet_gdal(const quiet_gdal&) = delete;
  quiet_gdal& operator=(const quiet_gdal&) = delete;
};

// The bytes as a GDAL file in memory, under a name of its own, removed again at the end.
class memory_file {
 public:
  explicit memory_file(std::span<const unsigned char> bytes) {
    static std::atomic<unsigned> counter{0};
    name_ = "/vsimem/qndwg_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".dwg";
    // GDAL does not write to a buffer it does not own; the cast only meets its C signature.
    VSILFILE* file = VSIFileFromMemBuffer(name_.c_str(), const_cast<GByte*>(bytes.data()), bytes.size(), FALSE);
    if (file != nullptr) {
      VSIFCloseL(file);
      ok_ = true;
    }
  }
  ~memory_file() {
    if (ok_) VSIUnlink(name_.c_str());
  }
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;
  bool ok() const { return ok_; }
  const char* name() const { return name_.c_str(); }

 private:
  std::string name_;
  bool ok_ = false;
};

struct dataset_closer {
  void operator()(void* dataset) const { GDALClose(dataset); }
};
struct feature_destroyer {
  void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using feature_ptr = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, feature_destroyer>;

std::string field_text(OGRFeatureH feature, const char* name) {
  const int index = OGR_F_GetFieldIndex(feature, name);
  if (index < 0 || !OGR_F_IsFieldSetAndNotNull(feature, index)) return {};
  const char* text = OGR_F_GetFieldAsString(feature, index);
  return text != nullptr ? std::string(text) : std::string();
}

// "#RRGGBBAA" as the driver writes an entity's colour; 7 (the foreground) when it gives none.
int color_of(OGRFeatureH feature) {
  const std::string text = field_text(feature, "color");
  if (text.size() < 7 || text[0] != '#') return 7;
  const std::string digits = text.substr(1, 6);
  char* end = nullptr;
  const unsigned long rgb = std::strtoul(digits.c_str(), &end, 16);
  if (end != digits.c_str() + digits.size()) return 7;
  return aci_from_rgb(static_cast<std::uint32_t>(rgb));
}

double normalized(double radians) {
  double a = std::fmod(radians, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a;
}

// Angular distance of two angles in radians.
double angle_gap(double a, double b) {
  const double d = normalized(a - b);
  return std::min(d, kTwoPi - d);
}

// The degree values below 360 whose value taken as radians points at `angle`, and that are whole
// hundredths of a degree within `tolerance`.
std::vector<double> grid_candidates(double angle, double tolerance) {
  std::vector<double> found;
  // From one turn below, so that an angle a rounding error put just under 2 pi still finds 0.
  for (double d = normalized(angle) - kTwoPi; d < 360 + tolerance; d += kTwoPi) {
    const double hundredths = std::round(d * 100) / 100 + 0.0;  // + 0.0: no negative zero
    if (std::abs(d - hundredths) <= tolerance && hundredths >= 0 && hundredths < 360) found.push_back(hundredths);
  }
  return found;
}

class reader {
 public:
  reader(qndxf::dxf_drawing& drawing, dwg_read_result& result, double text_height = 2.5)
      : drawing_(drawing), result_(result), text_height_(text_height) {}

  bool read(GDALDatasetH dataset) {
    read_header(dataset);
    const int layers = GDALDatasetGetLayerCount(dataset);
    std::size_t announced = 0;
    for (int i = 0; i < layers; ++i) {
      const GIntBig count = OGR_L_GetFeatureCount(GDALDatasetGetLayer(dataset, i), TRUE);
      if (count > 0) announced += static_cast<std::size_t>(count);
      if (announced > dwg_max_entities) {
        result_.error = "The drawing holds more than " + std::to_string(dwg_max_entities) + " entities";
        return false;
      }
    }
    result_.features = announced;
    for (int i = 0; i < layers; ++i)
      if (!read_layer(GDALDatasetGetLayer(dataset, i))) return false;
    return true;
  }

  bool read_layer(OGRLayerH layer) {
    const char* name = OGR_L_GetName(layer);
    qndxf::dxf_layer record;
    record.name = name != nullptr ? name : "0";
    layer_ = drawing_.names->intern(record.name);
    if (drawing_.find_layer(record.name) == nullptr) drawing_.layers.push_back(record);
    // By number, not by GetNextFeature: the driver ends its iteration at the first feature it cannot read.
    const GIntBig count = OGR_L_GetFeatureCount(layer, TRUE);
    for (GIntBig fid = 0; fid < count; ++fid) {
      feature_ptr feature(OGR_L_GetFeature(layer, fid));
      if (!feature) {
        ++result_.unreadable;
        continue;
      }
      if (!read_feature(feature.get())) return false;
    }
    return true;
  }

 private:
  void read_header(GDALDatasetH dataset) {
    if (const char* version = GDALGetMetadataItem(dataset, "$ACADVER", nullptr)) drawing_.version = version;
    if (const char* size = GDALGetMetadataItem(dataset, "$TEXTSIZE", nullptr)) {
      const double value = std::strtod(size, nullptr);
      if (std::isfinite(value) && value > 0) text_height_ = value;
    }
    if (const char* scale = GDALGetMetadataItem(dataset, "$LTSCALE", nullptr)) {
      const double value = std::strtod(scale, nullptr);
      if (std::isfinite(value) && value > 0) drawing_.line_type_scale = value;
    }
  }

  template <class Record>
  Record common(OGRFeatureH feature) {
    Record record;
    record.layer = layer_;
    record.line_type = "BYLAYER";
    record.color = color_of(feature);
    return record;
  }

  // The geometry's points (of its first ring for a polygon), bounded by the drawing's point budget.
  bool points_of(OGRGeometryH geometry, std::vector<qndxf::dxf_point>& points) {
    points.clear();
    OGRGeometryH line = geometry;
    if (wkbFlatten(OGR_G_GetGeometryType(geometry)) == wkbPolygon) {
      if (OGR_G_GetGeometryCount(geometry) < 1) return true;
      line = OGR_G_GetGeometryRef(geometry, 0);
    }
    const int count = OGR_G_GetPointCount(line);
    if (count <= 0) return true;
    points_read_ += static_cast<std::size_t>(count);
    if (points_read_ > dwg_max_points) {
      result_.error = "The drawing holds more than " + std::to_string(dwg_max_points) + " points";
      return false;
    }
    points.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) OGR_G_GetPoint(line, i, &points[i].x, &points[i].y, &points[i].z);
    return true;
  }

  bool read_feature(OGRFeatureH feature) {
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
    const std::string type = field_text(feature, "cadgeom_type");
    if (geometry == nullptr || OGR_G_IsEmpty(geometry)) {
      without_geometry(type);
      return true;
    }
    if (!points_of(geometry, points_)) return false;
    const OGRwkbGeometryType shape = wkbFlatten(OGR_G_GetGeometryType(geometry));
    if (points_.empty()) {
      without_geometry(type);
    } else if (shape == wkbPoint) {
      if (type == "CADText" || type == "CADAttdef") {
        add_text(feature);
      } else if (type == "CADMText") {
        add_mtext(feature);
      } else {
        auto point = common<qndxf::dxf_point_entity>(feature);
        point.position = points_[0];
        drawing_.entities.points.push_back(std::move(point));
      }
    } else if (type == "CADCircle" && points_.size() == 5) {
      auto circle = common<qndxf::dxf_circle>(feature);
      circle.center = {(points_[0].x + points_[2].x) / 2, (points_[0].y + points_[2].y) / 2, points_[0].z};
      circle.radius = std::hypot(points_[2].x - points_[0].x, points_[2].y - points_[0].y) / 2;
      drawing_.entities.circles.push_back(std::move(circle));
    } else if (type == "CADArc" && points_.size() == 3) {
      add_arc(feature);
    } else if (type == "CADLine" && points_.size() == 2) {
      auto line = common<qndxf::dxf_line>(feature);
      line.start = points_[0];
      line.end = points_[1];
      drawing_.entities.lines.push_back(std::move(line));
    } else if (type == "CADSolid" && shape == wkbPolygon) {
      // Corners in the file's order, which the drawing takes as 1, 2, 4, 3 around the outline.
      auto solid = common<qndxf::dxf_solid>(feature);
      corners(solid.corners);
      drawing_.entities.solids.push_back(std::move(solid));
    } else if (type == "CADFace3D" && shape == wkbPolygon) {
      auto face = common<qndxf::dxf_face>(feature);
      corners(face.corners);
      drawing_.entities.faces.push_back(std::move(face));
    } else if (type == "CADSpline" && points_.size() >= 2) {
      // The driver hands over the control points alone: drawn as a cubic curve clamped to its ends over
      // uniform knots, as a DXF spline without usable knots is.
      auto spline = common<qndxf::dxf_spline>(feature);
      spline.degree = 3;
      spline.control_points = points_;
      drawing_.entities.splines.push_back(std::move(spline));
    } else {
      // Lines, polylines (bulges already flattened by the driver) and ellipses (flattened likewise) come as
      // point strings; any other shape is drawn through its points as well.
      auto polyline = common<qndxf::dxf_polyline>(feature);
      polyline.world = type != "CADLWPolyline";
      polyline.vertices.reserve(points_.size());
      for (const qndxf::dxf_point& p : points_) polyline.vertices.push_back({p, 0, 0, 0});
      drawing_.entities.polylines.push_back(std::move(polyline));
    }
    return true;
  }

  // A polygon ring's corners without its closing point; a triangle repeats its third corner.
  void corners(qndxf::dxf_point (&out)[4]) {
    std::size_t n = points_.size();
    if (n > 1 && points_[0].x == points_[n - 1].x && points_[0].y == points_[n - 1].y &&
        points_[0].z == points_[n - 1].z)
      --n;
    n = std::min<std::size_t>(n, 4);
    for (std::size_t i = 0; i < 4; ++i) out[i] = points_[std::min(i, n - 1)];
  }

  void add_arc(OGRFeatureH feature) {
    const double x[3] = {points_[0].x, points_[1].x, points_[2].x};
    const double y[3] = {points_[0].y, points_[1].y, points_[2].y};
    dwg_arc found;
    auto arc = common<qndxf::dxf_arc>(feature);
    if (recover_arc(x, y, found)) {
      arc.start_angle = found.start_angle;
      arc.end_angle = found.end_angle;
    } else if (found.radius > 0) {
      // The arc the driver's three points describe: from the first through the middle one to the last.
      ++result_.arcs_as_handed;
      const double a0 = normalized(std::atan2(y[0] - found.center_y, x[0] - found.center_x));
      const double a1 = normalized(std::atan2(y[1] - found.center_y, x[1] - found.center_x));
      const double a2 = normalized(std::atan2(y[2] - found.center_y, x[2] - found.center_x));
      const bool counter_clockwise = normalized(a1 - a0) <= normalized(a2 - a0);
      arc.start_angle = (counter_clockwise ? a0 : a2) * 180 / std::numbers::pi;
      arc.end_angle = (counter_clockwise ? a2 : a0) * 180 / std::numbers::pi;
    } else {
      without_geometry("CADArc");
      return;
    }
    arc.center = {found.center_x, found.center_y, points_[0].z};
    arc.radius = found.radius;
    drawing_.entities.arcs.push_back(std::move(arc));
  }

  void add_text(OGRFeatureH feature) {
    auto text = common<qndxf::dxf_text>(feature);
    text.position = points_[0];
    text.alignment = points_[0];
    text.height = text_height_;
    text.text = field_text(feature, "text");
    text.style = "STANDARD";
    drawing_.entities.texts.push_back(std::move(text));
  }

  void add_mtext(OGRFeatureH feature) {
    auto text = common<qndxf::dxf_mtext>(feature);
    text.position = points_[0];
    text.height = text_height_;
    text.text = field_text(feature, "text");
    text.style = "STANDARD";
    drawing_.entities.mtexts.push_back(std::move(text));
  }

  void without_geometry(const std::string& type) {
    ++result_.without_geometry;
    const std::string name =
        type.empty() || type == "CADUnknown"
            ? std::string("entities without geometry from the CAD driver (rays, construction lines)")
            : type;
    if (std::find(drawing_.skipped.begin(), drawing_.skipped.end(), name) == drawing_.skipped.end())
      drawing_.skipped.push_back(name);
  }

  qndxf::dxf_drawing& drawing_;
  dwg_read_result& result_;
  qndxf::dxf_name layer_;
  double text_height_ = 2.5;
  std::size_t points_read_ = 0;
  std::vector<qndxf::dxf_point> points_;
};

}  // namespace

int aci_from_rgb(std::uint32_t rgb) {
  rgb &= 0xFFFFFF;
  int best = 7;
  long best_distance = std::numeric_limits<long>::max();
  for (int index = 1; index <= 255; ++index) {
    const std::uint32_t c = qndxf::aci_rgb(index);
    const long dr = static_cast<long>((c >> 16) & 0xFF) - static_cast<long>((rgb >> 16) & 0xFF);
    const long dg = static_cast<long>((c >> 8) & 0xFF) - static_cast<long>((rgb >> 8) & 0xFF);
    const long db = static_cast<long>(c & 0xFF) - static_cast<long>(rgb & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = index;
      if (distance == 0) break;
    }
  }
  return best;
}

bool recover_arc(const double x[3], const double y[3], dwg_arc& arc) {
  arc = {};
  // The circle through the three points.
  const double bx = x[1] - x[0], by = y[1] - y[0];
  const double cx = x[2] - x[0], cy = y[2] - y[0];
  const double d = 2 * (bx * cy - by * cx);
  const double scale = std::max({std::abs(bx), std::abs(by), std::abs(cx), std::abs(cy)});
  if (!(std::abs(d) > 1e-12 * scale * scale) || !std::isfinite(d)) return false;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
  arc.center_x = x[0] + ux;
  arc.center_y = y[0] + uy;
  arc.radius = std::hypot(ux, uy);
  if (!(arc.radius > 0) || !std::isfinite(arc.radius)) {
    arc.radius = 0;
    return false;
  }
  // How far rounding moves an angle read back from the points; beyond a small fraction of a hundredth of
  // a degree the grid cannot tell the candidates apart.
  const double reach = std::abs(arc.center_x) + std::abs(arc.center_y) + arc.radius;
  const double tolerance = std::max(1e-9, 256 * std::numeric_limits<double>::epsilon() * reach / arc.radius);
  if (tolerance > 1e-6) return false;
  double angle[3];
  for (int i = 0; i < 3; ++i) angle[i] = std::atan2(y[i] - arc.center_y, x[i] - arc.center_x);
  const std::vector<double> starts = grid_candidates(angle[0], tolerance);
  const std::vector<double> ends = grid_candidates(angle[2], tolerance);
  int matches = 0;
  for (double s : starts) {
    for (double e : ends) {
      // The middle point sits at the mean of the two degree values, taken as radians as well.
      if (angle_gap((s + e) / 2, angle[1]) <= 4 * tolerance) {
        ++matches;
        arc.start_angle = s;
        arc.end_angle = e;
      }
    }
  }
  return matches == 1;
}

bool read_cad_layer(void* layer, double text_height, qndxf::dxf_drawing& drawing, dwg_read_result& result) {
  reader r(drawing, result, text_height);
  return r.read_layer(static_cast<OGRLayerH>(layer));
}

dwg_read_result read_dwg(std::span<const unsigned char> bytes, qndxf::dxf_drawing& drawing) {
  dwg_read_result result;
  if (bytes.size() > dwg_max_file_bytes) {
    result.error = "The DWG file is larger than " + std::to_string(dwg_max_file_bytes / (1024 * 1024)) + " MB";
    return result;
  }
  const char* head = reinterpret_cast<const char*>(bytes.data());
  if (!dwg_kit::starts_like_dwg(head, bytes.size())) {
    result.error = "The file is not a DWG drawing";
    return result;
  }
  if (std::string refusal = dwg_kit::dwg_version_refusal(head, bytes.size()); !refusal.empty()) {
    result.error = std::move(refusal);
    return result;
  }
  static std::once_flag registered;
  std::call_once(registered, [] { RegisterOGRCAD(); });
  const quiet_gdal quiet;
  const memory_file file(bytes);
  if (!file.ok()) {
    result.error = "The DWG file could not be handed to GDAL";
    return result;
  }
  const char* const drivers[] = {"CAD", nullptr};
  std::unique_ptr<void, dataset_closer> dataset(
      GDALOpenEx(file.name(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
  if (!dataset) {
    const char* message = CPLGetLastErrorMsg();
    result.error = std::string("GDAL cannot read the DWG drawing") +
                   (message != nullptr && *message != '\0' ? std::string(": ") + message : std::string());
    return result;
  }
  reader r(drawing, result);
  result.ok = r.read(dataset.get());
  return result;
}

}  // namespace qndwg
