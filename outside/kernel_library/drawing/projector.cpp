// The projector. Visibility is decided per sample point: a point is hidden when a triangle covers its
// place in the view plane by more than a small margin and lies in front of it by more than a small
// depth. Points on the rim of a face (an edge seen along a face) are therefore visible, so edges that
// coincide in the view meet as duplicates, which the collinear merge folds into one piece.
#include "outside/kernel_library/drawing/projector.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>

#include "kernel/scene/qn_geom_layer.h"
#include "kernel/scene/qn_geom_line_style.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/drawing/drawing_output.h"

namespace qnlab::drawing {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double degrees = pi / 180;
constexpr int grid_cells = 64;
constexpr int min_samples = 8;
constexpr int max_samples = 256;
constexpr int refine_steps = 12;

point3 add(point3 a, point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
point3 sub(point3 a, point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
point3 mul(point3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double dot(point3 a, point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
point3 cross(point3 a, point3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(point3 a) { return std::sqrt(dot(a, a)); }
point3 unit(point3 a) {
  const double l = length(a);
  return l > 0 ? mul(a, 1 / l) : point3{};
}
point3 view_axis(const view_rotation& r) { return {r[6], r[7], r[8]}; }

// The triangles of every occluder in view coordinates, binned by their extent in the view plane.
class occluder_grid {
 public:
  occluder_grid(const std::vector<shaded_mesh>& meshes, const view_rotation& rotation) {
    for (const shaded_mesh& mesh : meshes) {
      const std::size_t count = mesh.vertices.size() / 3;
      for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        triangle tri;
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
          const std::int32_t i = mesh.triangles[t + k];
          if (i < 0 || static_cast<std::size_t>(i) >= count) {
            ok = false;
            break;
          }
          tri.p[k] = apply(rotation, mesh.vertices[3 * i], mesh.vertices[3 * i + 1], mesh.vertices[3 * i + 2]);
          if (!std::isfinite(tri.p[k].x) || !std::isfinite(tri.p[k].y) || !std::isfinite(tri.p[k].z)) ok = false;
        }
        const double area = (tri.p[1].x - tri.p[0].x) * (tri.p[2].y - tri.p[0].y) -
                            (tri.p[1].y - tri.p[0].y) * (tri.p[2].x - tri.p[0].x);
        // Triangles seen edge-on cover nothing.
        if (!ok || std::fabs(area) < 1e-12) continue;
        tri.area = area;
        triangles_.push_back(tri);
        for (const view_point& p : tri.p) {
          min_x_ = std::min(min_x_, p.x), max_x_ = std::max(max_x_, p.x);
          min_y_ = std::min(min_y_, p.y), max_y_ = std::max(max_y_, p.y);
          min_z_ = std::min(min_z_, p.z), max_z_ = std::max(max_z_, p.z);
        }
      }
    }
    if (triangles_.empty()) return;
    diagonal_ = std::sqrt((max_x_ - min_x_) * (max_x_ - min_x_) + (max_y_ - min_y_) * (max_y_ - min_y_) +
                          (max_z_ - min_z_) * (max_z_ - min_z_));
    epsilon_ = std::max(diagonal_ * 1e-6, 1e-9);
    cell_w_ = std::max((max_x_ - min_x_) / grid_cells, 1e-12);
    cell_h_ = std::max((max_y_ - min_y_) / grid_cells, 1e-12);
    cells_.resize(grid_cells * grid_cells);
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
      const triangle& tri = triangles_[i];
      const int x0 = cell_x(std::min({tri.p[0].x, tri.p[1].x, tri.p[2].x}));
      const int x1 = cell_x(std::max({tri.p[0].x, tri.p[1].x, tri.p[2].x}));
      const int y0 = cell_y(std::min({tri.p[0].y, tri.p[1].y, tri.p[2].y}));
      const int y1 = cell_y(std::max({tri.p[0].y, tri.p[1].y, tri.p[2].y}));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cells_[y * grid_cells + x].push_back(static_cast<std::int32_t>(i));
    }
  }

  double diagonal() const { return diagonal_; }

  // A triangle covers the point in the view plane (clear of its rim) and lies in front of it.
  bool hidden(const view_point& p) const {
    if (triangles_.empty() || p.x < min_x_ || p.x > max_x_ || p.y < min_y_ || p.y > max_y_) return false;
    for (std::int32_t index : cells_[cell_y(p.y) * grid_cells + cell_x(p.x)]) {
      const triangle& t = triangles_[index];
      const double sign = t.area > 0 ? 1 : -1;
      double w[3];
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        const view_point& a = t.p[(k + 1) % 3];
        const view_point& b = t.p[(k + 2) % 3];
        const double edge = std::hypot(b.x - a.x, b.y - a.y);
        w[k] = sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x));
        inside = edge > 0 && w[k] / edge > epsilon_;
      }
      if (!inside) continue;
      const double s = w[0] + w[1] + w[2];
      const double z = (w[0] * t.p[0].z + w[1] * t.p[1].z + w[2] * t.p[2].z) / s;
      if (z > p.z + epsilon_) return true;
    }
    return false;
  }

 private:
  struct triangle {
    view_point p[3];
    double area = 0;
  };
  int cell_x(double x) const { return std::clamp(static_cast<int>((x - min_x_) / cell_w_), 0, grid_cells - 1); }
  int cell_y(double y) const { return std::clamp(static_cast<int>((y - min_y_) / cell_h_), 0, grid_cells - 1); }

  std::vector<triangle> triangles_;
  std::vector<std::vector<std::int32_t>> cells_;
  double min_x_ = 1e300, max_x_ = -1e300, min_y_ = 1e300, max_y_ = -1e300, min_z_ = 1e300, max_z_ = -1e300;
  double cell_w_ = 1, cell_h_ = 1, diagonal_ = 0, epsilon_ = 1e-9;
};

// A curve as a function of t in [0, 1].
struct sampled_curve {
  std::function<point3(double)> at;
  double length = 0;
};

int sample_count(double curve_length, double diagonal) {
  const double step = std::max(diagonal, 1e-9) / 128;
  return std::clamp(static_cast<int>(std::ceil(curve_length / step)), min_samples, max_samples);
}

// Visible and hidden intervals of t along a curve.
struct run {
  double t0, t1;
  bool visible;
};

std::vector<run> visibility_runs(const std::function<point3(double)>& at, double curve_length,
                                 const occluder_grid& grid, const view_rotation& rotation) {
  const int n = sample_count(curve_length, grid.diagonal());
  auto visible_at = [&](double t) {
    const point3 p = at(t);
    return !grid.hidden(apply(rotation, p.x, p.y, p.z));
  };
  std::vector<char> state(n + 1);
  for (int i = 0; i <= n; ++i) state[i] = visible_at(static_cast<double>(i) / n);
  // A lone sample against both neighbours is noise at a grazing face, not a piece of its own; so is an
  // end sample that differs from the two after it (an edge ending on a silhouette).
  for (int i = 1; i < n; ++i)
    if (state[i] != state[i - 1] && state[i] != state[i + 1]) state[i] = state[i - 1];
  if (n >= 2 && state[0] != state[1] && state[1] == state[2]) state[0] = state[1];
  if (n >= 2 && state[n] != state[n - 1] && state[n - 1] == state[n - 2]) state[n] = state[n - 1];
  std::vector<run> runs;
  double start = 0;
  for (int i = 1; i <= n; ++i) {
    if (state[i] == state[i - 1]) continue;
    // Find the change between the two samples by bisection.
    double lo = static_cast<double>(i - 1) / n, hi = static_cast<double>(i) / n;
    for (int k = 0; k < refine_steps; ++k) {
      const double mid = (lo + hi) / 2;
      (visible_at(mid) == static_cast<bool>(state[i - 1]) ? lo : hi) = mid;
    }
    const double change = (lo + hi) / 2;
    runs.push_back({start, change, static_cast<bool>(state[i - 1])});
    start = change;
  }
  runs.push_back({start, 1, static_cast<bool>(state[n])});
  return runs;
}

// Collects the pieces of one part and folds duplicates before handing them out.
class piece_collector {
 public:
  explicit piece_collector(double tolerance) : tol_(tolerance) {}

  void line(qnGeomPoint2 a, qnGeomPoint2 b, piece_kind kind) {
    if (std::hypot(b.x - a.x, b.y - a.y) > tol_) lines_.push_back({a, b, kind});
  }
  // A polyline, straight runs of it joined into one line.
  void polyline(const std::vector<qnGeomPoint2>& points, piece_kind kind) {
    if (points.size() < 2) return;
    std::size_t start = 0;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
      const qnGeomPoint2 &a = points[start], &b = points[i], &c = points[i + 1];
      const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
      const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
      if (lu < tol_ || lv < tol_) continue;
      const double turn = std::fabs(ux * vy - uy * vx) / (lu * lv);
      if (turn > 1e-6 || ux * vx + uy * vy < 0) {
        line(a, b, kind);
        start = i;
      }
    }
    line(points[start], points.back(), kind);
  }
  void arc(qnGeomPoint2 center, double radius, double start, double end, bool full, piece_kind kind) {
    arcs_.push_back({center, radius, start, end, full, kind});
  }

  part_view finish() {
    part_view view;
    merge_lines(view);
    merge_arcs(view);
    return view;
  }

 private:
  struct interval {
    double a, b;
  };
  static std::vector<interval> unite(std::vector<interval> list, double tol) {
    std::sort(list.begin(), list.end(), [](const interval& x, const interval& y) { return x.a < y.a; });
    std::vector<interval> out;
    for (const interval& i : list) {
      if (!out.empty() && i.a <= out.back().b + tol)
        out.back().b = std::max(out.back().b, i.b);
      else
        out.push_back(i);
    }
    return out;
  }
  static std::vector<interval> subtract(const std::vector<interval>& from, const std::vector<interval>& cut,
                                        double tol) {
    std::vector<interval> out;
    for (interval piece : from) {
      for (const interval& c : cut) {
        if (c.b <= piece.a || c.a >= piece.b) continue;
        if (c.a > piece.a + tol) out.push_back({piece.a, c.a});
        piece.a = std::max(piece.a, c.b);
        if (piece.a >= piece.b) break;
      }
      if (piece.b - piece.a > tol) out.push_back(piece);
    }
    return out;
  }

  // Lines on one supporting line (direction and offset within tolerance) are united per kind; hidden
  // pieces lose what a visible piece covers.
  void merge_lines(part_view& view) {
    struct keyed {
      double angle, offset, s0, s1;
      piece_kind kind;
    };
    std::vector<keyed> items;
    for (const drawn_line& l : lines_) {
      double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
      const double len = std::hypot(dx, dy);
      dx /= len, dy /= len;
      if (dx < -1e-12 || (std::fabs(dx) <= 1e-12 && dy < 0)) dx = -dx, dy = -dy;
      double angle = std::atan2(dy, dx);
      if (angle > pi / 2 - 1e-9) angle -= pi;  // vertical lines meet in one direction
      const double cx = std::cos(angle), cy = std::sin(angle);
      const double offset = -cy * l.start.x + cx * l.start.y;
      double s0 = cx * l.start.x + cy * l.start.y, s1 = cx * l.end.x + cy * l.end.y;
      if (s0 > s1) std::swap(s0, s1);
      items.push_back({angle, offset, s0, s1, l.kind});
    }
    std::sort(items.begin(), items.end(), [](const keyed& a, const keyed& b) { return a.angle < b.angle; });
    const double angle_tol = 1e-6;
    for (std::size_t i = 0; i < items.size();) {
      std::size_t j = i + 1;
      while (j < items.size() && items[j].angle - items[j - 1].angle < angle_tol) ++j;
      std::sort(items.begin() + i, items.begin() + j,
                [](const keyed& a, const keyed& b) { return a.offset < b.offset; });
      for (std::size_t k = i; k < j;) {
        std::size_t m = k + 1;
        while (m < j && items[m].offset - items[m - 1].offset < tol_) ++m;
        emit_line_group(items.begin() + k, items.begin() + m, view);
        k = m;
      }
      i = j;
    }
  }

  template <typename It>
  void emit_line_group(It first, It last, part_view& view) {
    const double angle = first->angle, offset = first->offset;
    const double cx = std::cos(angle), cy = std::sin(angle);
    std::map<piece_kind, std::vector<interval>> by_kind;
    for (It it = first; it != last; ++it) by_kind[it->kind].push_back({it->s0, it->s1});
    for (auto& [kind, list] : by_kind) list = unite(list, tol_);
    if (by_kind.count(piece_kind::hidden) && by_kind.count(piece_kind::visible))
      by_kind[piece_kind::hidden] = subtract(by_kind[piece_kind::hidden], by_kind[piece_kind::visible], tol_);
    for (const auto& [kind, list] : by_kind) {
      for (const interval& i : list) {
        if (i.b - i.a <= tol_) continue;
        view.lines.push_back(
            {{i.a * cx - offset * cy, i.a * cy + offset * cx}, {i.b * cx - offset * cy, i.b * cy + offset * cx}, kind});
      }
    }
  }

  // Arcs of one circle (centre and radius within tolerance) are united per kind in angle.
  void merge_arcs(part_view& view) {
    std::vector<bool> used(arcs_.size());
    for (std::size_t i = 0; i < arcs_.size(); ++i) {
      if (used[i]) continue;
      const drawn_arc& base = arcs_[i];
      std::map<piece_kind, std::vector<interval>> by_kind;
      for (std::size_t k = i; k < arcs_.size(); ++k) {
        const drawn_arc& a = arcs_[k];
        if (used[k] || std::hypot(a.center.x - base.center.x, a.center.y - base.center.y) > tol_ ||
            std::fabs(a.radius - base.radius) > tol_)
          continue;
        used[k] = true;
        auto& list = by_kind[a.kind];
        if (a.full) {
          list.push_back({0, 360});
          continue;
        }
        double s = std::fmod(a.start_angle, 360.0), e = std::fmod(a.end_angle, 360.0);
        if (s < 0) s += 360;
        if (e < 0) e += 360;
        if (e <= s) {
          list.push_back({s, 360});
          list.push_back({0, e});
        } else {
          list.push_back({s, e});
        }
      }
      const double angle_tol = base.radius > 0 ? tol_ / base.radius / degrees : 1e-6;
      for (auto& [kind, list] : by_kind) list = unite(list, angle_tol);
      if (by_kind.count(piece_kind::hidden) && by_kind.count(piece_kind::visible))
        by_kind[piece_kind::hidden] = subtract(by_kind[piece_kind::hidden], by_kind[piece_kind::visible], angle_tol);
      for (auto& [kind, list] : by_kind) {
        if (list.empty()) continue;
        if (list.size() == 1 && list[0].b - list[0].a >= 360 - angle_tol) {
          view.arcs.push_back({base.center, base.radius, 0, 360, true, kind});
          continue;
        }
        // A piece through 0 degrees is one arc.
        if (list.size() > 1 && list.front().a <= angle_tol && list.back().b >= 360 - angle_tol) {
          list.back().b = 360 + list.front().b;
          list.erase(list.begin());
        }
        for (const interval& i : list)
          if (i.b - i.a > angle_tol)
            view.arcs.push_back({base.center, base.radius, i.a, i.b > 360 ? i.b - 360 : i.b, false, kind});
      }
    }
  }

  double tol_;
  std::vector<drawn_line> lines_;
  std::vector<drawn_arc> arcs_;
};

qnGeomPoint2 to_2d(const view_rotation& r, point3 p) {
  const view_point v = apply(r, p.x, p.y, p.z);
  return {v.x, v.y};
}

class part_projector {
 public:
  part_projector(const occluder_grid& grid, const projection_request& request, double tolerance)
      : grid_(grid), request_(request), pieces_(tolerance) {}

  void curve(const std::function<point3(double)>& at, double curve_length) {
    for (const run& r : visibility_runs(at, curve_length, grid_, request_.rotation)) {
      if (!r.visible && !request_.hidden_lines) continue;
      const int n =
          std::max(1, static_cast<int>(std::ceil(sample_count(curve_length, grid_.diagonal()) * (r.t1 - r.t0))));
      std::vector<qnGeomPoint2> points;
      for (int i = 0; i <= n; ++i) points.push_back(to_2d(request_.rotation, at(r.t0 + (r.t1 - r.t0) * i / n)));
      pieces_.polyline(points, r.visible ? piece_kind::visible : piece_kind::hidden);
    }
  }

  void segment(const curve_segment& s) {
    const point3 d = sub(s.end, s.start);
    curve([&](double t) { return add(s.start, mul(d, t)); }, length(d));
  }

  void circle(const curve_circle& c) {
    const point3 axis = unit(c.axis), ref = unit(c.ref), side = cross(axis, ref);
    auto at = [&](double t) {
      const double a = (c.start_angle + c.sweep_angle * t) * degrees;
      return add(c.center, add(mul(ref, c.radius * std::cos(a)), mul(side, c.radius * std::sin(a))));
    };
    const double facing = dot(axis, view_axis(request_.rotation));
    const double sweep = std::clamp(c.sweep_angle, -360.0, 360.0);
    const double arc_length = std::fabs(sweep) * degrees * c.radius;
    if (std::fabs(facing) < 1 - 1e-9) {
      curve(at, arc_length);
      return;
    }
    // Face-on: the circle stays a circle; its runs become arcs, counter-clockwise in the view.
    const qnGeomPoint2 center = to_2d(request_.rotation, c.center);
    auto angle_of = [&](double t) {
      const qnGeomPoint2 p = to_2d(request_.rotation, at(t));
      return std::atan2(p.y - center.y, p.x - center.x) / degrees;
    };
    const bool counter_clockwise = (facing > 0) == (sweep > 0);
    for (const run& r : visibility_runs(at, arc_length, grid_, request_.rotation)) {
      if (!r.visible && !request_.hidden_lines) continue;
      const piece_kind kind = r.visible ? piece_kind::visible : piece_kind::hidden;
      if (r.t0 <= 0 && r.t1 >= 1 && std::fabs(sweep) >= 360) {
        pieces_.arc(center, c.radius, 0, 360, true, kind);
        continue;
      }
      double a0 = angle_of(r.t0), a1 = angle_of(r.t1);
      if (!counter_clockwise) std::swap(a0, a1);
      pieces_.arc(center, c.radius, a0, a1, false, kind);
    }
    if (request_.drawing) center_cross(center, c.radius);
  }

  void cylinder(const curve_cylinder& c) {
    const point3 axis = unit(c.axis), view = view_axis(request_.rotation);
    const point3 across = cross(axis, view);
    if (length(across) > 1e-9) {
      const point3 dir = unit(across), ref = unit(c.ref), side = cross(axis, ref);
      for (double sign : {1.0, -1.0}) {
        const point3 d = mul(dir, sign);
        // The silhouette exists where its direction lies in the cylinder's angle range.
        if (std::fabs(c.sweep_angle) < 360) {
          double a = std::atan2(dot(d, side), dot(d, ref)) / degrees - c.start_angle;
          const double sweep = c.sweep_angle;
          a = std::fmod(sweep >= 0 ? a : -a, 360.0);
          if (a < 0) a += 360;
          if (a > std::fabs(sweep) + 1e-9) continue;
        }
        segment({add(c.base, mul(d, c.radius)), add(add(c.base, mul(d, c.radius)), mul(axis, c.length))});
      }
    }
    if (request_.drawing && std::fabs(dot(axis, view)) < 1e-6) {
      const double extra = std::max(2.0, 0.1 * c.length);
      const qnGeomPoint2 a = to_2d(request_.rotation, add(c.base, mul(axis, -extra)));
      const qnGeomPoint2 b = to_2d(request_.rotation, add(c.base, mul(axis, c.length + extra)));
      pieces_.line(a, b, piece_kind::center);
    }
  }

  part_view finish() { return pieces_.finish(); }

 private:
  void center_cross(qnGeomPoint2 center, double radius) {
    const double reach = radius + std::max(2.0, 0.2 * radius);
    pieces_.line({center.x - reach, center.y}, {center.x + reach, center.y}, piece_kind::center);
    pieces_.line({center.x, center.y - reach}, {center.x, center.y + reach}, piece_kind::center);
  }

  const occluder_grid& grid_;
  const projection_request& request_;
  piece_collector pieces_;
};

// A measure to a tenth of a millimetre, without a trailing ".0".
std::string number_text(double value) {
  char buffer[64];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, std::round(value * 10) / 10, std::chars_format::fixed, 1);
  std::string text(buffer, error == std::errc() ? end : buffer);
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The diameter sign; the DXF writer turns it into the drawing font's "%%c".
constexpr char16_t kDiameter = u'\u2300';

// A text's length along its baseline: our drawing fonts' glyphs are at most about 0.7 of the height wide.
double text_length(const std::u16string& text, double height) { return 0.7 * height * text.size(); }

// A centre line that runs through the whole extent across it at its middle marks the extent as a diameter
// (a body of revolution seen from the side, or a circle face-on): horizontal lines for the height,
// vertical ones for the width.
bool centre_line_halves(const std::vector<part_view>& views, bool horizontal, double low, double high, double from,
                        double to, double tolerance) {
  const double middle = (low + high) / 2;
  for (const part_view& v : views)
    for (const drawn_line& l : v.lines) {
      if (l.kind != piece_kind::center) continue;
      const double across_a = horizontal ? l.start.y : l.start.x, across_b = horizontal ? l.end.y : l.end.x;
      const double along_a = horizontal ? l.start.x : l.start.y, along_b = horizontal ? l.end.x : l.end.y;
      if (std::fabs(across_a - across_b) > tolerance || std::fabs(across_a - middle) > tolerance) continue;
      if (std::min(along_a, along_b) <= from + tolerance && std::max(along_a, along_b) >= to - tolerance) return true;
    }
  return false;
}

// Where a dimension's text starts along its dimension line from low to high: centred when nothing runs
// through the middle, else beside the centre line; past the high end when it does not fit between the
// extension lines (the dimension line is then drawn on under the text). Answers the start and the end
// the dimension line must reach.
std::pair<double, double> text_place(double low, double high, double length, double height, bool centred_line) {
  const double middle = (low + high) / 2, clearance = height / 2;
  if (!centred_line && length + clearance <= high - low) return {middle - length / 2, high};
  if (centred_line && middle + clearance + length <= high - clearance / 2) return {middle + clearance, high};
  const double start = high + clearance;
  return {start, start + length};
}

std::u16string dimension_label(double value, bool diameter) {
  const std::u16string number = wide(number_text(value));
  return diameter ? kDiameter + number : number;
}

// A body of revolution seen from the side, its axis the centre line that halves the outline across (low to
// high): each step of another diameter than the whole gets its diameter across the step at its middle, and
// an outline of more than one step gets the steps' lengths chained beside it, opposite the overall length.
// The steps are the visible outline lines along the axis on its high side.
void add_step_dimensions(const std::vector<part_view>& views, part_view& target, bool axis_vertical, double low,
                         double high, double gap, double text_height, double tolerance) {
  const auto along = [axis_vertical](qnGeomPoint2 p) { return axis_vertical ? p.y : p.x; };
  const auto across = [axis_vertical](qnGeomPoint2 p) { return axis_vertical ? p.x : p.y; };
  const auto point = [axis_vertical](double a, double c) {
    return axis_vertical ? qnGeomPoint2{c, a} : qnGeomPoint2{a, c};
  };
  auto dim_line = [&](qnGeomPoint2 a, qnGeomPoint2 b) { target.lines.push_back({a, b, piece_kind::dimension}); };
  const double middle = (low + high) / 2;
  struct step {
    double radius, from, to;
  };
  std::vector<step> steps;
  for (const part_view& v : views)
    for (const drawn_line& l : v.lines) {
      if (l.kind != piece_kind::visible || std::fabs(across(l.start) - across(l.end)) > tolerance) continue;
      const double radius = across(l.start) - middle;
      if (radius > tolerance)
        steps.push_back({radius, std::min(along(l.start), along(l.end)), std::max(along(l.start), along(l.end))});
    }
  // Each other diameter once, on its longest step; its text as a width's (beside the axis), turned with
  // the line when the axis lies.
  std::map<long long, step> longest;
  for (const step& s : steps) {
    const long long key = std::llround(s.radius / tolerance);
    if (std::fabs(2 * s.radius - (high - low)) <= tolerance) continue;
    const auto [it, added] = longest.emplace(key, s);
    if (!added && s.to - s.from > it->second.to - it->second.from) it->second = s;
  }
  const double text_side = axis_vertical ? text_height / 3 : -text_height / 3;
  const double text_angle = axis_vertical ? 0 : 90;
  for (const auto& [key, s] : longest) {
    const double at = (s.from + s.to) / 2;
    const std::u16string text = dimension_label(2 * s.radius, true);
    const auto [start, reach] =
        text_place(middle - s.radius, middle + s.radius, text_length(text, text_height), text_height, true);
    dim_line(point(at, middle - s.radius), point(at, reach));
    target.texts.push_back({point(at + text_side, start), text_height, text_angle, text, u"DIM"});
  }
  // The ends of the steps, each with the outline's reach there.
  std::vector<std::pair<double, double>> ends;
  for (const step& s : steps)
    for (const double end : {s.from, s.to}) {
      auto same = std::find_if(ends.begin(), ends.end(),
                               [&](const auto& known) { return std::fabs(known.first - end) <= tolerance; });
      if (same == ends.end())
        ends.emplace_back(end, s.radius);
      else
        same->second = std::max(same->second, s.radius);
    }
  if (ends.size() < 3) return;
  std::sort(ends.begin(), ends.end());
  const double line = high + gap;
  double reach = ends.back().first;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    const double from = ends[i].first, to = ends[i + 1].first;
    const std::u16string text = wide(number_text(to - from));
    const auto [start, end] = text_place(from, to, text_length(text, text_height), text_height, false);
    reach = std::max(reach, end);
    // Outside the outline, the text stands away from it: above a lying line, right of an upright one.
    target.texts.push_back({point(start, line + (axis_vertical ? text_height * 4 / 3 : text_height / 3)), text_height,
                            90 - text_angle, text, u"DIM"});
  }
  for (const auto& [end, radius] : ends) dim_line(point(end, middle + radius + gap / 4), point(end, line + gap / 4));
  dim_line(point(ends.front().first, line), point(reach, line));
}

// Overall width below and height left of the visible outline, each a diameter (with its sign) when a
// centre line halves it; diameters of face-on circles with their count beside one of them. Texts keep
// clear of the centre lines and of the outline.
void add_dimensions(std::vector<part_view>& views) {
  double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
  for (const part_view& v : views) {
    for (const drawn_line& l : v.lines) {
      if (l.kind != piece_kind::visible) continue;
      for (const qnGeomPoint2& p : {l.start, l.end})
        min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x), min_y = std::min(min_y, p.y),
        max_y = std::max(max_y, p.y);
    }
    for (const drawn_arc& a : v.arcs) {
      if (a.kind != piece_kind::visible) continue;
      min_x = std::min(min_x, a.center.x - a.radius), max_x = std::max(max_x, a.center.x + a.radius);
      min_y = std::min(min_y, a.center.y - a.radius), max_y = std::max(max_y, a.center.y + a.radius);
    }
  }
  if (views.empty() || min_x > max_x) return;
  const double size = std::max(max_x - min_x, max_y - min_y);
  const double gap = std::max(5.0, 0.08 * size), text_height = std::max(2.5, 0.04 * size);
  const double tolerance = std::max(1e-6, 1e-4 * size);
  const bool width_is_diameter = centre_line_halves(views, false, min_x, max_x, min_y, max_y, tolerance);
  const bool height_is_diameter = centre_line_halves(views, true, min_y, max_y, min_x, max_x, tolerance);
  part_view& target = views.front();
  auto dim_line = [&](qnGeomPoint2 a, qnGeomPoint2 b) { target.lines.push_back({a, b, piece_kind::dimension}); };
  const auto label = dimension_label;
  if (max_x - min_x > 1e-6) {
    const double y = min_y - gap;
    const std::u16string text = label(max_x - min_x, width_is_diameter);
    const auto [start, reach] =
        text_place(min_x, max_x, text_length(text, text_height), text_height, width_is_diameter);
    dim_line({min_x, min_y - gap / 4}, {min_x, y - gap / 4});
    dim_line({max_x, min_y - gap / 4}, {max_x, y - gap / 4});
    dim_line({min_x, y}, {reach, y});
    target.texts.push_back({{start, y + text_height / 3}, text_height, 0, text, u"DIM"});
  }
  if (max_y - min_y > 1e-6) {
    const double x = min_x - gap;
    const std::u16string text = label(max_y - min_y, height_is_diameter);
    const auto [start, reach] =
        text_place(min_y, max_y, text_length(text, text_height), text_height, height_is_diameter);
    dim_line({min_x - gap / 4, min_y}, {x - gap / 4, min_y});
    dim_line({min_x - gap / 4, max_y}, {x - gap / 4, max_y});
    dim_line({x, min_y}, {x, reach});
    // Turned a quarter to the left, the text stands left of its dimension line, away from the outline.
    target.texts.push_back({{x - text_height / 3, start}, text_height, 90, text, u"DIM"});
  }
  // A body of revolution seen from the side: its axis halves one extent, not both (a circle face-on).
  if (width_is_diameter != height_is_diameter) {
    add_step_dimensions(views, target, width_is_diameter, width_is_diameter ? min_x : min_y,
                        width_is_diameter ? max_x : max_y, gap, text_height, tolerance);
  }
  for (part_view& v : views) {
    std::map<long long, std::vector<const drawn_arc*>> by_diameter;
    for (const drawn_arc& a : v.arcs)
      if (a.kind == piece_kind::visible && a.full) by_diameter[std::llround(a.radius * 2000)].push_back(&a);
    for (const auto& [key, circles] : by_diameter) {
      const drawn_arc& first = *circles.front();
      std::u16string text = label(first.radius * 2, true);
      if (circles.size() > 1) text = wide(std::to_string(circles.size())) + u"\u00D7" + text;
      // Above right of the circle, beyond its outline and off both lines of its centre cross.
      const double offset = first.radius * std::sqrt(0.5);
      v.texts.push_back({{first.center.x + offset + text_height / 2, first.center.y + offset + text_height / 2},
                         text_height,
                         0,
                         text,
                         u"DIM"});
    }
  }
}

const char16_t* layer_of(piece_kind kind) {
  switch (kind) {
    case piece_kind::hidden:
      return u"HIDDEN";
    case piece_kind::center:
      return u"CENTER";
    case piece_kind::dimension:
      return u"DIM";
    default:
      return u"VISIBLE";
  }
}

std::int32_t style_of(piece_kind kind) {
  switch (kind) {
    case piece_kind::hidden:
      return 3;  // thin_dashed
    case piece_kind::center:
      return 4;  // thin_dashdot
    case piece_kind::dimension:
      return 2;  // thin
    default:
      return 1;  // thick
  }
}

void fill_entry(qnGeomEntry2D& entry, const part_view& view, qnGeomScene* scene) {
  for (const drawn_line& l : view.lines) {
    auto* line = new qnGeomLine(scene, l.start, l.end);
    line->layer = layer_of(l.kind);
    line->line_style = style_of(l.kind);
    entry.curves().add(line);
  }
  for (const drawn_arc& a : view.arcs) {
    qnGeomCurve2D* curve = a.full ? static_cast<qnGeomCurve2D*>(new qnGeomCircle(scene, a.center, a.radius))
                                  : new qnGeomArc(scene, a.center, a.radius, a.start_angle, a.end_angle);
    curve->layer = layer_of(a.kind);
    curve->line_style = style_of(a.kind);
    entry.curves().add(curve);
  }
  entry.texts = view.texts;
}

}  // namespace

std::vector<part_view> project_parts(const std::vector<part_curves>& parts, const std::vector<shaded_mesh>& occluders,
                                     const projection_request& request) {
  const occluder_grid grid(occluders, request.rotation);
  const double tolerance = std::max(grid.diagonal() * 1e-6, 1e-9);
  std::vector<part_view> views;
  for (const part_curves& curves : parts) {
    part_projector projector(grid, request, tolerance);
    for (const curve_segment& s : curves.segments) projector.segment(s);
    for (const curve_circle& c : curves.circles) projector.circle(c);
    for (const curve_cylinder& c : curves.cylinders) projector.cylinder(c);
    views.push_back(projector.finish());
  }
  if (request.drawing && request.dimensions) add_dimensions(views);
  return views;
}

std::size_t project_without_visibility(const std::vector<part_curves>& parts, const projection_request& request,
                                       std::vector<drawn_line>& out) {
  out.clear();
  for (const part_curves& curves : parts) {
    for (const curve_segment& s : curves.segments)
      out.push_back({to_2d(request.rotation, s.start), to_2d(request.rotation, s.end), piece_kind::visible});
    for (const curve_circle& c : curves.circles) {
      const point3 axis = unit(c.axis), ref = unit(c.ref), side = cross(axis, ref);
      qnGeomPoint2 previous{};
      const int n = 36;
      for (int i = 0; i <= n; ++i) {
        const double a = (c.start_angle + c.sweep_angle * i / n) * degrees;
        const qnGeomPoint2 p = to_2d(
            request.rotation, add(c.center, add(mul(ref, c.radius * std::cos(a)), mul(side, c.radius * std::sin(a)))));
        if (i > 0) out.push_back({previous, p, piece_kind::visible});
        previous = p;
      }
    }
    for (const curve_cylinder& c : curves.cylinders) {
      const point3 across = unit(cross(unit(c.axis), view_axis(request.rotation)));
      for (double sign : {1.0, -1.0}) {
        const point3 base = add(c.base, mul(across, sign * c.radius));
        out.push_back({to_2d(request.rotation, base), to_2d(request.rotation, add(base, mul(unit(c.axis), c.length))),
                       piece_kind::visible});
      }
    }
  }
  return out.size();
}

part_curves mesh_edge_curves(const shaded_mesh& mesh) {
  part_curves curves;
  for (const auto& [a, b] : mesh_feature_edges(mesh)) curves.segments.push_back({a, b});
  return curves;
}

bool scene_asks_dimensions(const qnGeomScene& scene) {
  auto& entries = const_cast<qnGeomScene&>(scene).get_configuration().entries();
  for (const qnGeomQuestAnswerEntry& entry : entries)
    if (entry.get_pos() == 0) return std::u16string_view(entry.get_value()) == u"1";
  return false;
}

std::unique_ptr<qnGeomScene> project_scene(const qnGeomScene& source, int view, bool hidden_lines, int flag) {
  const std::optional<view_rotation> rotation = standard_view_rotation(view);
  if (!rotation) return nullptr;
  return project_scene(source, *rotation, hidden_lines, flag);
}

std::unique_ptr<qnGeomScene> project_scene(const qnGeomScene& source, const view_rotation& rotation, bool hidden_lines,
                                           int flag) {
  auto target = std::make_unique<qnGeomScene>();
  target->assign(source);
  target->set_3d(false);

  // Each part of the copy draws the curves of its source part, found by identifier.
  std::vector<shaded_mesh> occluders = scene_meshes(source);
  std::map<std::string, part_curves> curves_by_part;
  for_each_part(source, [&](qnGeomPart& part) {
    part_curves& curves = curves_by_part[part.get_identifier()];
    qnGeomSceneEntriesList& geometry = part.get_geometry();
    for (std::int32_t k = 0; k < geometry.size(); ++k) {
      auto* entry = geom_cast<qnGeomEntry3D>(geometry.get_item(k));
      if (entry == nullptr) continue;
      // A feature brings its own curves; a bare mesh is drawn by its outline and crease edges.
      const part_curves more = entry->get_feature().kind != qnGeomFeatureKind::none
                                   ? entry->get_curves()
                                   : mesh_edge_curves({entry->vertices, entry->triangles, 0x828296, 0, {}});
      curves.segments.insert(curves.segments.end(), more.segments.begin(), more.segments.end());
      curves.circles.insert(curves.circles.end(), more.circles.begin(), more.circles.end());
      curves.cylinders.insert(curves.cylinders.end(), more.cylinders.begin(), more.cylinders.end());
    }
  });
  std::vector<qnGeomPart*> parts;
  std::vector<part_curves> inputs;
  for_each_part(*target, [&](qnGeomPart& part) {
    if (part.get_geometry().size() == 0) return;
    parts.push_back(&part);
    auto it = curves_by_part.find(part.get_identifier());
    inputs.push_back(it == curves_by_part.end() ? part_curves{} : it->second);
  });
  projection_request request;
  request.rotation = rotation;
  request.hidden_lines = hidden_lines;
  request.drawing = flag == 1;
  request.dimensions = request.drawing && scene_asks_dimensions(source);
  const std::vector<part_view> views = project_parts(inputs, occluders, request);

  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i]->get_geometry().clear(true);
    auto* entry = new qnGeomEntry2D(target.get());
    fill_entry(*entry, views[i], target.get());
    parts[i]->add_geometry(entry);
  }
  for (const char16_t* name : {u"VISIBLE", u"HIDDEN", u"CENTER", u"DIM"}) {
    auto* layer = new qnGeomLayer(target.get());
    layer->set_name(name);
    target->get_layer_list()->add_unique(layer, true);
  }
  for (std::int32_t style : {1, 3, 4, 2}) {
    auto* line_style = new qnGeomLineStyle(target.get());
    line_style->set_style(style);
    const char* text = qnGeomLineStyle::line_def_text(style);
    line_style->set_name(std::u16string(text, text + std::strlen(text)));
    target->get_line_style_list()->add_unique(line_style, true);
  }
  return target;
}

}  // namespace qnlab::drawing
