// Affine maps and arc flattening.
#include "outside/dxf/dxf_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qndxf {

dxf_matrix dxf_matrix::operator*(const dxf_matrix& m) const {
  return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
          b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

double dxf_matrix::max_stretch() const {
  // Greater singular value of [[a c] [b d]]: sqrt of the greater eigenvalue of its Gram matrix.
  const double p = a * a + b * b;
  const double q = c * c + d * d;
  const double r = a * c + b * d;
  const double half_trace = (p + q) / 2;
  const double root = std::sqrt(std::max(0.0, (p - q) * (p - q) / 4 + r * r));
  return std::sqrt(half_trace + root);
}

double dxf_matrix::mean_stretch() const { return std::sqrt(std::abs(a * d - b * c)); }

dxf_matrix dxf_matrix::rotate(double degrees) {
  const double radians = degrees * std::numbers::pi / 180;
  const double cosine = std::cos(radians);
  const double sine = std::sin(radians);
  return {cosine, sine, -sine, cosine, 0, 0};
}

dxf_matrix dxf_matrix::fit(const dxf_box& from, const dxf_box& to) {
  if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0) return {};
  const double s = std::min(to.width() / from.width(), to.height() / from.height());
  const dxf_vec source = from.center();
  const dxf_vec target = to.center();
  return translate(target.x, target.y) * scale(s, s) * translate(-source.x, -source.y);
}

std::size_t arc_chords(double radius, double sweep, double chord_error) {
  sweep = std::abs(sweep);
  if (!(radius > 0) || !(sweep > 0) || !std::isfinite(radius) || !std::isfinite(sweep)) return 1;
  // A chord of angle t leaves the arc by r (1 - cos(t / 2)); below about a third of a turn per chord the
  // shape would not read as round any more, whatever the error allows.
  double step = 2 * std::numbers::pi / 3;
  if (chord_error > 0 && chord_error < radius) step = std::min(step, 2 * std::acos(1 - chord_error / radius));
  const double chords = std::ceil(sweep / step);
  if (!(chords < static_cast<double>(max_arc_chords))) return max_arc_chords;
  return std::max<std::size_t>(1, static_cast<std::size_t>(chords));
}

void flatten_arc(dxf_vec center, double radius, double start, double sweep, const dxf_matrix& to_device,
                 double chord_error, dxf_point_sink& sink) {
  const std::size_t chords = arc_chords(radius * to_device.max_stretch(), sweep, chord_error);
  for (std::size_t i = 0; i <= chords; ++i) {
    const double angle = start + sweep * static_cast<double>(i) / static_cast<double>(chords);
    sink.point({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  }
}

void flatten_bulge(dxf_vec from, dxf_vec to, double bulge, const dxf_matrix& to_device, double chord_error,
                   dxf_point_sink& sink) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double chord = std::hypot(dx, dy);
  if (bulge == 0 || !std::isfinite(bulge) || chord == 0) {
    sink.point(to);
    return;
  }
  const double sweep = 4 * std::atan(bulge);
  const double radius = chord / (2 * std::sin(std::abs(sweep) / 2));
  // The centre lies on the chord's perpendicular bisector, to the left for a counter-clockwise arc.
  const double offset = chord / 2 / std::tan(sweep / 2);
  const dxf_vec center{(from.x + to.x) / 2 - dy / chord * offset, (from.y + to.y) / 2 + dx / chord * offset};
  const double start = std::atan2(from.y - center.y, from.x - center.x);
  const std::size_t chords = arc_chords(radius * to_device.max_stretch(), sweep, chord_error);
  for (std::size_t i = 1; i < chords; ++i) {
    const double angle = start + sweep * static_cast<double>(i) / static_cast<double>(chords);
    sink.point({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  }
  sink.point(to);
}

}  // namespace qndxf
