// Plane geometry of DXF drawing: points, boxes, affine maps and the flattening of arcs into chords within
// a given error, shared by everything that draws DXF entities.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

namespace qndxf {

struct dxf_vec {
  double x = 0;
  double y = 0;
};

inline bool is_finite(dxf_vec p) {
  return p.x - p.x == 0 && p.y - p.y == 0;  // false for NaN and infinities
}

// An axis-parallel box; empty until a point is added.
struct dxf_box {
  dxf_vec min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  dxf_vec max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

  bool empty() const { return !(min.x <= max.x && min.y <= max.y); }
  double width() const { return empty() ? 0 : max.x - min.x; }
  double height() const { return empty() ? 0 : max.y - min.y; }
  dxf_vec center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
  // Every point a drawing hands on passes here: defined in place.
  void add(dxf_vec p) {
    if (!is_finite(p)) return;
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
  }
};

// x' = a x + c y + e, y' = b x + d y + f.
struct dxf_matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  dxf_vec apply(dxf_vec p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // The map that applies `inner` first, then this one.
  dxf_matrix operator*(const dxf_matrix& inner) const;
  // The largest factor by which the map stretches a length (the greater singular value).
  double max_stretch() const;
  // The square root of the area factor: the stretch of a length in a map without shear or unequal scale.
  double mean_stretch() const;

  static dxf_matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static dxf_matrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static dxf_matrix rotate(double degrees);
  // Maps `from` into `to` with one scale for both axes, centred; y grows upwards in both. Identity when
  // either box has no area.
  static dxf_matrix fit(const dxf_box& from, const dxf_box& to);
};

// The number of chords that keep an arc of `radius` (in device units) and `sweep` radians within
// `chord_error` device units of the true curve; at least 1, at most max_arc_chords.
inline constexpr std::size_t max_arc_chords = 4096;
std::size_t arc_chords(double radius, double sweep, double chord_error);

// Receives the corners of a flattened piece of curve, first point included.
class dxf_point_sink {
 public:
  virtual void point(dxf_vec p) = 0;

 protected:
  ~dxf_point_sink() = default;
};

// The points of an arc around `center` (drawing units) from `start` to start + sweep radians (negative
// sweep runs clockwise), flattened for the map `to_device` and its chord error in device units. The
// points handed on are in drawing units.
void flatten_arc(dxf_vec center, double radius, double start, double sweep, const dxf_matrix& to_device,
                 double chord_error, dxf_point_sink& sink);

// The arc of a polyline bulge from `from` to `to` (bulge = tan(sweep / 4), positive counter-clockwise):
// its points after `from`, ending with `to`. A bulge of 0 hands on `to` alone.
void flatten_bulge(dxf_vec from, dxf_vec to, double bulge, const dxf_matrix& to_device, double chord_error,
                   dxf_point_sink& sink);

}  // namespace qndxf
