// DWG through GDAL's CAD driver into DXF records, in this process.
#include "outside/dwg_reader/dwg_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "outside/dwg_reader/cad_record_builder.h"
#include "outside/dwg_reader/dwg_gdal_open.h"
#include "outside/dxf/dxf_render.h"

namespace qndwg {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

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

bool arc_through_points(const double x[3], const double y[3], dwg_arc& arc) {
  dwg_arc circle;
  recover_arc(x, y, circle);
  if (!(circle.radius > 0)) return false;
  arc = circle;
  double a[3];
  for (int i = 0; i < 3; ++i) a[i] = normalized(std::atan2(y[i] - circle.center_y, x[i] - circle.center_x));
  // Counter-clockwise from the first point when the middle one comes before the last that way round.
  const bool counter_clockwise = normalized(a[1] - a[0]) <= normalized(a[2] - a[0]);
  arc.start_angle = (counter_clockwise ? a[0] : a[2]) * 180 / std::numbers::pi;
  arc.end_angle = (counter_clockwise ? a[2] : a[0]) * 180 / std::numbers::pi;
  return true;
}

bool read_cad_layer(void* layer, double text_height, qndxf::dxf_drawing& drawing, dwg_read_result& result,
                    std::size_t max_points) {
  cad_record_builder builder(drawing, result, text_height);
  std::size_t points_read = 0;
  return walk_cad_layer(layer, builder, {dwg_max_entities, max_points}, points_read, result.error);
}

dwg_read_result read_dwg(std::span<const unsigned char> bytes, qndxf::dxf_drawing& drawing) {
  dwg_read_result result;
  result.error = dwg_refusal(bytes);
  if (!result.error.empty()) return result;
  const gdal_cad_dataset open(bytes);
  if (open.dataset() == nullptr) {
    result.error = open.not_handed_over() ? "The DWG file could not be handed to GDAL" : dwg_damage_reason({});
    return result;
  }
  cad_record_builder builder(drawing, result);
  result.ok = walk_cad_dataset(open.dataset(), builder, {dwg_max_entities, dwg_max_points}, result.error);
  return result;
}

}  // namespace qndwg
